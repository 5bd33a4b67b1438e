#!/usr/bin/env python3
"""End-to-end tests of the vlmsg tool on real windows: the SDL2 back end on an X server,
driven with xdotool as a user drives it.

Every case is one row of CASES: the tool's options, the steps of the user and what the JSON
that the tool prints at the end must say. Where the buttons and elements stand is learnt
from a headless run of the same box with --layout (client pixels); the real window is found
by its title (unique per run) and, with no window manager on the private Xvfb, its client
area is the window itself. Every run must end with exit status 0 and its window gone.

Every case runs twice: on the bare Xvfb, then with the window manager openbox on it (when it
is installed), where the client area is the window inside the manager's frame. Cases marked
"wm" or "bare" run only in that round.

Runs on a private Xvfb when Xvfb is installed, else on $DISPLAY;
prints SKIP and passes when neither is there or a tool it needs is missing.
"""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import test_sdl_backend as sdl  # noqa: E402  (the display, x_close, screenshots, CPU share)

BIN = sdl.BIN
BACKEND = sdl.BACKEND
TOOL = os.path.join(BIN, "vlmsg")
DUMP = os.path.join(BIN, "tests", "vl_dump_resource")
TIMEOUT = 10.0       # seconds for anything the tool has to do before a case fails
HOVER_TIMEOUT = 3.0  # the button notices the pointer (and its leaving) by a timer

OK, CANCEL, YES, NO = 1, 2, 6, 7  # box results
ELEMENTS = ("Wahl <Obj Check Name='c' Value='0'> <Obj Option Name='o1' Value='1'> eins "
            "<Obj Option Name='o2' Value='0'> zwei\nName <Obj Text Name='t' Value='' Width='90' Height='0' Align='0'>")
COUNTDOWN = "Noch <Timer Name='n' Start='5' Interval='100' Event='-1'> Schritte"
SCREEN = (1024, 768)
CASCADE = 24      # a second box stands this much further right and down
MWM_FUNC_CLOSE = 32
ROUND = {"wm": None}  # the window manager of the running round (None: bare Xvfb)


# ------------------------------------------------------------------ a run of the tool


# Where the window stands and how large its frame is belong to the back end (a window manager
# draws the frame of a real window); the client area must be the same on every back end.
WINDOW_FIELDS = ("window_left", "window_top", "window_width", "window_height")


def client_layout(layout):
    return {k: v for k, v in layout.items() if k not in WINDOW_FIELDS}


def headless_layout(args, render=None, scale=None):
    """The layout of the box in client pixels, from the tool run headless with no input (the
    picture rendered at the display scale given)."""
    env = dict(os.environ, VL_BACKEND="headless")
    env.pop("DISPLAY", None)
    env.pop("VL_SCALE", None)
    if scale:
        env["VL_SCALE"] = scale
    extra = ["--render", render] if render else []
    p = subprocess.run([TOOL, "--headless", "--layout", "--input", ""] + extra + args, capture_output=True, env=env,
                       timeout=TIMEOUT)
    out = p.stdout.decode("utf-8")
    assert out.strip().startswith("{"), "the headless run printed no JSON (status %d): %s" % (
        p.returncode, p.stderr.decode("utf-8", "replace")[-300:])
    return client_layout(json.loads(out)["layout"])


def find_window(title, proc):
    """The X id of the tool's mapped window with this title, once it is drawn."""
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        assert proc.poll() is None, "the tool exited (status %d) before its window appeared" % proc.returncode
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                               capture_output=True, text=True, timeout=TIMEOUT).stdout.split()
        if found:
            return int(found[0])
        time.sleep(0.05)
    raise AssertionError("no window titled %r appeared within %.0f s" % (title, TIMEOUT))


def geometry(wid):
    """(x, y, width, height) of the window on the screen."""
    info = subprocess.run(["xwininfo", "-id", str(wid)], capture_output=True, text=True, timeout=TIMEOUT).stdout
    fields = {}
    for line in info.splitlines():
        if ":" in line:
            k, v = line.split(":", 1)
            fields[k.strip()] = v.strip()
    return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
            int(fields["Width"]), int(fields["Height"]))


def xprop(wid, name):
    return subprocess.run(["xprop", "-id", str(wid), name], capture_output=True, text=True, timeout=TIMEOUT).stdout


def frame_extents(wid):
    """(left, right, top, bottom) of the window manager's frame; zeros without one."""
    text = xprop(wid, "_NET_FRAME_EXTENTS")
    if "=" not in text:
        return (0, 0, 0, 0)
    return tuple(int(v) for v in text.split("=", 1)[1].split(","))


def cardinals(wid, name):
    """The numbers of a 32-bit property, comma-separated as numbers (not as xprop's art)."""
    text = subprocess.run(["xprop", "-notype", "-id", str(wid), "-f", name, "32c", " = $0+", name],
                          capture_output=True, text=True, timeout=TIMEOUT).stdout
    if "=" not in text:
        return []
    return [int(v, 0) for v in text.split("=", 1)[1].replace("\n", " ").split(",") if v.strip()]


def give_focus(wid):
    """Puts the keyboard focus on the window as a user's click on it would."""
    if ROUND["wm"]:
        sdl.xdo("windowactivate", "--sync", wid)
    else:
        sdl.xdo("windowfocus", "--sync", wid)


class Run:
    def __init__(self, case, tmp, number):
        self.tmp = tmp
        self.title = "vlmsg-e2e-%d-%d" % (os.getpid(), number)
        self.args = [a.replace("{tmp}", tmp) for a in case.get("args", [])]
        scale = case.get("env", {}).get("VL_SCALE", "1")
        self.scale = float(scale)
        self.rendered = os.path.join(tmp, "headless-%d.png" % number)
        # The same title: a box is as wide as its title needs.
        self.layout = headless_layout(["--title", self.title] + self.args, self.rendered)
        self.rendered_scaled = os.path.join(tmp, "headless-%d-scaled.png" % number)
        if self.scale != 1:
            headless_layout(["--title", self.title] + self.args, self.rendered_scaled, scale)
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        env["VL_BACKEND"] = BACKEND
        env.update({k: v.replace("{tmp}", tmp) for k, v in case.get("env", {}).items()})
        sdl.xdo("mousemove", 0, 0)  # not over the box when it appears
        self.started = time.monotonic()
        self.proc = subprocess.Popen([TOOL, "--layout", "--title", self.title] + self.args, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        self.wid = find_window(self.title, self.proc)
        self.place()
        if not case.get("changing"):
            self.wait_drawn()

    def place(self):
        """Reads where the window stands once it has the size of the box's client area (while
        the box composes itself the window has other sizes for a moment); on the screen."""
        want = (self.dev(self.layout["client_width"]), self.dev(self.layout["client_height"]))
        deadline = time.monotonic() + TIMEOUT
        while True:
            self.x, self.y, w, h = geometry(self.wid)
            if (w, h) == want or time.monotonic() > deadline:
                break
            time.sleep(0.02)
        assert (w, h) == want, "the window is %dx%d, the box's client area %dx%d" % ((w, h) + want)
        assert self.x >= 0 and self.y >= 0, "the window stands at (%d,%d), off the screen" % (self.x, self.y)

    def rect(self, target):
        """Screen rectangle of a button (by caption or name) or an element (by kind:name)."""
        if ":" in target:
            kind, name = target.split(":", 1)
            hits = [e for e in self.layout["elements"] if e["kind"] == kind and e["name"] == name]
        else:
            hits = [b for b in self.layout["buttons"] if target in (b["caption"], b["name"])]
        assert hits, "the box has no %s (layout: %s)" % (target, self.layout)
        r = hits[0]
        left, top = self.dev(r["left"]), self.dev(r["top"])
        return (self.x + left, self.y + top, self.dev(r["left"] + r["width"]) - left,
                self.dev(r["top"] + r["height"]) - top)

    def dev(self, v):
        """Where box pixel v starts on the screen: box pixels times the scale, rounded down."""
        return math.floor(v * self.scale)

    def center(self, target):
        x, y, w, h = self.rect(target)
        return x + w // 2, y + h // 2

    def client_rgb(self):
        return sdl.screen_rgb(self.x, self.y, self.dev(self.layout["client_width"]),
                              self.dev(self.layout["client_height"]))

    def wait_drawn(self):
        """Waits until the client area shows a picture that no longer changes."""
        deadline = time.monotonic() + TIMEOUT
        last = None
        while time.monotonic() < deadline:
            self.place()
            shot = (self.x, self.y, self.client_rgb())
            if shot == last and len(set(shot[2])) > 2:
                return
            last = shot
            time.sleep(0.1)
        raise AssertionError("the window's picture did not settle within %.0f s" % TIMEOUT)

    def finish(self):
        """The tool's exit status and JSON after the box was closed."""
        try:
            out, err = self.proc.communicate(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            focus = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()
            raise AssertionError("the tool did not end within %.0f s after the last step (its window %s %s, "
                                 "the keyboard focus is on window %s)"
                                 % (TIMEOUT, self.wid, "is still there" if sdl.window_exists(self.wid) else "is gone",
                                    focus))
        self.ended = time.monotonic()
        self.stderr = err.decode("utf-8", "replace")
        text = out.decode("utf-8")
        assert text.strip().startswith("{"), "the tool printed no JSON (status %d): %s" % (
            self.proc.returncode, self.stderr[-300:])
        return self.proc.returncode, json.loads(text)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.communicate()


# ------------------------------------------------------------------ steps


def click(target):
    def step(run):
        sdl.xdo("mousemove", *run.center(target), "click", 1)
    return step


def key(*names):
    def step(run):
        sdl.xdo("key", "--delay", 30, *names)
    return step


def type_text(text):
    def step(run):
        sdl.xdo("type", "--delay", 30, text)
    return step


def wm_close(run):
    assert subprocess.run([run.x_close, str(run.wid)], timeout=TIMEOUT).returncode == 0, \
        "the window does not take the window manager's close request (WM_DELETE_WINDOW)"


def title_bar_close(run):
    """A click on the close button at the right end of the window manager's title bar."""
    left, right, top, bottom = frame_extents(run.wid)
    assert top > 0, "the window has no title bar"
    width = run.dev(run.layout["client_width"])
    sdl.xdo("mousemove", run.x + width + right - 12, run.y - top + 10, "click", 1)


def has_focus(run):
    """The box has the keyboard focus as soon as it is there, without a click."""
    deadline = time.monotonic() + TIMEOUT
    focus = None
    while time.monotonic() < deadline:
        focus = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()
        if focus == str(run.wid):
            return
        time.sleep(0.05)
    raise AssertionError("the keyboard focus is on window %s, not on the box %s" % (focus, run.wid))


def centred(run):
    """The window (frame included) stands in the middle of the screen. The first box of a
    program learns the size of the window manager's frame only when its window is there, so
    the middle may be off by the frame's width."""
    left, right, top, bottom = frame_extents(run.wid)
    w, h = run.dev(run.layout["client_width"]), run.dev(run.layout["client_height"])
    cx = run.x - left + (w + left + right) / 2.0
    cy = run.y - top + (h + top + bottom) / 2.0
    slack = max(left, right, top, bottom) + 1
    assert abs(cx - SCREEN[0] / 2) <= slack and abs(cy - SCREEN[1] / 2) <= slack, \
        "the window's middle is (%.1f, %.1f), the screen's (%d, %d)" % (cx, cy, SCREEN[0] / 2, SCREEN[1] / 2)


def is_dialog(close_button):
    """What the window tells the window manager: a dialog of the program's class, fixed in size,
    with or without a close function."""
    def step(run):
        kind = xprop(run.wid, "_NET_WM_WINDOW_TYPE")
        assert "_NET_WM_WINDOW_TYPE_DIALOG" in kind, "the window type is %r" % kind.strip()
        klass = xprop(run.wid, "WM_CLASS")
        assert '"vlmsg"' in klass, "the class is %r" % klass.strip()
        mwm = cardinals(run.wid, "_MOTIF_WM_HINTS")
        assert len(mwm) == 5 and mwm[0] & 1, "no Motif functions hint: %r" % mwm
        assert bool(mwm[1] & MWM_FUNC_CLOSE) == close_button, \
            "the Motif hint %s the close function" % ("lacks" if close_button else "still has")
        if ROUND["wm"]:
            allowed = xprop(run.wid, "_NET_WM_ALLOWED_ACTIONS")
            assert "_NET_WM_ACTION_MOVE" in allowed, "the window manager does not let the user move the box"
            for action in ("MAXIMIZE_HORZ", "RESIZE"):
                assert action not in allowed, "the window manager offers %s for a fixed dialog" % action
    return step


def icon_is_the_box_icon(run):
    """The window's icon (_NET_WM_ICON) is the box's 32 x 32 icon: transparent around it, and
    its opaque pixels are those the box shows at the icon's place."""
    icon = cardinals(run.wid, "_NET_WM_ICON")
    assert icon[:2] == [32, 32] and len(icon) >= 2 + 32 * 32, "the window icon is %r..." % icon[:2]
    argb = icon[2:2 + 32 * 32]
    alphas = {p >> 24 for p in argb}
    assert alphas == {0, 255}, "the icon's alpha values are %r, expected 0 around the shape and 255 on it" % alphas
    shot = run.client_rgb()
    width = run.layout["client_width"]
    def matches(ox, oy):
        for i, p in enumerate(argb):
            if p >> 24 == 0:
                continue
            x, y = ox + i % 32, oy + i // 32
            at = (y * width + x) * 3
            if tuple(shot[at:at + 3]) != ((p >> 16) & 255, (p >> 8) & 255, p & 255):
                return False
        return True
    assert any(matches(ox, oy) for oy in range(0, 17) for ox in range(0, 17)), \
        "the icon's opaque pixels are nowhere near the box's top left corner"
    if BACKEND == "xcb":
        more_icon_sizes(icon, argb)


def more_icon_sizes(icon, argb32):
    """After the 32 pixels the property offers the icon at 16, 48 and 64, each drawn at its
    size: as much opaque area for its size as the 32, and the 64 no enlarged copy of the 32
    (most of its 2 x 2 blocks differ within)."""
    icons, at = {}, 0
    while at + 2 <= len(icon):
        w, h = icon[at], icon[at + 1]
        icons[w] = icon[at + 2:at + 2 + w * h]
        at += 2 + w * h
    assert sorted(icons) == [16, 32, 48, 64], "the window icon comes at sizes %r" % sorted(icons)
    opaque32 = sum(1 for p in argb32 if p >> 24)
    for size in (16, 48, 64):
        opaque = sum(1 for p in icons[size] if p >> 24)
        want = opaque32 * size * size / 1024
        assert abs(opaque - want) <= want * 0.1, "the %d pixel icon has %d opaque pixels, about %d expected" % (
            size, opaque, want)
    big = icons[64]
    mixed = sum(1 for y in range(0, 64, 2) for x in range(0, 64, 2)
                if len({big[y * 64 + x], big[y * 64 + x + 1], big[(y + 1) * 64 + x], big[(y + 1) * 64 + x + 1]}) > 1)
    assert mixed * 4 > 32 * 32, "only %d of the 64 pixel icon's 2 x 2 blocks differ within" % mixed


def png_size(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True,
                          check=True).stdout.split()
    return int(size[0]), int(size[1])


def device_pixels(run):
    """The screen shows the client area of the headless rendering at the same scale pixel for
    pixel: the box drawn at the screen's resolution, not enlarged."""
    cw, ch = run.layout["client_width"], run.layout["client_height"]
    fw, fh = png_size(run.rendered)  # the frame's size in box pixels, from the picture at 1
    left, top = (fw - cw) // 2, fh - ch - (fw - cw) // 2
    dw, dh = png_size(run.rendered_scaled)
    assert (dw, dh) == (run.dev(fw), run.dev(fh)), "the rendering at %s is %dx%d for a box of %dx%d" % (
        run.scale, dw, dh, fw, fh)
    rendered = sdl.png_rgb(run.rendered_scaled)
    shot = run.client_rgb()
    w, h, x0, y0 = run.dev(cw), run.dev(ch), run.dev(left), run.dev(top)
    wrong = 0
    for y in range(h):
        for x in range(w):
            at = ((y0 + y) * dw + x0 + x) * 3
            got = (y * w + x) * 3
            if shot[got:got + 3] != rendered[at:at + 3]:
                wrong += 1
    assert wrong == 0, "%d of %d screen pixels differ from the rendering at scale %s" % (wrong, w * h, run.scale)


def shows_a_step_of(template, values):
    """The client area, taken while the counter steps, is pixel for pixel the headless rendering
    of the box with the counter at one of the values, and at one after its start: the steps
    reach the window (through updates of the counter's area only) as the box draws them."""
    def step(run):
        deadline = time.monotonic() + TIMEOUT
        while len(set(run.client_rgb())) <= 2 and time.monotonic() < deadline:
            time.sleep(0.02)
        time.sleep(0.3)  # a few steps
        shot = run.client_rgb()
        cw, ch = run.layout["client_width"], run.layout["client_height"]
        args = list(run.args)
        at = args.index("--text") + 1
        for value in values:
            rendered = os.path.join(run.tmp, "step-%d.png" % value)
            args[at] = template % value
            headless_layout(["--title", run.title] + args, rendered)
            fw, fh = png_size(rendered)
            left, top = (fw - cw) // 2, fh - ch - (fw - cw) // 2
            want = sdl.png_rgb(rendered)
            rows = [want[((top + y) * fw + left) * 3:((top + y) * fw + left + cw) * 3] for y in range(ch)]
            if b"".join(rows) == shot:
                assert value != values[0], "the window still shows the counter's start"
                return
        raise AssertionError("the window shows the counter at none of the values %r" % (values,))
    return step


def stays_open(run):
    """The box is still there a moment after a close that it has to refuse. (The proof is the
    result: the key pressed after the refused close decides it, not the close.)"""
    time.sleep(0.4)
    assert run.proc.poll() is None, "the tool ended although the box had to stay open"
    assert sdl.window_exists(run.wid), "the window vanished although the box had to stay open"


def wait_for_exit(run):
    """Nobody touches the box: it has to close by itself."""
    try:
        run.proc.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        raise AssertionError("the box did not close by itself within %.0f s" % TIMEOUT)


def hover_changes(target):
    """The pointer on the button changes its pixels; off the box they come back."""
    def shot(run):
        return sdl.screen_rgb(*run.rect(target))

    def wait_until(run, test, what):
        deadline = time.monotonic() + HOVER_TIMEOUT
        while time.monotonic() < deadline:
            if test(shot(run)):
                return
            time.sleep(0.05)
        raise AssertionError("%s %s within %.0f s" % (target, what, HOVER_TIMEOUT))

    def step(run):
        before = shot(run)
        x, y = run.center(target)
        sdl.xdo("mousemove", x, y)
        # The first move starts the button's hover timer, its tick marks the pointer as in,
        # and the next move shows the hot look: the pointer rests on the button but wiggles
        # by a pixel now and then, as a hand does.
        deadline = time.monotonic() + HOVER_TIMEOUT
        nudge = 0
        while shot(run) == before:
            if time.monotonic() > deadline:
                raise AssertionError("%s does not change its look under the pointer within %.0f s"
                                     % (target, HOVER_TIMEOUT))
            time.sleep(0.1)
            nudge ^= 1
            sdl.xdo("mousemove", x + nudge, y)
        sdl.xdo("mousemove", 0, 0)
        wait_until(run, lambda s: s == before, "does not return to its look when the pointer leaves")
    return step


def builtin_sound_reaches_disk(resource):
    """The PCM samples of a built-in sound (after the 44-byte header of its WAV) appear in the
    disk audio driver's file."""
    def step(run):
        wav = subprocess.run([DUMP, "sound", str(resource)], check=True, capture_output=True,
                             timeout=TIMEOUT).stdout
        assert len(wav) > 44 + 1000 and wav[:4] == b"RIFF", "vl_dump_resource gave no WAV for %d" % resource
        samples = wav[44:]
        raw = os.path.join(run.tmp, "audio.raw")
        deadline = time.monotonic() + TIMEOUT
        content = b""
        while time.monotonic() < deadline:
            content = open(raw, "rb").read() if os.path.exists(raw) else b""
            if samples in content:
                return
            time.sleep(0.1)
        raise AssertionError("the samples of sound %d did not reach the audio device (%d bytes written)"
                             % (resource, len(content)))
    return step


def sleeps(run):
    """An untouched box does not spin: under 5 % of a core over 2 s."""
    time.sleep(0.3)
    share = sdl.cpu_share(run.proc.pid, 2.0)
    print("    CPU of an untouched box: %.2f %% of one core" % (share * 100))
    assert share < 0.05, "the untouched box uses %.0f %% of a core" % (share * 100)


# ------------------------------------------------------------------ the cases

CASES = [
    dict(name="a click on OK", args=["--text", "Hallo", "--buttons", "okcancel"], steps=[click("OK")],
         expect=dict(result=OK, button="OK")),
    dict(name="a click on the second button", args=["--text", "Hallo", "--buttons", "okcancel"],
         steps=[click("Abbrechen")], expect=dict(result=CANCEL, button="Abbrechen")),
    dict(name="a click on Nein of three buttons", args=["--text", "Weiter?", "--buttons", "yesnocancel"],
         steps=[click("Nein")], expect=dict(result=NO, button="Nein")),
    dict(name="Enter presses the default button", args=["--text", "Hallo", "--buttons", "okcancel"],
         steps=[key("Return")], expect=dict(result=OK, button="OK")),
    dict(name="Enter presses the default button (--default second)",
         args=["--text", "Hallo", "--buttons", "okcancel", "--default", "second"],
         steps=[key("Return")], expect=dict(result=CANCEL, button="Abbrechen")),
    dict(name="Esc presses the cancelling button (Nein by default)", args=["--text", "Hallo", "--buttons", "yesno"],
         steps=[key("Escape")], expect=dict(result=NO, button="Nein")),
    dict(name="Esc presses the cancel button (--escape second)",
         args=["--text", "Hallo", "--buttons", "okcancel", "--escape", "second"],
         steps=[key("Escape")], expect=dict(result=CANCEL, button="Abbrechen")),
    dict(name="Space presses the focused button", args=["--text", "Hallo", "--buttons", "yesno", "--default", "second"],
         steps=[key("space")], expect=dict(result=NO, button="Nein")),
    dict(name="Tab moves the focus, Enter presses the focused button",
         args=["--text", "Hallo", "--buttons", "okcancel"], steps=[key("Tab"), key("Return")],
         expect=dict(result=CANCEL, button="Abbrechen")),
    dict(name="Tab moves the focus, Space presses the focused button",
         args=["--text", "Hallo", "--buttons", "yesnocancel"], steps=[key("Tab", "Tab"), key("space")],
         expect=dict(result=CANCEL, button="Abbrechen")),
    dict(name="Alt+J presses Ja", args=["--text", "Hallo", "--buttons", "yesno", "--default", "second"],
         steps=[key("alt+j")], expect=dict(result=YES, button="Ja")),
    dict(name="Alt+N presses Nein", args=["--text", "Hallo", "--buttons", "yesno"],
         steps=[key("alt+n")], expect=dict(result=NO, button="Nein")),
    dict(name="Alt+A presses Abbrechen of three", args=["--text", "Hallo", "--buttons", "yesnocancel"],
         steps=[key("alt+a")], expect=dict(result=CANCEL, button="Abbrechen")),
    dict(name="typing umlauts into a text field, a check box, an option button",
         args=["--text", ELEMENTS, "--buttons", "okcancel"],
         steps=[click("text:t"), type_text("Grüße"), click("check:c"), click("option:o2"), key("Return")],
         expect=dict(result=OK, button="OK", text={"t": "Grüße"}, check={"c": True},
                     option={"o1": False, "o2": True})),
    dict(name="untouched elements keep their values; a second click clears the check box",
         args=["--text", ELEMENTS, "--buttons", "okcancel"],
         steps=[click("check:c"), click("check:c"), click("Abbrechen")],
         expect=dict(result=CANCEL, button="Abbrechen", text={"t": ""}, check={"c": False},
                     option={"o1": True, "o2": False})),
    dict(name="the window manager's close request closes the box", needs="x_close",
         args=["--text", "Hallo", "--buttons", "okcancel"], steps=[wm_close], expect=dict(result=0, button=None)),
    dict(name="with --no-close the close request is refused; Esc closes it", needs="x_close",
         args=["--text", "Hallo", "--buttons", "okcancel", "--escape", "second", "--no-close"],
         steps=[wm_close, stays_open, key("Escape")], expect=dict(result=CANCEL, button="Abbrechen")),
    dict(name="Alt+F4 closes the box", args=["--text", "Hallo", "--buttons", "okcancel"],
         steps=[key("alt+F4")], expect=dict(result=0, button=None)),
    dict(name="with --no-close Alt+F4 is refused; Esc closes it",
         args=["--text", "Hallo", "--buttons", "okcancel", "--escape", "second", "--no-close"],
         steps=[key("alt+F4"), stays_open, key("Escape")], expect=dict(result=CANCEL, button="Abbrechen")),
    dict(name="a counter closes the box by itself on the real clock",
         args=["--text", COUNTDOWN, "--buttons", "okcancel", "--close-on", "n=0:ok"], changing=True,
         steps=[wait_for_exit],
         expect=dict(result=OK, button=None, timers={"n": 0}, events=("n", 5, -1, 100))),
    dict(name="a counter's steps reach the window as the box draws them",
         args=["--text", "Noch <Timer Name='n' Start='40' Interval='100' Event='-1'> Schritte",
               "--buttons", "okcancel"], changing=True,
         steps=[shows_a_step_of("Noch <Timer Name='n' Start='%d' Interval='100' Event='-1'> Schritte",
                                list(range(40, 9, -1))), key("Return")],
         expect=dict(result=OK, button="OK")),
    dict(name="the pointer on a button changes its look, and back when it leaves",
         args=["--text", "Hallo", "--buttons", "okcancel"],
         steps=[hover_changes("Abbrechen"), hover_changes("OK"), key("Return")], expect=dict(result=OK, button="OK")),
    dict(name="the information sound reaches the audio device", args=["--text", "Hallo", "--icon", "information"],
         env={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": "{tmp}/audio.raw"},
         steps=[builtin_sound_reaches_disk(65), key("Return")],
         expect=dict(result=OK, button="OK", sounds=[{"resource": 65}])),
    dict(name="an untouched box sleeps", args=["--text", "Hallo", "--buttons", "okcancel"],
         steps=[sleeps, key("Return")], expect=dict(result=OK, button="OK")),
    dict(name="the box appears centred, with the keyboard focus, as a dialog with the box's icon",
         args=["--text", "Hallo", "--buttons", "okcancel", "--icon", "information"],
         steps=[centred, has_focus, is_dialog(True), icon_is_the_box_icon, key("Return")],
         expect=dict(result=OK, button="OK")),
    dict(name="with --no-close the window asks for no close button",
         args=["--text", "Hallo", "--buttons", "okcancel", "--escape", "second", "--no-close"],
         steps=[is_dialog(False), key("Escape")], expect=dict(result=CANCEL, button="Abbrechen")),
    dict(name="the close button of the title bar closes the box", wm=True,
         args=["--text", "Hallo", "--buttons", "okcancel"], steps=[title_bar_close], expect=dict(result=0, button=None)),
    dict(name="with --no-close the title bar's close button is refused; Esc closes it", wm=True,
         args=["--text", "Hallo", "--buttons", "okcancel", "--escape", "second", "--no-close"],
         steps=[title_bar_close, stays_open, key("Escape")], expect=dict(result=CANCEL, button="Abbrechen")),
    dict(name="at scale 2 the screen shows the box drawn at 2 and clicks land on the right button",
         args=["--text", "Hallo", "--buttons", "okcancel"], env={"VL_SCALE": "2"},
         steps=[device_pixels, centred, click("Abbrechen")], expect=dict(result=CANCEL, button="Abbrechen")),
    dict(name="at scale 1.5 the window is 1.5 times the box and a click on the first button presses it",
         args=["--text", "Hallo", "--buttons", "yesnocancel"], env={"VL_SCALE": "1.5"},
         steps=[device_pixels, centred, click("Ja")], expect=dict(result=YES, button="Ja")),
    dict(name="at scale 1.5 a click on the second button presses it",
         args=["--text", "Hallo", "--buttons", "yesnocancel"], env={"VL_SCALE": "1.5"},
         steps=[click("Nein")], expect=dict(result=NO, button="Nein")),
    dict(name="at scale 1.5 a click on the third button presses it",
         args=["--text", "Hallo", "--buttons", "yesnocancel"], env={"VL_SCALE": "1.5"},
         steps=[click("Abbrechen")], expect=dict(result=CANCEL, button="Abbrechen")),
]


def check_report(case, status, report, layout, lifetime):
    assert status == 0, "the tool exited with status %d" % status
    want = case["expect"]
    for k in ("result", "button", "sounds"):
        if k in want:
            assert report[k] == want[k], "%s is %r, expected %r" % (k, report[k], want[k])
    for k in ("text", "check", "option", "timers"):
        if k in want:
            got = {e["name"]: e["value"] for e in report[k]}
            assert got == want[k], "the %s values are %r, expected %r" % (k, got, want[k])
    if "events" in want:
        name, start, step, interval = want["events"]
        events = report["events"]
        expected = [start + step * i for i in range(1, int(abs(start / step)) + 1)]
        got = [e["value"] for e in events if e["name"] == name]
        assert got == expected, "counter %s reported %r, expected %r" % (name, got, expected)
        times = [e["t"] for e in events]
        assert times == sorted(times), "the events are not in the order of time: %r" % times
        # Steps on the real clock: a tick is due one interval after the one before, never early.
        gaps = [b - a for a, b in zip(times, times[1:])]
        assert all(g >= interval - 2 for g in gaps), "steps came less than %d ms apart: %r" % (interval, times)
        assert lifetime >= len(expected) * interval / 1000.0, \
            "the tool ran %.0f ms, less than %d steps of %d ms" % (lifetime * 1000, len(expected), interval)
    assert report["open"] is False, "the report says the box is still open"
    assert report["errors"] == [], "the box showed error reports: %r" % report["errors"]
    assert client_layout(report["layout"]) == layout, "the window's layout %r differs from the headless one %r" % (
        report["layout"], layout)


def run_case(case, tools, number):
    tmp = tempfile.mkdtemp(prefix="vl-vlmsg-sdl-")
    run = None
    try:
        run = Run(case, tmp, number)
        run.x_close = tools.get("x_close")
        for step in case["steps"]:
            step(run)
        status, report = run.finish()
        deadline = time.monotonic() + TIMEOUT
        while sdl.window_exists(run.wid) and time.monotonic() < deadline:
            time.sleep(0.05)
        assert not sdl.window_exists(run.wid), "the box is closed but its window is still on the screen"
        check_report(case, status, report, run.layout, run.ended - run.started)
    finally:
        if run:
            run.kill()
        shutil.rmtree(tmp, ignore_errors=True)


def two_boxes_at_once(tools, number):
    """A second box shown while the first is open stands further right and down, and each one
    takes its own keys."""
    tmp = tempfile.mkdtemp(prefix="vl-vlmsg-sdl-")
    case = dict(args=["--text", "Hallo", "--buttons", "okcancel"])
    first = second = None
    try:
        first = Run(case, tmp, number)
        second = Run(case, tmp, number + 100)  # a title as wide as the first's: a box as wide
        moved = (second.x - first.x, second.y - first.y)
        assert moved == (CASCADE, CASCADE), "the second box stands %r from the first, expected %r" % (
            moved, (CASCADE, CASCADE))
        for run, target in ((second, "Abbrechen"), (first, "OK")):
            give_focus(run.wid)
            sdl.xdo("key", "alt+a" if target == "Abbrechen" else "Return")
            status, report = run.finish()
            assert status == 0 and report["button"] == target, "the %s box ended with %r (status %d)" % (
                "second" if run is second else "first", report["button"], status)
    finally:
        for run in (first, second):
            if run:
                run.kill()
        shutil.rmtree(tmp, ignore_errors=True)


def titles_for_x_clients(tools, number):
    """A title reaches clients that read only WM_NAME (xdotool, pagers): Latin-1 typed STRING
    where it fits, else UTF-8 typed UTF8_STRING; _NET_WM_NAME holds UTF-8 either way."""
    utf8 = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    for title, kind in (("Zähler %d-%d" % (os.getpid(), number), "STRING"),
                        ("Μετρητής € %d-%d" % (os.getpid(), number), "UTF8_STRING")):
        env = dict(utf8, VL_BACKEND=BACKEND, SDL_AUDIODRIVER="dummy")
        proc = subprocess.Popen([TOOL, "--title", title, "--text", "Hallo"], stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        try:
            deadline, found = time.monotonic() + TIMEOUT, []
            while not found and time.monotonic() < deadline:
                assert proc.poll() is None, "the tool exited (status %d) before its window appeared" % proc.returncode
                found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                                       capture_output=True, text=True, env=utf8, timeout=TIMEOUT).stdout.split()
                time.sleep(0.05)
            assert found, "xdotool search --name %r finds no window" % title
            props = subprocess.run(["xprop", "-id", found[0], "WM_NAME", "_NET_WM_NAME"], capture_output=True,
                                   text=True, env=utf8, timeout=TIMEOUT).stdout.splitlines()
            assert props == ['WM_NAME(%s) = "%s"' % (kind, title), '_NET_WM_NAME(UTF8_STRING) = "%s"' % title], \
                "xprop shows %r" % props
            # The bytes themselves: Latin-1 where the title fits, not UTF-8 read as Latin-1.
            raw = subprocess.run(["xprop", "-id", found[0], "-f", "WM_NAME", "8x", "WM_NAME"], capture_output=True,
                                 text=True, env=utf8, timeout=TIMEOUT).stdout
            want = title.encode("latin-1" if kind == "STRING" else "utf-8")
            got = bytes(int(v, 16) for v in raw.split("=", 1)[1].split(","))
            assert got == want, "WM_NAME holds the bytes %r, expected %r" % (got, want)
        finally:
            proc.kill()
            proc.communicate()


def title_pixels(title, text):
    """The light pixels (the title's letters) in the title bar that the window manager draws for
    a box with this title and text, once the bar no longer changes."""
    utf8 = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    proc = subprocess.Popen([TOOL, "--title", title, "--text", text], stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=dict(utf8, VL_BACKEND=BACKEND, SDL_AUDIODRIVER="dummy"))
    try:
        deadline, found = time.monotonic() + TIMEOUT, []
        while not found and time.monotonic() < deadline:
            assert proc.poll() is None, "the tool exited (status %d) before its window appeared" % proc.returncode
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)],
                                   capture_output=True, text=True, env=utf8, timeout=TIMEOUT).stdout.split()
            time.sleep(0.05)
        assert found, "the window of the box titled %r did not appear" % title
        last = None
        while time.monotonic() < deadline:
            x, y, w, _ = geometry(int(found[0]))
            left, right, top, _ = frame_extents(int(found[0]))
            if top > 0:
                band = sdl.screen_rgb(x - left, y - top, w + left + right, top)
                if band == last:
                    return sum(1 for i in range(0, len(band), 3) if min(band[i:i + 3]) >= 200)
                last = band
            time.sleep(0.2)
        raise AssertionError("the title bar of %r did not settle" % title)
    finally:
        proc.kill()
        proc.communicate()


def titles_whole_under_a_window_manager(tools, number):
    """The window manager shows a box's whole title: its title bar has as many letter pixels as
    the bar of a box wide enough for any title."""
    title = "Zähler der übertragenen Dateien"
    whole = title_pixels(title, "Hallo " * 30)
    shown = title_pixels(title, "Hallo")
    assert whole > 50, "the wide box's title bar shows %d letter pixels" % whole
    assert shown >= whole, "the title bar shows %d letter pixels of the title's %d: the title is cut" % (
        shown, whole)


def display_messages():
    """A display that cannot be opened, and the back end under test asked for without one: one
    line that names the display, exit status 1, and no text of SDL's about other displays."""
    for env, names in (({"DISPLAY": ":987"}, ":987"),
                       ({"DISPLAY": "", "VL_BACKEND": BACKEND}, "DISPLAY")):
        run_env = dict(os.environ, **env)
        run_env.pop("WAYLAND_DISPLAY", None)
        if not run_env["DISPLAY"]:
            run_env.pop("DISPLAY")
        p = subprocess.run([TOOL, "--text", "Hallo"], capture_output=True, text=True, env=run_env, timeout=TIMEOUT)
        lines = p.stderr.strip().splitlines()
        assert p.returncode == 1, "with %r the tool exited with %d" % (env, p.returncode)
        assert len(lines) == 1 and names in lines[0], "with %r the tool said %r" % (env, p.stderr)
        assert "XDG_RUNTIME_DIR" not in p.stderr, "with %r the tool said %r" % (env, p.stderr)


def display_goes_away(tools, number):
    """A box whose X server goes away ends the tool at once with status 1, not a box left
    waiting for an answer that can never come; on XCB the tool says so in one line."""
    if ROUND["wm"]:
        return  # the case makes a display of its own: once is enough
    saved = os.environ["DISPLAY"]
    server = start_xvfb()  # a second private server, for this case alone
    display = os.environ["DISPLAY"]
    os.environ["DISPLAY"] = saved
    env = dict(os.environ, DISPLAY=display, VL_BACKEND=BACKEND, SDL_AUDIODRIVER="dummy")
    title = "vlmsg-gone-%d-%d" % (os.getpid(), number)
    proc = subprocess.Popen([TOOL, "--title", title, "--text", "Hallo"], stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    try:
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            assert proc.poll() is None, "the tool exited (status %d) before its window appeared" % proc.returncode
            if subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title], env=env,
                              capture_output=True, text=True, timeout=TIMEOUT).stdout.split():
                break
            time.sleep(0.05)
        else:
            raise AssertionError("no window titled %r appeared" % title)
        server.kill()
        server.wait()
        server = None
        _, err = proc.communicate(timeout=TIMEOUT)
        assert proc.returncode == 1, "the tool exited with %d after its display went away" % proc.returncode
        if BACKEND == "xcb":
            assert err.decode().strip().splitlines() == ["vlmsg: X connection broken"], \
                "the tool said %r" % err.decode()
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        stop_xvfb(server)


def start_xvfb():
    """A private Xvfb on a display number that the server itself picks (-displayfd takes the
    first free one under its lock), so this script can run side by side with other window
    tests; DISPLAY is set for everything started from here. None without Xvfb."""
    if not shutil.which("Xvfb"):
        return None
    r, w = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                               "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    deadline = time.monotonic() + TIMEOUT
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        chunk = os.read(r, 16)  # the server writes its number once it accepts connections
        if not chunk:
            break
        number += chunk
    os.close(r)
    if not number.strip().isdigit():
        server.kill()
        server.wait()
        raise SystemExit("FAIL: Xvfb did not start")
    os.environ["DISPLAY"] = ":" + number.decode().strip()
    return server


def stop_xvfb(server):
    if server:
        server.terminate()
        try:
            server.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


def main():
    for tool in ("xdotool", "import", "xwininfo"):
        if not shutil.which(tool):
            sdl.skip("%s is not installed (scripts/setup.sh installs it)" % tool)
    for program in (TOOL, DUMP):
        if not os.path.exists(program):
            print("FAIL: %s is not built" % program)
            return 1
    server = start_xvfb()
    if not server and not os.environ.get("DISPLAY"):
        sdl.skip("no DISPLAY and no Xvfb")
    try:
        return run_cases()
    finally:
        stop_xvfb(server)


EXTRA = [("two boxes at once", two_boxes_at_once), ("titles for X clients", titles_for_x_clients),
         ("titles whole under a window manager", titles_whole_under_a_window_manager),
         ("a display that goes away", display_goes_away),
         ("clear messages when no display opens", None)]
WM_ONLY = ("titles whole under a window manager",)


def start_wm():
    """openbox on the display, once it has taken over; None when it is not installed."""
    if not shutil.which("openbox"):
        return None
    wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        root = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout
        if "window id" in root:
            # openbox announces itself before it is ready: a window mapped in the first moments
            # afterwards sometimes stayed unseen for more than 10 s.
            time.sleep(0.5)
            return wm
        time.sleep(0.05)
    wm.kill()
    raise SystemExit("FAIL: openbox did not start")


def run_round(tools, label):
    only = os.environ.get("VL_SDL_CASE")  # a part of a case name, to run just that
    failures = total = 0
    for number, case in enumerate(CASES):
        if (only and only not in case["name"]) or (case.get("wm") and not ROUND["wm"]) or \
                (case.get("bare") and ROUND["wm"]):
            continue
        if case.get("needs") and not tools.get(case["needs"]):
            print("SKIP  %s (no %s)" % (case["name"], case["needs"]))
            continue
        total += 1
        started = time.monotonic()
        try:
            run_case(case, tools, number)
            print("ok    %s%s (%.1f s)" % (label, case["name"], time.monotonic() - started))
        except (AssertionError, subprocess.TimeoutExpired, subprocess.CalledProcessError) as e:
            failures += 1
            print("FAIL  %s%s: %s" % (label, case["name"], e))
        sys.stdout.flush()
    for number, (name, test) in enumerate(EXTRA):
        if only and only not in name:
            continue
        if (test is None and ROUND["wm"]) or (name in WM_ONLY and not ROUND["wm"]):
            continue
        total += 1
        try:
            test(tools, 500 + number) if test else display_messages()
            print("ok    %s%s" % (label, name))
        except (AssertionError, subprocess.TimeoutExpired, subprocess.CalledProcessError) as e:
            failures += 1
            print("FAIL  %s%s: %s" % (label, name, e))
    return failures, total


def map_german_letters():
    """Gives the letters the cases type keys of their own, as a German keyboard has them.
    Without them xdotool types each one by remapping a spare key code and putting it back,
    and a key pressed while a busy window manager still handles that change comes out wrong."""
    keymap = subprocess.run(["xmodmap", "-pke"], capture_output=True, text=True).stdout
    free = [int(line.split()[1]) for line in keymap.splitlines() if line.rstrip().endswith("=")]
    letters = ["adiaeresis Adiaeresis", "odiaeresis Odiaeresis", "udiaeresis Udiaeresis", "ssharp"]
    for code, syms in zip(free[-len(letters):], letters):
        subprocess.run(["xmodmap", "-e", "keycode %d = %s" % (code, syms)], check=True)


def run_cases():
    os.makedirs(sdl.WORK, exist_ok=True)
    if shutil.which("xmodmap"):
        map_german_letters()
    tools = {"x_close": sdl.build_x_close()}
    started_all = time.monotonic()
    failures, total = run_round(tools, "")
    wm = start_wm()
    if wm:
        ROUND["wm"] = "openbox"
        try:
            more, count = run_round(tools, "[openbox] ")
        finally:
            wm.terminate()
            wm.wait()
            ROUND["wm"] = None
        failures += more
        total += count
    else:
        print("SKIP  the round under a window manager (openbox is not installed)")
    print("%d of %d cases failed" % (failures, total) if failures else
          "all %d cases passed (%.1f s)" % (total, time.monotonic() - started_all))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
