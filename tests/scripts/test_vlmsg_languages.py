#!/usr/bin/env python3
"""The captions of every button set in each language of the catalogues, as the tool shows them
under that language's locale (--captions auto), and the choice of the language as gettext makes
it: LANGUAGE first with a fallback down its list, then LC_ALL, LC_MESSAGES, LANG."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_catalogues import SETS, built, languages  # noqa: E402
from test_vlmsg import read_png  # noqa: E402
from test_vlmsg_options import TOOL, environment, tool, tool_json  # noqa: E402

SET_NAMES = ["ok", "okcancel", "cancelretryignore", "yesnocancel", "yesno", "retrycancel"]
# Each language's locale (scripts/setup.sh makes them) and its word for "Yes", read off the
# language's desktop, so that a catalogue read under the wrong locale shows.
LOCALES = {
    "de": ("de_DE.UTF-8", "Ja"), "en": ("en_US.UTF-8", "Yes"), "fr": ("fr_FR.UTF-8", "Oui"),
    "es": ("es_ES.UTF-8", "Sí"), "it": ("it_IT.UTF-8", "Sì"), "pt": ("pt_PT.UTF-8", "Sim"),
    "pt_BR": ("pt_BR.UTF-8", "Sim"), "nl": ("nl_NL.UTF-8", "Ja"), "pl": ("pl_PL.UTF-8", "Tak"),
    "cs": ("cs_CZ.UTF-8", "Ano"), "sv": ("sv_SE.UTF-8", "Ja"), "da": ("da_DK.UTF-8", "Ja"),
    "fi": ("fi_FI.UTF-8", "Kyllä"), "nb": ("nb_NO.UTF-8", "Ja"), "hu": ("hu_HU.UTF-8", "Igen"),
    "tr": ("tr_TR.UTF-8", "Evet"), "el": ("el_GR.UTF-8", "Ναι"), "ru": ("ru_RU.UTF-8", "Да"),
    "uk": ("uk_UA.UTF-8", "Так"), "zh_CN": ("zh_CN.UTF-8", "是(&Y)"),
    "zh_TW": ("zh_TW.UTF-8", "是(&Y)"), "ja": ("ja_JP.UTF-8", "はい(&Y)"),
    "ko": ("ko_KR.UTF-8", "예(&Y)"), "ar": ("ar_EG.UTF-8", "نعم"), "he": ("he_IL.UTF-8", "כן"),
}


def installed_locales():
    out = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    return {name.lower().replace("utf-8", "utf8") for name in out}


def has_locale(name):
    return name.lower().replace("utf-8", "utf8") in installed_locales()


def captions(set_name, locale, *option):
    rc, data, err = tool_json("--buttons", set_name, *option, "--layout", "--input", "key Escape",
                              locale=locale)
    assert data is not None, err
    return [b["caption"] for b in data["layout"]["buttons"]]


class Languages(unittest.TestCase):
    def test_every_set_in_each_language_under_its_locale(self):
        self.assertEqual(sorted(LOCALES), sorted(languages()))
        for lang in languages():
            locale, yes = LOCALES[lang]
            with self.subTest(lang=lang):
                if not has_locale(locale):
                    self.skipTest(locale + " is missing (scripts/setup.sh makes it)")
                catalogue = built(lang)
                for name, german in zip(SET_NAMES, SETS):
                    shown = captions(name, {"LC_ALL": locale})
                    self.assertEqual(shown, [catalogue.gettext(c) for c in german], name)
                self.assertEqual(captions("yesno", {"LANG": locale})[0], yes)

    def test_the_language_is_chosen_as_gettext_chooses_it(self):
        fr, nl, ja = ["Oui", "Non"], ["Ja", "Nee"], ["はい(&Y)", "いいえ(&N)"]
        pt, br = ["Repetir", "Cancelar"], ["Tentar novamente", "Cancelar"]
        cases = [  # locale variables, captions of the yes/no set (retry/cancel for pt)
            ({"LC_ALL": "fr_FR.UTF-8"}, fr),
            ({"LANG": "fr_FR.UTF-8", "LC_MESSAGES": "ja_JP.UTF-8"}, ja),
            ({"LANG": "ja_JP.UTF-8", "LC_MESSAGES": "nl_NL.UTF-8", "LC_ALL": "fr_FR.UTF-8"}, fr),
            # LANGUAGE comes first; a language without a catalogue passes to the next one.
            ({"LC_ALL": "fr_FR.UTF-8", "LANGUAGE": "nl"}, nl),
            ({"LC_ALL": "fr_FR.UTF-8", "LANGUAGE": "xx:eo:ja:nl"}, ja),
            # As in every program of gettext, a list with no catalogue at all leaves the text
            # untranslated: the English captions outside a German locale.
            ({"LC_ALL": "fr_FR.UTF-8", "LANGUAGE": "xx_YY:eo"}, ["Yes", "No"]),
            ({"LC_ALL": "de_DE.UTF-8", "LANGUAGE": "eo"}, ["Ja", "Nein"]),
            ({"LANG": "ja_JP.UTF-8", "LANGUAGE": "nl_BE"}, nl),
            # A country's catalogue before its language's, and the language's for another country.
            ({"LC_ALL": "pt_BR.UTF-8"}, br),
            ({"LC_ALL": "pt_PT.UTF-8"}, pt),
            ({"LC_ALL": "fr_FR.UTF-8", "LANGUAGE": "pt_AO"}, pt),
        ]
        for locale, want in cases:
            with self.subTest(locale=locale):
                for name in locale.values():
                    if "." in name and not has_locale(name):
                        self.skipTest(name + " is missing (scripts/setup.sh makes it)")
                set_name = "retrycancel" if want in (pt, br) else "yesno"
                self.assertEqual(captions(set_name, locale), want)

    def test_own_captions_and_de_en_stay_as_they_were(self):
        if not has_locale("fr_FR.UTF-8"):
            self.skipTest("fr_FR.UTF-8 is missing (scripts/setup.sh makes it)")
        fr = {"LC_ALL": "fr_FR.UTF-8"}
        self.assertEqual(captions("yesno", fr, "--captions", "de"), ["Ja", "Nein"])
        self.assertEqual(captions("yesno", fr, "--captions", "en"), ["Yes", "No"])
        self.assertEqual(captions("yesno", fr, "--captions", "A|B"), ["A", "B"])

    def test_the_english_catalogue_matches_the_english_captions(self):
        for name, german in zip(SET_NAMES, SETS):
            with self.subTest(set=name):
                self.assertEqual([built("en").gettext(c) for c in german],
                                 captions(name, {}, "--captions", "en"))


class RightToLeft(unittest.TestCase):
    """Under Arabic or Hebrew the box is mirrored: the icon at the top right, the first button
    rightmost; the same box under a left-to-right locale with the same captions is the
    reference."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vlmsg_rtl_")

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def box(self, locale, *args):
        png = os.path.join(self.tmp, "box.png")
        rc, data, err = tool_json("--buttons", "yesnocancel", "--icon", "question", "--layout",
                                  "--render", png, *args, "--input", "key Escape", locale=locale)
        self.assertIsNotNone(data, err)
        return data["layout"], read_png(png)

    def test_the_row_and_the_icon_are_mirrored_and_the_text_keeps_its_direction(self):
        for lang, locale, text in [("he", "he_IL.UTF-8", "Hello, world"),
                                   ("ar", "ar_EG.UTF-8", "\u0645\u0631\u062d\u0628\u0627")]:
            with self.subTest(lang=lang):
                if not has_locale(locale):
                    self.skipTest(locale + " is missing (scripts/setup.sh makes it)")
                words = [built(lang).gettext(c) for c in SETS[3]]
                rtl, rtl_png = self.box({"LC_ALL": locale}, "--text", text)
                ltr, ltr_png = self.box({"LC_ALL": "C.UTF-8"}, "--text", text,
                                        "--captions", "|".join(words))
                self.assertTrue(rtl["right_to_left"])
                self.assertFalse(ltr["right_to_left"])
                self.assertEqual([b["caption"] for b in rtl["buttons"]], words)
                width = rtl["client_width"]
                self.assertEqual((width, rtl["client_height"]), (ltr["client_width"], ltr["client_height"]))
                for r, l in zip(rtl["buttons"], ltr["buttons"]):
                    self.assertEqual(r["left"], width - l["left"] - l["width"], r["name"])
                    self.assertEqual((r["top"], r["width"]), (l["top"], l["width"]))
                self.assertGreater(rtl["buttons"][0]["left"], rtl["buttons"][2]["left"],
                                   "the first button is not the rightmost")
                self.assertEqual(ltr["icon_left"], 12)
                self.assertEqual(rtl["icon_left"], width - 12 - 32)
                self.assertLess(rtl["text_left"], rtl["icon_left"])
                # The pixels: the icon drawn at the right stands there as it stood at the left.
                w, h, rows = rtl_png
                edge = (rtl["window_width"] - width) // 2
                top = rtl["window_height"] - rtl["client_height"] - edge
                _, _, ref = ltr_png

                def block(rows, x0, y0):
                    return [row[x0:x0 + 32] for row in rows[y0:y0 + 32]]
                self.assertEqual(block(rows, edge + rtl["icon_left"], top + 12),
                                 block(ref, edge + 12, top + 12))
                self.assertNotEqual(block(rows, edge + 12, top + 12), block(ref, edge + 12, top + 12),
                                    "the icon is still at the left")


class ToolLines(unittest.TestCase):
    """The tool's lines about the library's reports follow the locale: English outside a German
    one (the C and POSIX locales included), German under it; the reports in the JSON stay the
    library's German texts."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vlmsg_lines_")

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def test_report_lines_in_the_users_language(self):
        long_text = os.path.join(self.tmp, "long.txt")
        with open(long_text, "w") as f:
            f.write("W" * 100001)
        counter = "<Timer Name='t' Start='1' Interval='70000' Event='-1'>"
        english = ["error 380 Invalid property value",
                   "error 5 The message text is too long: 100001 characters (at most 100000)",
                   "error 5 The button's caption is too long: 1001 characters (at most 1000)"]
        german = ["error 380 Ungültiger Eigenschaftswert",
                  "error 5 Der Meldungstext ist zu lang: 100001 Zeichen (höchstens 100000)",
                  "error 5 Die Beschriftung der Schaltfläche ist zu lang: 1001 Zeichen "
                  "(höchstens 1000)"]
        runs = [["--text", counter, "--input", "key Enter"], ["--text-file", long_text],
                ["--captions", "x" * 1001]]
        cases = [({"LANG": "en_US.UTF-8"}, english), ({"LC_ALL": "C.UTF-8"}, english),
                 ({"LANG": "POSIX"}, english), ({}, english), ({"LANG": "fr_FR.UTF-8"}, english),
                 ({"LANG": "de_DE.UTF-8"}, german),
                 ({"LANG": "en_US.UTF-8", "LC_MESSAGES": "de_AT.UTF-8"}, german),
                 ({"LC_ALL": "en_US.UTF-8", "LANGUAGE": "de"}, german)]
        for locale, lines in cases:
            with self.subTest(locale=locale):
                for args, line in zip(runs, lines):
                    rc, data, err = tool_json(*args, locale=locale)
                    self.assertIsNotNone(data, err)
                    self.assertTrue(any(g in data["errors"][0] for g in
                                        ("Ungültiger Eigenschaftswert", "Der Meldungstext",
                                         "Die Beschriftung")), "the report is no longer German")
                    rc, _, err = tool_json(*args, "--output", "none", locale=locale)
                    self.assertIn(line, err)



class UsageLines(unittest.TestCase):
    """The tool's lines about bad usage in the user's language, its options and values as they
    were given (the lines written here by hand); English without a catalogue for it."""

    def test_usage_lines_in_the_users_language(self):
        cases = [
            ({"LANG": "fr_FR.UTF-8"}, ["--bogus"], ["vlmsg: option inconnue '--bogus' ; voir 'vlmsg show --help'"]),
            ({"LANG": "ja_JP.UTF-8"}, ["--tty", "--headless"], ["vlmsg: --tty と --headless は同時に指定できません"]),
            ({"LANG": "ru_RU.UTF-8"}, ["--text"], ["vlmsg: параметру --text нужно значение"]),
            ({"LANG": "de_DE.UTF-8"}, ["--text-file", "/no/such.txt"],
             ["vlmsg: --text-file: keine solche Datei '/no/such.txt'"]),
            ({"LC_ALL": "C.UTF-8", "LANGUAGE": "pl:de"}, ["frob"],
             ["vlmsg: nieznane polecenie 'frob'; zobacz 'vlmsg --help'"]),
            ({"LANG": "ar_EG.UTF-8"}, ["render", "button"],
             ["vlmsg render: --out FILE.png مطلوب", "شغّل 'vlmsg render --help' لعرض الخيارات."]),
            ({"LANG": "he_IL.UTF-8"}, ["check"], ["vlmsg check: יש לתת --text טקסט או קובץ ('-' לקלט התקני)"]),
            ({"LANG": "zh_TW.UTF-8"}, ["check", "--frob"],
             ["vlmsg check: 非預期的引數：--frob", "執行 'vlmsg check --help' 查看選項。"]),
            ({"LANG": "ru_RU.UTF-8"}, ["--headless", "--strict", "--text", "<Obj Dial Name='x'>"],
             ["vlmsg: текст строка 1, столбец 1: неизвестный тег '<Obj Dial'",
              "vlmsg: --strict: в тексте есть ошибки разметки (см. выше); окно не показывается"]),
            ({"LC_ALL": "C.UTF-8"}, ["--bogus"], ["vlmsg: unknown option '--bogus'; run 'vlmsg show --help'"]),
            ({"LANG": "eo_XX.UTF-8"}, ["--text"], ["vlmsg: --text needs a value"]),
        ]
        for locale, args, lines in cases:
            with self.subTest(locale=locale, args=args):
                p = subprocess.run([TOOL] + args, capture_output=True, env=environment(locale), timeout=60)
                self.assertEqual(p.returncode, 2)
                self.assertEqual(p.stderr.decode("utf-8").splitlines(), lines)


class MarkupLines(unittest.TestCase):
    """The markup mistakes the tool prints before a box, in the user's language (written here
    by hand); the tags, names and values as written."""

    TEXT = ("a <Obj Dial Name='x'>\n<Timer Name='t' Start='0' Interval='0' Event='-1'> "
            "<Obj Check Name='c' Value='7'> <Obj Text Name='q'")

    def test_markup_lines_in_the_users_language(self):
        cases = [
            ({"LANG": "fr_FR.UTF-8"}, ["vlmsg: texte ligne 1, colonne 3 : balise inconnue '<Obj Dial'",
                                       "vlmsg: texte ligne 2, colonne 1 : compteur 't': Interval '0' ne fait "
                                       "jamais avancer le compteur",
                                       "vlmsg: texte ligne 2, colonne 52 : case à cocher 'c': Value '7' n'est ni 0 "
                                       "ni 1 ; la boîte le met à 0",
                                       "vlmsg: texte ligne 2, colonne 83 : '<Obj Text' n'a pas de '>' fermant : "
                                       "elle s'affiche comme texte"]),
            ({"LC_ALL": "C.UTF-8", "LANGUAGE": "ja"}, [
                "vlmsg: テキスト 1 行 3 列: 不明なタグ '<Obj Dial'",
                "vlmsg: テキスト 2 行 1 列: カウンター 't': Interval '0' ではカウンターは進みません",
                "vlmsg: テキスト 2 行 52 列: チェックボックス 'c': Value '7' は 0 でも 1 でもありません; "
                "ボックスはオフで始まります",
                "vlmsg: テキスト 2 行 83 列: '<Obj Text' に閉じる '>' がありません: テキストとして表示されます"]),
            ({"LC_ALL": "C.UTF-8"}, ["vlmsg: text line 1, column 3: unknown tag '<Obj Dial'",
                                     "vlmsg: text line 2, column 1: counter 't': Interval '0' never steps the counter",
                                     "vlmsg: text line 2, column 52: check box 'c': Value '7' is not 0 or 1; the box "
                                     "starts it off",
                                     "vlmsg: text line 2, column 83: '<Obj Text' has no closing '>': it shows as "
                                     "text"]),
        ]
        for locale, lines in cases:
            with self.subTest(locale=locale):
                rc, out, err = tool("--text", self.TEXT, "--output", "none", "--input", "key Enter",
                                    locale=locale)
                self.assertEqual(rc, 0, err)
                self.assertEqual(err.splitlines(), lines)
        # vlmsg check prints for scripts and editors: its lines stay English.
        p = subprocess.run([TOOL, "check", "--text", "<Obj Dial Name='x'>"], capture_output=True,
                           env=environment({"LANG": "fr_FR.UTF-8"}), timeout=60)
        self.assertEqual(p.stdout.decode(), "text line 1, column 1: unknown tag '<Obj Dial'\n")


class HelpLines(unittest.TestCase):
    """`vlmsg --help` in the user's language (lines written here by hand): headings, the
    commands' summaries in their column, the last lines; commands and examples as typed."""

    def test_help_in_the_users_language(self):
        cases = [
            ({"LANG": "fr_FR.UTF-8"}, ["Exemples :", "Utilisation : vlmsg [COMMANDE] [OPTIONS]", "Commandes :",
                                       "  show       afficher une boîte et écrire son résultat (par défaut)",
                                       "Les options d'une commande : 'vlmsg COMMANDE --help'.",
                                       "  --version      afficher la version"]),
            ({"LANG": "ja_JP.UTF-8"}, ["例:", "使い方: vlmsg [コマンド] [オプション]", "コマンド:",
                                       "  show       ボックスを 1 つ表示して結果を出力する (既定)",
                                       "コマンドのオプションは 'vlmsg コマンド --help' で確認できます。",
                                       "  --version      バージョンを出力する"]),
            ({"LANG": "de_DE.UTF-8"}, ["Beispiele:", "Aufruf: vlmsg [BEFEHL] [OPTIONEN]", "Befehle:",
                                       "  show       eine Box zeigen und ihr Ergebnis ausgeben (die Vorgabe)",
                                       "Die Optionen eines Befehls zeigt 'vlmsg BEFEHL --help'.",
                                       "  --version      die Version ausgeben"]),
            ({"LC_ALL": "C.UTF-8"}, ["Examples:", "Usage: vlmsg [COMMAND] [OPTIONS]", "Commands:",
                                     "  show       show one box and print its outcome (the default)",
                                     "Run 'vlmsg COMMAND --help' for the options of a command.",
                                     "  --version      print the version"]),
        ]
        for locale, want in cases:
            with self.subTest(locale=locale):
                p = subprocess.run([TOOL, "--help"], capture_output=True, env=environment(locale), timeout=60)
                lines = p.stdout.decode("utf-8").splitlines()
                self.assertEqual(p.returncode, 0)
                for line in want:
                    self.assertIn(line, lines)
                self.assertIn("  vlmsg --buttons yesno --text \"Alle Dateien löschen?\" --output text", lines)
                self.assertEqual(len([l for l in lines if l.startswith("  ") and not l.startswith("   ")
                                      and not l.startswith("  -") and not l.startswith("  vlmsg")]), 10,
                                 "one line for each of the ten commands")


if __name__ == "__main__":
    unittest.main()
