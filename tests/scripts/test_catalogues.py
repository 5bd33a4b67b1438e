#!/usr/bin/env python3
"""Checks of the message catalogues in po/: each one passes msgfmt --check, translates every
message of the German source, names its language's direction, and gives each button of a set
an access key of its own. The compiled catalogues are read back with Python's gettext reader."""
import gettext
import os
import re
import subprocess
import tempfile
import unittest

SOURCE = os.environ.get("VL_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.environ.get("VL_BINARY_DIR", os.path.join(SOURCE, "build"))
PO = os.path.join(SOURCE, "po")
# The button sets by their German captions, CB1 first.
SETS = [["OK"], ["OK", "Abbrechen"], ["Abbrechen", "Wiederholen", "Ignorieren"],
        ["Ja", "Nein", "Abbrechen"], ["Ja", "Nein"], ["Wiederholen", "Abbrechen"]]
RIGHT_TO_LEFT = {"ar", "he"}


def languages():
    with open(os.path.join(PO, "LINGUAS"), encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def access_key(caption):
    """The character after a single "&", or the first character, as the buttons take it."""
    i = 0
    while i < len(caption):
        if caption[i] == "&" and i + 1 < len(caption):
            if caption[i + 1] != "&":
                return caption[i + 1].casefold()
            i += 1
        i += 1
    return caption.replace("&&", "&")[0].casefold()


def built(lang):
    with open(os.path.join(BUILD, "locale", lang, "LC_MESSAGES", "vorlane.mo"), "rb") as f:
        return gettext.GNUTranslations(f)


class Catalogues(unittest.TestCase):
    def test_the_list_names_every_catalogue(self):
        files = sorted(f[:-3] for f in os.listdir(PO) if f.endswith(".po"))
        self.assertEqual(sorted(languages()), files)
        for lang in ["de", "en", "fr", "es", "it", "pt", "pt_BR", "nl", "pl", "cs", "sv", "da",
                     "fi", "nb", "hu", "tr", "el", "ru", "uk", "zh_CN", "zh_TW", "ja", "ko",
                     "ar", "he"]:
            self.assertIn(lang, files)

    def test_msgfmt_checks_pass_and_every_message_is_translated(self):
        with tempfile.TemporaryDirectory() as tmp:
            for lang in languages():
                with self.subTest(lang=lang):
                    p = subprocess.run(["msgfmt", "--check", "--statistics", "-o",
                                        os.path.join(tmp, lang + ".mo"),
                                        os.path.join(PO, lang + ".po")],
                                       capture_output=True, text=True, env=dict(os.environ, LC_ALL="C"))
                    self.assertEqual(p.returncode, 0, p.stderr)
                    self.assertRegex(p.stderr.strip(), r"^\d+ translated messages?\.$",
                                     "fuzzy or untranslated messages")

    def test_every_catalogue_has_the_german_messages(self):
        def msgids(lang):
            """The messages as (context, text): the same text may stand in two contexts."""
            with open(os.path.join(PO, lang + ".po"), encoding="utf-8") as f:
                return sorted(set(re.findall(r'^(?:msgctxt "(.*)"\n)?msgid "(.*)"$', f.read(), re.M)))
        german = msgids("de")
        for caption in {c for s in SETS for c in s}:
            self.assertIn(("", caption), german)
        for context, text in [("accessible", "check box"), ("accessible", "not checked"),
                              ("zenity", "Are you sure you want to proceed?"), ("zenity", "_OK")]:
            self.assertIn((context, text), german)
        for lang in languages():
            with self.subTest(lang=lang):
                self.assertEqual(msgids(lang), german)

    def test_the_german_catalogue_keeps_the_library_text(self):
        de = built("de")
        for caption in {c for s in SETS for c in s}:
            self.assertEqual(de.gettext(caption), caption)

    def test_access_keys_are_unique_within_each_set(self):
        for lang in languages():
            t = built(lang)
            for captions in SETS:
                with self.subTest(lang=lang, set=captions):
                    shown = [t.gettext(c) for c in captions]
                    for c, s in zip(captions, shown):
                        self.assertTrue(s and s != "&", "empty caption for " + c)
                        self.assertLessEqual(s.count("&") - 2 * s.count("&&"), 1, s)
                    keys = [access_key(s) for s in shown]
                    self.assertEqual(len(set(keys)), len(keys), "access keys clash: %s" % shown)

    def test_every_spoken_word_of_the_library_is_in_the_catalogues(self):
        """The words of the library's table (English, German) as the catalogues' context
        "accessible": a word added to the table without its translations fails here."""
        with open(os.path.join(SOURCE, "src", "msgbox", "spoken_words.cpp"), encoding="utf-8") as f:
            rows = re.findall(r'\{Spoken::\w+, "([^"]+)", "([^"]+)"\}', f.read())
        self.assertGreaterEqual(len(rows), 18)
        for english, german in rows:
            with self.subTest(word=english):
                self.assertEqual(built("de").pgettext("accessible", english), german)
                for lang in languages():
                    self.assertIn("accessible\x04" + english, built(lang)._catalog, lang)

    def test_a_translation_keeps_the_holes_of_its_text(self):
        """"{}" stands for a number or name the program puts in: as many in every language."""
        for lang in languages():
            t = built(lang)
            for key, text in t._catalog.items():
                msgid = key.split("\x04")[-1] if isinstance(key, str) else key[0]
                if isinstance(key, str) and msgid:
                    with self.subTest(lang=lang, msgid=msgid):
                        self.assertEqual(text.count("{}"), msgid.count("{}"), text)

    def test_each_catalogue_names_its_direction(self):
        for lang in languages():
            with self.subTest(lang=lang):
                want = "default:RTL" if lang in RIGHT_TO_LEFT else "default:LTR"
                self.assertEqual(built(lang).gettext("default:LTR"), want)
                self.assertEqual(built(lang).info().get("language"), lang)


if __name__ == "__main__":
    unittest.main()
