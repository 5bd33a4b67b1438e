#!/usr/bin/env python3
"""End-to-end tests of the SDL back end: real windows on an X server, driven with xdotool.

The program under test is tests/sdl_demo/demo_host.cpp, compiled here against the built
library. It announces its window (X11 id, screen rectangles of its controls) on standard
output, so no test has to search for windows, and reports what closed it.

Runs on a private Xvfb (scripts/with-xvfb.sh) when Xvfb is installed, else on $DISPLAY;
prints SKIP and passes when neither is there. Every case is one row of CASES: the demo's
arguments and environment, the steps, and what the closing report must say. Steps are
small functions of a Run, so new programs (the message box tool) can reuse them.
"""
import json
import math
import os
import queue
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.environ.get("VL_SOURCE_DIR", os.path.dirname(os.path.dirname(HERE)))
BIN = os.environ.get("VL_BINARY_DIR", os.path.join(SRC, "build"))
# The window back end under test: VL_BACKEND=xcb or sdl (ctest runs the script once for each).
BACKEND = os.environ.get("VL_BACKEND") if os.environ.get("VL_BACKEND") in ("xcb", "sdl") else "xcb"
WORK = os.path.join(BIN, "sdl_demo")
INNER_FLAG = "VL_SDL_TEST_ON_XVFB"
EVENT_TIMEOUT = 10.0  # seconds to wait for a report of the demo before the case fails


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(0)


# ------------------------------------------------------------------ the display


def ensure_display(flag=INNER_FLAG):
    """Re-runs the running script on a private Xvfb when possible; `flag` marks the inner run."""
    if os.environ.get(flag):
        return
    helper = os.path.join(SRC, "scripts", "with-xvfb.sh")
    if shutil.which("Xvfb") and os.path.exists(helper):
        env = dict(os.environ, **{flag: "1"})
        sys.exit(subprocess.call(["bash", helper, sys.executable, os.path.abspath(sys.argv[0])], env=env))
    if not os.environ.get("DISPLAY"):
        skip("no DISPLAY and no Xvfb")


# ------------------------------------------------------------------ building the programs


def newer(target, sources):
    return os.path.exists(target) and all(os.path.getmtime(target) >= os.path.getmtime(s) for s in sources)


def pkg_libs():
    # No SDL: the library loads it when the SDL back end is chosen, as it does in vlmsg.
    out = subprocess.run(["pkg-config", "--libs", "freetype2", "fontconfig", "libpng", "ncursesw", "xcb",
                          "xcb-xkb", "xkbcommon-x11", "xkbcommon"],
                         check=True, capture_output=True, text=True).stdout
    return out.split()


def static_library():
    """The built static library (named libvorlane_core.a or libvorlane.a), the newest one."""
    found = [p for p in (os.path.join(BIN, n) for n in ("libvorlane_core.a", "libvorlane.a")) if os.path.exists(p)]
    if not found:
        raise SystemExit("FAIL: no static library in %s: build vorlane_core first" % BIN)
    return max(found, key=os.path.getmtime)


def build_demo():
    lib = static_library()
    os.makedirs(WORK, exist_ok=True)
    source = os.path.join(SRC, "tests", "sdl_demo", "demo_host.cpp")
    target = os.path.join(WORK, "demo_host")
    if newer(target, [source, lib]):
        return target
    cmd = ["g++", "-std=c++20", "-O1", "-Wall", "-Wextra", "-Wpedantic", "-I" + os.path.join(SRC, "src"),
           "-I" + os.path.join(SRC, "include"), source, lib] + pkg_libs() + ["-ldl", "-o", target + ".new"]
    if not build_atomically(cmd, target):
        raise SystemExit("FAIL: the demo host does not build")
    return target


def build_atomically(cmd, target):
    """Runs the compiler `cmd` (whose output is target + ".new") and moves its result into place
    whole: the runs for both back ends may build at the same time. False when it fails."""
    tmp = "%s.%d" % (target, os.getpid())
    cmd = [tmp if a == target + ".new" else a for a in cmd]
    if subprocess.run(cmd).returncode != 0:
        return False
    os.replace(tmp, target)
    return True


def build_x_close():
    """A helper that sends WM_DELETE_WINDOW, as a window manager's close button does; None
    when it cannot be built (then the cases that need it are skipped)."""
    source = os.path.join(SRC, "tests", "sdl_demo", "x_close.c")
    target = os.path.join(WORK, "x_close")
    if newer(target, [source]):
        return target
    cc = shutil.which("gcc") or shutil.which("cc")
    if not cc or not build_atomically([cc, "-O1", source, "-lX11", "-o", target + ".new"], target):
        return None
    return target


# ------------------------------------------------------------------ the screen


def screen_rgb(x, y, w, h):
    """The RGB bytes of a rectangle of the X display."""
    out = subprocess.run(["import", "-silent", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                          "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    assert len(out) == w * h * 3, "screenshot of %dx%d has %d bytes" % (w, h, len(out))
    return out


def png_rgb(path):
    return subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout


def window_exists(wid):
    return subprocess.run(["xwininfo", "-id", str(wid)], capture_output=True).returncode == 0


def xdo(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True)


# ------------------------------------------------------------------ a run of the demo


class Run:
    def __init__(self, demo, args, env, tmp):
        self.tmp = tmp
        self.args = list(args)
        self.proc = subprocess.Popen([demo] + self.args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, env=dict(os.environ, VL_BACKEND=BACKEND, **env))
        self.reports = queue.Queue()
        self.seen = []
        threading.Thread(target=self._read, daemon=True).start()
        self.shown = self.expect("shown")
        assert self.shown["backend"] == BACKEND, "the demo runs on %s instead of %s" % (self.shown["backend"], BACKEND)

    def _read(self):
        for line in self.proc.stdout:
            try:
                self.reports.put(json.loads(line.decode("utf-8")))
            except ValueError:
                self.reports.put({"event": "garbage", "line": line.decode("utf-8", "replace")})
        self.reports.put({"event": "exit"})

    def next_report(self):
        try:
            r = self.reports.get(timeout=EVENT_TIMEOUT)
        except queue.Empty:
            raise AssertionError("the demo reported nothing for %.0f s (seen: %s)" % (EVENT_TIMEOUT, self.seen))
        self.seen.append(r)
        return r

    def expect(self, event, **fields):
        """Waits for the next report of this kind; fails on any other kind in between, except
        "change" reports, which typing produces on the way."""
        while True:
            r = self.next_report()
            if r["event"] == event and all(r.get(k) == v for k, v in fields.items()):
                return r
            if r["event"] != "change":
                raise AssertionError("expected %s %s, the demo reported %s" % (event, fields, r))

    def center(self, control):
        x, y, w, h = self.shown["controls"][control]
        return x + w // 2, y + h // 2

    def finish(self):
        self.proc.stdin.close()
        try:
            return self.proc.wait(timeout=EVENT_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise AssertionError("the demo did not exit after its form was closed")

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


# ------------------------------------------------------------------ steps


def click(control):
    def step(run):
        x, y = run.center(control)
        xdo("mousemove", x, y, "click", 1)
    step.__name__ = "click %s" % control
    return step


def press_drag_release(start, end):
    """Presses over one control and releases over another: no click."""
    def step(run):
        xdo("mousemove", *run.center(start), "mousedown", 1)
        xdo("mousemove", *run.center(end), "mouseup", 1)
    return step


def key(*names):
    def step(run):
        xdo("key", "--delay", 20, *names)
    step.__name__ = "key %s" % " ".join(names)
    return step


def type_text(text):
    def step(run):
        xdo("type", "--delay", 20, text)
    return step


def text_is(text):
    """Waits until the text box reports this text (and was presented with it)."""
    def step(run):
        run.expect("change", text=text)
    return step


def still_open():
    """Proves the form survived what came before: a letter typed into the text box still
    arrives as a change before any closing report (the demo handles its input in order)."""
    def step(run):
        x, y = run.center("Text")
        xdo("mousemove", x, y, "click", 1, "type", "q")
        r = run.next_report()
        while r["event"] == "change" and "q" not in r["text"]:
            r = run.next_report()
        assert r["event"] == "change", "the form closed although it had to stay open: %s" % r
    return step


def wm_close(run):
    helper = run.x_close
    assert subprocess.run([helper, str(run.shown["wid"])]).returncode == 0, \
        "the window does not take the window manager's close request (WM_DELETE_WINDOW)"


def child_is_transient(run):
    """A second form given the first one's window as its parent is its transient dialog, and
    closes on its own."""
    child = Run(run.demo, ["--parent", str(run.shown["wid"]), "--pos", "150", "120"], {}, run.tmp)
    try:
        wid = child.shown["wid"]
        prop = subprocess.run(["xprop", "-id", str(wid), "WM_TRANSIENT_FOR"], capture_output=True, text=True).stdout
        assert prop.strip().endswith(hex(run.shown["wid"])), "WM_TRANSIENT_FOR of the child: %r, parent %s" % (
            prop.strip(), hex(run.shown["wid"]))
        xdo("windowfocus", "--sync", wid)
        xdo("key", "Escape")
        assert child.expect("closed")["button"] == "Abbrechen"
        assert child.finish() == 0
    finally:
        child.kill()
    xdo("windowfocus", "--sync", run.shown["wid"])


def park_pointer(run):
    xdo("mousemove", 0, 0)


def screen_matches_rendering(run):
    """The pixels on screen are the form's own rendering of its client area, at the form's
    client position."""
    dump = os.path.join(run.tmp, "dump.png")
    x, y, w, h = run.shown["window"]
    fl, ft, fr, fb = run.shown["frame"]
    x, y, w, h = x + fl, y + ft, w - fl - fr, h - ft - fb
    want = png_rgb(dump)
    assert len(want) == w * h * 3, "the rendering is not the size of the client area"
    got = screen_rgb(x, y, w, h)
    if got != want:
        bad = next(i for i in range(0, len(got), 3) if got[i:i + 3] != want[i:i + 3]) // 3
        raise AssertionError("screen pixel (%d,%d) of the client area is %s, the form rendered %s"
                             % (bad % w, bad // w, tuple(got[bad * 3:bad * 3 + 3]), tuple(want[bad * 3:bad * 3 + 3])))


def screen_pixel_is(dx, dy, rgb, what):
    """A pixel of the client area, in client coordinates, shows this colour."""
    def step(run):
        x, y = run.shown["window"][0] + run.shown["frame"][0], run.shown["window"][1] + run.shown["frame"][1]
        got = tuple(screen_rgb(x + dx, y + dy, 1, 1))
        assert got == rgb, "%s at (%d,%d) of the window shows %s instead of %s" % (what, dx, dy, got, rgb)
    return step


def clipboard_holds(text):
    def step(run):
        deadline = time.monotonic() + EVENT_TIMEOUT
        got = None
        while time.monotonic() < deadline:
            got = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                                 timeout=EVENT_TIMEOUT).stdout.decode("utf-8", "replace")
            if got == text:
                return
            time.sleep(0.05)
        raise AssertionError("the clipboard holds %r instead of %r" % (got, text))
    return step


def paste_from_clipboard(text, expect_text):
    """Another program owns the clipboard with this text; Ctrl+V pastes it."""
    def step(run):
        owner = subprocess.Popen(["xclip", "-i", "-quiet", "-selection", "clipboard"], stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            owner.stdin.write(text.encode("utf-8"))
            owner.stdin.close()
            clipboard_holds(text)(run)  # xclip owns the selection once its input has ended
            xdo("key", "ctrl+v")
            run.expect("change", text=expect_text)
        finally:
            owner.kill()
            owner.wait()
    return step


# ------------------------------------------------------------------ sounds


def write_wav(path, rate, channels, bits, seconds, freq=440.0):
    frames = int(rate * seconds)
    data = bytearray()
    for i in range(frames):
        v = math.sin(2 * math.pi * freq * i / rate) * 0.5
        for _ in range(channels):
            data += struct.pack("<h", int(v * 32767)) if bits == 16 else struct.pack("<B", int(128 + v * 127))
    block = channels * bits // 8
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE" + b"fmt " + struct.pack(
        "<IHHIIHH", 16, 1, channels, rate, rate * block, block, bits) + b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as f:
        f.write(header + data)
    return bytes(data)


def samples_reach_disk(exact):
    """The disk audio driver's file gets the WAV's samples: byte for byte when the WAV has
    the device's format, else as a converted, clearly audible signal."""
    def step(run):
        raw = os.path.join(run.tmp, "audio.raw")
        wav_samples = run.wav_samples
        deadline = time.monotonic() + EVENT_TIMEOUT
        content = b""
        while time.monotonic() < deadline:
            content = open(raw, "rb").read() if os.path.exists(raw) else b""
            if exact and wav_samples in content:
                return
            if not exact and loudest(content) > 8000:
                return
            time.sleep(0.1)
        raise AssertionError("the sound did not reach the audio device (%d bytes written, loudest %d)"
                             % (len(content), loudest(content)))
    return step


def loudest(raw):
    n = len(raw) // 2
    return max((abs(v) for v in struct.unpack("<%dh" % n, raw[:n * 2])), default=0)


def sound_played(expected):
    def step(run):
        assert run.shown.get("sound_played") == expected, \
            "the sound was reported as %s, expected %s" % (run.shown.get("sound_played"), expected)
    return step


# ------------------------------------------------------------------ CPU


def cpu_share(pid, seconds):
    """Share of one core the process used over the interval."""
    def ticks():
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime, stime
    hz = os.sysconf("SC_CLK_TCK")
    t0, c0 = time.monotonic(), ticks()
    time.sleep(seconds)
    t1, c1 = time.monotonic(), ticks()
    return (c1 - c0) / hz / (t1 - t0)


def idle_cpu_below(limit, label):
    """An untouched window must not spin: measured and printed; fails only far above what a
    sleeping loop needs (busy waiting would take a whole core)."""
    def step(run):
        time.sleep(0.3)
        share = cpu_share(run.proc.pid, 3.0)
        print("    CPU of %s: %.2f %% of one core" % (label, share * 100))
        assert share < limit, "%s uses %.0f %% of a core while nobody touches it" % (label, share * 100)
    return step


# ------------------------------------------------------------------ the cases

CLOSE_COMMAND = 0  # unload mode of the title bar's close command and Alt+F4
CODE = 1           # unload mode of Unload from code (a button's handler)
BUTTON_FACE_RGB = (0xF3, 0xF3, 0xEE)  # the XP face of a command button, &HEEF3F3
FORM_BACK_RGB = (10, 200, 30)         # the demo's BackColor

CASES = [
    dict(name="a click on OK", steps=[click("OK")], closed=dict(button="OK", unload_mode=CODE)),
    dict(name="a click on Abbrechen", steps=[click("Abbrechen")], closed=dict(button="Abbrechen")),
    dict(name="press on OK, release over the text box: no click",
         steps=[press_drag_release("OK", "Text"), still_open(), key("Escape")], closed=dict(button="Abbrechen")),
    dict(name="Enter presses the default button", steps=[key("Return")], closed=dict(button="OK")),
    dict(name="Esc presses the cancel button", steps=[key("Escape")], closed=dict(button="Abbrechen")),
    dict(name="Tab moves the focus to the buttons; Enter presses the focused one",
         steps=[key("Tab", "Tab"), key("Return")], closed=dict(button="Abbrechen")),
    dict(name="typing with umlauts", steps=[click("Text"), type_text("Grüße ä"), text_is("Grüße ä"), key("Return")],
         closed=dict(button="OK", text="Grüße ä")),
    dict(name="a dead key and a letter type one accented letter", steps=[
        click("Text"), key("dead_acute", "e"), key("dead_diaeresis", "u"), text_is("éü"), key("Return")],
         closed=dict(button="OK", text="éü")),
    dict(name="editing keys and Shift+Home", steps=[type_text("abcd"), text_is("abcd"), key("BackSpace"),
                                                     text_is("abc"), key("shift+Home"), type_text("Z"), text_is("Z"),
                                                     key("Escape")],
         closed=dict(button="Abbrechen", text="Z")),
    dict(name="Alt+F4 closes the form", steps=[key("alt+F4")], closed=dict(button="", unload_mode=CLOSE_COMMAND)),
    dict(name="Alt+F4 does nothing without the close command", args=["--no-close"],
         steps=[key("alt+F4"), still_open(), key("Escape")], closed=dict(button="Abbrechen")),
    dict(name="Alt plus a letter types nothing", steps=[key("alt+x"), type_text("y"), text_is("y"), key("Escape")],
         closed=dict(text="y")),
    dict(name="the window manager's close request closes the form", needs="x_close", steps=[wm_close],
         closed=dict(button="", unload_mode=CLOSE_COMMAND)),
    dict(name="the close request is refused without the close command", needs="x_close", args=["--no-close"],
         steps=[wm_close, still_open(), key("Escape")], closed=dict(button="Abbrechen")),
    dict(name="the screen shows the form's pixels, also after changes", args=["--dump", "{tmp}/dump.png"],
         steps=[park_pointer, screen_matches_rendering, screen_pixel_is(4, 50, FORM_BACK_RGB, "the form's BackColor"),
                screen_pixel_is(120 + 37, 80 + 4, BUTTON_FACE_RGB, "the face of OK"),
                type_text("abc"), text_is("abc"), screen_matches_rendering,
                key("BackSpace", "BackSpace", "BackSpace"), text_is(""), screen_matches_rendering, key("Escape")],
         closed=dict(button="Abbrechen", text="")),
    dict(name="copy to and paste from the clipboard",
         steps=[type_text("Hallo"), text_is("Hallo"), key("ctrl+a", "ctrl+c"), clipboard_holds("Hallo"),
                key("End"), paste_from_clipboard("Welt", "HalloWelt"), key("Escape")],
         closed=dict(text="HalloWelt")),
    dict(name="a WAV in the device's format plays sample for sample",
         wav=dict(rate=22050, channels=1, bits=16), env={"SDL_AUDIODRIVER": "disk"},
         steps=[sound_played(True), samples_reach_disk(exact=True), key("Escape")], closed=dict(button="Abbrechen")),
    dict(name="a WAV of another format is converted and plays",
         wav=dict(rate=44100, channels=2, bits=8), env={"SDL_AUDIODRIVER": "disk"},
         steps=[sound_played(True), samples_reach_disk(exact=False), key("Escape")], closed=dict(button="Abbrechen")),
    dict(name="without a usable audio driver the sound is silent and nothing fails",
         wav=dict(rate=22050, channels=1, bits=16), env={"SDL_AUDIODRIVER": "no-such-driver"},
         steps=[key("Return")], closed=dict(button="OK")),
    dict(name="a damaged WAV stays silent", wav="damaged", env={"SDL_AUDIODRIVER": "disk"},
         steps=[sound_played(False), key("Return")], closed=dict(button="OK")),
    dict(name="a form with a parent window is its transient dialog", steps=[child_is_transient, key("Return")],
         closed=dict(button="OK")),
    dict(name="an untouched window sleeps", steps=[park_pointer, idle_cpu_below(0.05, "an idle window"),
                                                   key("Return")], closed=dict(button="OK")),
    dict(name="a 1 ms polling timer does not spin", args=["--poll-timer"],
         steps=[park_pointer, idle_cpu_below(0.30, "a window with a 1 ms timer"), key("Return")],
         closed=dict(button="OK")),
]


def prepare_sound(case, tmp, run_env):
    wav = case.get("wav")
    if not wav:
        return None, None
    path = os.path.join(tmp, "sound.wav")
    if wav == "damaged":
        with open(path, "wb") as f:
            f.write(b"RIFF" + struct.pack("<I", 200) + b"WAVE" + b"fmt " + b"\xff" * 192)
        samples = None
    else:
        samples = write_wav(path, wav["rate"], wav["channels"], wav["bits"], 0.3)
    run_env["SDL_DISKAUDIOFILE"] = os.path.join(tmp, "audio.raw")
    return path, samples


def run_case(demo, tools, case):
    tmp = tempfile.mkdtemp(prefix="vl-sdl-")
    env = dict(case.get("env", {}))
    wav, samples = prepare_sound(case, tmp, env)
    args = [a.replace("{tmp}", tmp) for a in case.get("args", [])] + (["--wav", wav] if wav else [])
    run = Run(demo, args, env, tmp)
    run.demo = demo
    run.wav_samples = samples
    run.x_close = tools.get("x_close")
    try:
        for step in case["steps"]:
            step(run)
        closed = run.expect("closed")
        for k, v in case["closed"].items():
            assert closed[k] == v, "closing report says %s=%r, expected %r" % (k, closed[k], v)
        assert not closed["window_left"], "the form is closed but its window is still there"
        deadline = time.monotonic() + EVENT_TIMEOUT
        while window_exists(run.shown["wid"]) and time.monotonic() < deadline:
            time.sleep(0.05)
        assert not window_exists(run.shown["wid"]), "the closed form's window is still on the screen"
        status = run.finish()
        assert status == 0, "the demo exited with status %d: %s" % (status, run.proc.stderr.read().decode("utf-8", "replace")[-500:])
    finally:
        run.kill()
        shutil.rmtree(tmp, ignore_errors=True)


def main():
    ensure_display()
    for tool in ("xdotool", "import", "convert", "xwininfo", "xclip"):
        if not shutil.which(tool):
            skip("%s is not installed (scripts/setup.sh installs it)" % tool)
    demo = build_demo()
    tools = {"x_close": build_x_close()}
    only = os.environ.get("VL_SDL_CASE")  # a part of a case name, to run just that
    failures = 0
    for case in CASES:
        if only and only not in case["name"]:
            continue
        if case.get("needs") and not tools.get(case["needs"]):
            print("SKIP  %s (no %s)" % (case["name"], case["needs"]))
            continue
        started = time.monotonic()
        try:
            run_case(demo, tools, case)
            print("ok    %s (%.1f s)" % (case["name"], time.monotonic() - started))
        except AssertionError as e:
            failures += 1
            print("FAIL  %s: %s" % (case["name"], e))
        sys.stdout.flush()
    print("%d of %d cases failed" % (failures, len(CASES)) if failures else "all cases passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
