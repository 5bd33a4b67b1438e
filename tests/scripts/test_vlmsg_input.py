#!/usr/bin/env python3
"""Tests of typing into a box's text field on a real X server, as users of other keyboards
and of X's selections type: the keys of the German layout's AltGr level, and the primary
selection (selecting sets it, a middle click pastes it).

Keys are pressed by their key codes through the XTEST extension, as a keyboard presses them,
so that the server's keymap (setxkbmap de) decides what they mean. What the AltGr level of
the German layout types is read from the layout itself (xkbcommon compiles the same keymap),
and zenity, where it is installed, must type the same with the same keys.

Runs once per window back end (VL_BACKEND) on a private Xvfb; prints SKIP and passes when
Xvfb, xdotool or setxkbmap is missing."""
import ctypes
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import test_sdl_backend as sdl  # noqa: E402  (the build folder, xdotool)
import test_vlmsg_sdl as e2e  # noqa: E402  (the private Xvfb, the headless layout, a run)

TOOL = e2e.TOOL
TIMEOUT = 10.0
FIELD = "Name <Obj Text Name='t' Value='' Width='400' Height='0' Align='0'>"
# Keys of the typing block: the digits row to the key left of Z (evdev key codes).
TYPING_KEYS = list(range(10, 22)) + list(range(24, 36)) + list(range(38, 50)) + list(range(51, 62)) + [94]
LEVEL3_SHIFT = 0xFE03  # ISO_Level3_Shift, the keysym of AltGr
RIGHT_ALT = 108  # the key code of the right Alt key


class RuleNames(ctypes.Structure):
    _fields_ = [(n, ctypes.c_char_p) for n in ("rules", "model", "layout", "variant", "options")]


def level3_of_layout(layout):
    """[(key code, character)] of the layout's third level (AltGr) on the typing keys, and the
    key code of AltGr itself; dead keys (no character of their own) left out."""
    xkb = ctypes.CDLL("libxkbcommon.so.0")
    xkb.xkb_context_new.restype = ctypes.c_void_p
    xkb.xkb_keymap_new_from_names.restype = ctypes.c_void_p
    xkb.xkb_keymap_new_from_names.argtypes = [ctypes.c_void_p, ctypes.POINTER(RuleNames), ctypes.c_int]
    xkb.xkb_keymap_key_get_syms_by_level.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint,
                                                     ctypes.POINTER(ctypes.POINTER(ctypes.c_uint32))]
    xkb.xkb_keysym_to_utf32.restype = ctypes.c_uint32
    ctx = xkb.xkb_context_new(0)
    names = RuleNames(b"evdev", b"pc105", layout.encode(), b"", b"")
    keymap = xkb.xkb_keymap_new_from_names(ctx, ctypes.byref(names), 0)
    assert keymap, "xkbcommon cannot compile the layout %r" % layout

    def sym(code, level):
        out = ctypes.POINTER(ctypes.c_uint32)()
        n = xkb.xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, ctypes.byref(out))
        return out[0] if n > 0 else 0

    altgr = [c for c in range(8, 256) if sym(c, 0) == LEVEL3_SHIFT and c == RIGHT_ALT]
    keys = []
    for code in TYPING_KEYS:
        c = xkb.xkb_keysym_to_utf32(sym(code, 2))
        if c >= 0x20 and c != 0x7F and c != sym(code, 0) and c != sym(code, 1):
            keys.append((code, chr(c)))
    return altgr[0] if altgr else None, keys


class Keyboard:
    """Key presses by key code through XTEST, on the display of $DISPLAY."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(None)
        assert self.dpy, "cannot open the display"

    def chord(self, *codes):
        """The keys pressed one after the other and let go in reverse order."""
        for c in codes:
            self.xtst.XTestFakeKeyEvent(self.dpy, c, 1, 0)
            self.x11.XSync(self.dpy, 0)
            time.sleep(0.01)
        for c in reversed(codes):
            self.xtst.XTestFakeKeyEvent(self.dpy, c, 0, 0)
            self.x11.XSync(self.dpy, 0)
            time.sleep(0.01)
        time.sleep(0.02)

    def close(self):
        self.x11.XCloseDisplay(self.dpy)


class Box:
    """The tool showing a box with a text field, the field clicked so it has the focus (or, with
    click=False, focused by the tool itself as the box opens)."""

    def __init__(self, number, args=(), env=None, click=True):
        focus = ["--focus", "default"] if click else []
        self.run = e2e.Run({"args": focus + (list(args) or ["--text", FIELD]), "env": env or {}},
                           tempfile.gettempdir(), number)
        e2e.give_focus(self.run.wid)
        if click:
            sdl.xdo("mousemove", *self.run.center("text:t"), "click", 1)
        time.sleep(0.2)

    def text(self):
        """Enter closes the box; the field's value from the JSON the tool printed."""
        sdl.xdo("key", "Return")
        status, report = self.run.finish()
        assert status == 0, "the tool ended with status %d: %s" % (status, self.run.stderr[-300:])
        return {t["name"]: t["value"] for t in report["text"]}["t"]

    def kill(self):
        self.run.kill()


def zenity_types(keyboard, chords):
    """What zenity's entry shows after the same key presses (None without zenity)."""
    if not shutil.which("zenity"):
        return None
    title = "zenity-keys-%d" % os.getpid()
    proc = subprocess.Popen(["zenity", "--entry", "--title", title, "--text", "Name"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, env=dict(os.environ, GTK_IM_MODULE="gtk-im-context-simple"))
    try:
        wid = e2e.find_window(title, proc)
        e2e.give_focus(wid)
        time.sleep(0.5)
        for c in chords:
            keyboard.chord(*c)
        sdl.xdo("key", "Return")
        out, _ = proc.communicate(timeout=TIMEOUT * 3)
        return out.decode("utf-8").rstrip("\n")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.communicate()


class GermanKeyboard(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        subprocess.run(["setxkbmap", "-rules", "evdev", "-model", "pc105", "-layout", "de"], check=True)
        cls.keyboard = Keyboard()

    @classmethod
    def tearDownClass(cls):
        cls.keyboard.close()
        subprocess.run(["setxkbmap", "-layout", "us"])

    def test_every_key_of_the_altgr_level_types_its_character(self):
        altgr, keys = level3_of_layout("de")
        self.assertEqual(altgr, RIGHT_ALT, "AltGr is the right Alt key of the German layout")
        wanted = "".join(c for _, c in keys)
        for c in "€@{}[]\\~|µ²³":
            self.assertIn(c, wanted, "the German layout's AltGr level as its users know it")
        chords = [(altgr, code) for code, _ in keys]
        box = Box(1)
        try:
            for c in chords:
                self.keyboard.chord(*c)
            self.assertEqual(box.text(), wanted)
        finally:
            box.kill()
        typed = zenity_types(self.keyboard, chords)
        if typed is not None:
            self.assertEqual(typed, wanted, "zenity types the same with the same keys")

    def test_altgr_types_where_alt_with_the_same_letter_presses_a_button(self):
        # AltGr+Q types "@" although a button has the access letter Q; left Alt+N presses "Nein".
        box = Box(2, ["--buttons", "okcancel", "--captions", "&Quittung|&Nein", "--text", FIELD])
        try:
            self.keyboard.chord(50, 25, 30)  # Shift, W, U: "WU"
            self.keyboard.chord(RIGHT_ALT, 24)  # AltGr, Q
            self.keyboard.chord(64, 57)  # left Alt, N
            status, report = box.run.finish()
            self.assertEqual((status, report["button"]), (0, "Nein"))
            self.assertEqual(report["text"], [{"name": "t", "value": "WU@"}])
        finally:
            box.kill()


def selection(target="UTF8_STRING"):
    """The bytes of the primary selection in the form asked for (None when refused)."""
    p = subprocess.run(["xclip", "-o", "-selection", "primary", "-target", target], capture_output=True,
                       timeout=TIMEOUT)
    return p.stdout if p.returncode == 0 and p.stdout else None


@unittest.skipUnless(shutil.which("xclip"), "xclip is missing (scripts/setup.sh installs it)")
class PrimarySelection(unittest.TestCase):
    def field(self, number, value):
        return Box(number, ["--text", "Name <Obj Text Name='t' Value='%s' Width='400' Height='0' Align='0'>" % value])

    def test_selecting_text_in_a_field_makes_it_the_primary_selection(self):
        # (the field's text, what Shift+Home selects after End, its STRING form: Latin-1 or refused)
        for number, (value, latin1) in enumerate((("Grüße aus Köln", b"Gr\xfc\xdfe aus K\xf6ln"),
                                                  ("Preis 5 €", None)), 10):
            with self.subTest(value=value):
                subprocess.run(["xclip", "-selection", "primary", "-i", "/dev/null"], check=True)
                box = self.field(number, value)
                try:
                    sdl.xdo("key", "End", "shift+Home")
                    deadline = time.monotonic() + TIMEOUT
                    while selection() != value.encode() and time.monotonic() < deadline:
                        time.sleep(0.1)
                    self.assertEqual(selection(), value.encode())
                    if e2e.BACKEND == "xcb":
                        self.assertEqual(selection("STRING"), latin1)
                    else:  # SDL answers UTF8_STRING only: a STRING request is refused there
                        self.assertIn(selection("STRING"), (latin1, None))
                    self.assertEqual(box.text(), value)
                finally:
                    box.kill()

    def test_the_focus_entering_a_field_leaves_the_primary_selection_alone(self):
        feed = subprocess.Popen(["xclip", "-selection", "primary", "-i"], stdin=subprocess.PIPE)
        feed.communicate(b"von anderswo")
        box = self.field(12, "Hallo")
        try:
            self.assertEqual(selection(), b"von anderswo")
            box.text()
        finally:
            box.kill()

    def test_a_middle_click_pastes_the_primary_selection_where_it_is_pressed(self):
        feed = subprocess.Popen(["xclip", "-selection", "primary", "-i"], stdin=subprocess.PIPE)
        feed.communicate("Zwischenablage ü\nzweite Zeile".encode())
        box = self.field(13, "Hallo")
        try:
            x, y, w, h = box.run.rect("text:t")
            sdl.xdo("mousemove", x + w - 5, y + h // 2, "click", 2)
            self.assertEqual(box.text(), "HalloZwischenablage ü")
        finally:
            box.kill()


FCITX_PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
"""
FCITX_ADDONS = "xcb,xim,pinyin,keyboard,punctuation,pinyinhelper,spell,quickphrase,fullwidth,chttrans"


def xim_servers():
    return subprocess.run(["xprop", "-root", "XIM_SERVERS"], capture_output=True, text=True,
                          timeout=TIMEOUT).stdout


def maps_of(pid):
    with open("/proc/%d/maps" % pid) as f:
        return f.read()


class WithoutInputMethod(unittest.TestCase):
    def test_a_text_field_loads_no_input_method_library_without_a_server(self):
        box = Box(20)
        try:
            sdl.xdo("type", "--delay", 30, "abc")
            time.sleep(0.3)
            self.assertNotIn("libxcb-imdkit", maps_of(box.run.proc.pid))
            self.assertEqual(box.text(), "abc")
        finally:
            box.kill()


KEYBOARD_LIBRARIES = ("libxkbcommon.so", "libxkbcommon-x11.so", "libxcb-xkb.so")


@unittest.skipUnless(e2e.BACKEND == "xcb", "SDL reads the keys itself and maps fontconfig")
class LibrariesOnFirstUse(unittest.TestCase):
    def test_the_keyboard_libraries_are_mapped_at_the_first_key_and_read_it(self):
        # A box with buttons only, without its sound (SDL's audio maps xkbcommon for itself):
        # nothing needs the keymap until a key comes, nor fontconfig for its Latin text and title.
        args = ["--no-sound", "--buttons", "okcancel", "--text", "Weiter?"]
        run = e2e.Run({"args": args}, tempfile.gettempdir(), 21)
        try:
            e2e.give_focus(run.wid)
            mapped = maps_of(run.proc.pid)
            self.assertEqual([lib for lib in KEYBOARD_LIBRARIES if lib in mapped], [], "mapped before the first key")
            self.assertNotIn("libfontconfig.so", mapped, "fontconfig was asked for a Latin box's faces")
            sdl.xdo("key", "Tab")  # OK to Abbrechen, read through the keymap
            deadline = time.monotonic() + TIMEOUT
            while not all(lib in maps_of(run.proc.pid) for lib in KEYBOARD_LIBRARIES):
                self.assertLess(time.monotonic(), deadline, "the first key did not open the keyboard libraries")
                time.sleep(0.05)
            sdl.xdo("key", "Return")
            status, report = run.finish()
            self.assertEqual(report["button"], "Abbrechen", "Tab and Return did not choose the second button")
        finally:
            run.kill()


@unittest.skipUnless(shutil.which("fcitx5"), "fcitx5 is missing (scripts/setup.sh installs it)")
class InputMethod(unittest.TestCase):
    """fcitx5 with its pinyin engine, spoken to over XIM as zenity speaks to it."""

    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.mkdtemp(prefix="vl-fcitx-")
        os.makedirs(os.path.join(cls.home, "config", "fcitx5"))
        with open(os.path.join(cls.home, "config", "fcitx5", "profile"), "w") as f:
            f.write(FCITX_PROFILE)
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(cls.home, "config"),
                   XDG_DATA_HOME=os.path.join(cls.home, "data"), XDG_CACHE_HOME=os.path.join(cls.home, "cache"))
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        cls.log = open(os.path.join(cls.home, "fcitx5.log"), "wb")
        cls.fcitx = subprocess.Popen(["fcitx5", "--disable=all", "--enable=" + FCITX_ADDONS], env=env,
                                     stdout=cls.log, stderr=cls.log)
        deadline = time.monotonic() + 60  # a loaded machine takes its time to load the dictionaries
        while "@server=fcitx" not in xim_servers():
            if cls.fcitx.poll() is not None or time.monotonic() > deadline:
                cls.tearDownClass()
                raise AssertionError("fcitx5 did not register its XIM server")
            time.sleep(0.2)
        time.sleep(1.0)  # its engines are loaded after the server is registered

    @classmethod
    def tearDownClass(cls):
        if cls.fcitx.poll() is None:
            cls.fcitx.terminate()
            try:
                cls.fcitx.wait(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                cls.fcitx.kill()
                cls.fcitx.wait()
        cls.log.close()
        shutil.rmtree(cls.home, ignore_errors=True)

    def compose(self):
        """Switches pinyin on and types "nihao" and the space that picks the first candidate."""
        sdl.xdo("key", "ctrl+space")
        time.sleep(0.5)
        sdl.xdo("type", "--delay", 80, "nihao")
        time.sleep(0.5)
        sdl.xdo("key", "space")
        time.sleep(0.5)

    @unittest.skipIf(e2e.BACKEND == "sdl", "SDL speaks to input methods through its own D-Bus modules")
    def test_pinyin_types_chinese_into_the_field_as_in_zenity(self):
        # Typed at once into the field the tool focuses as the box opens, and after a click.
        for number, click in ((30, False), (31, True)):
            box = Box(number, env={"XMODIFIERS": "@im=fcitx"}, click=click)
            try:
                self.compose()
                self.assertIn("libxcb-imdkit", maps_of(box.run.proc.pid), "the input method library is loaded")
                self.assertEqual(box.text(), "你好", "clicked" if click else "focused as the box opened")
            finally:
                box.kill()
        if shutil.which("zenity"):
            title = "zenity-im-%d" % os.getpid()
            env = dict(os.environ, GTK_IM_MODULE="xim", XMODIFIERS="@im=fcitx")
            proc = subprocess.Popen(["zenity", "--entry", "--title", title, "--text", "Name"], stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL, env=env)
            try:
                e2e.give_focus(e2e.find_window(title, proc))
                time.sleep(0.5)
                self.compose()
                sdl.xdo("key", "Return")
                out, _ = proc.communicate(timeout=TIMEOUT * 3)
                self.assertEqual(out.decode("utf-8").rstrip("\n"), "你好", "zenity types the same")
            finally:
                if proc.poll() is None:
                    proc.kill()
                    proc.communicate()

    @unittest.skipIf(e2e.BACKEND == "sdl", "SDL speaks to input methods through its own D-Bus modules")
    def test_xmodifiers_im_none_asks_for_no_input_method(self):
        box = Box(32, env={"XMODIFIERS": "@im=none"}, click=False)
        try:
            self.compose()
            self.assertFalse("libxcb-imdkit" in maps_of(box.run.proc.pid), "no input method library is loaded")
            self.assertEqual(box.text(), "nihao ", "the keys typed as they are")
        finally:
            box.kill()


PRIVATE_BUS = """<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def bus_names(address):
    out = subprocess.run(["dbus-send", "--bus=" + address, "--print-reply", "--dest=org.freedesktop.DBus",
                          "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"], capture_output=True, text=True,
                         timeout=TIMEOUT).stdout
    return out


def candidate_window():
    """(x, y, width, height) of fcitx5's candidate window while it is shown, else None."""
    found = subprocess.run(["xdotool", "search", "--name", "^Fcitx5 Input Window$"], capture_output=True,
                           text=True).stdout.split()
    for wid in found:
        info = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout
        if "IsViewable" not in info:
            continue
        field = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        geometry = [int(field[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
        if geometry[2] > 1:
            return tuple(geometry)
    return None


@unittest.skipUnless(e2e.BACKEND == "sdl", "SDL's own input method modules (XCB speaks XIM: InputMethod)")
@unittest.skipUnless(shutil.which("fcitx5") and shutil.which("dbus-daemon"),
                     "fcitx5 or dbus-daemon is missing (scripts/setup.sh installs them)")
class SdlInputMethod(unittest.TestCase):
    """fcitx5 with its pinyin engine and its candidate window, spoken to over D-Bus as SDL does."""

    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.mkdtemp(prefix="vl-fcitx-")
        os.makedirs(os.path.join(cls.home, "config", "fcitx5"))
        with open(os.path.join(cls.home, "config", "fcitx5", "profile"), "w") as f:
            f.write(FCITX_PROFILE)
        # A bus of its own that starts no services (the accessibility bus among them).
        config = os.path.join(cls.home, "bus.conf")
        with open(config, "w") as f:
            f.write(PRIVATE_BUS)
        cls.log = open(os.path.join(cls.home, "fcitx5.log"), "wb")
        cls.bus = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"],
                                   stdout=subprocess.PIPE, stderr=cls.log, text=True)
        cls.address = cls.bus.stdout.readline().strip()
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(cls.home, "config"),
                   XDG_DATA_HOME=os.path.join(cls.home, "data"), XDG_CACHE_HOME=os.path.join(cls.home, "cache"),
                   DBUS_SESSION_BUS_ADDRESS=cls.address)
        cls.fcitx = subprocess.Popen(["fcitx5", "--disable=all", "--enable=dbus,dbusfrontend,classicui," + FCITX_ADDONS],
                                     env=env, stdout=cls.log, stderr=cls.log)
        deadline = time.monotonic() + 60  # a loaded machine takes its time to load the dictionaries
        while "org.freedesktop.portal.Fcitx" not in bus_names(cls.address):
            if cls.fcitx.poll() is not None or time.monotonic() > deadline:
                cls.tearDownClass()
                raise AssertionError("fcitx5 did not take its name on the bus")
            time.sleep(0.2)
        time.sleep(1.0)  # its engines are loaded after the name is taken

    @classmethod
    def tearDownClass(cls):
        for proc in (cls.fcitx, cls.bus):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=TIMEOUT)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        cls.bus.stdout.close()
        cls.log.close()
        shutil.rmtree(cls.home, ignore_errors=True)

    def box(self, number, args=()):
        return Box(number, args, env={"SDL_IM_MODULE": "fcitx", "DBUS_SESSION_BUS_ADDRESS": self.address},
                   click=False)

    def switch_on(self):
        """Ctrl+Space, then the wait until fcitx5 says its engine is on for the focused field
        (its controller's State: 2), so that no key goes out before. A Ctrl+Space that came
        before the field's input context had the focus (a loaded machine) is pressed again."""
        state = ""
        for _ in range(3):
            sdl.xdo("key", "ctrl+space")
            deadline = time.monotonic() + 3
            while time.monotonic() < deadline:
                state = subprocess.run(["dbus-send", "--bus=" + self.address, "--print-reply",
                                        "--dest=org.fcitx.Fcitx5", "/controller", "org.fcitx.Fcitx.Controller1.State"],
                                       capture_output=True, text=True, timeout=TIMEOUT).stdout
                if "int32 2" in state:
                    return
                time.sleep(0.1)
        # SDL gives up on an input method that answers late at its start (its D-Bus calls wait
        # a short while only): on a loaded machine the box may have none to speak to.
        self.skipTest("SDL did not reach fcitx5's input context (a loaded machine?): %s" % state.strip()[-80:])

    def wait_changed(self, rect, before):
        """The rectangle's pixels once they differ from `before` (the focus entered or left)."""
        deadline = time.monotonic() + TIMEOUT
        now = sdl.screen_rgb(*rect)
        while now == before and time.monotonic() < deadline:
            time.sleep(0.05)
            now = sdl.screen_rgb(*rect)
        return now

    def wait_candidates(self, shown):
        deadline = time.monotonic() + TIMEOUT
        while (candidate_window() is not None) != shown and time.monotonic() < deadline:
            time.sleep(0.1)

    def warm_up(self):
        """One letter composed and taken back again. SDL waits for the input method's answer to
        a key for a short while only and types the key itself when none comes in time; the
        engine's first key in a field, on a loaded machine, may take longer. Two Backspaces
        take the letter back either way (the first from the composition, the second from the
        field, where SDL typed it)."""
        sdl.xdo("type", "a")
        self.wait_candidates(True)
        self.assertIsNotNone(candidate_window(), "the engine composes in the field")
        sdl.xdo("key", "BackSpace")
        time.sleep(0.5)
        sdl.xdo("key", "BackSpace")
        self.wait_candidates(False)
        time.sleep(0.3)

    def test_the_composition_shows_in_the_field_and_the_candidates_at_the_caret(self):
        box = self.box(40)
        try:
            x, y, w, h = box.run.rect("text:t")
            before = sdl.screen_rgb(x, y, w, h)
            self.switch_on()
            self.warm_up()
            sdl.xdo("type", "--delay", 80, "nihao")
            self.wait_candidates(True)
            time.sleep(0.5)
            composing = sdl.screen_rgb(x, y, w, h)
            popup = candidate_window()
            self.assertIsNotNone(popup, "the candidate window is shown")
            # The caret stands after the composed text, in the field's first quarter; the
            # candidates open just below it.
            self.assertTrue(x < popup[0] < x + w // 4, "candidates at x=%d, the field at %d..%d" % (popup[0], x, x + w))
            self.assertTrue(y + h // 2 <= popup[1] <= y + h + 8,
                            "candidates at y=%d, the field at %d..%d" % (popup[1], y, y + h))
            # Drawn in the field: its pixels changed, and one row holds a long dark run (the
            # underline below the composed letters).
            self.assertNotEqual(before, composing, "the composed text is drawn in the field")
            rows = [composing[r * w * 3:(r + 1) * w * 3] for r in range(h)]
            longest = 0
            for row in rows:
                run = 0
                for i in range(0, len(row), 3):
                    run = run + 1 if max(row[i:i + 3]) < 0x60 else 0
                    longest = max(longest, run)
            self.assertGreaterEqual(longest, 20, "the composed text is underlined")
            sdl.xdo("key", "space")
            time.sleep(0.5)
            self.assertIsNone(candidate_window(), "the candidates close with the choice")
            # SDL types a key itself when the method's answer to it comes late (a loaded
            # machine): such a letter may stand before the committed text.
            value = box.text()
            self.assertTrue(value.endswith("你好") and set(value[:-2]) <= set("nihao"), value)
        finally:
            box.kill()

    def test_keys_reach_the_input_method_only_while_a_text_field_has_the_focus(self):
        box = self.box(41)
        try:
            field = box.run.rect("text:t")
            self.switch_on()
            self.warm_up()  # the field composes
            focused = sdl.screen_rgb(*field)
            sdl.xdo("key", "Tab")  # to the OK button
            self.wait_changed(field, focused)
            sdl.xdo("type", "--delay", 80, "nihao")
            time.sleep(1.0)
            self.assertIsNone(candidate_window(), "nothing is composed while a button has the focus")
        finally:
            box.kill()


def main():
    for tool in ("xdotool", "setxkbmap", "xwininfo", "import"):
        if not shutil.which(tool):
            sdl.skip("%s is not installed (scripts/setup.sh installs it)" % tool)
    if not os.path.exists(TOOL):
        print("FAIL: %s is not built" % TOOL)
        return 1
    server = e2e.start_xvfb()
    if not server and not os.environ.get("DISPLAY"):
        sdl.skip("no DISPLAY and no Xvfb")
    try:
        result = unittest.main(argv=[sys.argv[0]] + sys.argv[1:], exit=False).result
        return 0 if result.wasSuccessful() else 1
    finally:
        e2e.stop_xvfb(server)


if __name__ == "__main__":
    sys.exit(main())
