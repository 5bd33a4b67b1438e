#!/usr/bin/env python3
"""`vlmsg zenity` against zenity itself: every row of CASES runs zenity and `vlmsg zenity`
with the same arguments under Xvfb and the window manager openbox, played by the same user
(xdotool keys and typing), and the two must print the same standard output and exit with the
same status. The same row then runs headless (an input script plays the user) and in a tmux
pane (send-keys plays the user) and must give zenity's output and status again.

The user's steps are written once: "key NAME" (Return, Escape, Tab, space, alt+x), "type TEXT"
or "sleep S" (for timeouts). Each row also names the status zenity's manual gives for it, so
that a harness fault that fails both programs alike cannot pass.

Runs on a private Xvfb; prints SKIP and passes when Xvfb, openbox, xdotool, tmux or zenity is
missing (scripts/setup.sh installs them)."""
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

# Both sides run under the C locale, where zenity speaks English: the suite's German message
# language (LANGUAGE) would turn zenity's own lines German.
os.environ.pop("LANGUAGE", None)
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import test_sdl_backend as sdl  # noqa: E402  (the private display)

TOOL = os.path.join(sdl.BIN, "vlmsg")
TIMEOUT = 20.0

ROWS3 = ["--column=Pick", "--column=Name", "--column=Size"]
# Where the two dialogs' widgets differ, the same user reaches OK by different keys: zenity's
# forms and lists have no access key on OK (Tab to it, then space); the box's OK has Alt+O.
def form_ok(fields_after):
    """OK of a form from a field with `fields_after` fields after it."""
    return {"zenity": ["key Tab"] * (2 + fields_after) + ["key space"], "vlmsg": ["key alt+o"]}


FORM_OK = form_ok(0)
LIST_OK = {"zenity": ["key Tab", "key Tab", "key space"], "vlmsg": ["key alt+o"]}


class Open(str):
    """Standard input that stays open while the user's steps run and ends after them, as a
    script that still works feeds a progress dialog; a plain string ends at once."""


def steps_of(steps, program):
    """The user's steps for one program: a list for both, or the two lists' shared start and
    the program's own end ({"zenity": [...], "vlmsg": [...]} as the last item)."""
    if steps and isinstance(steps[-1], dict):
        return steps[:-1] + steps[-1][program]
    return steps
CASES = [
    # (name, zenity's arguments, the user's steps, the status zenity's manual gives)
    ("info OK", ["--info", "--text=Fertig."], ["key Return"], 0),
    ("info Esc", ["--info"], ["key Escape"], 1),
    ("warning markup", ["--warning", "--text=<b>Achtung</b>\\nZweite Zeile"], ["key Return"], 0),
    ("error", ["--error", "--text=Kaputt &amp; weg", "--no-wrap"], ["key Return"], 0),
    ("question Yes", ["--question", "--text=Weiter?"], ["key Return"], 0),
    ("question Esc", ["--question"], ["key Escape"], 1),
    ("question default-cancel", ["--question", "--default-cancel"], ["key Return"], 1),
    ("question own labels", ["--question", "--ok-label=_Go", "--cancel-label=_Stop"], ["key alt+s"], 1),
    ("question extra button", ["--question", "--extra-button=_Later"], ["key alt+l"], 1),
    ("info extra button", ["--info", "--extra-button=_Retry", "--ok-label=_Fine"], ["key alt+r"], 1),
    ("info own OK", ["--info", "--extra-button=_Retry", "--ok-label=Fine"], ["key Return"], 0),
    ("switch", ["--question", "--switch", "--extra-button=_One", "--extra-button=_Two"], ["key alt+t"], 1),
    ("info timeout", ["--info", "--timeout=1"], ["sleep 3"], 5),
    ("question timeout", ["--question", "--timeout=1"], ["sleep 3"], 5),
    ("entry typed", ["--entry", "--text=Name?"], ["type Anna", "key Return"], 0),
    ("entry replaces its text", ["--entry", "--entry-text=alt"], ["type neu", "key Return"], 0),
    ("entry keeps its text", ["--entry", "--entry-text=it's <b>"], ["key Return"], 0),
    ("entry Esc", ["--entry"], ["type x", "key Escape"], 1),
    ("entry timeout", ["--entry", "--entry-text=abc", "--timeout=1"], ["sleep 3"], 5),
    ("forms", ["--forms", "--text=Daten", "--add-entry=Vorname", "--add-entry=Name"],
     ["type Ada", "key Tab", "type Lovelace", FORM_OK], 0),
    ("forms separator", ["--forms", "--add-entry=A", "--add-entry=B", "--separator=,"],
     ["type x", "key Tab", "type y", FORM_OK], 0),
    ("forms Esc", ["--forms", "--add-entry=A"], ["type x", "key Escape"], 1),
    ("forms timeout", ["--forms", "--add-entry=A", "--add-entry=B", "--timeout=1"], ["sleep 3"], 5),
    # Forms' lists and drop-downs: a list chooses its first row when it first takes the focus
    # and prints a row's cells run together, each followed by a comma when a field follows; an
    # untouched drop-down prints a blank.
    ("forms drop-down untouched", ["--forms", "--add-entry=Name", "--add-combo=Farbe",
                                   "--combo-values=rot|grün|blau"], ["type Ada", form_ok(1)], 0),
    ("forms drop-down by keys", ["--forms", "--add-combo=Farbe", "--combo-values=rot|grün|blau",
                                 "--add-entry=Name"], ["key Down", "key Down", "key Tab", "type Ada", FORM_OK], 0),
    ("forms list first", ["--forms", "--add-list=Farbe", "--list-values=rot|grün|blau", "--add-entry=Name"],
     ["key Down", "key Tab", "type x", FORM_OK], 0),
    ("forms list columns", ["--forms", "--add-entry=E", "--add-list=Liste", "--list-values=a|1|b|2|c",
                            "--column-values=Buchst|Zahl", "--show-header", "--separator=;"],
     ["type e", "key Tab", "key Down", FORM_OK], 0),
    # zenity gives a list after the first its own values as columns: one row holding them all.
    ("forms lists after the first", ["--forms", "--add-list=L1", "--list-values=a|1", "--add-list=L2",
                                     "--list-values=b|2|c|3", "--column-values=A|B"], ["key Tab", FORM_OK], 0),
    ("forms list and drop-down timeout", ["--forms", "--add-entry=A", "--add-list=L", "--list-values=a|b",
                                          "--add-combo=C", "--combo-values=x|y", "--timeout=1"],
     ["type q", "sleep 3"], 5),
    # The entry's extra arguments are a drop-down the user may type into; --entry-text its first
    # row; a single argument is left out.
    ("entry drop-down by keys", ["--entry", "--text=Farbe?", "rot", "grün", "blau"],
     ["key Down", "key Down", "key Return"], 0),
    ("entry drop-down from its text", ["--entry", "--entry-text=weiß", "rot", "grün"], ["key Down", "key Return"], 0),
    ("entry drop-down typed", ["--entry", "--entry-text=weiß", "rot", "grün"], ["type lila", "key Return"], 0),
    ("entry one extra argument", ["--entry", "rot"], ["key Down", "key Return"], 0),
    ("radio list", ["--list", "--radiolist"] + ROWS3 + ["FALSE", "a", "1", "TRUE", "b", "2"], [LIST_OK], 0),
    ("check list", ["--list", "--checklist"] + ROWS3 + ["TRUE", "a", "1", "TRUE", "b", "2"], [LIST_OK], 0),
    ("check list print all", ["--list", "--checklist", "--print-column=ALL", "--separator=;"] + ROWS3 +
     ["TRUE", "a", "1", "FALSE", "b", "2", "TRUE", "c", "3"], [LIST_OK], 0),
    ("radio list column 3", ["--list", "--radiolist", "--print-column=3"] + ROWS3 + ["TRUE", "a", "1"],
     [LIST_OK], 0),
    ("plain list, no row chosen", ["--list", "--column=Name", "a", "b"], [LIST_OK], 0),
    ("radio list, rows from standard input", ["--list", "--radiolist", "--column=Pick", "--column=Name"],
     [LIST_OK], 0, "FALSE\na\nTRUE\nb\n"),
    ("text info", ["--text-info"], ["key Return"], 0, "Zeile 1\n<b>Zeile</b> 2\n"),
    ("text info Esc", ["--text-info"], ["key Escape"], 1, "Zeile 1\n"),
    ("text info timeout", ["--text-info", "--timeout=1"], ["sleep 3"], 5, "Zeile 1\n"),
    ("password", ["--password"], ["type geheim", "key Return"], 0),
    ("password with user name", ["--password", "--username"], ["type anna", "key Tab", "type geheim", "key Return"], 0),
    ("password Esc", ["--password"], ["type geheim", "key Escape"], 1),
    ("entry hidden", ["--entry", "--hide-text"], ["type geheim", "key Return"], 0),
    ("forms with a password", ["--forms", "--add-entry=Name", "--add-password=PIN"],
     ["type anna", "key Tab", "type 1234", FORM_OK], 0),
    ("scale", ["--scale", "--value=30"], ["key Right", "key Right", "key Return"], 0),
    ("scale Esc", ["--scale", "--min-value=10", "--max-value=20", "--value=15"], ["key Escape"], 1),
    ("scale timeout", ["--scale", "--value=40", "--step=5", "--timeout=1"], ["sleep 3"], 5),
    ("progress auto-close", ["--progress", "--auto-close", "--text=Kopiere"], [], 0, "10\n# halb\n50\n100\n"),
    ("progress Esc", ["--progress"], ["key Escape"], 1, "10\n"),
    ("progress OK", ["--progress", "--percentage=20"], ["sleep 0.5", "key Return"], 0, "50\n100\n"),
    ("progress timeout", ["--progress", "--timeout=1"], ["sleep 3"], 5, "10\n"),
    # OK waits for 100 (or the end of the input): Enter presses Cancel before.
    ("progress Enter before 100", ["--progress"], ["sleep 0.5", "key Return"], 1, Open("30\n")),
    ("progress Enter at 100", ["--progress", "--text=Los"], ["sleep 0.5", "key Return"], 0,
     Open("# eins\n30\n# zwei\n100\n")),
    ("progress no cancel", ["--progress", "--no-cancel"], ["sleep 0.5", "key Return"], 0, Open("100\n")),
    # zenity reads a number only from a line that starts with a digit, and leaves out its
    # other characters ("1x00" is 100).
    ("progress lines that are no number", ["--progress", "--auto-close"], ["sleep 0.5", "key Return"], 1,
     Open("+100\n 100\nabc100\n99.9\n2,100\n-100\n")),
    ("progress digits among letters", ["--progress"], ["sleep 0.5", "key Return"], 0, Open("10\n1x00\n")),
    ("progress pulsate ends with the input", ["--progress", "--pulsate", "--auto-close"], [], 0, "50\n"),
    ("progress time remaining", ["--progress", "--time-remaining"], ["sleep 0.5", "key Return"], 0,
     Open("# eins\n40\n# zwei\n100\n")),
    ("progress pulsate Esc", ["--progress", "--pulsate"], ["sleep 0.5", "key Escape"], 1, Open("# busy\n")),
    ("list Esc", ["--list", "--radiolist"] + ROWS3 + ["TRUE", "a", "1"], ["key Escape"], 1),
    # zenity's cursor starts on the first row unchosen, so its first Down chooses the second
    # row; the box's list starts with none and its first Down chooses the first.
    ("list row by keys", ["--list", "--column=Name", "--column=Size", "a", "1", "b", "2", "c", "3"],
     [{"zenity": ["key Down", "key Return"], "vlmsg": ["key Down", "key Down", "key Return"]}], 0),
    ("list hidden column printed", ["--list", "--hide-column=2", "--print-column=2", "--column=A",
                                    "--column=B", "--column=C", "a", "1", "x", "b", "2", "y"],
     [{"zenity": ["key Down", "key Return"], "vlmsg": ["key Down", "key Down", "key Return"]}], 0),
    ("check list of cells the tag would read", ["--list", "--checklist", "--separator=+", "--print-column=ALL"] +
     ROWS3 + ["FALSE", "it's", "1", "TRUE", "a|b;c\\", "2", "TRUE", "x>y'", "3"], [LIST_OK], 0),
    ("multiple, one row", ["--list", "--multiple", "--column=A", "a", "b"],
     [{"zenity": ["key Down", "key Return"], "vlmsg": ["key Down", "key space", "key Return"]}], 0),
    ("list timeout", ["--list", "--checklist"] + ROWS3 + ["TRUE", "a", "1", "TRUE", "b", "2", "--timeout=1"],
     ["sleep 3"], 5),
]

# Cases the terminal cannot play as the window does, and why (a known difference, printed).
NOT_IN_TMUX = {"scale": "in the terminal the arrow keys move the focus; the slider does not take them"}

# Command lines zenity refuses before it shows anything: both print the same line on standard
# error and exit 255.
REFUSED = [
    ["--info", "--foo"],
    ["--info", "--timeout=soon"],
    ["--info", "--question"],
    ["--title=x"],
    ["--info", "--entry-text=x"],
    ["--list", "a", "b"],
    ["--question", "--switch"],
    ["--scale", "--value=200"],
    ["--scale", "--min-value=5", "--max-value=5"],
]

# Dialogs this tool does not show: one line on standard error and 255, so a script can fall back.
NOT_SHOWN = [["--calendar"], ["--file-selection"], ["--color-selection"], ["--notification", "--text=x"],
             ["--forms", "--add-calendar=Tag"]]


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(0)


def xdo(*args):
    return subprocess.run(["xdotool"] + list(args), capture_output=True, text=True, timeout=TIMEOUT)


def find_window(title, proc):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            return None
        found = xdo("search", "--onlyvisible", "--name", "^%s$" % title).stdout.split()
        if found:
            return found[0]
        time.sleep(0.05)
    raise AssertionError("no window titled %r appeared" % title)


def with_title(args, title):
    return args if any(a.startswith("--title") for a in args) else args + ["--title=" + title]


def title_of(args):
    for a in args:
        if a.startswith("--title="):
            return a.split("=", 1)[1]
    raise AssertionError("no title")


def run_on_x(program, args, steps, stdin=""):
    """Runs one program on the display and plays the user; (stdout, status)."""
    env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8")
    proc = subprocess.Popen(program + args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, env=env)
    proc.stdin.write(stdin.encode())
    proc.stdin.flush()
    if not isinstance(stdin, Open):
        proc.stdin.close()
    try:
        wid = find_window(title_of(args), proc)
        if wid:
            time.sleep(0.4)  # the toolkit takes its keyboard focus after mapping
            xdo("windowactivate", "--sync", wid)
            time.sleep(0.2)
            for step in steps:
                word, rest = step.split(" ", 1)
                if word == "sleep":
                    time.sleep(float(rest))
                elif word == "type":
                    xdo("type", "--delay", "40", rest)
                else:
                    xdo("key", rest)
                time.sleep(0.2)
        if not proc.stdin.closed:
            try:
                proc.stdin.close()
            except BrokenPipeError:
                pass
        try:
            proc.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            return "(still open after the user's steps)", None
        out = proc.stdout.read()
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    return out.decode("utf-8", "replace"), proc.returncode


HEADLESS_KEYS = {"Return": "Enter", "Escape": "Escape", "Tab": "Tab", "space": "Space", "Right": "Right",
                 "Down": "Down"}
TMUX_KEYS = {"Return": "Enter", "Escape": "Escape", "Tab": "Tab", "space": "Space", "Right": "Right",
             "Down": "Down"}


def key_name(name, table, alt):
    if name.startswith("alt+"):
        return alt % name[4:]
    return table[name]


def run_headless(args, steps, stdin=""):
    script = []
    for step in steps:
        word, rest = step.split(" ", 1)
        if word == "type":
            script.append('type "%s"' % rest)
        elif word == "key":
            script.append("key " + key_name(rest, HEADLESS_KEYS, "Alt+%s"))
        elif word == "sleep":
            script.append("wait %d" % int(float(rest) * 1000))
    env = dict(os.environ, LC_ALL="C.UTF-8")
    env.pop("DISPLAY", None)
    proc = subprocess.Popen([TOOL, "--headless", "--input", "\n".join(script), "zenity"] + args,
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=env)
    try:
        proc.stdin.write(stdin.encode())
        proc.stdin.flush()
        if isinstance(stdin, Open):
            # The played user closes the box while its input is still open; if not, it ends.
            try:
                proc.wait(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                pass
        out, _ = proc.communicate(timeout=TIMEOUT * 3)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    return out.decode("utf-8", "replace"), proc.returncode


def run_in_tmux(args, steps, tmp, stdin=""):
    sock, out, rc, feed = (os.path.join(tmp, n) for n in ("tmux.sock", "out", "rc", "stdin"))
    for f in (out, rc, feed):
        if os.path.exists(f):
            os.remove(f)
    if isinstance(stdin, Open):
        os.mkfifo(feed)  # written below, closed after the user's steps
    else:
        with open(feed, "w") as f:
            f.write(stdin)
    tool = " ".join(shlex.quote(a) for a in [TOOL, "--tty", "zenity"] + args)
    script = ("env -u DISPLAY LC_ALL=C.UTF-8 TERM=tmux-256color %s < %s > %s; echo $? > %s.tmp; mv %s.tmp %s; "
              "sleep 600" % (tool, feed, out, rc, rc, rc))
    tmux = ["tmux", "-S", sock]
    subprocess.run(["tmux", "-f", "/dev/null", "-S", sock, "new-session", "-d", "-x", "100", "-y", "30",
                    "sh", "-c", script], check=True)
    writer = None
    try:
        if isinstance(stdin, Open):
            writer = open(feed, "w")  # waits for the tool's shell to open it
            writer.write(stdin)
            writer.flush()
        title = title_of(args)
        deadline = time.monotonic() + TIMEOUT
        while title not in subprocess.run(tmux + ["capture-pane", "-p"], capture_output=True,
                                          text=True).stdout and not os.path.exists(rc):
            assert time.monotonic() < deadline, "the box never showed in the terminal"
            time.sleep(0.05)
        for step in steps:
            word, rest = step.split(" ", 1)
            if word == "sleep":
                time.sleep(float(rest))
            elif word == "type":
                subprocess.run(tmux + ["send-keys", "-l", rest], check=True)
            else:
                subprocess.run(tmux + ["send-keys", key_name(rest, TMUX_KEYS, "M-%s")], check=True)
            time.sleep(0.1)
        if writer:
            writer.close()
            writer = None
        deadline = time.monotonic() + TIMEOUT
        # The status is read once the file holds it: a busy machine has been seen to show
        # the file before its line.
        while not os.path.exists(rc) or not open(rc).read().strip():
            assert time.monotonic() < deadline, "the tool did not end in the terminal"
            time.sleep(0.05)
        with open(out) as f, open(rc) as g:
            return f.read(), int(g.read())
    finally:
        if writer:
            try:
                writer.close()
            except BrokenPipeError:
                pass
        subprocess.run(tmux + ["kill-server"], capture_output=True)


def check(failures, what, got, want):
    if got != want:
        failures.append("%s: got %r, zenity gives %r" % (what, got, want))


def main():
    for tool in ("zenity", "xdotool", "openbox", "tmux"):
        if not shutil.which(tool):
            skip(tool + " is not installed")
    sdl.ensure_display("VL_ZENITY_TEST_ON_XVFB")
    wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.8)
    failures = []
    try:
        with tempfile.TemporaryDirectory() as tmp:
            only = os.environ.get("VL_ZENITY_ONLY", "")  # runs the cases whose names hold it
            for n, (name, args, steps, status, *feed) in enumerate(CASES):
                if only not in name:
                    continue
                stdin = feed[0] if feed else ""
                args = with_title(args, "zcase%d" % n)
                want = run_on_x(["zenity"], args, steps_of(steps, "zenity"), stdin)
                if want[1] != status:
                    failures.append("%s: zenity itself exits %s, its manual says %d (harness?)" % (name, want[1], status))
                    continue
                ours = steps_of(steps, "vlmsg")
                check(failures, name + " (X11)", run_on_x([TOOL, "zenity"], args, ours, stdin), want)
                check(failures, name + " (headless)", run_headless(args, ours, stdin), want)
                if name in NOT_IN_TMUX:
                    print("note %s (tmux): not run: %s" % (name, NOT_IN_TMUX[name]))
                else:
                    check(failures, name + " (tmux)", run_in_tmux(args, ours, tmp, stdin), want)
                print("ok  %-28s %r" % (name, want))
            for args in REFUSED:
                env = dict(os.environ, LC_ALL="C.UTF-8")
                z = subprocess.run(["zenity"] + args, capture_output=True, text=True, env=env, timeout=TIMEOUT)
                v = subprocess.run([TOOL, "zenity"] + args, capture_output=True, text=True, env=env, timeout=TIMEOUT)
                check(failures, "refused %s" % args, (v.stdout, v.stderr, v.returncode),
                      (z.stdout, z.stderr, z.returncode))
                if z.returncode != 255:
                    failures.append("refused %s: zenity exits %d, not 255" % (args, z.returncode))
            for args in NOT_SHOWN:
                v = subprocess.run([TOOL, "zenity"] + args, capture_output=True, text=True, timeout=TIMEOUT)
                lines = v.stderr.splitlines()
                if v.returncode != 255 or len(lines) != 1 or v.stdout:
                    failures.append("%s: a dialog not shown must give one line and 255, got %d %r"
                                    % (args, v.returncode, v.stderr))
    finally:
        wm.terminate()
        wm.wait()
    for f in failures:
        print("FAIL " + f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
