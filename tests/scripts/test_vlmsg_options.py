#!/usr/bin/env python3
"""Tests of the vlmsg options for shell scripts: captions and the locale, the cancelling escape
button, timeouts, plain output and zenity exit codes, text without markup, the wrap width, and
a live box driven through standard input. The built tool runs headless as a subprocess."""
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_vlmsg import TOOL, full_disk_available, on_full_disk, read_png  # noqa: E402

LOCALE_VARS = ("LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE")
FORM = ("<Obj Check Name='c' Value='0'> merken\n"
        "<Obj Option Name='o1' Value='1'> eins <Obj Option Name='o2' Value='0'> zwei\n"
        "<Obj Text Name='t' Value='ab' Width='80' Height='0' Align='0'>")
COUNTER = "Stand: <Timer Name='n' Start='0' Interval='1000' Event='1'>"


# Without a locale of its own a test reads the German captions and report lines: German
# messages, the C locale for everything else.
GERMAN_MESSAGES = {"LC_MESSAGES": "de_DE.UTF-8"}


def environment(locale=None):
    env = {k: v for k, v in os.environ.items() if k not in LOCALE_VARS and k != "DISPLAY"}
    env["VL_BACKEND"] = "headless"
    env.update(GERMAN_MESSAGES if locale is None else locale)
    return env


def tool(*args, locale=None, stdin=None):
    """Runs the tool headless; returns (exit status, standard output, standard error)."""
    p = subprocess.run([TOOL, "--headless"] + list(args), input=stdin, capture_output=True,
                       env=environment(locale), timeout=120)
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8", "replace")


def tool_json(*args, **kw):
    rc, out, err = tool(*args, **kw)
    return rc, (json.loads(out) if out.strip().startswith("{") else None), err


def split_events(out):
    """The event lines of --events jsonl and the final object after them."""
    lines = out.splitlines()
    events = []
    while lines and lines[0].startswith('{"event"'):
        events.append(json.loads(lines.pop(0)))
    rest = "\n".join(lines)
    return events, (json.loads(rest) if rest.strip() else None)


class Case(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vlmsg_options_")

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.tmp, name)

    def closed(self, *args, **kw):
        rc, data, err = tool_json(*args, **kw)
        self.assertEqual(rc, 0, err)
        self.assertFalse(data["open"])
        return data

    def buttons(self, *args, **kw):
        return self.closed("--layout", "--input", "key Enter", *args, **kw)["layout"]["buttons"]

    def bad_usage(self, cases):
        for args, named in cases:
            with self.subTest(args=args):
                rc, out, err = tool(*args)
                self.assertEqual(rc, 2, err)
                self.assertEqual(out, "", "output printed for bad usage")
                self.assertIn(named, err, "the message does not name what was wrong")


class Captions(Case):
    def test_auto_follows_the_locale(self):
        de, en = ["Ja", "Nein", "Abbrechen"], ["Yes", "No", "Cancel"]
        fr, sv = ["Oui", "Non", "Annuler"], ["Ja", "Nej", "Avbryt"]
        cases = [  # locale variables, --captions, captions shown
            # No language chosen (containers, ssh, CI): English, as outside a German locale.
            ({}, [], en),
            ({"LANG": "C"}, [], en),
            ({"LANG": "POSIX"}, [], en),
            ({"LANG": "C.UTF-8"}, [], en),
            ({"LC_ALL": "C.UTF-8", "LANGUAGE": "de"}, [], de),
            ({"LANG": "de_DE.UTF-8"}, [], de),
            ({"LANG": "de_AT"}, [], de),
            ({"LANG": "en_US.UTF-8"}, [], en),
            ({"LANG": "fr_FR.UTF-8"}, ["--captions", "auto"], fr),
            ({"LANG": "eo_XX.UTF-8"}, ["--captions", "auto"], en),
            ({"LANG": "en_US.UTF-8", "LC_MESSAGES": "de_DE.UTF-8"}, [], de),
            ({"LANG": "de_DE.UTF-8", "LC_MESSAGES": "sv_SE.UTF-8"}, [], sv),
            ({"LC_ALL": "de_CH.UTF-8", "LC_MESSAGES": "en_GB.UTF-8", "LANG": "en_US"}, [], de),
            ({"LANG": "en_US.UTF-8"}, ["--captions", "de"], de),
            ({"LANG": "de_DE.UTF-8"}, ["--captions", "en"], en),
            ({}, ["--captions", "Klar|Nö|Später"], ["Klar", "Nö", "Später"]),
        ]
        for locale, option, captions in cases:
            with self.subTest(locale=locale, option=option):
                shown = self.buttons("--buttons", "yesnocancel", *option, locale=locale)
                self.assertEqual([b["caption"] for b in shown], captions)

    def test_english_captions_of_every_set_keep_their_results(self):
        sets = {
            "ok": ["OK"], "okcancel": ["OK", "Cancel"], "cancelretryignore": ["Cancel", "Retry", "Ignore"],
            "yesnocancel": ["Yes", "No", "Cancel"], "yesno": ["Yes", "No"], "retrycancel": ["Retry", "Cancel"],
        }
        for name, captions in sets.items():
            with self.subTest(set=name):
                de = [b["caption"] for b in self.buttons("--buttons", name)]
                for i, caption in enumerate(captions):
                    de_data = self.closed("--buttons", name, "--input", "click CB%d" % (i + 1))
                    en_data = self.closed("--buttons", name, "--captions", "en", "--input", "click CB%d" % (i + 1))
                    self.assertEqual(en_data["result"], de_data["result"])
                    self.assertEqual((en_data["button"], de_data["button"]), (caption, de[i]))

    def test_access_keys_follow_the_captions(self):
        cases = [  # set, --captions, key, result, button
            ("yesno", "en", "Alt+Y", 6, "Yes"),
            ("yesno", "en", "Alt+N", 7, "No"),
            ("yesnocancel", "en", "Alt+C", 2, "Cancel"),
            ("okcancel", "&Weiter|Ab&bruch", "Alt+B", 2, "Abbruch"),
            ("okcancel", "&Weiter|Ab&bruch", "Alt+W", 1, "Weiter"),
            ("yesno", "Jetzt|&Später", "Alt+S", 7, "Später"),
            ("yesno", "Jetzt|&Später", "Alt+J", 6, "Jetzt"),
        ]
        for buttons, captions, key, result, button in cases:
            with self.subTest(captions=captions, key=key):
                data = self.closed("--buttons", buttons, "--default", "third", "--captions", captions,
                                   "--input", "key " + key)
                self.assertEqual((data["result"], data["button"], data["reason"]), (result, button, "key"))
        # The German access key of "Ja" no longer answers when the caption is "Yes".
        rc, data, _ = tool_json("--buttons", "yesno", "--captions", "en", "--input", "key Alt+J")
        self.assertEqual(rc, 3)
        self.assertTrue(data["open"])

    def test_buttons_keep_their_width_and_grow_for_a_longer_caption(self):
        german = self.buttons("--buttons", "okcancel")
        english = self.buttons("--buttons", "okcancel", "--captions", "en")
        self.assertEqual([b["width"] for b in english], [b["width"] for b in german])
        long = self.buttons("--buttons", "okcancel", "--captions", "OK|Vorgang lieber doch abbrechen")
        self.assertEqual(long[0]["width"], long[1]["width"], "the buttons of a row are no longer alike")
        self.assertGreater(long[1]["width"], german[1]["width"] + 40)
        self.assertEqual(long[1]["left"] - (long[0]["left"] + long[0]["width"]), 8)

    def test_german_captions_leave_the_box_as_it_is(self):
        for buttons in ("ok", "okcancel", "yesnocancel"):
            with self.subTest(buttons=buttons):
                plain = self.path("plain.png")
                de = self.path("de.png")
                self.closed("--buttons", buttons, "--render", plain, "--input", "key Enter")
                self.closed("--buttons", buttons, "--captions", "de", "--render", de, "--input", "key Enter",
                            locale={"LANG": "en_US.UTF-8"})
                self.assertEqual(read_png(plain), read_png(de))

    def test_bad_captions(self):
        self.bad_usage([
            (["--captions", "A|B"], "2 captions for a set of 1 button ("),
            (["--buttons", "yesnocancel", "--captions", "A|B"], "2 captions for a set of 3 buttons ("),
            (["--buttons", "okcancel", "--captions", "A||B"], "empty caption"),
            (["--buttons", "okcancel", "--captions", "A|&"], "empty caption"),
            (["--captions", ""], "empty caption"),
            (["--captions"], "--captions"),
        ])


class EscapeKey(Case):
    def test_escape_answers_with_the_cancelling_button(self):
        cases = [  # set, extra options, result of Esc
            ("ok", [], 1),
            ("okcancel", [], 2),
            ("cancelretryignore", [], 2),
            ("yesnocancel", [], 2),
            ("yesno", [], 7),
            ("retrycancel", [], 2),
            ("yesno", ["--escape", "first"], 6),
            ("okcancel", ["--escape", "first"], 1),
            ("yesnocancel", ["--escape", "second"], 7),
        ]
        for buttons, extra, result in cases:
            with self.subTest(buttons=buttons, extra=extra):
                data = self.closed("--buttons", buttons, *extra, "--input", "key Escape")
                self.assertEqual((data["result"], data["reason"]), (result, "key"))


class Timeouts(Case):
    def test_a_timeout_presses_its_button(self):
        cases = [  # options, result, button
            (["--buttons", "okcancel", "--timeout", "3"], 1, "OK"),
            (["--buttons", "okcancel", "--default", "second", "--timeout", "3"], 2, "Abbrechen"),
            (["--buttons", "okcancel", "--timeout", "3:second"], 2, "Abbrechen"),
            (["--buttons", "okcancel", "--timeout", "3:Abbrechen"], 2, "Abbrechen"),
            (["--buttons", "okcancel", "--timeout", "3:cancel"], 2, "Abbrechen"),
            (["--buttons", "yesnocancel", "--captions", "en", "--timeout", "3:no"], 7, "No"),
            (["--buttons", "yesnocancel", "--captions", "A|&B|C", "--timeout", "3:b"], 7, "B"),
            (["--buttons", "cancelretryignore", "--timeout", "3:third"], 5, "Ignorieren"),
        ]
        for args, result, button in cases:
            with self.subTest(args=args):
                events, data = split_events(tool("--events", "jsonl", *args)[1])
                self.assertEqual((data["result"], data["button"], data["reason"]), (result, button, "timeout"))
                self.assertEqual(events[-1], {"event": "close", "result": result, "button": button,
                                              "reason": "timeout", "t": 3000})

    def test_the_seconds_left_show_on_the_button(self):
        start = self.closed("--buttons", "okcancel", "--timeout", "3:cancel", "--layout", "--input", "key Enter")
        self.assertEqual([b["caption"] for b in start["layout"]["buttons"]], ["OK", "Abbrechen (3)"])
        later = self.path("later.png")
        same = self.path("same.png")
        self.closed("--buttons", "okcancel", "--timeout", "3:cancel", "--input", "wait 1500; render " + later + "; key Enter")
        self.closed("--buttons", "okcancel", "--captions", "OK|Abbrechen (2)", "--render", same, "--input", "key Enter")
        self.assertEqual(read_png(later), read_png(same), "the button does not show the 2 seconds left")

    def test_the_values_stand_as_they_are_when_the_time_is_up(self):
        data = self.closed("--text", FORM, "--timeout", "2", "--input", "click check:c; click text:t; type x")
        self.assertEqual(data["reason"], "timeout")
        self.assertEqual(data["check"], [{"name": "c", "value": True}])
        self.assertEqual(data["text"], [{"name": "t", "value": "abx"}])

    def test_a_key_before_the_time_is_up_wins(self):
        data = self.closed("--buttons", "okcancel", "--timeout", "5", "--input", "wait 2000; key Escape")
        self.assertEqual((data["result"], data["reason"]), (2, "key"))

    def test_bad_timeouts(self):
        self.bad_usage([
            (["--timeout", "0"], "--timeout"),
            (["--timeout", "-3"], "'-3'"),
            (["--timeout", "bald"], "'bald'"),
            (["--timeout", "1.5"], "'1.5'"),
            (["--timeout", "86401"], "86400"),
            (["--timeout", "5:"], "no button"),
            (["--buttons", "okcancel", "--timeout", "5:third"], "no third"),
            (["--buttons", "okcancel", "--timeout", "5:Nein"], "'Nein'"),
            # The choices offered are the buttons the box shows.
            (["--timeout", "5:Nein"], "'Nein' (first|OK)"),
            (["--buttons", "okcancel", "--timeout", "5:Nein"], "(first|second|OK|Abbrechen)"),
        ])


class Reasons(Case):
    def test_every_way_of_closing_has_its_reason(self):
        counter = "<Timer Name='s' Start='2' Interval='1000' Event='-1'>"
        cases = [  # options, reason
            (["--input", "click CB1"], "button"),
            (["--input", "key Enter"], "key"),
            (["--input", "key Space"], "key"),
            (["--input", "close"], "title-bar"),
            (["--input", "key Alt+F4"], "title-bar"),
            (["--text", counter, "--close-on", "s=0:cancel"], "close-on"),
            (["--timeout", "1"], "timeout"),
        ]
        for args, reason in cases:
            with self.subTest(args=args):
                self.assertEqual(self.closed(*args)["reason"], reason)
        rc, data, _ = tool_json("--input", "wait 10")
        self.assertEqual((rc, data["reason"]), (3, None))


class PlainOutput(Case):
    def test_text_output_names_the_button_and_each_value_in_tag_order(self):
        text = "<Obj Option Name='a' Value='1'> <Obj Check Name='c' Value='1'> " \
               "<Obj Text Name='t' Value='' Width='80' Height='0' Align='0'> <Obj Option Name='b' Value='0'>"
        rc, out, err = tool("--text", text, "--buttons", "yesno", "--output", "text",
                            "--input", "click option:b; click text:t; type Anna Berg; click CB2")
        self.assertEqual(rc, 0, err)
        self.assertEqual(out, "Nein\na=0\nc=1\nt=Anna Berg\nb=1\n")

    def test_text_output_of_a_box_closed_without_a_button(self):
        # No answer, nothing printed: an empty first line would read as an empty caption.
        rc, out, _ = tool("--output", "text", "--text", "<Obj Check Name='c' Value='1'>",
                          "--input", "close")
        self.assertEqual((rc, out), (0, ""))

    def test_no_output(self):
        for args in (["--input", "key Enter"], ["--input", "wait 5"]):
            with self.subTest(args=args):
                rc, out, _ = tool("--output", "none", *args)
                self.assertEqual(out, "")
                self.assertIn(rc, (0, 3))

    def test_zenity_exit_codes(self):
        cases = [  # options, status
            (["--input", "key Enter"], 0),
            (["--buttons", "yesno", "--input", "click CB1"], 0),
            (["--buttons", "yesno", "--input", "click CB2"], 1),
            (["--buttons", "okcancel", "--input", "key Escape"], 1),
            (["--input", "close"], 1),
            (["--timeout", "1"], 5),
            (["--buttons", "okcancel", "--timeout", "1:cancel"], 5),
            (["--input", "wait 10"], 3),
            (["--icon", self.path("kaputt.png")], 255),
        ]
        with open(self.path("kaputt.png"), "w") as f:
            f.write("kein Bild")
        for args, status in cases:
            with self.subTest(args=args):
                self.assertEqual(tool("--exit-codes", "zenity", *args)[0], status)

    def test_without_json_a_box_not_shown_says_why_on_standard_error(self):
        with open(self.path("long.txt"), "w") as f:
            f.write("W" * 100001)
        for output in ("text", "none"):
            with self.subTest(output=output):
                rc, out, err = tool("--text-file", self.path("long.txt"), "--output", output)
                self.assertEqual((rc, out), (1, ""))
                self.assertIn("could not be shown; error 5 Der Meldungstext ist zu lang: 100001 Zeichen "
                              "(höchstens 100000)", err)
        rc, out, err = tool("--text-file", self.path("long.txt"))
        self.assertEqual(rc, 1)
        self.assertIn("Der Meldungstext ist zu lang", json.loads(out)["errors"][0])
        self.assertNotIn("zu lang", err, "with the JSON the report is not repeated")

    def test_without_json_the_error_reports_of_a_shown_box_go_to_standard_error(self):
        bad = "a <Timer Name='t' Start='1' Interval='70000' Event='-1'> b"
        for output in ("text", "none"):
            with self.subTest(output=output):
                rc, out, err = tool("--text", bad, "--output", output, "--input", "key Enter")
                self.assertEqual((rc, out), (0, "OK\n" if output == "text" else ""))
                # The markup check tells of the interval before the box; the box's report after
                # (both in the German of these tests).
                self.assertEqual(err.splitlines(), [
                    "vlmsg: Text Zeile 1, Spalte 3: Zähler 't': Interval '70000' ist größer als "
                    "65535 ms: der Zähler kann nicht laufen (Fehler 380)",
                    "vlmsg: error 380 Ungültiger Eigenschaftswert"])
        rc, out, err = tool("--text", "a", "--output", "text", "--input", "key Enter")
        self.assertEqual((rc, out, err), (0, "OK\n", ""))

    @unittest.skipUnless(full_disk_available(), "no private mount namespace with a tmpfs (needs root)")
    def test_output_onto_a_full_disk_fails(self):
        cases = [(["--input", "key Enter"], 1), (["--input", "key Enter", "--output", "text"], 1),
                 (["--input", "key Enter", "--events", "jsonl"], 1), (["--input", "key Enter", "--output", "none"], 0)]
        for args, status in cases:
            with self.subTest(args=args):
                p = on_full_disk(self.tmp, [TOOL, "--headless", "--text", "x"] + args, stdout_to_disk=True,
                                 env=environment())
                self.assertEqual(p.returncode, status, p.stderr)
                self.assertEqual("cannot write to standard output" in p.stderr.decode(), status == 1)

    def test_bad_output_options(self):
        self.bad_usage([
            (["--output", "xml"], "'xml'"),
            (["--output"], "--output"),
            (["--exit-codes", "whiptail"], "'whiptail'"),
            (["--exit-codes", "zenity", "--exit-result"], "--exit-result"),
        ])


class TextAsItIs(Case):
    def test_no_markup_shows_every_character(self):
        # Lines wider than the least width that the box's title asks for, so that the box's
        # width is the text's.
        tail = " im Ordner der Anwendung, bitte legen Sie sie wieder an."
        text = "Die Datei <objects.txt> fehlt" + tail
        plain = self.closed("--text", text, "--no-markup", "--layout", "--input", "key Enter")["layout"]
        read = self.closed("--text", text, "--layout", "--input", "key Enter")["layout"]
        shown = self.closed("--text", "Die Datei objects.txt fehlt" + tail, "--layout", "--input",
                            "key Enter")["layout"]
        self.assertGreater(plain["client_width"], shown["client_width"], "the brackets are not drawn")
        self.assertGreater(shown["client_width"], read["client_width"], "the tag was not read without --no-markup")

    def test_no_markup_makes_no_elements_and_keeps_line_breaks(self):
        data = self.closed("--text", FORM, "--no-markup", "--layout", "--input", "key Enter")
        self.assertEqual((data["check"], data["option"], data["text"]), ([], [], []))
        self.assertEqual(data["layout"]["elements"], [])
        lines = self.closed("--text", "<x>\n<y>\n<z>\n<w>", "--no-markup", "--layout", "--input", "key Enter")
        same = self.closed("--text", "(x)\n(y)\n(z)\n(w)", "--layout", "--input", "key Enter")
        self.assertEqual(lines["layout"]["client_height"], same["layout"]["client_height"], "the lines did not break")
        self.assertGreater(lines["layout"]["client_height"], data["layout"]["client_height"])

    def test_no_markup_takes_no_value(self):
        self.bad_usage([(["--no-markup=yes"], "--no-markup")])


class Width(Case):
    LONG = " ".join(["Wort"] * 80)

    def test_lines_wrap_at_the_width(self):
        free = self.closed("--text", self.LONG, "--layout", "--input", "key Enter")["layout"]
        for width in (200, 400):
            with self.subTest(width=width):
                lay = self.closed("--text", self.LONG, "--width", str(width), "--layout", "--input", "key Enter")["layout"]
                # A line may end one character beyond the limit.
                self.assertLessEqual(lay["client_width"], width + 12)
                self.assertGreater(lay["client_width"], width - 40)
                self.assertGreater(lay["client_height"], free["client_height"])
        self.assertGreater(free["client_width"], 600)

    def test_a_width_wider_than_the_screen_changes_nothing(self):
        free = self.closed("--text", self.LONG, "--layout", "--input", "key Enter")["layout"]
        wide = self.closed("--text", self.LONG, "--width", "5000", "--layout", "--input", "key Enter")["layout"]
        self.assertEqual(free, wide)

    def test_bad_widths(self):
        self.bad_usage([
            (["--width", "0"], "'0'"),
            (["--width", "-100"], "'-100'"),
            (["--width", "breit"], "'breit'"),
            (["--width", "10"], "'10'"),
            (["--width", "20000"], "'20000'"),
        ])


LOOP = r"""
for line in "$@"; do
  printf '%s\n' "$line"
  sleep 0.2
done | "$TOOL" --headless --listen --events jsonl --buttons okcancel --text "$TEXT"
"""


class LiveBox(Case):
    def loop(self, *lines, text=FORM + "\n" + COUNTER):
        env = environment({"TOOL": TOOL, "TEXT": text})
        p = subprocess.run(["bash", "-c", LOOP, "loop"] + list(lines), capture_output=True, env=env, timeout=120)
        events, final = split_events(p.stdout.decode("utf-8"))
        return p.returncode, events, final, p.stderr.decode("utf-8", "replace")

    def test_a_shell_loop_drives_the_box_through_a_pipe(self):
        rc, events, final, err = self.loop("set c 1", "set o2 1", "set t Anna Berg", "counter n 42", "close retry")
        self.assertEqual(rc, 0, err)
        changes = [(e["kind"], e["name"], e["value"]) for e in events if e["event"] == "change"]
        self.assertEqual(changes, [("check", "c", True), ("option", "o1", False), ("option", "o2", True),
                                   ("text", "t", "Anna Berg")])
        self.assertEqual(events[-1]["event"], "close")
        self.assertEqual((events[-1]["result"], events[-1]["reason"]), (4, "stdin"))
        self.assertEqual((final["result"], final["reason"], final["button"]), (4, "stdin", None))
        self.assertEqual(final["check"], [{"name": "c", "value": True}])
        self.assertEqual(final["option"], [{"name": "o1", "value": False}, {"name": "o2", "value": True}])
        self.assertEqual(final["text"], [{"name": "t", "value": "Anna Berg"}])
        self.assertGreaterEqual(final["timers"][0]["value"], 42, "the counter was not set")
        steps = [e["value"] for e in events if e["event"] == "counter"]
        self.assertIn(42, steps, "the counter set from standard input gave no counter event")
        self.assertTrue(all(v >= 42 for v in steps[steps.index(42):]), steps)

    def test_counter_steps_and_clicks_are_events(self):
        rc, events, final, err = self.loop("counter n 10", "", "", "", "", "", "", "close ok", text=COUNTER)
        self.assertEqual(rc, 0, err)
        counters = [e for e in events if e["event"] == "counter"]
        self.assertGreaterEqual(len(counters), 2, "no counter step in 1.6 seconds")
        # The value set from standard input is an event as a step is, then the steps from it.
        self.assertEqual((counters[0]["value"], counters[1]["value"]), (10, 11))
        self.assertEqual(final["events"][0]["value"], 10)
        times = [e["t"] for e in events]
        self.assertEqual(times, sorted(times))
        rc, out, _ = tool("--events", "jsonl", "--buttons", "yesno", "--input", "click CB2")
        events, final = split_events(out)
        self.assertEqual([e["event"] for e in events], ["focus", "click", "close"])
        self.assertEqual((events[0]["kind"], events[0]["name"]), ("button", "Nein"), "the click did not focus Nein")
        self.assertEqual((events[1]["button"], events[2]["reason"]), ("Nein", "button"))
        # From the default button, so that the click on the field moves the focus.
        rc, out, _ = tool("--events", "jsonl", "--focus", "default", "--text", FORM,
                          "--input", "click text:t; click check:c; key Enter")
        events, final = split_events(out)
        self.assertEqual([(e["event"], e.get("kind"), e.get("name")) for e in events],
                         [("focus", "text", "t"), ("focus", "check", "c"), ("change", "check", "c"),
                          ("click", None, None), ("close", None, None)])

    def test_a_bad_line_is_skipped_and_the_box_goes_on(self):
        rc, events, final, err = self.loop("fly away", "set fehlt 1", "set c vielleicht", "counter n x", "close never",
                                           "set c 1", "close cancel")
        self.assertEqual(rc, 0, err)
        for line, named in ((1, "fly"), (2, "fehlt"), (3, "vielleicht"), (4, "'x'"), (5, "never")):
            self.assertIn("standard input line %d" % line, err)
            self.assertIn(named, err)
        self.assertEqual((final["result"], final["check"]), (2, [{"name": "c", "value": True}]))

    def test_each_event_is_printed_the_moment_it_happens(self):
        p = subprocess.Popen([TOOL, "--headless", "--listen", "--events", "jsonl", "--text", FORM],
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             env=environment())
        try:
            p.stdin.write(b"set c 1\n")
            p.stdin.flush()
            ready, _, _ = select.select([p.stdout], [], [], 20)
            self.assertTrue(ready, "no event line while the box is open")
            line = json.loads(p.stdout.readline())
            self.assertEqual((line["event"], line["name"], line["value"]), ("change", "c", True))
            self.assertIsNone(p.poll(), "the box closed by itself")
            p.stdin.write(b"close ok\n")
            p.stdin.close()
            self.assertEqual(p.wait(60), 0)
        finally:
            if p.poll() is None:
                p.kill()
                p.wait()

    def test_a_counter_value_keeps_the_point_in_a_german_locale(self):
        if "de_de.utf" not in subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower():
            self.skipTest("no de_DE.UTF-8 locale on this machine")
        text = "<Timer Name='n' Start='0' Interval='60000' Event='1'>"
        for value, shown in (("2.5", 2.5), ("  +7.25 ", 7.25)):
            with self.subTest(value=value):
                p = subprocess.run([TOOL, "--headless", "--listen", "--no-sound", "--text", text],
                                   input=("counter n %s\nclose ok\n" % value).encode(), capture_output=True,
                                   env=environment({"LC_ALL": "de_DE.UTF-8"}), timeout=60)
                self.assertEqual(p.stderr.decode(), "")
                self.assertEqual(json.loads(p.stdout)["timers"], [{"name": "n", "value": shown}])

    def test_end_of_input_changes_nothing(self):
        start = time.monotonic()
        rc, out, err = tool("--listen", "--text", FORM, stdin=b"set c 1\n")
        data = json.loads(out)
        self.assertEqual(rc, 3, err)
        self.assertTrue(data["open"])
        self.assertEqual(data["check"], [{"name": "c", "value": True}])
        self.assertLess(time.monotonic() - start, 60)
        data = json.loads(tool("--listen", "--timeout", "1", stdin=b"")[1])
        self.assertEqual(data["reason"], "timeout")

    def test_bad_live_options(self):
        self.bad_usage([
            (["--events", "json"], "'json'"),
            (["--events"], "--events"),
            (["--listen", "--input-file", "-"], "--listen"),
            (["--listen", "--text-file", "-"], "--listen"),
            (["--listen=1"], "--listen"),
        ])


# The help's English (the top-level help follows the user's language).
ENGLISH = dict(os.environ, LC_ALL="C.UTF-8", LANGUAGE="")


class Help(Case):
    def test_help_starts_with_three_examples(self):
        for args in (["--help"], ["show", "--help"]):
            with self.subTest(args=args):
                out = subprocess.run([TOOL] + args, capture_output=True, text=True, env=ENGLISH).stdout
                lines = out.splitlines()
                at = lines.index("Examples:")
                self.assertLessEqual(at, 4, "the examples do not open the help")
                examples = [l for l in lines[at + 1:at + 6] if l.startswith("  vlmsg ")]
                self.assertEqual(len(examples), 3)

    def test_the_commands_and_their_summaries_stand_in_two_columns(self):
        out = subprocess.run([TOOL, "--help"], capture_output=True, text=True, env=ENGLISH).stdout
        lines = out.split("Commands:\n", 1)[1].split("\n\n", 1)[0].splitlines()
        self.assertIn("completion", [l.split()[0] for l in lines])
        columns = {len(l) - len(l[2:].split(" ", 1)[1].lstrip()) for l in lines}
        self.assertEqual(len(columns), 1, "the summaries start at columns %s:\n%s" % (sorted(columns), "\n".join(lines)))

    def test_the_last_line_end_of_a_file_is_explained(self):
        for args in (["code", "--help"], ["show", "--help"]):
            with self.subTest(args=args):
                out = " ".join(subprocess.run([TOOL] + args, capture_output=True, text=True).stdout.split())
                self.assertIn("last line end is not part of the text", out)

    def test_the_completion_knows_the_new_options(self):
        script = subprocess.run([TOOL, "completion", "bash"], capture_output=True, text=True).stdout
        cases = [(["--o"], ["--output"]), (["--output", ""], ["json", "text", "none"]),
                 (["--captions", ""], ["auto", "de", "en"]), (["--exit-codes", ""], ["zenity"]),
                 (["--ev"], ["--events"]), (["--li"], ["--listen"]), (["--no-m"], ["--no-markup"])]
        for words, expected in cases:
            with self.subTest(words=words):
                quoted = " ".join("'%s'" % w for w in ["vlmsg"] + words)
                check = subprocess.run(["bash", "-c", script + "\nCOMP_WORDS=(%s); COMP_CWORD=%d; _vlmsg; "
                                        'echo "${COMPREPLY[@]}"' % (quoted, len(words))],
                                       capture_output=True, text=True)
                self.assertEqual(check.stdout.split(), expected)


class PasswordAndProgress(Case):
    TEXT = "PIN <Obj Password Name='pin'> <Obj Progress Name='p' Value='10'>"

    def test_the_password_goes_to_the_json_only_and_the_bar_reports_its_number(self):
        rc, out, err = tool("--events", "jsonl", "--no-sound", "--text", self.TEXT, "--input",
                            "click password:pin; type Geheim7; key Enter")
        self.assertEqual(rc, 0, err)
        events, final = split_events(out)
        self.assertEqual(final["password"], [{"name": "pin", "value": "Geheim7"}])
        self.assertEqual(final["progress"], [{"name": "p", "value": 10}])
        event_lines = out[:out.index('{\n')] if '{\n' in out else out
        self.assertNotIn("Geheim", event_lines + err, "the password reached the event lines or stderr")
        self.assertIn(("change", "password", "pin"),
                      [(e["event"], e.get("kind"), e.get("name")) for e in events])

    def test_listen_sets_both_and_text_output_lists_them(self):
        rc, out, err = tool("--listen", "--no-sound", "--output", "text", "--text", self.TEXT,
                            stdin=b"set p -1\nset pin abc\nset p 200\nclose ok\n")
        self.assertEqual(rc, 0, err)
        self.assertEqual(out.splitlines(), ["", "pin=abc", "p=-1"])
        self.assertIn("200", err, "a value out of range was taken without a word")

    def test_a_tag_with_a_finding_is_told_and_shown_as_text(self):
        rc, data, err = tool_json("--no-sound", "--text", "<Obj Progress Name='p' Value='x'>",
                                  "--input", "key Enter")
        self.assertEqual(rc, 0, err)
        self.assertIn("Value 'x' is not a number from 0 to 100, or -1", err)
        self.assertEqual(data["progress"], [])


class Lists(Case):
    TEXT = ("<Obj List Name='l' Value='0' Items='Rot|Grün|Blau'>\n"
            "<Obj List Name='m' Multi='1' Columns='Datei|Größe' Items='a\\|b;1|c;2|d;3'>")

    def test_keys_choose_rows_and_the_json_carries_rows_and_texts(self):
        rc, out, err = tool("--events", "jsonl", "--no-sound", "--text", self.TEXT, "--input",
                            "click list:l; key Down; key Down; click list:m; key Home; key Space; key End; "
                            "key Space; key Enter")
        self.assertEqual(rc, 0, err)
        events, final = split_events(out)
        self.assertEqual(final["list"], [{"name": "l", "value": 2, "text": "Blau"},
                                         {"name": "m", "value": [0, 2], "text": ["a|b;1", "d;3"]}])
        self.assertIn(("change", "list", "m", [0]),
                      [(e["event"], e.get("kind"), e.get("name"), e.get("value")) for e in events])

    def test_listen_sets_rows_and_text_output_lists_rows_and_texts(self):
        rc, out, err = tool("--listen", "--no-sound", "--output", "text", "--text", self.TEXT,
                            stdin=b"set l 1\nset m 0,1\nset l 9\nclose ok\n")
        self.assertEqual(rc, 0, err)
        self.assertEqual(out.splitlines(),
                         ["", "l=1", "l.text=Grün", "m=0,1", "m.text=a\\|b;1|c;2"])
        self.assertIn("9", err, "a row beyond the list was taken without a word")

    def test_a_click_opens_a_drop_down_list_and_enter_chooses_without_closing_the_box(self):
        text = "<Obj Combo Name='c' Items='A|B|C'> <Obj Combo Name='e' Edit='1' Items='x|y'>"
        rc, data, err = tool_json("--no-sound", "--text", text, "--input",
                                  "click combo:c; key Down; key Down; key Enter; "
                                  "click combo:e; type Mein; key Enter")
        self.assertEqual(rc, 0, err)
        self.assertEqual(data["combo"], [{"name": "c", "value": 2, "text": "C"},
                                         {"name": "e", "value": -1, "text": "xMein"}])
        rc, out, err = tool("--listen", "--no-sound", "--output", "text", "--text", text,
                            stdin=b"set c 1\nset e eigen\nclose ok\n")
        self.assertEqual(out.splitlines(), ["", "c=1", "c.text=B", "e=-1", "e.text=eigen"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
