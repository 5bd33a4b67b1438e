#!/usr/bin/env python3
"""Tests of vlmsg in a terminal, as a user meets it: the tool runs without a display inside a
tmux pane; the tests type with send-keys, read the screen with capture-pane, and read the JSON
the tool printed, its exit status and the terminal's modes before and after (stty -a).

The same actions run through the headless back end (a window box driven by an input script)
give the results a window gives; the terminal must give the same."""
import json
import os
import re
import shlex
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.environ.get("VL_SOURCE_DIR", os.path.dirname(os.path.dirname(HERE)))
BIN = os.environ.get("VL_BINARY_DIR", os.path.join(SRC, "build"))
TOOL = os.path.join(BIN, "vlmsg")
TMUX = shutil.which("tmux")

FORM = ("A <Obj Check Name='c' Value='0'> B <Obj Option Name='o1' Value='1'> eins "
        "<Obj Option Name='o2' Value='0'> zwei\nName: <Obj Text Name='t' Value='abc' Width='80' Height='0' Align='0'>")
LONG = "Dies ist ein recht langer Text, der im schmalen Terminal umbrechen muss, damit er passt."
COLOUR_SGR = re.compile(r"\x1b\[([0-9;]*)m")


def colour_params(screen):
    """The colour parameters of the SGR sequences on a captured screen (39/49, the terminal's
    own colours, are none)."""
    found = []
    for seq in COLOUR_SGR.findall(screen):
        parts = seq.split(";")
        for p in parts:
            if p and p.isdigit() and (30 <= int(p) <= 38 or 40 <= int(p) <= 48 or 90 <= int(p) <= 107):
                found.append(p)
    return found


class Pane:
    """One vlmsg run in a private tmux server: the tool's output, status and the terminal's
    modes before and after land in files of a temporary folder."""

    def __init__(self, tmp, args, env=None, width=100, height=30, program=None):
        self.tmp = tmp
        self.sock = os.path.join(tmp, "tmux.sock")
        self.out, self.rc = os.path.join(tmp, "out.json"), os.path.join(tmp, "rc")
        self.before, self.after = os.path.join(tmp, "stty1"), os.path.join(tmp, "stty2")
        self.pid = os.path.join(tmp, "pid")
        settings = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "TERM": "tmux-256color"}
        settings.update(env or {})
        exports = " ".join(f"{k}={shlex.quote(v)}" for k, v in settings.items())
        tool = " ".join(shlex.quote(a) for a in (program or [TOOL]) + list(args))
        # The tool runs in the foreground (a shell that execs it), as typed at a prompt.
        runner = os.path.join(tmp, "run.sh")
        with open(runner, "w") as f:
            f.write(f"echo $$ > {self.pid}\nexec env -u DISPLAY -u WAYLAND_DISPLAY {exports} {tool}\n")
        script = (f"stty -a > {self.before}; answer=$(sh {runner}); "
                  f"echo $? > {self.rc}.tmp; stty -a > {self.after}; printf '%s' \"$answer\" > {self.out}; "
                  f"mv {self.rc}.tmp {self.rc}; sleep 600")
        subprocess.run([TMUX, "-f", "/dev/null", "-S", self.sock, "new-session", "-d", "-x", str(width), "-y",
                        str(height), "sh", "-c", script], check=True)

    def tmux(self, *args):
        return subprocess.run([TMUX, "-S", self.sock] + list(args), capture_output=True, text=True, check=True).stdout

    def screen(self, escapes=False):
        return self.tmux("capture-pane", "-p", *(["-e"] if escapes else []))

    def wait_for(self, what, timeout=20):
        end = time.time() + timeout
        while time.time() < end:
            s = self.screen()
            if (what(s) if callable(what) else what in s):
                return s
            time.sleep(0.05)
        raise AssertionError("the screen never showed what was awaited:\n" + self.screen())

    def keys(self, *keys):
        for k in keys:
            self.tmux("send-keys", k)
            time.sleep(0.05)

    def literal(self, text):
        self.tmux("send-keys", "-l", text)

    def click(self, row, column):
        """A left click as the terminal reports it (press and release, X10 encoding)."""
        at = chr(33 + column) + chr(33 + row)
        self.literal("\x1b[M " + at + "\x1b[M#" + at)

    def find(self, text):
        for row, line in enumerate(self.screen().split("\n")):
            if text in line:
                return row, line.index(text)
        raise AssertionError(f"'{text}' is not on the screen:\n" + self.screen())

    def finish(self, timeout=20):
        end = time.time() + timeout
        while not os.path.exists(self.rc):
            if time.time() > end:
                raise AssertionError("the tool did not end; the screen:\n" + self.screen())
            time.sleep(0.05)
        with open(self.rc) as f:
            rc = int(f.read().strip())
        with open(self.out) as f:
            out = f.read()
        try:
            return rc, json.loads(out) if out.strip() else None
        except json.JSONDecodeError:
            return rc, None

    def modes(self):
        with open(self.before) as a, open(self.after) as b:
            return a.read(), b.read()

    def tool_pid(self):
        end = time.time() + 10
        while not os.path.exists(self.pid) and time.time() < end:
            time.sleep(0.05)
        with open(self.pid) as f:
            return int(f.read().strip())

    def close(self):
        subprocess.run([TMUX, "-S", self.sock, "kill-server"], capture_output=True)


def headless(args, script):
    """The same box in a window, driven by an input script (the window's results)."""
    env = dict(os.environ, VL_BACKEND="headless")
    env.pop("DISPLAY", None)
    p = subprocess.run([TOOL, "--headless", "--input", script] + list(args), capture_output=True, env=env,
                       timeout=120)
    return p.returncode, json.loads(p.stdout.decode())


def tool_knows(option):
    try:
        p = subprocess.run([TOOL, "show", "--help"], capture_output=True, text=True, timeout=60)
    except OSError:
        return False
    return option in p.stdout


def sanitizer_preload():
    """A library built with the sanitizers loads into a plain interpreter only after their run
    time; the interpreter's own allocations are not the library's leaks."""
    try:
        with open(os.path.join(BIN, "CMakeCache.txt")) as f:
            sanitized = "VL_SANITIZE:BOOL=ON" in f.read()
    except OSError:
        sanitized = False
    if not sanitized:
        return {}
    runtime = subprocess.run(["g++", "-print-file-name=libasan.so"], capture_output=True, text=True).stdout.strip()
    return {"LD_PRELOAD": runtime, "ASAN_OPTIONS": "halt_on_error=1:detect_leaks=0"}


def values(report):
    return {kind: report[kind] for kind in ("check", "option", "text")}


def box_lines(screen):
    """The rows of the framed box on a screen."""
    return [l for l in screen.split("\n") if "│" in l or "┌" in l or "└" in l]


class PaneTests(unittest.TestCase):
    """Boxes in tmux panes of their own, each in a folder of its own, closed after the test."""
    PREFIX = "vl-tty-"

    def setUp(self):
        self.assertIsNotNone(TMUX, "tmux is missing (scripts/setup.sh installs it)")
        self.tmp = tempfile.mkdtemp(prefix=self.PREFIX)
        self.panes = []

    def tearDown(self):
        for p in self.panes:
            p.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def folder(self):
        sub = os.path.join(self.tmp, str(len(self.panes)))
        os.mkdir(sub)
        return sub

    def pane(self, *args, **kw):
        p = Pane(self.folder(), args, **kw)
        self.panes.append(p)
        return p


@unittest.skipUnless(os.path.exists(TOOL), "the tool is not built")
class TerminalBox(PaneTests):
    def test_text_elements_and_buttons_are_on_screen(self):
        p = self.pane("--title", "Frage", "--icon", "question", "--buttons", "yesnocancel", "--text",
                      FORM + " Noch <Timer Name='n' Start='50' Interval='1000' Event='-1'> s")
        s = p.wait_for("Abbrechen")
        rows = box_lines(s)
        self.assertIn("┌", rows[0])
        self.assertIn(" Frage ", rows[0], "the title stands in the frame's top edge")
        body = "\n".join(rows)
        for shown in ("(?)", "A [ ] B (•) eins ( ) zwei", "Name: abc___", "Noch 50 s", "Ja", "Nein", "Abbrechen"):
            self.assertIn(shown, body)
        # The icon's sign and the text share the first line; the buttons stand on one row below.
        self.assertEqual(rows[2].index("(?)") + 4, rows[2].index("A [ ]"))
        button_row = [r for r in rows if "Nein" in r]
        self.assertEqual(len(button_row), 1)
        self.assertTrue(all(b in button_row[0] for b in ("Ja", "Nein", "Abbrechen")))
        p.keys("Escape")
        p.finish()

    def test_a_countdown_is_seen_from_3_to_1_and_closes_the_box(self):
        p = self.pane("--close-on", "t=0:ok", "--text", "Noch <Timer Name='t' Start='3' Interval='1000' Event='-1'> s")
        seen = []
        end = time.time() + 20
        while not os.path.exists(p.rc) and time.time() < end:
            m = re.search(r"Noch (-?\d+) s", p.screen())
            if m and (not seen or seen[-1] != int(m.group(1))):
                seen.append(int(m.group(1)))
            time.sleep(0.05)
        rc, report = p.finish()
        self.assertEqual(seen[:3], [3, 2, 1], f"the counter went {seen}")
        self.assertNotIn(-1, seen)
        self.assertEqual((rc, report["result"], report["open"]), (0, 1, False))
        self.assertEqual([e["value"] for e in report["events"]], [2, 1, 0])
        # One step a second on the real clock.
        self.assertGreaterEqual(report["events"][-1]["t"], 2900)
        self.assertNotIn("Noch", p.screen(), "the box is gone from the terminal")

    def test_a_form_filled_by_keys_gives_the_values_a_window_gives(self):
        # The walk starts at the default button (the tool's own default is the field).
        args = ["--buttons", "okcancel", "--focus", "default", "--text", FORM]
        p = self.pane(*args)
        p.wait_for("Abbrechen")
        # Focus: OK, Abbrechen, the check box, the two option buttons, the field.
        p.keys("Tab", "Tab", "Space", "Tab", "Tab", "Space", "Tab", "End", "BSpace")
        p.literal("xyz")
        p.keys("Home", "S-Right", "Delete")
        p.wait_for("Name: bxyz")
        p.keys("Enter")
        rc, report = p.finish()
        window_rc, window = headless(args, "key Tab; key Tab; key Space; key Tab; key Tab; key Space; key Tab; "
                                     "key End; key Backspace; type xyz; key Home; key Shift+Right; key Delete; key Enter")
        self.assertEqual(report["check"], [{"name": "c", "value": True}])
        self.assertEqual(report["option"], [{"name": "o1", "value": False}, {"name": "o2", "value": True}])
        self.assertEqual(report["text"], [{"name": "t", "value": "bxyz"}])
        self.assertEqual((rc, report["result"], report["button"]), (0, 1, "OK"))
        self.assertEqual(values(report), values(window))
        self.assertEqual((report["result"], report["button"]), (window["result"], window["button"]))

    def test_esc_and_ctrl_c_give_their_results_and_restore_the_terminal(self):
        # (keys, result, button, reason, status): Esc presses the escape button; Ctrl+C closes the
        # box as its title bar does (result 0), and the tool exits 130 as after SIGINT, so that
        # a "set -e" script stops.
        for keys, result, button, reason, status in (("Escape", 2, "Abbrechen", "key", 0),
                                                     ("C-c", 0, None, "interrupt", 130)):
            with self.subTest(keys=keys):
                p = self.pane("--buttons", "okcancel", "--escape", "second", "--text", "Weiter?")
                p.wait_for("Abbrechen")
                p.keys(keys)
                rc, report = p.finish()
                self.assertEqual((rc, report["result"], report["button"]), (status, result, button))
                self.assertEqual(report["reason"], reason)
                before, after = p.modes()
                self.assertEqual(before, after)
                self.assertIn("icanon", before)
                self.assertNotIn("Weiter?", p.screen())

    def test_a_signal_or_a_crash_that_ends_the_tool_restores_the_terminal(self):
        # A crash (SIGSEGV) ends by the signal, or through the sanitizers' report where they run.
        for sig, statuses in (("TERM", {143}), ("HUP", {129}), ("SEGV", {139, 1})):
            with self.subTest(signal=sig):
                p = self.pane("--text", "Warten")
                p.wait_for("Warten")
                subprocess.run(["kill", "-" + sig, str(p.tool_pid())], check=True)
                rc, _ = p.finish()
                self.assertIn(rc, statuses)
                before, after = p.modes()
                self.assertEqual(before, after)
                self.assertNotIn("Warten", p.screen(), "the normal screen is back")

    def test_a_resize_lays_the_box_out_again(self):
        p = self.pane("--title", "Lang", "--text", LONG, width=100)
        wide = box_lines(p.wait_for("passt."))
        self.assertIn(LONG, "\n".join(wide), "one line where the terminal is wide enough")
        p.tmux("resize-window", "-x", "50", "-y", "20")
        narrow = box_lines(p.wait_for(lambda s: "passt." in s and LONG not in s))
        self.assertGreater(len(narrow), len(wide), "the text wraps onto more lines")
        for line in narrow:
            self.assertLessEqual(len(line.rstrip()), 50)
        self.assertTrue(narrow[0].rstrip().endswith("┐"), "the frame's right edge fits the narrow terminal")
        p.keys("Enter")
        rc, report = p.finish()
        self.assertEqual((rc, report["result"]), (0, 1))

    def test_no_color_gives_no_colour_codes(self):
        coloured = self.pane("--icon", "critical", "--text", "Fehler")
        coloured.wait_for("Fehler")
        plain = self.pane("--icon", "critical", "--text", "Fehler", env={"NO_COLOR": "1"})
        plain.wait_for("Fehler")
        self.assertTrue(colour_params(coloured.screen(escapes=True)), "colours where the terminal has them")
        self.assertEqual(colour_params(plain.screen(escapes=True)), [])
        self.assertIn("(X) Fehler", plain.screen())
        for p in (coloured, plain):
            p.keys("Enter")
            p.finish()

    def test_a_dumb_terminal_gets_the_box_as_plain_lines(self):
        p = self.pane("--buttons", "okcancel", "--text", "Weiter? <Obj Check Name='c' Value='0'>",
                      env={"TERM": "dumb"})
        s = p.wait_for("Abbrechen")
        self.assertIn("| Weiter? [ ]", s)
        self.assertRegex(s, r"\+- Vorlane -+\+")  # the tool's own title when none is given
        self.assertNotIn("\x1b[", p.screen(escapes=True).replace("\x1b[39m", "").replace("\x1b[49m", ""))
        p.keys("Tab", "Tab", "Space")
        p.wait_for("| Weiter? [x]")
        p.keys("Enter")
        rc, report = p.finish()
        self.assertEqual((rc, report["result"], report["check"]), (0, 1, [{"name": "c", "value": True}]))
        before, after = p.modes()
        self.assertEqual(before, after)

    @unittest.skipUnless(tool_knows("--timeout"), "the tool has no --timeout")
    def test_a_timeout_counts_down_on_its_button_and_presses_it(self):
        p = self.pane("--buttons", "okcancel", "--timeout", "2:second", "--text", "Weiter")
        p.wait_for("Abbrechen (2)")
        p.wait_for("Abbrechen (1)")
        rc, report = p.finish()
        self.assertEqual((rc, report["result"], report["button"]), (0, 2, "Abbrechen"))
        self.assertEqual(report.get("reason"), "timeout")

    @unittest.skipUnless(tool_knows("--captions"), "the tool has no --captions")
    def test_access_letters_are_marked_and_press_their_button(self):
        # (keys, button): Alt+letter anywhere; the bare letter while a button has the focus.
        for keys, button in (("M-v", "Verwerfen"), ("v", "Verwerfen"), ("s", "Speichern")):
            with self.subTest(keys=keys):
                p = self.pane("--buttons", "okcancel", "--captions", "&Speichern|&Verwerfen", "--text", "Weiter")
                p.wait_for("Verwerfen")
                self.assertRegex(p.screen(escapes=True), r"\x1b\[[0-9;]*\b4m(\x1b\[[0-9;]*m)*V")
                p.keys(keys)
                rc, report = p.finish()
                self.assertEqual((rc, report["button"]), (0, button))

    def test_a_terminal_of_unknown_type_leaves_the_box_open_as_without_one(self):
        p = self.pane("--text", "Weiter?", env={"TERM": "no-such-terminal"})
        rc, report = p.finish()
        self.assertEqual((rc, report["open"]), (3, True))

    def test_mouse_clicks_toggle_and_press(self):
        args = ["--buttons", "yesno", "--text", "A <Obj Check Name='c' Value='0'> B"]
        p = self.pane(*args)
        p.wait_for("Nein")
        row, col = p.find("[ ]")
        p.click(row, col + 1)
        p.wait_for("A [x] B")
        row, col = p.find("Nein")
        p.click(row, col)
        rc, report = p.finish()
        self.assertEqual((rc, report["result"], report["button"]), (0, 7, "Nein"))
        self.assertEqual(report["check"], [{"name": "c", "value": True}])


    def test_a_click_on_a_list_row_chooses_that_row(self):
        # (list, what is clicked, value after Enter): a row's text chooses the row; on a multi
        # list the "[ ]" before it ticks it, its text only moves there, as in the window.
        rows = "|".join(f"Zeile{i}" for i in range(10))
        for multi, clicked, at, marked, value in (("0", "Zeile4", 0, "Zeile4", 4),
                                                  ("0", "Zeile2", 3, "Zeile2", 2),
                                                  ("1", "[ ] Zeile3", 1, "[x] Zeile3", [0, 3]),
                                                  ("1", "Zeile5", 2, "[ ] Zeile5", [0])):
            with self.subTest(multi=multi, clicked=clicked):
                p = self.pane("--buttons", "okcancel", "--text",
                              f"Wahl:\n<Obj List Name='l' Value='0' Width='200' Height='120' "
                              f"Multi='{multi}' Items='{rows}'>")
                p.wait_for("Zeile5")
                row, col = p.find(clicked)
                p.click(row, col + at)
                # The row clicked is the marked one, reversed: the list has the focus.
                end = time.time() + 20
                while not reversed_on(p.screen(escapes=True), marked):
                    self.assertLess(time.time(), end, "the row clicked is not marked:\n" + p.screen())
                    time.sleep(0.05)
                p.keys("Enter")  # still the default button's key
                rc, report = p.finish()
                self.assertEqual(report["list"][0]["value"], value)
                self.assertEqual(report["button"], "OK")

    def test_a_click_on_the_drop_mark_opens_the_rows_and_one_on_a_row_chooses_it(self):
        for edit in ("0", "1"):
            with self.subTest(edit=edit):
                p = self.pane("--buttons", "okcancel", "--text",
                              f"C: <Obj Combo Name='c' Value='0' Width='120' Edit='{edit}' "
                              "Items='Rot|Grün|Blau|Gelb'>\nZweite Zeile\nDritte")
                p.wait_for("Zweite Zeile")
                row, col = p.find("▾")
                p.click(row, col)
                # Open, the rows stand under the field, over the lines below it.
                p.wait_for(lambda s: "Gelb" in s and "Zweite Zeile" not in s)
                row, col = p.find("Blau")
                p.click(row, col)
                p.wait_for("<Blau")
                self.assertIn("Zweite Zeile", p.screen(), "the rows stay open after the choice")
                p.keys("Enter")
                rc, report = p.finish()
                self.assertEqual(report["combo"], [{"name": "c", "value": 2, "text": "Blau"}])
                self.assertEqual(report["button"], "OK")

    def test_f4_and_alt_down_open_the_drop_down_and_enter_chooses_a_row(self):
        for key in ("F4", "M-Down", "M-Up"):
            with self.subTest(key=key):
                p = self.pane("--buttons", "okcancel", "--focus", "c", "--text",
                              "C: <Obj Combo Name='c' Value='0' Width='120' "
                              "Items='Rot|Grün|Blau|Gelb'>\nZweite Zeile\nDritte")
                p.wait_for("Zweite Zeile")
                p.keys(key)
                p.wait_for(lambda s: "Grün" in s and "Zweite Zeile" not in s)
                # Enter chooses in the open list; the next one presses the default button.
                p.keys("Down", "Enter")
                p.wait_for("<Grün")
                p.keys("Enter")
                rc, report = p.finish()
                self.assertEqual(report["combo"], [{"name": "c", "value": 1, "text": "Grün"}])
                self.assertEqual(report["button"], "OK")

    def test_a_program_gets_the_terminal_box_through_the_library(self):
        program = ("import vorlane\n"
                   "r = vorlane.MsgInput().show(\"Weiter? <Obj Check Name='c' Value='0'>\", 'Programm', 'yesno', escape='second')\n"
                   "print(r.result, r.button, r.values['c'])\n")
        env = {"VL_BACKEND": "tty", "VORLANE_LIBRARY": os.path.join(BIN, "libvorlane.so"),
               "PYTHONPATH": os.path.join(SRC, "python"), "PYTHONDONTWRITEBYTECODE": "1"}
        env.update(sanitizer_preload())
        p = self.pane("-c", program, env=env, program=["python3"])
        p.wait_for("Programm")
        p.keys("Tab", "Tab", "Space", "Escape")
        rc, _ = p.finish()
        with open(p.out) as f:
            self.assertEqual((rc, f.read().strip()), (0, "7 Nein True"))


# After the tool ends, the terminal's next two bytes land in a file: a paste then shows
# whether the tool left the bracketed paste mode on (its brackets would come first).
AFTERWARDS = ('"$@"; status=$?; stty raw -echo; echo $status > "$VL_ENDED"; '
              'timeout --foreground 20 head -c 2 > "$VL_AFTER"; stty sane; exit $status')
PASTE_FIELD = "Name: <Obj Text Name='t' Value='abc' Width='280' Height='0' Align='0'>"


@unittest.skipUnless(os.path.exists(TOOL), "the tool is not built")
class TerminalInput(PaneTests):
    """Pastes and key sequences as terminals send them, under the terminal types users have."""
    PREFIX = "vl-tty-in-"

    def pane(self, *args, env=None):
        sub = self.folder()
        settings = {"VL_ENDED": os.path.join(sub, "ended"), "VL_AFTER": os.path.join(sub, "after")}
        settings.update(env or {})
        p = Pane(sub, [TOOL] + list(args), env=settings, program=["sh", "-c", AFTERWARDS, "sh"])
        self.panes.append(p)
        return p

    def paste(self, p, text):
        p.tmux("set-buffer", "--", text)
        p.tmux("paste-buffer", "-p", "-d")

    def bytes_after_the_tool(self, p):
        """What a paste of "xy" gives the shell once the tool has ended."""
        end = time.time() + 20
        while not os.path.exists(os.path.join(p.tmp, "ended")):
            if time.time() > end:
                raise AssertionError("the tool did not end; the screen:\n" + p.screen())
            time.sleep(0.05)
        time.sleep(0.2)  # the shell has put the terminal into raw mode
        self.paste(p, "xy")
        rc, report = p.finish()
        with open(os.path.join(p.tmp, "after"), "rb") as f:
            return rc, report, f.read()

    def test_a_multi_line_paste_goes_into_the_field_as_text(self):
        # The focus walks from the default button (the tool's own default is the field).
        p = self.pane("--buttons", "okcancel", "--focus", "default", "--text", PASTE_FIELD)
        p.wait_for("Abbrechen")
        p.keys("Tab", "Tab", "End")
        self.paste(p, "eins\nzwei\r\necho BOOM\n")
        p.wait_for("Name: abceinszweiecho BOOM")
        time.sleep(0.3)
        self.assertFalse(os.path.exists(os.path.join(p.tmp, "ended")), "the paste did not close the box")
        p.keys("Enter")
        rc, report, after = self.bytes_after_the_tool(p)
        self.assertEqual((rc, report["result"]), (0, 1))
        self.assertEqual(report["text"], [{"name": "t", "value": "abceinszweiecho BOOM"}])
        self.assertEqual(after, b"xy", "the shell gets a paste without brackets again")

    def test_a_paste_while_a_button_has_the_focus_presses_nothing(self):
        p = self.pane("--buttons", "okcancel", "--focus", "default", "--text", PASTE_FIELD)
        p.wait_for("Abbrechen")
        self.paste(p, "q\n\x1b\n")
        time.sleep(0.5)
        self.assertFalse(os.path.exists(os.path.join(p.tmp, "ended")), "the paste did not close the box")
        self.assertIn("Name: abc", p.screen())
        p.keys("Tab", "Enter")
        rc, report, _ = self.bytes_after_the_tool(p)
        self.assertEqual((rc, report["button"], report["text"][0]["value"]), (0, "Abbrechen", "abc"))

    def test_every_way_out_turns_the_bracketed_paste_off(self):
        # (how the box ends, the tool's exit status)
        # Ctrl+C closes the box as its title bar does; the tool exits 130, as after SIGINT.
        for way, status in (("Enter", 0), ("Escape", 0), ("C-c", 130), ("TERM", 143)):
            with self.subTest(way=way):
                p = self.pane("--buttons", "okcancel", "--text", "Weiter?")
                p.wait_for("Abbrechen")
                if way == "TERM":
                    time.sleep(0.2)
                    # The tool is the one child of the shell that runs it.
                    child = subprocess.run(["pgrep", "-P", str(p.tool_pid())], capture_output=True, text=True,
                                           check=True).stdout.split()
                    self.assertEqual(len(child), 1, child)
                    os.kill(int(child[0]), signal.SIGTERM)
                else:
                    p.keys(way)
                rc, _, after = self.bytes_after_the_tool(p)
                self.assertEqual((rc, after), (status, b"xy"))

    def test_home_end_and_unknown_keys_under_every_terminal_type(self):
        # TERM need not match the terminal: tmux sends its own sequences for Home and End.
        for term in ("tmux-256color", "xterm-256color", "xterm", "vt100", "screen", "linux"):
            with self.subTest(term=term):
                p = self.pane("--buttons", "okcancel", "--focus", "default", "--text", PASTE_FIELD,
                              env={"TERM": term})
                p.wait_for("Abbrechen")
                p.keys("Tab", "Tab", "Home")
                p.literal("X")
                p.keys("End")
                p.literal("Y")
                p.keys("F5", "PageUp", "Insert")
                p.literal("\x1b[99;5~")  # a key nobody knows
                p.literal("Z")
                p.keys("Left", "BSpace")
                p.wait_for("Name: XabcZ")
                p.keys("Enter")
                rc, report, _ = self.bytes_after_the_tool(p)
                self.assertEqual((rc, report["result"]), (0, 1), p.screen())
                self.assertEqual(report["text"], [{"name": "t", "value": "XabcZ"}])


def attributes_at(screen, text):
    """The SGR attributes (bold 1, dim 2, underline 4, reverse 7) and the foreground colour in
    force where `text` starts on a screen captured with its escapes."""
    for line in screen.split("\n"):
        plain, attrs, fore, i = "", set(), None, 0
        while i < len(line):
            m = COLOUR_SGR.match(line, i)
            if m:
                for p in (m.group(1) or "0").split(";"):
                    n = int(p) if p.isdigit() else 0
                    if n == 0:
                        attrs, fore = set(), None
                    elif n in (1, 2, 4, 7):
                        attrs.add(n)
                    elif n == 22:
                        attrs -= {1, 2}
                    elif n in (24, 27):
                        attrs.discard(n - 20)
                    elif 30 <= n <= 37 or 90 <= n <= 97 or n == 39:
                        fore = n
                i = m.end()
                continue
            plain += line[i]
            if plain.endswith(text):
                return attrs, fore
            i += 1
    raise AssertionError("%r is not on the screen" % text)


def reversed_on(screen, text):
    """Whether `text` stands on a screen captured with its escapes, reversed."""
    try:
        return 7 in attributes_at(screen, text)[0]
    except AssertionError:
        return False


@unittest.skipUnless(os.path.exists(TOOL), "the tool is not built")
class TerminalLooks(PaneTests):
    PREFIX = "vl-tty-looks-"

    def test_the_default_button_never_looks_disabled_with_eight_colours(self):
        # Bold black is grey on eight-colour terminals (xterm's own TERM=xterm): the default
        # button without the focus must stand out by an attribute that is not bold or dim.
        for term in ("xterm", "xterm-256color"):
            with self.subTest(term=term):
                p = self.pane("--buttons", "okcancel", "--text", "Weiter", env={"TERM": term})
                p.wait_for("Abbrechen")
                p.keys("Tab")
                p.wait_for("<  Abbrechen  >")
                attrs, fore = attributes_at(p.screen(escapes=True), "OK")
                plain, _ = attributes_at(p.screen(escapes=True), "Weiter")
                self.assertNotIn(2, attrs)
                self.assertNotEqual(attrs, plain, "the default button is marked")
                if term == "xterm":
                    self.assertFalse(1 in attrs and fore in (30, None), (attrs, fore))
                p.keys("Escape")
                p.finish()

    def test_a_locale_without_the_characters_shows_question_marks_and_decodes_typing(self):
        env = {"LANG": "C", "LC_ALL": "C"}
        p = self.pane("--buttons", "okcancel", "--focus", "default", "--text",
                      "Bitte wählen: <Obj Text Name='t' Value='' Width='280' Height='0' Align='0'>", env=env)
        p.wait_for("Cancel")  # the C locale chooses no language: the English captions
        self.assertIn("Bitte w?hlen:", p.screen())
        p.keys("Tab", "Tab")
        p.literal("Äx€")
        p.wait_for("?x?_")
        p.keys("Enter")
        rc, report = p.finish()
        self.assertEqual((rc, report["text"]), (0, [{"name": "t", "value": "Äx€"}]))


@unittest.skipUnless(os.path.exists(TOOL), "the tool is not built")
class SmallTerminal(PaneTests):
    """Panes smaller than the box: the message wraps between words at the terminal's width and
    scrolls above the buttons, which stay in sight; a pane too small for even the buttons says
    so in one line and the box waits for a larger one."""
    PREFIX = "vl-tty-small-"
    BUTTONS = ("Ja", "Nein", "Abbrechen")

    def assert_fits_with_whole_words(self, screen, width, text):
        lines = box_lines(screen)
        self.assertTrue(lines, screen)
        for line in lines:
            self.assertLessEqual(len(line.rstrip()), width, screen)
        self.assertTrue(lines[0].rstrip().endswith("┐") and lines[-1].rstrip().endswith("┘"),
                        "the whole frame is on the screen:\n" + screen)
        inside = [line.strip("│ ▲▼█░") for line in lines[1:-1]]
        shown = " ".join(w for line in inside for w in line.split())
        for word in shown.split():
            if word.strip("<>[]") not in self.BUTTONS + ("",):
                self.assertIn(word, text.split(), "a word broken in the middle:\n" + screen)
        for caption in self.BUTTONS:
            self.assertIn(caption, screen, "the button %s is in sight:\n%s" % (caption, screen))

    def test_the_message_wraps_between_words_and_the_buttons_stay_in_sight(self):
        # (columns, rows, the message): narrower than the button row, and so low that the
        # message scrolls above the buttons.
        for columns, rows, text in ((24, 14, LONG), (30, 11, LONG + " " + LONG), (20, 16, LONG)):
            with self.subTest(columns=columns, rows=rows):
                p = self.pane("--buttons", "yesnocancel", "--text", text, width=columns, height=rows)
                screen = p.wait_for("Abbrechen")
                self.assert_fits_with_whole_words(screen, columns, text)
                self.assertIn("Dies ist", screen, "the message starts at its first line")
                p.keys("Enter")
                rc, report = p.finish()
                self.assertEqual((rc, report["button"]), (0, "Ja"))

    def test_a_terminal_too_small_for_the_buttons_says_so_and_the_box_waits(self):
        p = self.pane("--buttons", "yesnocancel", "--text", LONG, width=40, height=20)
        p.wait_for("Abbrechen")
        p.tmux("resize-window", "-x", "32", "-y", "6")
        screen = p.wait_for("Terminal zu klein")  # the suite's German (LANGUAGE=de)
        lines = [line for line in screen.split("\n") if line.strip()]
        self.assertEqual(len(lines), 1, "one line:\n" + screen)
        self.assertNotIn("Abbrechen", screen)
        p.keys("Enter")  # not seen, not pressed
        time.sleep(0.5)
        self.assertFalse(os.path.exists(p.rc), "the box is still open")
        p.tmux("resize-window", "-x", "24", "-y", "14")
        screen = p.wait_for("Abbrechen")
        self.assert_fits_with_whole_words(screen, 24, LONG)
        p.keys("Tab", "Enter")
        rc, report = p.finish()
        self.assertEqual((rc, report["button"]), (0, "Nein"))

    def test_the_hint_is_in_the_users_language(self):
        # (the language's variables, the hint as that language says it, by hand)
        cases = [({"LANGUAGE": "fr"}, r"Terminal trop petit : il faut (\d+)x(\d+)"),
                 ({"LC_ALL": "ja_JP.UTF-8", "LANGUAGE": ""}, r"端末が小さすぎます: (\d+)x(\d+) 必要です"),
                 ({"LANGUAGE": "he"}, r"המסוף קטן מדי: נדרש (\d+)x(\d+)"),
                 ({"LANGUAGE": "pt_BR"}, r"Terminal pequeno demais: precisa de (\d+)x(\d+)"),
                 ({"LANGUAGE": ""}, r"Terminal too small: needs (\d+)x(\d+)")]
        for env, hint in cases:
            with self.subTest(env=env):
                p = self.pane("--buttons", "yesnocancel", "--captions", "de", "--text", "Weiter?", env=env,
                              width=70, height=4)
                screen = p.wait_for(lambda s: re.search(hint, s))
                columns, rows = map(int, re.search(hint, screen).groups())
                self.assertGreater(rows, 4, screen)  # what the box needs, more than it has
                self.assertGreater(columns, len("Weiter?"), screen)
                p.keys("Escape")


class WithoutTerminal(unittest.TestCase):
    def run_tool(self, *args):
        env = dict(os.environ)
        for k in ("DISPLAY", "WAYLAND_DISPLAY", "VL_BACKEND"):
            env.pop(k, None)
        # A new session has no controlling terminal.
        p = subprocess.run([TOOL] + list(args), capture_output=True, env=env, timeout=60, start_new_session=True,
                           stdin=subprocess.DEVNULL)
        return p.returncode, p.stdout.decode(), p.stderr.decode()

    @unittest.skipUnless(os.path.exists(TOOL), "the tool is not built")
    def test_no_display_and_no_terminal_says_so_in_one_line_and_exits_3(self):
        rc, out, err = self.run_tool("--text", "Weiter?", "--buttons", "yesno")
        self.assertEqual(rc, 3)
        self.assertTrue(json.loads(out)["open"])
        self.assertEqual(len(err.strip().split("\n")), 1, err)
        self.assertIn("no display and no terminal", err)

    @unittest.skipUnless(os.path.exists(TOOL), "the tool is not built")
    def test_tty_without_a_terminal_is_bad_usage(self):
        rc, out, err = self.run_tool("--tty", "--text", "Weiter?")
        self.assertEqual((rc, out), (2, ""))
        self.assertIn("--tty", err)


if __name__ == "__main__":
    unittest.main()
