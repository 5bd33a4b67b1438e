#!/usr/bin/env python3
"""End-to-end test of the designer window (`vlmsg design`) on a real X server.

Opens the designer for a control stored in a property file, inserts a counter tag through
the tag builder dialog, applies a multi-line and then a one-line text, copies the text with
"Code in Zwischenablage kopieren", and reads the property file and the clipboard (xclip)
after each step. The designer reports its windows and applied texts as JSON lines
(--report), so the test clicks where the controls are without searching for windows.

Runs on a private Xvfb (scripts/with-xvfb.sh) when Xvfb is installed, else on $DISPLAY;
prints SKIP and passes when there is no display, or when xdotool or xclip is missing.
"""
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.environ.get("VL_SOURCE_DIR", os.path.dirname(os.path.dirname(HERE)))
BIN = os.environ.get("VL_BINARY_DIR", os.path.join(SRC, "build"))
INNER_FLAG = "VL_DESIGNER_TEST_ON_XVFB"

sys.path.insert(0, HERE)
from test_sdl_backend import ensure_display as ensure_xvfb, skip  # noqa: E402
TIMEOUT = 10.0  # seconds to wait for a report of the designer

STORED = {
    "vlMsgInput1": {"Text": "Hallo", "Title": "Frage", "ColorStyle": 1},
    "vlMsgInput2": {"Text": "Zweiter"},
}


def vlmsg():
    path = os.path.join(BIN, "vlmsg")
    if not os.path.exists(path):
        raise SystemExit("FAIL: %s is not built" % path)
    return path


def without_display_the_designer_refuses(tmp):
    """Without a display the designer says so and exits with 2 instead of waiting unseen."""
    stored = os.path.join(tmp, "headless.json")
    with open(stored, "w") as f:
        json.dump(STORED, f)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    r = subprocess.run([vlmsg(), "design", stored], env=env, capture_output=True, timeout=TIMEOUT, text=True)
    assert r.returncode == 2, "without a display 'vlmsg design' exits with %d" % r.returncode
    assert "display" in r.stderr, "no word of the missing display on standard error: %r" % r.stderr


TAG_CASES = [
    (["tag", "check", "--name", "myControl1", "--value", "1"], "<Obj Check Name='myControl1' Value='1'>\n"),
    (["tag", "option", "--value", "0"], "<Obj Option Name='' Value='0'>\n"),
    (["tag", "text", "--name", "t 1", "--value", "Grüße", "--width", "64", "--height", "0", "--align", "2"],
     "<Obj Text Name='t 1' Value='Grüße' Width='64' Height='0' Align='2'>\n"),
    (["tag", "timer", "--name", "n", "--start", "10", "--interval", "1000", "--event", "-1"],
     "<Timer Name='n' Start='10' Interval='1000' Event='-1'>\n"),
]
BAD_USAGE = [
    (["tag"], "kind"),
    (["tag", "button"], "button"),
    (["tag", "check", "--width", "5"], "--width"),
    (["tag", "timer", "--value", "1"], "--value"),
    (["code", "/no/such/file"], "/no/such/file"),
    (["design"], "file"),
]


def the_tools_write_tags_and_code(tmp):
    """`vlmsg tag` and `vlmsg code` print what the dialog and the page write."""
    for args, want in TAG_CASES:
        r = subprocess.run([vlmsg()] + args, capture_output=True, timeout=TIMEOUT)
        assert r.returncode == 0, "%s exits with %d: %s" % (args, r.returncode, r.stderr)
        assert r.stdout.decode("utf-8") == want, "%s prints %r" % (args, r.stdout)
    for args, word in BAD_USAGE:
        r = subprocess.run([vlmsg()] + args, capture_output=True, timeout=TIMEOUT, text=True)
        assert r.returncode == 2, "%s exits with %d instead of 2" % (args, r.returncode)
        assert word in r.stderr, "%s: the message on standard error does not name %r: %r" % (args, word, r.stderr)
    text = os.path.join(tmp, "text.txt")
    with open(text, "wb") as f:
        f.write(b'Sag "Hallo"\nWelt\r\n\n')
    want = b'"Sag ""Hallo""" & vbCrLf & _\r\n"Welt" & vbCrLf & _\r\n""\r\n'
    for args, stdin in ((["code", text], None), (["code", "-"], open(text, "rb").read()), (["code"], open(text, "rb").read())):
        r = subprocess.run([vlmsg()] + args, input=stdin, capture_output=True, timeout=TIMEOUT)
        assert r.returncode == 0 and r.stdout == want, "%s prints %r" % (args, r.stdout)
    for command in ("tag", "code", "design"):
        r = subprocess.run([vlmsg(), command, "--help"], capture_output=True, timeout=TIMEOUT, text=True)
        assert r.returncode == 0 and "Usage" in r.stdout, "vlmsg %s --help prints no usage" % command


def xdo(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True)


def clipboard():
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                          timeout=TIMEOUT).stdout.decode("utf-8", "replace")


def clipboard_holds(text):
    deadline = time.monotonic() + TIMEOUT
    got = None
    while time.monotonic() < deadline:
        got = clipboard()
        if got == text:
            return
        time.sleep(0.05)
    raise AssertionError("the clipboard holds %r instead of %r" % (got, text))


class Designer:
    def __init__(self, path, control):
        self.path = path
        self.proc = subprocess.Popen([vlmsg(), "design", path, "--control", control, "--report"],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.reports = queue.Queue()
        self.windows = {}
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.reports.put(json.loads(line.decode("utf-8")))
        self.reports.put({"event": "exit"})

    def expect(self, event, **fields):
        """The next report; it must be of this kind and carry these fields."""
        try:
            r = self.reports.get(timeout=TIMEOUT)
        except queue.Empty:
            raise AssertionError("the designer reported nothing for %.0f s, waiting for %s" % (TIMEOUT, event))
        if r["event"] != event or any(r.get(k) != v for k, v in fields.items()):
            raise AssertionError("expected %s %s, the designer reported %s" % (event, fields, r))
        if event == "shown":
            self.windows[r["form"]] = r
        return r

    def center(self, form, control):
        x, y, w, h = self.windows[form]["controls"][control]
        return x + w // 2, y + h // 2

    def click(self, form, control):
        xdo("mousemove", *self.center(form, control), "click", 1)

    def stored_text(self):
        with open(self.path) as f:
            return json.load(f)["vlMsgInput1"].get("Text", "")

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def run_designer(tmp):
    stored = os.path.join(tmp, "form.json")
    with open(stored, "w") as f:
        json.dump(STORED, f)
    d = Designer(stored, "vlMsgInput1")
    try:
        d.expect("shown", form="Designer", caption="Eigenschaftenseiten - vlMsgInput1")

        # The caret to the end of "Hallo", then a counter tag through the dialog.
        x, y, w, h = d.windows["Designer"]["controls"]["txtText"]
        xdo("mousemove", x + w - 40, y + h - 40, "click", 1)
        xdo("key", "End")
        d.click("Designer", "cmdChoose(3)")
        dialog = d.expect("shown", form="frmAddControl", caption="Timer einfügen")
        controls = dialog["controls"]
        assert controls["desc(4)"][2] == 0 and controls["lbl(4)"][2] == 0, "row 4 of a counter has a caption or hint"
        widest = max(controls["desc(%d)" % i][2] for i in range(5))
        client_right = controls["desc(0)"][0] + widest + 8
        win_x, _, win_w, _ = dialog["window"]
        assert win_x + win_w >= client_right and win_x + win_w - client_right <= 8, \
            "the dialog does not end 8 pixels right of its widest hint"
        xdo("type", "--delay", 20, "t1")
        for value in ("10", "1000", "-1"):
            xdo("key", "Tab")
            xdo("type", "--delay", 20, "--", value)
        d.click("frmAddControl", "Command1")
        d.expect("hidden", form="frmAddControl")
        # A window manager hands the keyboard back to the designer when its dialog closes;
        # bare Xvfb has none, so the test does it.
        xdo("windowfocus", d.windows["Designer"]["wid"])

        # A second line; Apply turns the text into code on the clipboard.
        xdo("key", "Return")
        xdo("type", "--delay", 20, "Welt")
        d.click("Designer", "cmdApply")
        d.expect("applied", text="")
        assert d.stored_text() == "", "a multi-line text left %r in the file" % d.stored_text()
        code = "\"Hallo<Timer Name='t1' Start='10' Interval='1000' Event='-1'>\" & vbCrLf & _\r\n\"Welt\""
        clipboard_holds(code)

        # A one-line text goes to the file as it stands and leaves the clipboard alone.
        d.click("Designer", "txtText")
        xdo("key", "ctrl+a")
        xdo("type", "--delay", 20, 'Nur "eine" Zeile')
        d.click("Designer", "cmdApply")
        d.expect("applied", text='Nur "eine" Zeile')
        assert d.stored_text() == 'Nur "eine" Zeile', "the file holds %r" % d.stored_text()
        assert clipboard() == code, "applying a one-line text changed the clipboard"
        with open(stored) as f:
            doc = json.load(f)
        assert doc["vlMsgInput1"]["Title"] == "Frage" and doc["vlMsgInput2"] == STORED["vlMsgInput2"], \
            "applying changed other entries of the file: %s" % doc

        # The copy button hands out the plain editor text.
        d.click("Designer", "Command1")
        clipboard_holds('Nur "eine" Zeile')

        d.click("Designer", "cmdOK")
        d.expect("closed")
        status = d.proc.wait(timeout=TIMEOUT)
        assert status == 0, "the designer exited with %d: %s" % (status, d.proc.stderr.read().decode())
    finally:
        d.kill()


def main():
    with tempfile.TemporaryDirectory() as tmp:
        if not os.environ.get(INNER_FLAG):
            the_tools_write_tags_and_code(tmp)
            print("ok - vlmsg tag and vlmsg code", flush=True)
            without_display_the_designer_refuses(tmp)
            print("ok - without a display the designer exits with 2", flush=True)
    ensure_xvfb(INNER_FLAG)
    for tool in ("xdotool", "xclip"):
        if not shutil.which(tool):
            skip("%s is not installed (scripts/setup.sh installs it)" % tool)
    with tempfile.TemporaryDirectory() as tmp:
        run_designer(tmp)
    print("ok - designer: counter tag inserted, multi-line and one-line texts applied, clipboard read with xclip")


if __name__ == "__main__":
    main()
