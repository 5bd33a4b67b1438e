#!/usr/bin/env python3
"""Programs with a window and an event loop of their own, each showing a modal box and a box
that does not wait, driven under Xvfb with a window manager (openbox) as a user drives them:
examples/sdl (its own SDL window and loop) and examples/gtk (GTK 3, C).

For each program: keys typed into its window reach it; while the modal box is open its
counter goes on ticking (at least 90 % of its ticks), the box lies on screen over its window
(drawn, not black, inside the window's rectangle), and clicks on its window are neither
delivered then nor replayed afterwards; after the box its window takes clicks again; a box
that does not wait leaves the program's keys alone and finishes with its result.

The programs report on standard output, one line per event (see their sources).
Runs on a private Xvfb; prints SKIP and passes when Xvfb, openbox or a program is missing.
"""
import os
import queue
import re
import shutil
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import test_sdl_backend as sdl  # noqa: E402  (the private display, screenshots, xdotool)

EXAMPLES = os.path.join(sdl.BIN, "examples")
TIMEOUT = 10.0
MODAL_SECONDS = 2.5
BOX_FACE = (236, 233, 216)  # the face colour of the box's client area
YES, NO, OK, CANCEL = 6, 7, 1, 2


class Program:
    def __init__(self, command, env=None, first=r"window (\d+)"):
        if sanitized_library():
            # The programs' OpenGL drivers are unloaded at SDL_Quit and leave leaks the checker
            # cannot name (nor be told to pass over); the library's own leaks are checked by
            # the other tests. Memory errors still end the run.
            env = dict(env or os.environ)
            env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        self.proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
        self.lines = queue.Queue()
        self.seen = []
        threading.Thread(target=self._read, daemon=True).start()
        m = self.expect(first)
        self.window = int(m.group(1)) if m.groups() else None

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n"))

    def expect(self, pattern, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                line = self.lines.get(timeout=0.1)
            except queue.Empty:
                assert self.proc.poll() is None, "the program exited (%d): %s" % (
                    self.proc.returncode, self.proc.stderr.read()[-500:])
                continue
            self.seen.append(line)
            m = re.fullmatch(pattern, line)
            if m:
                return m
        raise AssertionError("no report %r within %gs; reports so far: %s" % (pattern, timeout, self.seen[-10:]))

    def quiet_for(self, seconds):
        """The reports that arrived within the next `seconds`."""
        got = []
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                got.append(self.lines.get(timeout=0.05))
            except queue.Empty:
                pass
        self.seen += got
        return got

    def finish(self):
        sdl.xdo("windowactivate", "--sync", self.window)
        sdl.xdo("key", "q")
        assert self.proc.wait(timeout=TIMEOUT) == 0, "the program ended with status %d" % self.proc.returncode

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def geometry(wid):
    """(x, y, width, height) of a window on the screen."""
    out = subprocess.run(["xwininfo", "-id", str(wid)], capture_output=True, text=True, check=True).stdout
    val = {k: int(re.search(k + r":\s+(-?\d+)", out).group(1))
           for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")}
    return val["Absolute upper-left X"], val["Absolute upper-left Y"], val["Width"], val["Height"]


def find_box(title):
    """The id of the mapped window with this title, once it has stayed the same for a moment.
    (xdotool's search misses UTF-8 names set under a program's locale, so the tree is read.)"""
    first = find_box_once(title)
    while True:
        time.sleep(0.3)
        again = find_box_once(title)
        if again == first:
            return first
        first = again


def find_box_once(title):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
        for m in re.finditer(r"(0x[0-9a-f]+) \"%s\"" % re.escape(title), tree):
            wid = int(m.group(1), 16)
            info = subprocess.run(["xwininfo", "-id", str(wid)], capture_output=True, text=True).stdout
            if "IsViewable" in info:
                return wid
        time.sleep(0.05)
    raise AssertionError("no window %r appeared" % title)


def box_gone(title):
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    for m in re.finditer(r"(0x[0-9a-f]+) \"%s\"" % re.escape(title), tree):
        info = subprocess.run(["xwininfo", "-id", m.group(1)], capture_output=True, text=True).stdout
        if "IsViewable" in info:
            return False
    return True


def click_at(wid, x, y):
    sdl.xdo("mousemove", "--window", wid, x, y)
    sdl.xdo("click", 1)


def type_key(wid, key):
    sdl.xdo("windowactivate", "--sync", wid)
    sdl.xdo("key", key)


def check_program(name, kind):
    path = os.path.join(EXAMPLES, name)
    if not os.path.exists(path):
        print("SKIP %s: not built" % name)
        return
    prog = Program([path])
    try:
        host = geometry(prog.window)

        # Keys typed into the program's own window reach it.
        type_key(prog.window, "a")
        prog.expect(r"key [aA]")

        # The modal box: over the program's window, drawn, while the counter goes on.
        type_key(prog.window, "m")
        prog.expect("modal-shown")
        box = find_box("Frage (%s)" % kind)
        bx, by, bw, bh = geometry(box)
        # The window manager may still have been placing the program's window when it was
        # first measured: compare with where it is now.
        host = geometry(prog.window)
        hx, hy, hw, hh = host
        assert hx <= bx and by >= hy and bx + bw <= hx + hw and by + bh <= hy + hh, \
            "%s: the box %s does not lie over the program's window %s" % (name, (bx, by, bw, bh), host)
        time.sleep(0.3)
        rgb = sdl.screen_rgb(bx + 4, by + bh - 4, 1, 1)
        assert tuple(rgb) == BOX_FACE, "%s: the box is not drawn on screen (pixel %s)" % (name, tuple(rgb))

        # Clicks on the program's window while the box is open: nothing now, nothing later.
        for i in range(3):
            click_at(prog.window, 15 + 10 * i, 15)
            time.sleep(0.1)
        # The user switches to the program's window and types: the keys are not its own.
        subprocess.run(["xdotool", "windowactivate", str(prog.window)], capture_output=True)
        time.sleep(0.5)
        sdl.xdo("key", "x")
        time.sleep(MODAL_SECONDS)
        during = [line for line in prog.quiet_for(0.2) if line in ("click", "key x", "key X")]
        assert not during, "%s: the program's window got input while the modal box was open: %s" % (name, during)
        type_key(box, "Return")
        m = prog.expect(r"modal result=(-?\d+) ticks=(\d+) expected=(\d+)")
        result, ticks, expected = (int(g) for g in m.groups())
        assert result == YES, "%s: the box returned %d, not Ja (%d)" % (name, result, YES)
        assert expected >= MODAL_SECONDS * 1000 / 50 * 0.9, "%s: the box was open too short (%d ticks)" % (name, expected)
        assert ticks >= 0.9 * expected, "%s: the counter ticked %d of %d times while the box was open" % (
            name, ticks, expected)
        print("%s: %d of %d ticks while the modal box was open" % (name, ticks, expected))
        after = prog.quiet_for(1.0)
        assert "click" not in after and "modal-shown" not in after, \
            "%s: input replayed after the box closed: %s" % (name, after)
        assert box_gone("Frage (%s)" % kind), "%s: the box is still on screen" % name

        # The window takes clicks again.
        sdl.xdo("windowactivate", "--sync", prog.window)
        click_at(prog.window, 20, 20)
        prog.expect("click")

        # Esc on the question answers Nein, not Ja.
        type_key(prog.window, "m")
        prog.expect("modal-shown")
        type_key(find_box("Frage (%s)" % kind), "Escape")
        got = int(prog.expect(r"modal result=(-?\d+) .*").group(1))
        assert got == NO, "%s: Esc on the question answered %d, not Nein (%d)" % (name, got, NO)

        # A box that does not wait: the program's keys stay its own; the box's result comes back.
        type_key(prog.window, "n")
        modeless = find_box("Nachricht (%s)" % kind)
        type_key(prog.window, "b")
        prog.expect(r"key [bB]")
        sdl.xdo("windowactivate", "--sync", modeless)
        sdl.xdo("key", "Tab")    # to "Abbrechen"
        sdl.xdo("key", "space")
        got = int(prog.expect(r"finished result=(-?\d+)").group(1))
        assert got == CANCEL, "%s: BoxFinished brought %d, not Abbrechen (%d)" % (name, got, CANCEL)
        prog.finish()
        print("ok %s" % name)
    finally:
        prog.kill()


def check_python():
    """The Python example: a box that does not wait, run from the program's select() loop."""
    env = dict(os.environ, VORLANE_LIBRARY=os.path.join(sdl.BIN, "libvorlane.so"))
    prog = Program([sys.executable, os.path.join(sdl.SRC, "examples", "python", "modeless.py")], env=env,
                   first="box shown")
    try:
        box = find_box("Nachricht (Python)")
        time.sleep(1.0)  # the program's own loop counts meanwhile
        sdl.xdo("windowactivate", "--sync", box)
        sdl.xdo("key", "Tab")
        sdl.xdo("key", "space")
        m = prog.expect(r"finished result=(-?\d+) ticks=(\d+)")
        assert int(m.group(1)) == CANCEL, "Python: BoxFinished brought %s, not Abbrechen" % m.group(1)
        assert int(m.group(2)) >= 15, "Python: the program's loop stood still (%s ticks)" % m.group(2)
        assert prog.proc.wait(timeout=TIMEOUT) == 0
        print("ok python")
    finally:
        prog.kill()


def check_attach():
    """vlmsg --attach WINDOWID: the box of another process belongs to a program's window."""
    host = Program([os.path.join(EXAMPLES, "sdl_counter")])
    tool = None
    try:
        tool = subprocess.Popen([os.path.join(sdl.BIN, "vlmsg"), "show", "--text", "Angehängt", "--title", "Anhang",
                                 "--no-sound", "--attach", str(host.window)], stdout=subprocess.PIPE, text=True)
        box = find_box("Anhang")
        prop = subprocess.run(["xprop", "-id", str(box), "WM_TRANSIENT_FOR"], capture_output=True, text=True).stdout
        m = re.search(r"window id # (0x[0-9a-f]+)", prop)
        assert m and int(m.group(1), 16) == host.window, "vlmsg: the box is not transient for the window: %s" % prop
        bx, by, bw, bh = geometry(box)
        hx, hy, hw, hh = geometry(host.window)
        assert hx <= bx and hy <= by and bx + bw <= hx + hw and by + bh <= hy + hh, "vlmsg: the box is not over the window"
        click_at(host.window, 15, 15)  # the program's window is covered while the box is open
        assert "click" not in host.quiet_for(0.5), "vlmsg: the window under the box took a click"
        sdl.xdo("windowactivate", "--sync", box)
        sdl.xdo("key", "Return")
        assert tool.wait(timeout=TIMEOUT) == 0
        sdl.xdo("windowactivate", "--sync", host.window)
        click_at(host.window, 15, 15)
        host.expect("click")  # uncovered once the box is gone
        host.finish()
        # A window that is gone (or never was): the box shows on its own.
        orphan = subprocess.Popen([os.path.join(sdl.BIN, "vlmsg"), "show", "--text", "Allein", "--title", "Verwaist",
                                   "--no-sound", "--attach", str(host.window)], stdout=subprocess.PIPE, text=True)
        sdl.xdo("windowactivate", "--sync", find_box("Verwaist"))
        sdl.xdo("key", "Return")
        assert orphan.wait(timeout=TIMEOUT) == 0, "vlmsg: a box for a window that is gone failed"
        assert '"result": 1' in orphan.stdout.read()
        bad = subprocess.run([os.path.join(sdl.BIN, "vlmsg"), "show", "--attach", "fenster"], capture_output=True,
                             text=True)
        assert bad.returncode == 2 and "--attach" in bad.stderr, "vlmsg: a bad window id: %d %s" % (
            bad.returncode, bad.stderr)
        print("ok vlmsg --attach")
    finally:
        if tool and tool.poll() is None:
            tool.kill()
        host.kill()


def sanitized_library():
    """A library built with the sanitizers cannot be loaded into an unsanitized Python."""
    out = subprocess.run(["ldd", os.path.join(sdl.BIN, "libvorlane.so")], capture_output=True, text=True).stdout
    return "libasan" in out


def main():
    sdl.ensure_display("VL_EMBED_TEST_ON_XVFB")
    if not shutil.which("openbox"):
        sdl.skip("openbox is not installed")
    wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(0.7)
        check_program("sdl_counter", "SDL")
        check_program("gtk_counter", "GTK")
        if sanitized_library():
            print("SKIP python: the library is built with the sanitizers")
        else:
            check_python()
        check_attach()
    finally:
        wm.terminate()
        wm.wait()
    print("ok")


if __name__ == "__main__":
    main()
