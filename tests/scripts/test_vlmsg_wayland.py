#!/usr/bin/env python3
"""End-to-end test of the vlmsg tool on a Wayland compositor: weston with its X11 back end runs
nested in a private Xvfb, the tool runs with WAYLAND_DISPLAY and no X display at all, and the
test finds the box's pixels in weston's output (a screenshot of the Xvfb root), then sends keys
and clicks through weston's window as a user would.

The box's client area must appear pixel for pixel as the headless rendering of the same box
has it, and it must take a key and a click and close with the right result. Twenty boxes in a
row must each come up with the title bar that the decoration library draws above it. On an
output of scale 2 (a second weston) the client area must be the headless rendering at scale 2
pixel for pixel (drawn at the output's resolution, not enlarged by the compositor), and a click
on each button at its place there must press it.

Prints SKIP and passes when Xvfb, weston, xdotool or ImageMagick is missing.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import test_sdl_backend as sdl  # noqa: E402  (the build folder, screenshots, xdotool)
import test_vlmsg_sdl as e2e  # noqa: E402  (the private Xvfb, the headless layout)
import test_vlmsg_input as typing  # noqa: E402  (key presses by key code, the AltGr level of a layout)

TOOL = e2e.TOOL
TIMEOUT = 10.0
SOCKET = "vl-test-%d" % os.getpid()
OUTPUT = (1000, 740)  # weston's output, at the top left corner of the Xvfb screen
# The output of scale 2: its logical size (its window on the Xvfb screen is twice as large).
SCALED_OUTPUT = (480, 360)


def start_weston(runtime, scale=1):
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    log = open(os.path.join(runtime, "weston.log"), "wb")
    size = SCALED_OUTPUT if scale != 1 else OUTPUT
    weston = subprocess.Popen(["weston", "--backend=x11-backend.so", "--use-pixman", "--socket=" + SOCKET,
                               "--width=%d" % size[0], "--height=%d" % size[1], "--scale=%d" % scale,
                               "--idle-time=0"],
                              stdout=log, stderr=log, env=env)
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        if weston.poll() is not None:
            raise SystemExit("FAIL: weston ended at start (status %d): %s" % (
                weston.returncode, open(os.path.join(runtime, "weston.log"), "rb").read()[-400:]))
        wid = subprocess.run(["xdotool", "search", "--class", "weston"], capture_output=True, text=True).stdout.split()
        if os.path.exists(os.path.join(runtime, SOCKET)) and wid:
            time.sleep(0.5)  # its desktop shell draws its panel and background
            # weston follows the pointer from the moment it enters its window: the pointer
            # starts in the middle of the screen, inside it, so it leaves and comes back once.
            sdl.xdo("mousemove", size[0] * scale + 10, size[1] * scale + 10)
            sdl.xdo("mousemove", size[0] * scale // 2, size[1] * scale - 20)
            return weston, int(wid[0])
        time.sleep(0.05)
    weston.kill()
    raise SystemExit("FAIL: weston did not start within %.0f s" % TIMEOUT)


def png_size(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True,
                          check=True).stdout.split()
    return int(size[0]), int(size[1])


def client_area(render_png, layout, scaled_png=None, scale=1):
    """Rows of RGB bytes of the client area in the headless rendering (frame cut off); with a
    rendering at a scale, its device pixels of the client area (box pixel v starts at device
    pixel floor(v * scale))."""
    fw, fh = png_size(render_png)
    cw, ch = layout["client_width"], layout["client_height"]
    left = (fw - cw) // 2
    top = fh - ch - left
    if scaled_png:
        dw, dh = png_size(scaled_png)
        assert (dw, dh) == (fw * scale, fh * scale), "the rendering at %d is %dx%d for a box of %dx%d" % (
            scale, dw, dh, fw, fh)
        render_png, fw = scaled_png, dw
        left, top, cw, ch = left * scale, top * scale, cw * scale, ch * scale
    rgb = sdl.png_rgb(render_png)
    return [rgb[((top + y) * fw + left) * 3:((top + y) * fw + left + cw) * 3] for y in range(ch)]


def find_rows(rows, screen=OUTPUT):
    """Where the picture's rows stand in the screenshot of the screen, or None."""
    w, h = screen
    shot = sdl.screen_rgb(0, 0, w, h)
    stride = w * 3
    for y in range(h - len(rows) + 1):
        line = shot[y * stride:(y + 1) * stride]
        at = line.find(rows[0])
        while at >= 0:
            if at % 3 == 0 and all(shot[(y + i) * stride + at:(y + i) * stride + at + len(r)] == r
                                   for i, r in enumerate(rows)):
                return at // 3, y
            at = line.find(rows[0], at + 1)
    return None


TITLE_BAR = 24  # the height of the decoration library's title bar above the client area
PANEL = (OUTPUT[0] // 2, 10)  # a point on weston's panel, where no window goes


def title_bar_shown(background, found, layout):
    """Whether the band above the client area is a title bar: the desktop that was there before
    the box came (weston's patterned background) shows nowhere in it."""
    x0, y0 = found
    w = layout["client_width"]
    shot = sdl.screen_rgb(x0, y0 - TITLE_BAR, w, TITLE_BAR)
    stride = OUTPUT[0] * 3
    same = sum(1 for y in range(TITLE_BAR) for x in range(w)
               if shot[(y * w + x) * 3:(y * w + x) * 3 + 3] ==
               background[(y0 - TITLE_BAR + y) * stride + (x0 + x) * 3:(y0 - TITLE_BAR + y) * stride + (x0 + x) * 3 + 3])
    return same < w * TITLE_BAR // 20


def run_box(runtime, weston_wid, tmp, args, act, scale=1):
    """Runs the box on the weston of this output scale; `act` gets where its client area
    stands on the screen (device pixels) and its layout (box pixels)."""
    png = os.path.join(tmp, "headless.png")
    layout = e2e.headless_layout(args, png)
    scaled_png = None
    if scale != 1:
        scaled_png = os.path.join(tmp, "headless-scaled.png")
        e2e.headless_layout(args, scaled_png, str(scale))
    rows = client_area(png, layout, scaled_png, scale)
    screen = OUTPUT if scale == 1 else (SCALED_OUTPUT[0] * scale, SCALED_OUTPUT[1] * scale)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=SOCKET, SDL_VIDEODRIVER="wayland",
               SDL_AUDIODRIVER="dummy")
    for name in ("DISPLAY", "VL_BACKEND", "VL_SCALE", "GDK_SCALE"):
        env.pop(name, None)
    sdl.xdo("mousemove", *PANEL)  # not over the box when it appears
    background = sdl.screen_rgb(0, 0, *screen)
    proc = subprocess.Popen([TOOL, "--layout"] + args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, env=env)
    try:
        deadline = time.monotonic() + TIMEOUT
        found = None
        while found is None:
            assert proc.poll() is None, "the tool ended (status %d) before its box appeared: %s" % (
                proc.returncode, proc.stderr.read().decode("utf-8", "replace")[-300:])
            assert time.monotonic() < deadline, "the box's pixels did not appear in weston's output within %.0f s" % TIMEOUT
            found = find_rows(rows, screen)
            if found is None:
                time.sleep(0.1)
        act(weston_wid, found, layout, background)
        out, err = proc.communicate(timeout=TIMEOUT)
        assert proc.returncode == 0, "the tool exited with %d: %s" % (proc.returncode, err.decode()[-300:])
        return json.loads(out.decode("utf-8"))
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.communicate()


def press_return(weston_wid, found, layout, background):
    sdl.xdo("mousemove", found[0] + 2, found[1] + 2)  # weston gives the keyboard to the surface under the pointer's click
    sdl.xdo("key", "Return")


def click_button(caption, scale=1):
    """A click in the middle of the button, whose box pixels stand `scale` times as far from
    the client area's corner on the screen."""
    def act(weston_wid, found, layout, background):
        b = [b for b in layout["buttons"] if b["caption"] == caption][0]
        sdl.xdo("mousemove", found[0] + scale * b["left"] + scale * b["width"] // 2,
                found[1] + scale * b["top"] + scale * b["height"] // 2, "click", 1)
    return act


def type_altgr_level(weston_wid, found, layout, background):
    """Every key of the German layout's AltGr level pressed by key code into the text field
    (weston takes its keymap from the X server it runs on: setxkbmap de), then Enter."""
    field = [e for e in layout["elements"] if e["kind"] == "text" and e["name"] == "t"][0]
    sdl.xdo("mousemove", found[0] + field["left"] + 5, found[1] + field["top"] + field["height"] // 2, "click", 1)
    time.sleep(0.3)
    altgr, keys = typing.level3_of_layout("de")
    keyboard = typing.Keyboard()
    try:
        for code, _ in keys:
            keyboard.chord(altgr, code)
    finally:
        keyboard.close()
    time.sleep(0.3)
    sdl.xdo("key", "Return")


def german_keys():
    return "".join(c for _, c in typing.level3_of_layout("de")[1])


CASES = [
    ("Enter on the box in weston presses OK", ["--text", "Hallo Wayland", "--buttons", "okcancel"], press_return,
     dict(result=1, button="OK")),
    ("a click on Abbrechen in weston", ["--text", "Hallo Wayland", "--buttons", "okcancel"], click_button("Abbrechen"),
     dict(result=2, button="Abbrechen")),
    ("the German layout's AltGr level types in weston (€, @, braces)", ["--text", typing.FIELD], type_altgr_level,
     dict(result=1, text=lambda: [{"name": "t", "value": german_keys()}])),
]


# On weston's output of scale 2: the box found pixel for pixel as drawn at 2, then clicked.
SCALED_ARGS = ["--text", "Alle Dateien löschen?", "--buttons", "yesnocancel", "--icon", "question"]
SCALED_CASES = [
    ("at output scale 2 the box is drawn at 2 and a click on Ja presses it", SCALED_ARGS, click_button("Ja", 2),
     dict(result=6, button="Ja")),
    ("at output scale 2 a click on Nein presses it", SCALED_ARGS, click_button("Nein", 2),
     dict(result=7, button="Nein")),
    ("at output scale 2 a click on Abbrechen presses it", SCALED_ARGS, click_button("Abbrechen", 2),
     dict(result=2, button="Abbrechen")),
]


def run_cases(runtime, weston_wid, cases, scale=1):
    failures = 0
    for name, args, act, want in cases:
        tmp = tempfile.mkdtemp(prefix="vl-wayland-box-")
        try:
            report = run_box(runtime, weston_wid, tmp, args, act, scale)
            for k, v in want.items():
                v = v() if callable(v) else v
                assert report[k] == v, "%s is %r, expected %r" % (k, report[k], v)
            print("ok    %s" % name)
        except (AssertionError, subprocess.TimeoutExpired, subprocess.CalledProcessError) as e:
            failures += 1
            print("FAIL  %s: %s" % (name, e))
        finally:
            shutil.rmtree(tmp, ignore_errors=True)
    return failures


def stop_weston(weston):
    weston.terminate()
    try:
        weston.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        weston.kill()
        weston.wait()


def with_title_bar(weston_wid, found, layout, background):
    """The box has its title bar (once the compositor has activated the box and the decoration
    library has drawn the bar for that, it must reach the screen), then Enter closes it."""
    deadline = time.monotonic() + TIMEOUT
    while not title_bar_shown(background, found, layout):
        assert time.monotonic() < deadline, "the box at %r has no title bar" % (found,)
        time.sleep(0.1)
    press_return(weston_wid, found, layout, background)


def twenty_boxes(runtime, weston_wid):
    """Twenty boxes in a row: each one with its title bar. The bar is drawn when the box
    appears and again when weston activates it a moment later; without the commit that puts
    the second drawing on screen, every few boxes showed none."""
    args = ["--text", "Hallo Wayland", "--buttons", "okcancel"]
    for n in range(20):
        tmp = tempfile.mkdtemp(prefix="vl-wayland-box-")
        try:
            report = run_box(runtime, weston_wid, tmp, args, with_title_bar)
            assert report["result"] == 1, "box %d ended with %r" % (n + 1, report["result"])
        except AssertionError as e:
            raise AssertionError("box %d of 20: %s" % (n + 1, e))
        finally:
            shutil.rmtree(tmp, ignore_errors=True)


def main():
    for tool in ("Xvfb", "weston", "xdotool", "import", "identify", "setxkbmap"):
        if not shutil.which(tool):
            sdl.skip("%s is not installed (scripts/setup.sh installs it)" % tool)
    if not os.path.exists(TOOL):
        print("FAIL: %s is not built" % TOOL)
        return 1
    server = e2e.start_xvfb()
    # weston's keymap is the X server's: German, for the AltGr case (the others press Return and
    # click).
    subprocess.run(["setxkbmap", "-rules", "evdev", "-model", "pc105", "-layout", "de"], check=True)
    runtime = tempfile.mkdtemp(prefix="vl-wayland-")
    os.chmod(runtime, 0o700)
    weston = None
    failures = 0
    try:
        weston, weston_wid = start_weston(runtime)
        failures += run_cases(runtime, weston_wid, CASES)
        try:
            twenty_boxes(runtime, weston_wid)
            print("ok    twenty boxes in a row, each with its title bar")
        except (AssertionError, subprocess.TimeoutExpired, subprocess.CalledProcessError) as e:
            failures += 1
            print("FAIL  twenty boxes in a row: %s" % e)
        stop_weston(weston)
        weston = None
        weston, weston_wid = start_weston(runtime, scale=2)
        failures += run_cases(runtime, weston_wid, SCALED_CASES, scale=2)
    finally:
        if weston:
            stop_weston(weston)
        e2e.stop_xvfb(server)
        shutil.rmtree(runtime, ignore_errors=True)
    total = len(CASES) + 1 + len(SCALED_CASES)
    print("%d of %d cases failed" % (failures, total) if failures else "all cases passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
