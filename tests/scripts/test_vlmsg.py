#!/usr/bin/env python3
"""Tests of the vlmsg tool's show and sample commands: the built tool runs headless as a
subprocess, driven by input scripts; the tests read its JSON, its exit status and the PNG
files it writes."""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.environ.get("VL_SOURCE_DIR", os.path.dirname(os.path.dirname(HERE)))
BIN = os.environ.get("VL_BINARY_DIR", os.path.join(SRC, "build"))
TOOL = os.path.join(BIN, "vlmsg")

FRAME_LEFT, FRAME_TOP, FRAME_RIGHT, FRAME_BOTTOM = 3, 29, 3, 3  # the headless dialog frame
COUNTDOWN = "Noch <Timer Name='t' Start='3' Interval='1000' Event='-1'> s"
ELEMENTS = ("A <Obj Check Name='c' Value='0'> B <Obj Check Name='c' Value='1'>\n"
            "<Obj Option Name='o1' Value='1'> eins <Obj Option Name='o2' Value='0'> zwei\n"
            "<Obj Text Name='t' Value='ab' Width='80' Height='0' Align='0'>")


def run(*args, stdin=None, cwd=None, env=None):
    """Runs the tool headless; returns (exit status, JSON or None, standard error)."""
    full_env = dict(os.environ, VL_BACKEND="headless")
    full_env.pop("DISPLAY", None)
    full_env.update(env or {})
    p = subprocess.run([TOOL] + list(args), input=stdin, capture_output=True, cwd=cwd, env=full_env, timeout=120)
    out = p.stdout.decode("utf-8")
    data = json.loads(out) if out.strip().startswith("{") else None
    return p.returncode, data, p.stderr.decode("utf-8", "replace")


def show(*args, **kw):
    return run("--headless", *args, **kw)


# A full disk for one command: a 16 KiB tmpfs in a private mount namespace (unshare -m),
# filled up before the command runs, so that nothing of the machine (its /dev above all) is
# written to. $1 is the folder, the rest the command; "$1/out" may take its standard output.
_FULL_DISK = ('mount -t tmpfs -o size=16k tmpfs "$1" || exit 97; (yes x > "$1/filler") 2>/dev/null; '
              'd="$1"; shift; if [ "$VL_TO_DISK" = 1 ]; then exec "$@" > "$d/out"; else exec "$@"; fi')


def full_disk_available():
    """Whether this user may make a private mount namespace with a tmpfs (root may)."""
    shell = shutil.which("unshare") and subprocess.run(
        ["unshare", "-m", "sh", "-c", 'mount -t tmpfs -o size=4k tmpfs "$1"', "sh", tempfile.gettempdir()],
        capture_output=True).returncode == 0
    return bool(shell)


def on_full_disk(folder, command, stdout_to_disk=False, env=None):
    """Runs command with `folder` a full disk; with stdout_to_disk its standard output is a
    file there. Returns the finished process (standard error captured)."""
    full_env = dict(env or os.environ, VL_TO_DISK="1" if stdout_to_disk else "0")
    return subprocess.run(["unshare", "-m", "sh", "-c", _FULL_DISK, "sh", folder] + list(command),
                          capture_output=True, env=full_env, timeout=120)


def read_png(path):
    """(width, height, rows of (r, g, b)) of an 8-bit RGB or RGBA PNG without interlacing."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file: " + path
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and ctype in (2, 6) and interlace == 0, "unexpected PNG format"
            bpp = 3 if ctype == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        ftype, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def write_png(path, width, height, rgb):
    """A PNG file of one colour."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
    return path


class ToolCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vlmsg_test_")

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.tmp, name)

    def write(self, name, content, mode="w"):
        with open(self.path(name), mode) as f:
            f.write(content)
        return self.path(name)

    def closed(self, *args, **kw):
        """Runs a box that must close; returns its JSON."""
        rc, data, err = show(*args, **kw)
        self.assertEqual(rc, 0, "the box did not close normally: " + err)
        self.assertFalse(data["open"], "a closed box is reported open")
        return data

    def layout(self, *args):
        return self.closed("--layout", "--input", "key Escape", *args)["layout"]


class RequestOptions(ToolCase):
    def test_button_sets_show_their_captions_and_return_their_results(self):
        cases = [
            ("ok", ["OK"], "CB1", 1),
            ("okcancel", ["OK", "Abbrechen"], "CB2", 2),
            ("cancelretryignore", ["Abbrechen", "Wiederholen", "Ignorieren"], "CB1", 2),
            ("yesnocancel", ["Ja", "Nein", "Abbrechen"], "CB2", 7),
            ("yesno", ["Ja", "Nein"], "CB1", 6),
            ("retrycancel", ["Wiederholen", "Abbrechen"], "CB1", 4),
            ("2", ["Abbrechen", "Wiederholen", "Ignorieren"], "CB3", 5),
        ]
        for name, captions, click, result in cases:
            with self.subTest(buttons=name):
                data = self.closed("--text", "x", "--buttons", name, "--layout", "--input", "click " + click)
                self.assertEqual([b["caption"] for b in data["layout"]["buttons"]], captions)
                self.assertEqual(data["result"], result, "clicking %s returned the wrong result" % click)
                self.assertEqual(data["button"], captions[int(click[2]) - 1])

    def test_default_and_escape_choose_the_buttons_enter_and_escape_press(self):
        cases = [  # buttons, --default, --escape, result of Enter, result of Escape
            ("okcancel", "first", "first", 1, 1),
            ("okcancel", "second", "second", 2, 2),
            ("yesnocancel", "third", "second", 2, 7),
            ("yesnocancel", "512", "256", 2, 7),
            ("yesno", "third", "first", 6, 6),
        ]
        for buttons, default, escape, on_enter, on_escape in cases:
            with self.subTest(buttons=buttons, default=default, escape=escape):
                common = ["--buttons", buttons, "--default", default, "--escape", escape]
                self.assertEqual(self.closed(*common, "--input", "key Enter")["result"], on_enter)
                self.assertEqual(self.closed(*common, "--input", "key Escape")["result"], on_escape)

    def test_an_escape_value_without_a_button_leaves_escape_unanswered(self):
        rc, data, _ = show("--buttons", "yesnocancel", "--escape", "1", "--input", "key Escape", "--layout")
        self.assertEqual(rc, 3, "Escape closed a box that has no escape button")
        self.assertTrue(data["open"])
        self.assertEqual([b["cancel"] for b in data["layout"]["buttons"]], [False, False, False])

    def test_a_lone_line_feed_breaks_the_line(self):
        # A line wider than the least width that the box's title asks for.
        one = self.layout("--text", "die erste Zeile des Textes, die zweite Zeile des Textes, die dritte")
        three = self.layout("--text", "die erste Zeile des Textes,\ndie zweite Zeile des Textes,\ndie dritte")
        crlf = self.layout("--text", "die erste Zeile des Textes,\r\ndie zweite Zeile des Textes,\r\ndie dritte")
        self.assertGreater(three["client_height"], one["client_height"], "LF did not start new lines")
        self.assertLess(three["client_width"], one["client_width"])
        self.assertEqual(three, crlf, "LF and CR LF lay out differently")

    def test_text_file_and_standard_input_give_the_same_box_as_text(self):
        by_text = self.layout("--text", "aus der Datei\nzweite Zeile")
        path = self.write("msg.txt", "aus der Datei\nzweite Zeile\n")
        self.assertEqual(self.layout("--text-file", path), by_text, "the file's text shows differently")
        data = self.closed("--text-file", "-", "--layout", "--input", "key Escape",
                           stdin=b"aus der Datei\nzweite Zeile\n")
        self.assertEqual(data["layout"], by_text, "standard input's text shows differently")

    def test_icons_move_the_text_and_play_their_sounds(self):
        cases = [("none", 12, [{"resource": 1}]), ("critical", 56, [{"resource": 17}]),
                 ("question", 56, []), ("exclamation", 56, [{"resource": 49}]),
                 ("information", 56, [{"resource": 65}])]
        for icon, text_left, sounds in cases:
            with self.subTest(icon=icon):
                data = self.closed("--text", "x", "--icon", icon, "--layout", "--input", "key Enter")
                self.assertEqual(data["layout"]["text_left"], text_left)
                self.assertEqual(data["sounds"], sounds)

    def test_an_own_picture_is_drawn_instead_of_an_icon(self):
        picture = write_png(self.path("own.png"), 4, 4, (200, 10, 10))
        png = self.path("box.png")
        data = self.closed("--text", "x\ny\nz", "--icon", picture, "--layout", "--render", png, "--input", "key Enter")
        self.assertEqual(data["layout"]["text_left"], 56)
        self.assertEqual(data["sounds"], [], "an own picture has no built-in sound")
        _, _, rows = read_png(png)
        self.assertEqual(rows[FRAME_TOP + 12 + 16][FRAME_LEFT + 12 + 16], (200, 10, 10), "the own picture is not drawn")

    def test_sound_file_and_no_sound(self):
        wav = self.path("ton.wav")
        samples = b"\0\0" * 100
        header = b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVEfmt " + struct.pack(
            "<IHHIIHH", 16, 1, 1, 22050, 44100, 2, 16) + b"data" + struct.pack("<I", len(samples))
        self.write("ton.wav", header + samples, "wb")
        self.assertEqual(self.closed("--icon", "critical", "--sound", wav, "--input", "key Enter")["sounds"],
                         [{"file": wav}])
        self.assertEqual(self.closed("--icon", "critical", "--no-sound", "--input", "key Enter")["sounds"], [])

    def test_a_sound_that_cannot_play_is_not_listed(self):
        not_wave = self.write("ton.wav", "kein Klang")
        self.assertEqual(self.closed("--icon", "critical", "--sound", not_wave, "--input", "key Enter")["sounds"], [])
        props = self.write("box.json", json.dumps({"vlMsgInput1": {"Sound": self.tmp}}))
        self.assertEqual(self.closed("--icon", "critical", "--properties", props, "--input", "key Enter")["sounds"], [],
                         "a folder as the Sound setting plays nothing")
        props = self.write("box.json", json.dumps({"vlMsgInput1": {"Sound": not_wave}}))
        self.assertEqual(self.closed("--icon", "critical", "--properties", props, "--input", "key Enter")["sounds"], [])

    def test_font_sizes_the_buttons(self):
        small = self.layout("--font", "Tahoma 8.25")["buttons"][0]
        large = self.layout("--font", "Tahoma 12")["buttons"][0]
        self.assertGreater(large["width"], small["width"])
        self.assertGreater(large["height"], small["height"])

    def test_colours_paint_the_client_area_and_the_text(self):
        png = self.path("c.png")
        self.closed("--text", "WWWW", "--back-color", "#102030", "--fore-color", "&H0000C0",
                    "--render", png, "--input", "key Enter")
        _, _, rows = read_png(png)
        self.assertEqual(rows[FRAME_TOP + 2][FRAME_LEFT + 2], (0x10, 0x20, 0x30), "back colour not in the client area")
        text_band = [px for row in rows[FRAME_TOP + 12:FRAME_TOP + 25] for px in row[FRAME_LEFT + 12:FRAME_LEFT + 50]]
        self.assertIn((0xC0, 0, 0), text_band, "&H0000C0 (red) does not draw the text")

    def test_schemes_paint_different_buttons(self):
        faces = {}
        for scheme in ("blue", "silver", "olive"):
            png = self.path(scheme + ".png")
            data = self.closed("--scheme", scheme, "--render", png, "--layout", "--input", "key Enter")
            b = data["layout"]["buttons"][0]
            _, _, rows = read_png(png)
            faces[scheme] = tuple(tuple(rows[FRAME_TOP + b["top"] + y][FRAME_LEFT + b["left"]:FRAME_LEFT + b["left"] + b["width"]])
                                  for y in range(b["height"]))
        self.assertEqual(len(set(faces.values())), 3, "two schemes paint the same button edge")

    def test_no_close_keeps_the_title_bar_from_closing(self):
        data = self.closed("--input", "close")
        self.assertEqual((data["result"], data["button"]), (0, None), "closing from the title bar")
        rc, data, _ = show("--no-close", "--input", "close; key Alt+F4")
        self.assertEqual(rc, 3, "the title bar closed a box shown with --no-close")
        self.assertTrue(data["open"])

    def test_properties_start_from_a_stored_control(self):
        path = self.write("form.json", json.dumps({
            "andere": {"Text": "nicht diese"},
            "box": {"Text": "aus der Datei", "PlaySound": False, "ColorStyle": 2}}))
        stored = self.layout("--properties", path, "--control", "box")
        self.assertEqual(stored, self.layout("--text", "aus der Datei"))
        data = self.closed("--properties", path, "--control", "box", "--input", "key Enter")
        self.assertEqual(data["sounds"], [], "PlaySound False of the stored control was not kept")
        # Options override what the file says.
        self.assertEqual(self.layout("--properties", path, "--control", "box", "--text", "x"), self.layout("--text", "x"))

    def test_screen_size_limits_the_box(self):
        long_text = "Wort " * 80
        wide = self.layout("--text", long_text, "--screen", "2000x800")
        narrow = self.layout("--text", long_text, "--screen", "400x300")
        # Lines wrap before the first character beyond the screen's edge less the frame and margin.
        self.assertLessEqual(narrow["client_width"], 400 - FRAME_LEFT - FRAME_RIGHT + 12)
        self.assertGreater(narrow["client_height"], wide["client_height"], "the text did not wrap on a narrow screen")


class Counters(ToolCase):
    def test_close_on_ends_the_countdown(self):
        data = self.closed("--text", COUNTDOWN, "--close-on", "t=0:retry")
        self.assertEqual(data["result"], 4)
        self.assertIsNone(data["button"])
        self.assertEqual(data["events"], [{"name": "t", "value": v, "t": t} for v, t in ((2, 1000), (1, 2000), (0, 3000))])
        self.assertEqual(data["timers"], [{"name": "t", "value": 0}])

    def test_close_on_with_a_number_and_a_later_value(self):
        # The second counter counts up from 5 and so never reports 1: its rule never fires.
        text = COUNTDOWN + " <Timer Name='other' Start='5' Interval='1000' Event='1'>"
        data = self.closed("--text", text, "--close-on", "t=-2:7", "--close-on", "other=1:ok")
        self.assertEqual(data["result"], 7)
        self.assertEqual([e["value"] for e in data["events"] if e["name"] == "t"], [2, 1, 0, -1, -2])

    def test_close_on_a_counter_the_text_does_not_have_is_bad_usage(self):
        two = COUNTDOWN + " <Timer Name='u' Start='0' Interval='500' Event='1'>"
        cases = [  # text and options, what the message names
            (["--text", two, "--close-on", "x=0:ok"], "no counter 'x' (its counters: 't', 'u')"),
            (["--text", two, "--close-on", "t=0:ok", "--close-on", "T=0:ok"], "no counter 'T'"),
            (["--text", "ohne Zähler", "--close-on", "t=0:ok"], "no counter 't' (it has no counters)"),
            (["--text", COUNTDOWN, "--no-markup", "--close-on", "t=0:ok"], "--no-markup"),
        ]
        for args, named in cases:
            with self.subTest(args=args):
                rc, data, err = show(*args, "--input", "key Enter")
                self.assertEqual(rc, 2, err)
                self.assertIsNone(data, "a report printed for bad usage")
                self.assertIn(named, err)

    def test_waits_step_the_counters(self):
        rc, data, _ = show("--text", COUNTDOWN, "--input", "wait 2500")
        self.assertEqual(rc, 3)
        self.assertEqual([e["value"] for e in data["events"]], [2, 1])
        self.assertEqual(data["timers"], [{"name": "t", "value": 1}])

    def test_a_bad_counter_is_reported_as_an_error(self):
        data = self.closed("--text", "a <Timer Name='t' Start='1' Interval='100' Event='x'>", "--input", "wait 500; key Enter")
        self.assertEqual(len(data["errors"]), 1)
        self.assertIn("SplitTimer", data["errors"][0])
        self.assertEqual(data["events"], [], "a counter with a bad step stepped")


    def test_markup_numbers_follow_the_locale_and_the_tool_keeps_the_point(self):
        german = dict(LC_ALL="de_DE.UTF-8")
        if subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower().find("de_de.utf") < 0:
            self.skipTest("no de_DE.UTF-8 locale on this machine")
        text = "Noch <Timer Name='t' Start='2,5' Interval='1000' Event='-1'> s"
        data = self.closed("--text", text, "--close-on", "t=0.5:7", "--font", "Tahoma 8.25", env=german)
        self.assertEqual(data["result"], 7)
        self.assertEqual(data["events"], [{"name": "t", "value": 1.5, "t": 1000}, {"name": "t", "value": 0.5, "t": 2000}])
        self.assertEqual(data["errors"], [])
        # The counter is drawn with the comma: the box looks like one with the plain text.
        counted, plain = self.path("counted.png"), self.path("plain.png")
        show("--text", text, "--input", "wait 1000; render " + counted, env=german)
        show("--text", "Noch 1,5 s", "--render", plain, env=dict(LC_ALL="C"))
        self.assertEqual(read_png(counted), read_png(plain))
        # In a locale with the point, the comma is no number: the step is refused.
        data = self.closed("--text", text.replace("Event='-1'", "Event='-0,5'"), "--input", "wait 500; key Enter",
                           env=dict(LC_ALL="C"))
        self.assertEqual(len(data["errors"]), 1)


class InputCommands(ToolCase):
    def test_values_of_every_kind_after_clicks_and_typing(self):
        data = self.closed("--text", ELEMENTS, "--input",
                           "click check:c#2; click check:c; click option:o2; click text:t; key End; type XY; "
                           "key Backspace; key Home; key Delete; key Enter")
        self.assertEqual(data["check"], [{"name": "c", "value": True}, {"name": "c", "value": False}])
        self.assertEqual(data["option"], [{"name": "o1", "value": False}, {"name": "o2", "value": True}])
        self.assertEqual(data["text"], [{"name": "t", "value": "bX"}])

    def test_values_of_a_box_left_open(self):
        rc, data, _ = show("--text", ELEMENTS, "--input", "click check:c; click text:t; key End; type z")
        self.assertEqual(rc, 3)
        self.assertEqual(data["check"], [{"name": "c", "value": True}, {"name": "c", "value": True}])
        self.assertEqual(data["text"], [{"name": "t", "value": "abz"}])

    def test_mouse_by_coordinates(self):
        layout = self.layout("--buttons", "okcancel")
        cb2 = layout["buttons"][1]
        x, y = cb2["left"] + cb2["width"] // 2, cb2["top"] + cb2["height"] // 2
        cases = [
            ("click %d %d" % (x, y), 2),
            ("move %d %d; press; release" % (x, y), 2),
            ("press left %d %d; release left" % (x, y), 2),
            ("press %d %d; move 1 1; release" % (x, y), None),  # released away: no click
            ("press right %d %d; release right" % (x, y), None),
        ]
        for script, result in cases:
            with self.subTest(script=script):
                rc, data, _ = show("--buttons", "okcancel", "--input", script)
                if result is None:
                    self.assertEqual(rc, 3, "the button was pressed by " + script)
                else:
                    self.assertEqual((rc, data["result"], data["button"]), (0, result, "Abbrechen"))

    def test_keys(self):
        cases = [  # buttons, script, result
            ("okcancel", "key Tab; key Space", 2),
            ("okcancel", "key Tab; key Shift+Tab; key Space", 1),
            ("okcancel", "key Right; key Left; key Return", 1),
            ("yesnocancel", "key Alt+N", 7),
            ("yesno", "key alt+j", 6),
            ("yesno", "key Tab; key Enter", 7),  # the focused button is the default
            ("yesnocancel", "key Tab; key Tab; key Return", 2),
            ("yesnocancel", "key Tab; key Tab; key Shift+Tab; key Return", 7),
        ]
        for buttons, script, result in cases:
            with self.subTest(script=script):
                self.assertEqual(self.closed("--buttons", buttons, "--input", script)["result"], result)

    def test_space_and_letters_edit_the_focused_element(self):
        # Tab walks from the default button (the tool would start in the field).
        data = self.closed("--focus", "default",
                           "--text", "<Obj Check Name='c' Value='0'> <Obj Text Name='t' Value='' Width='60' Height='0' Align='0'>",
                           "--input", "key Tab; key Space; key Tab; key h; key i; key Enter")
        self.assertEqual(data["check"], [{"name": "c", "value": True}])
        self.assertEqual(data["text"], [{"name": "t", "value": "hi"}])

    def test_enter_in_an_element_presses_the_default_button(self):
        text = "<Obj Check Name='c' Value='0'> <Obj Text Name='t' Value='' Width='60' Height='0' Align='0'>"
        for default, script, result in [("first", "click check:c; key Enter", 6), ("second", "click text:t; key Enter", 7),
                                        ("second", "key Tab; key Tab; key Tab; key Return", 7)]:
            with self.subTest(script=script):
                data = self.closed("--buttons", "yesnocancel", "--default", default, "--focus", "default",
                                   "--text", text, "--input", script)
                self.assertEqual(data["result"], result)

    def test_editing_keys_act_at_the_caret(self):
        cases = [  # value at start, keys after the click, value at the end
            ("", "type abcd; key Left; type X", "abcXd"),
            ("", "type abcd; key Shift+Left; type X", "abcX"),
            ("Hallo", "key End; type X; key Left; type Y", "HalloYX"),
            ("", "type abcd; key Left; key Left; key Backspace; key Delete", "ad"),
            ("", "type abcdefghijklmnopqrstuvwxyz; key Home; key Delete; key End; key Shift+Left; type Z",
             "bcdefghijklmnopqrstuvwxyZ"),
        ]
        for value, keys, want in cases:
            with self.subTest(keys=keys):
                text = "N <Obj Text Name='t' Value='%s' Width='120' Height='0' Align='0'>" % value
                data = self.closed("--no-sound", "--text", text, "--input", "click text:t; %s; key Enter" % keys)
                self.assertEqual(data["text"], [{"name": "t", "value": want}])

    def test_type_keeps_blanks_and_semicolons_in_quotes(self):
        data = self.closed("--text", "<Obj Text Name='t' Value='' Width='90' Height='0' Align='0'>", "--input",
                           'click text:t; type "a; b \\"c\\""\nkey Enter')
        self.assertEqual(data["text"], [{"name": "t", "value": 'a; b "c"'}])

    def test_render_command_writes_the_box_as_it_is(self):
        before, after = self.path("vorher.png"), self.path("nachher.png")
        self.closed("--text", "<Obj Check Name='c' Value='0'>", "--input",
                    "render %s; click check:c; render %s; key Enter" % (before, after))
        w1, h1, rows1 = read_png(before)
        w2, h2, rows2 = read_png(after)
        self.assertEqual((w1, h1), (w2, h2))
        self.assertNotEqual(rows1, rows2, "the check mark does not show in the second picture")

    def test_input_file(self):
        script = self.write("skript.txt", "# Kommentar\nclick CB2\n")
        self.assertEqual(self.closed("--buttons", "okcancel", "--input-file", script)["result"], 2)
        self.assertEqual(self.closed("--buttons", "okcancel", "--input-file", "-", stdin=b"key Escape\n")["result"], 2)


class Output(ToolCase):
    def test_layout_of_buttons_and_elements(self):
        lay = self.layout("--text", ELEMENTS, "--buttons", "yesno", "--default", "second", "--escape", "first")
        self.assertEqual([(b["name"], b["default"], b["cancel"]) for b in lay["buttons"]],
                         [("CB1", False, True), ("CB2", True, False)])
        self.assertEqual([(e["kind"], e["name"]) for e in lay["elements"]],
                         [("check", "c"), ("check", "c"), ("option", "o1"), ("option", "o2"), ("text", "t")])
        b1, b2 = lay["buttons"]
        self.assertEqual((b1["top"], b1["width"], b1["height"]), (b2["top"], b2["width"], b2["height"]))
        self.assertEqual(b2["left"] - (b1["left"] + b1["width"]), 8, "the button gap is not 8 pixels")
        text = lay["elements"][4]
        self.assertEqual(text["width"], 80)
        for e in lay["elements"]:
            self.assertLessEqual(e["left"] + e["width"] + 12, lay["client_width"], "an element sticks out of the box")
        self.assertNotIn("layout", self.closed("--input", "key Enter"), "layout given without --layout")

    def test_the_button_row_stands_below_a_tall_element_on_the_last_or_only_line(self):
        field = "<Obj Text Name='t' Value='x' Width='150' Height='%d' Align='0'>"
        for text, height in (("Adresse:\n" + field % 40, 40), (field % 100, 100)):
            with self.subTest(height=height):
                lay = self.layout("--buttons", "okcancel", "--text", text)
                element = lay["elements"][0]
                for b in lay["buttons"]:
                    self.assertGreaterEqual(b["top"], element["top"] + element["height"] + 12,
                                            "a button lies under the field")
                    self.assertLessEqual(b["top"] + b["height"], lay["client_height"], "a button is cut off")
                self.assertEqual(lay["client_height"], lay["buttons"][0]["top"] + lay["buttons"][0]["height"] + 6)
        last_line = self.layout("--buttons", "okcancel", "--text", "Adresse:\n" + field % 40)
        self.assertEqual((last_line["elements"][0]["top"], last_line["buttons"][0]["top"]), (25, 77))

    def test_the_window_is_centred_and_stays_on_the_screen(self):
        cases = (("x", "1024x768"), ("Wort " * 300, "640x480"),
                 ("Langeswortohnepause <Obj Text Name='t' Value='x' Width='400' Height='0' Align='0'>", "300x300"))
        for text, screen in cases:
            with self.subTest(screen=screen):
                sw, sh = (int(n) for n in screen.split("x"))
                lay = self.layout("--text", text, "--screen", screen)
                self.assertEqual((lay["window_width"], lay["window_height"]),
                                 (lay["client_width"] + FRAME_LEFT + FRAME_RIGHT,
                                  lay["client_height"] + FRAME_TOP + FRAME_BOTTOM))
                for pos, screen_side, side in ((lay["window_left"], sw, lay["window_width"]),
                                               (lay["window_top"], sh, lay["window_height"])):
                    if side <= screen_side:
                        self.assertLessEqual(abs(2 * pos - (screen_side - side)), 1, "the box is not centred")
                    else:
                        self.assertEqual(pos, 0, "a box larger than the screen must keep its edge on it")

    def test_render_writes_the_framed_box(self):
        png = self.path("box.png")
        data = self.closed("--text", "hallo", "--render", png, "--layout", "--input", "key Enter")
        w, h, _ = read_png(png)
        lay = data["layout"]
        self.assertEqual((w, h), (lay["client_width"] + FRAME_LEFT + FRAME_RIGHT,
                                  lay["client_height"] + FRAME_TOP + FRAME_BOTTOM))

    def test_json_fields(self):
        data = self.closed("--input", "key Enter")
        self.assertEqual(list(data), ["result", "button", "reason", "check", "option", "text", "password", "progress", "slider", "list", "combo", "timers", "events",
                                      "events_dropped", "errors", "sounds", "open"])


class ExitStatus(ToolCase):
    def test_exit_codes(self):
        garbage = self.write("kaputt.png", "kein Bild")
        broken = self.write("kaputt.json", "{kaputt")
        cases = [
            (["--input", "key Enter"], 0),
            (["--buttons", "yesno", "--input", "key Enter"], 0),
            (["--input", "wait 10"], 3),
            ([], 3),
            (["--icon", garbage], 1),
            (["--properties", broken], 1),
            (["--exit-result", "--buttons", "yesno", "--input", "click CB2"], 7),
            (["--exit-result", "--input", "close"], 0),
        ]
        for args, status in cases:
            with self.subTest(args=args):
                rc, data, err = show(*args)
                self.assertEqual(rc, status, err)
                self.assertIsNotNone(data, "no JSON printed")

    def test_bad_usage_shows_nothing_and_says_why(self):
        cases = [
            (["--bogus"], "--bogus"),
            (["--fore-color", "#12345"], "#12345"),
            (["--back-color", "rot"], "rot"),
            (["--buttons", "maybe"], "maybe"),
            (["--default", "fourth"], "fourth"),
            (["--scheme", "pink"], "pink"),
            (["--font", "12"], "--font"),
            (["--close-on", "t0:ok"], "--close-on"),
            (["--close-on", "t=x:ok"], "'x'"),
            (["--close-on", "t=0:never"], "never"),
            (["--screen", "big"], "--screen"),
            (["--text"], "--text"),
            (["--text", "a", "--text-file", "b"], "--text-file"),
            (["--control", "x"], "--properties"),
            (["--text-file", "/nonexistent/msg.txt"], "/nonexistent/msg.txt"),
            (["--properties", "/nonexistent/p.json"], "/nonexistent/p.json"),
            (["--icon", "/nonexistent/i.png"], "/nonexistent/i.png"),
            (["--sound", "/nonexistent/s.wav"], "/nonexistent/s.wav"),
            (["--input-file", "/nonexistent/s.txt"], "/nonexistent/s.txt"),
            (["--render", "/nonexistent/dir/b.png"], "/nonexistent/dir"),
            (["--layout=yes"], "--layout"),
            (["--font", "X nan"], "size 'nan' is not between 0 and 1000"),
            (["--font", "X inf"], "size 'inf' is not between 0 and 1000"),
            (["--font", "X 1e400"], "size '1e400' is not between 0 and 1000"),
            (["--font", "X 1e9"], "size '1e9' is not between 0 and 1000"),
            (["--icon", "/dev/zero"], "--icon: not a regular file '/dev/zero'"),
            (["--properties", "/dev/stdin", "--control", "c"], "not a regular file '/dev/stdin'"),
            (["--text-file", "/tmp"], "--text-file: not a regular file '/tmp'"),
        ]
        for args, named in cases:
            with self.subTest(args=args):
                rc, data, err = show(*args, env={"LC_ALL": "C.UTF-8", "LANGUAGE": ""})  # English lines
                self.assertEqual(rc, 2, err)
                self.assertIsNone(data, "JSON printed for bad usage")
                self.assertIn(named, err, "the message does not name what was wrong")

    def test_script_errors_name_the_line(self):
        cases = [
            ("key Enter\nfly 3", "line 2", "fly"),
            ("wait 10\n\nwait soon", "line 3", "soon"),
            ("click nowhere", "line 1", "nowhere"),
            ("click 10", "line 1", "10"),
            ("key Hyper+X", "line 1", "Hyper"),
            ("key F13", "line 1", "F13"),
            ("press left 1", "line 1", "press"),
            ("type", "line 1", "type"),
            ("close now", "line 1", "close"),
            ("wait 1; click check:", "line 1", "check:"),
            # Targets the box lacks are found while the script runs.
            ("wait 10\nclick check:fehlt", "line 2", "check:fehlt"),
            ("click CB3", "line 1", "CB3"),
            ("click text:t#2", "line 1", "text:t#2"),
        ]
        for script, line, named in cases:
            with self.subTest(script=script):
                rc, data, err = show("--text", "<Obj Text Name='t' Value='' Width='20' Height='0' Align='0'>",
                                     "--input", script)
                self.assertEqual(rc, 2, err)
                self.assertIsNone(data)
                self.assertIn(line, err)
                self.assertIn(named, err)


class OtherCommands(ToolCase):
    def test_sample_renders_and_closes_on_its_own(self):
        rc, data, err = run("sample", cwd=self.tmp)
        self.assertEqual(rc, 0, err)
        self.assertEqual(data["result"], 1, "the sample's countdown did not close it with OK")
        self.assertEqual(data["timers"], [{"name": "countdown", "value": 0}])
        self.assertEqual([c["name"] for c in data["check"]], ["merken"])
        self.assertEqual([t["name"] for t in data["text"]], ["name"])
        self.assertEqual(data["sounds"], [{"resource": 65}])
        w, h, _ = read_png(os.path.join(self.tmp, "sample.png"))
        self.assertGreater(w, 200)

    def test_sample_takes_show_options(self):
        rc, data, _ = run("sample", "--input", "click CB2", cwd=self.tmp)
        self.assertEqual((rc, data["result"]), (0, 2))

    def test_a_back_end_that_does_not_exist_is_named_in_one_line(self):
        p = subprocess.run([TOOL, "--text", "Hallo"], capture_output=True, text=True,
                           env=dict(os.environ, VL_BACKEND="bogus"), timeout=60)
        self.assertEqual(p.returncode, 1, "a misspelt VL_BACKEND must not show a box nobody sees")
        self.assertIn("VL_BACKEND names no back end: 'bogus'", p.stderr)
        self.assertEqual(len(p.stderr.strip().splitlines()), 1, p.stderr)

    def test_help_version_and_completion(self):
        for args in (["--help"], ["show", "--help"], ["sample", "--help"], ["completion", "--help"]):
            with self.subTest(args=args):
                p = subprocess.run([TOOL] + args, capture_output=True, text=True,
                                   env=dict(os.environ, LC_ALL="C.UTF-8", LANGUAGE=""))  # English
                self.assertEqual(p.returncode, 0)
                self.assertIn("Usage", p.stdout)
        p = subprocess.run([TOOL, "--version"], capture_output=True, text=True)
        self.assertEqual(p.stdout.strip(), "vlmsg 2.8.0")
        script = subprocess.run([TOOL, "completion", "bash"], capture_output=True, text=True).stdout
        check = subprocess.run(["bash", "-c", script + '\nCOMP_WORDS=(vlmsg --buttons yes); COMP_CWORD=2; _vlmsg; '
                                'echo "${COMPREPLY[@]}"'], capture_output=True, text=True)
        self.assertEqual(check.stdout.split(), ["yesnocancel", "yesno"])
        self.assertEqual(subprocess.run([TOOL, "completion", "tcsh"], capture_output=True).returncode, 2)


# Runs on a private X server: shows "hi" (no wider than 100 pixels, whatever its title needs),
# clicks OK by its client pixels, prints the JSON.
SDL_CLICK = r"""
set -u
env -u VL_BACKEND "$TOOL" --text hi --title vlmsg-sdl-test --width 100 --layout > "$OUT" 2> "$OUT.err" &
pid=$!
wid=$(timeout 20 xdotool search --sync --name vlmsg-sdl-test | head -1)
[ -n "$wid" ] || { kill $pid; exit 9; }
env -u VL_BACKEND "$TOOL" --text hi --input "key Enter" > /dev/null 2> "$OUT.input"; echo $? > "$OUT.input_rc"
xdotool mousemove --window "$wid" 40 67 click 1
wait $pid
"""


class RealWindow(ToolCase):
    def test_the_window_is_clicked_like_a_box(self):
        helper = os.path.join(SRC, "scripts", "with-xvfb.sh")
        if not (shutil.which("Xvfb") and shutil.which("xdotool")):
            self.skipTest("no Xvfb or xdotool")
        out = self.path("out.json")
        env = dict(os.environ, TOOL=TOOL, OUT=out)
        p = subprocess.run(["bash", helper, "bash", "-c", SDL_CLICK], env=env, capture_output=True, timeout=120)
        self.assertEqual(p.returncode, 0, "the window did not close by the click: %s" % p.stderr)
        with open(out) as f:
            data = json.load(f)
        lay = data["layout"]
        ok = lay["buttons"][0]
        self.assertTrue(ok["left"] <= 40 < ok["left"] + ok["width"] and ok["top"] <= 67 < ok["top"] + ok["height"],
                        "the click at (40, 67) is not on the OK button")
        self.assertEqual((data["result"], data["button"], data["open"]), (1, "OK", False))
        with open(out + ".input_rc") as f:
            self.assertEqual(f.read().strip(), "2", "--input on a real display is not bad usage")
        with open(out + ".input") as f:
            self.assertIn("--headless", f.read())


if __name__ == "__main__":
    if not os.path.exists(TOOL):
        print("FAIL: no tool at " + TOOL)
        sys.exit(1)
    unittest.main(verbosity=2)
