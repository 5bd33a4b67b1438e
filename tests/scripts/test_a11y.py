#!/usr/bin/env python3
"""The box as a screen reader sees it: the desktop's accessibility tree (AT-SPI 2) read with
pyatspi while vlmsg shows a box on a private Xvfb with its own session bus and accessibility
bus, as a desktop runs them.

The test starts itself again inside `dbus-run-session` on a private X display, with Debian's
/usr/bin/python3 (the one pyatspi is installed for), launches the accessibility bus, and then
runs each case against a real vlmsg window: the tree's roles, names, states and texts; the
actions of buttons, check boxes and option buttons and what the tool prints afterwards; text
set through the bus; the events a screen reader hears; and, without any bus, that nothing of
the bridge is loaded.

Prints SKIP and passes when Xvfb, dbus-run-session, the accessibility bus or pyatspi is missing.
"""
import json
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.environ.get("VL_SOURCE_DIR", os.path.normpath(os.path.join(HERE, "..", "..")))
BIN = os.environ.get("VL_BINARY_DIR", os.path.join(SOURCE, "build"))
TOOL = os.path.join(BIN, "vlmsg")
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
SYSTEM_PYTHON = "/usr/bin/python3"
TIMEOUT = 10.0
YES, NO = 6, 7

ELEMENTS = ("Wahl <Obj Check Name='c' Value='0'> <Obj Option Name='o1' Value='1'> eins "
            "<Obj Option Name='o2' Value='0'> zwei\nName <Obj Text Name='t' Value='abc' Width='90' "
            "Height='0' Align='0'>")


def skip(why):
    print("SKIP: " + why)
    sys.exit(0)


def outside():
    """Starts the test again on a private display inside a session of its own."""
    for tool in ("Xvfb", "dbus-run-session", "xdotool"):
        if not shutil.which(tool):
            skip(tool + " is not installed (scripts/setup.sh installs it)")
    if not os.path.exists(LAUNCHER):
        skip("at-spi2-core is not installed (scripts/setup.sh installs it)")
    if subprocess.run([SYSTEM_PYTHON, "-c", "import pyatspi"], capture_output=True).returncode != 0:
        skip("python3-pyatspi is not installed for " + SYSTEM_PYTHON)
    env = dict(os.environ)
    for k in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE", "LANGUAGE", "LC_ALL",
              "LC_MESSAGES"):
        env.pop(k, None)
    env["LANG"] = "C.UTF-8"  # the words the box reads elements with; a case sets another
    cmd = [os.path.join(SOURCE, "scripts", "with-xvfb.sh"), "dbus-run-session", "--",
           SYSTEM_PYTHON, os.path.abspath(__file__), "--inside"]
    sys.exit(subprocess.run(cmd, env=env, timeout=300).returncode)


# ------------------------------------------------------------------ inside the session


def pump(seconds=0.0):
    """Lets pyatspi read the bus (its events and its cache) for a while."""
    from gi.repository import GLib
    ctx = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while ctx.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def wait_for(what, check, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while True:
        pump()
        try:
            got = check()
        except Exception:  # the object may be going or not there yet
            got = None
        if got:
            return got
        if time.monotonic() > deadline:
            raise AssertionError("a screen reader would wait in vain: " + what)
        time.sleep(0.02)


class Box:
    """One vlmsg process showing a box (or another window titled `title`), and its dialog in the
    accessibility tree."""

    def __init__(self, title, args, env=None, proc=None):
        self.title = title
        # The box's own German captions, which the cases name, whatever the session's language.
        self.proc = proc or subprocess.Popen([TOOL, "--title", title, "--no-sound", "--captions", "de"] + args,
                                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)

    def dialog(self):
        import pyatspi
        def find():
            assert self.proc.poll() is None, "vlmsg exited before its box was shown"
            for app in pyatspi.Registry.getDesktop(0):
                if app is None:
                    continue
                for w in app:
                    if w is not None and w.name == self.title:
                        return w
            return None
        return wait_for("the box titled %r in the tree" % self.title, find)

    def result(self):
        out, err = self.proc.communicate(timeout=TIMEOUT)
        assert self.proc.returncode == 0, "vlmsg failed (%d): %s" % (self.proc.returncode, err.decode()[-400:])
        return json.loads(out.decode())

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.communicate()


def states(acc):
    import pyatspi
    return {pyatspi.stateToString(s) for s in acc.getState().getStates()}


def children_by_role(dialog):
    out = {}
    for c in dialog:
        out.setdefault(c.getRoleName(), []).append(c)
    return out


def text_of(acc):
    return acc.queryText().getText(0, -1)


def do_action(acc, name="click"):
    a = acc.queryAction()
    names = [a.getName(i) for i in range(a.nActions)]
    assert name in names, "%s %r offers %s, not %r" % (acc.getRoleName(), acc.name, names, name)
    assert a.doAction(names.index(name)), "the %r action of %r was refused" % (name, acc.name)


def value_of(result, kind, name):
    for e in result[kind]:
        if e["name"] == name:
            return e["value"]
    raise AssertionError("the result has no %s %r: %s" % (kind, name, result[kind]))


def case_tree_and_no_button():
    box = Box("Baum", ["--buttons", "yesno", "--focus", "default", "--text", ELEMENTS])
    try:
        d = box.dialog()
        assert d.getRoleName() == "dialog", "the box is read as a %s, not a dialog" % d.getRoleName()
        assert "modal" in states(d) and "active" in states(d), "the box's states: %s" % states(d)
        kids = children_by_role(d)
        labels = kids.get("label", [])
        assert len(labels) == 1, "the box should hold one label (its message), not %d" % len(labels)
        assert text_of(labels[0]) == ("Wahl check box, not checked radio button, selected eins "
                                      "radio button, not selected zwei\nName text field, abc"), \
            "the message reads %r" % text_of(labels[0])
        buttons = {b.name: b for b in kids.get("push button", [])}
        assert sorted(buttons) == ["Ja", "Nein"], "the buttons read as %s" % sorted(buttons)
        assert "is default" in states(buttons["Ja"]), "'Ja' is the default button: %s" % states(buttons["Ja"])
        assert "focused" in states(buttons["Ja"]), "the focus is on 'Ja' when the box opens"
        assert "is default" not in states(buttons["Nein"]), "'Nein' is no default button"
        (check,) = kids.get("check box", [])
        assert check.name == "c" and "checked" not in states(check), "check box %r %s" % (check.name, states(check))
        radios = {r.name: r for r in kids.get("radio button", [])}
        assert sorted(radios) == ["eins", "zwei"], "the option buttons read as the words after them: %s" % sorted(radios)
        assert "checked" in states(radios["eins"]) and "checked" not in states(radios["zwei"]), "o1 starts chosen"
        import pyatspi
        group = [r for r in radios["zwei"].getRelationSet() if r.getRelationType() == pyatspi.RELATION_MEMBER_OF]
        assert group, "the option buttons are told as no group"
        members = {group[0].getTarget(i).name for i in range(group[0].getNTargets())}
        assert members == {"eins", "zwei"}, "the option group holds %s" % members
        (entry,) = kids.get("entry", [])
        assert entry.name == "Name" and text_of(entry) == "abc", "the text field reads %r %r" % (entry.name, text_of(entry))
        assert {"editable", "single line", "focusable"} <= states(entry), "the text field's states: %s" % states(entry)
        ext = d.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        assert ext.width > 100 and ext.height > 60, "the dialog's extents: %s" % ext

        do_action(buttons["Nein"])
        result = box.result()
        assert result["result"] == NO, "the 'Nein' action should close the box with 7, got %s" % result["result"]
        assert result["button"] == "Nein", "the box tells it was closed by %r" % result["button"]
    finally:
        box.close()


def case_check_and_option_actions():
    box = Box("Wahl", ["--buttons", "yesno", "--text", ELEMENTS])
    try:
        d = box.dialog()
        kids = children_by_role(d)
        (check,) = kids["check box"]
        radios = {r.name: r for r in kids["radio button"]}
        label = kids["label"][0]
        do_action(check)
        wait_for("the check box checked after its action", lambda: "checked" in states(check))
        wait_for("the message with the check box's new value",
                 lambda: text_of(label).startswith("Wahl check box, checked radio button, selected eins"))
        do_action(radios["zwei"])
        wait_for("o2 chosen after its action", lambda: "checked" in states(radios["zwei"]))
        assert "checked" not in states(radios["eins"]), "choosing o2 should clear o1 of the same group"
        buttons = {b.name: b for b in kids["push button"]}
        do_action(buttons["Ja"])
        result = box.result()
        assert result["result"] == YES, "the 'Ja' action should give 6, got %s" % result["result"]
        assert value_of(result, "check", "c") in (1, True), "the check box toggled by its action: %s" % result["check"]
        assert value_of(result, "option", "o2") is True and value_of(result, "option", "o1") is False, result["option"]
    finally:
        box.close()


def case_text_through_the_bus():
    box = Box("Feld", ["--buttons", "okcancel", "--text", ELEMENTS])
    try:
        d = box.dialog()
        entry = children_by_role(d)["entry"][0]
        assert entry.queryEditableText().setTextContents("Grüße"), "setting the field's text was refused"
        wait_for("the field's new text", lambda: text_of(entry) == "Grüße")
        t = entry.queryText()
        assert t.setSelection(0, 1, 4), "setting a selection was refused"
        wait_for("the selection 1 to 4", lambda: tuple(t.getSelection(0)) == (1, 4))
        assert t.setCaretOffset(2), "setting the caret was refused"
        wait_for("the caret at 2", lambda: t.caretOffset == 2)
        ok = [b for b in children_by_role(d)["push button"] if b.name == "OK"][0]
        do_action(ok)
        result = box.result()
        assert value_of(result, "text", "t") == "Grüße", "the text set through the bus: %s" % result["text"]
    finally:
        box.close()


def case_events():
    import pyatspi
    heard = []
    def listener(e):
        heard.append((e.type, e.source.name if e.source else None, e.detail1, e.any_data))
    kinds = ["object:state-changed:focused", "object:state-changed:checked", "object:text-changed"]
    for k in kinds:
        pyatspi.Registry.registerEventListener(listener, k)
    box = Box("Ereignisse", ["--buttons", "yesno", "--focus", "default", "--text",
                        "Noch <Timer Name='n' Start='100000' Interval='50' Event='-1'> <Obj Check Name='c' Value='0'> "
                        "<Obj Text Name='t' Value='' Width='90' Height='0' Align='0'>"])
    try:
        d = box.dialog()
        kids = children_by_role(d)
        label = kids["label"][0]
        attrs = dict(a.split(":", 1) for a in label.getAttributes())
        assert attrs.get("live") == "polite", "the counting message is no polite live text: %s" % attrs
        heard.clear()
        wid = subprocess.run(["xdotool", "search", "--name", "^Ereignisse$"], capture_output=True,
                             text=True).stdout.split()[0]
        subprocess.run(["xdotool", "key", "--window", wid, "Tab"])
        wait_for("focus moving to 'Nein' on Tab",
                 lambda: ("object:state-changed:focused", "Nein", 1, None) in [h[:3] + (None,) for h in heard])
        do_action(kids["check box"][0])
        wait_for("the check box's checked event",
                 lambda: any(h[0] == "object:state-changed:checked" and h[1] == "c" and h[2] == 1 for h in heard))
        heard.clear()
        pump(6.5)  # the counter steps 130 times in this while
        told = [h for h in heard if h[0].startswith("object:text-changed:insert") and h[1] and h[1].startswith("Noch")]
        assert 2 <= len(told) <= 3, "a counter stepping 20 times a second is told %d times in 6.5 s (%s)" % (
            len(told), [h[3] for h in told])
        entry = kids["entry"][0]
        subprocess.run(["xdotool", "key", "--window", wid, "Tab"])
        subprocess.run(["xdotool", "key", "--window", wid, "Tab"])
        heard.clear()
        wait_for("the text field focused", lambda: "focused" in states(entry), timeout=3)
        subprocess.run(["xdotool", "type", "--window", wid, "ab"])
        wait_for("text inserted in the field",
                 lambda: any(h[0] == "object:text-changed:insert" and h[1] == "t" for h in heard))
    finally:
        box.close()
        for k in kinds:
            pyatspi.Registry.deregisterEventListener(listener, k)


def loaded_libraries(pid):
    with open("/proc/%d/maps" % pid) as f:
        return {line.split()[-1] for line in f if "/" in line}


def bridge_libraries_of_a_box(title, env):
    """The bridge's libraries that a box shown with this environment has loaded."""
    box = Box(title, ["--text", "Kein Bus"], env=env)
    try:
        deadline = time.monotonic() + TIMEOUT
        while not subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                                 capture_output=True).stdout:
            assert time.monotonic() < deadline, "the box %r did not appear" % title
            time.sleep(0.05)
        time.sleep(0.2)  # the bridge would start right after the first frame
        libs = loaded_libraries(box.proc.pid)
        return [l for l in libs if any(w in os.path.basename(l) for w in ("atk", "a11y", "atspi", "glib"))]
    finally:
        box.close()


def case_nothing_loaded_without_a_bus():
    env = dict(os.environ)
    for k in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
        env.pop(k, None)
    loaded = bridge_libraries_of_a_box("Ohne", env)
    assert not loaded, "without any bus the box loaded %s" % loaded
    # A session bus that cannot start an accessibility bus (none is installed where it looks).
    env = dict(os.environ, XDG_DATA_DIRS="/nonexistent")
    env.pop("XDG_DATA_HOME", None)
    env.pop("AT_SPI_BUS_ADDRESS", None)
    loaded = bridge_libraries_of_a_box("Sitzung", env)
    assert not loaded, "with a session bus but no accessibility bus to start the box loaded %s" % loaded
    box = Box("Mit", ["--text", "Mit Bus"])
    try:
        box.dialog()
        libs = {os.path.basename(l) for l in loaded_libraries(box.proc.pid)}
        assert "libvorlane_a11y.so" in libs, "with a bus the bridge should be loaded: %s" % sorted(libs)
    finally:
        box.close()


def case_designer_and_tag_builder():
    import tempfile
    with tempfile.TemporaryDirectory() as tmp:
        stored = os.path.join(tmp, "form.json")
        with open(stored, "w") as f:
            json.dump({"vlMsgInput1": {"Text": "Hallo"}}, f)
        proc = subprocess.Popen([TOOL, "design", stored], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            page = Box("Eigenschaftenseiten - vlMsgInput1", [], proc=proc).dialog()
            kids = children_by_role(page)
            (editor,) = kids["text"]
            assert editor.name == "Text:" and text_of(editor) == "Hallo", \
                "the page's editor reads as %r %r" % (editor.name, text_of(editor))
            assert "multi line" in states(editor), "the editor is multi-line text: %s" % states(editor)
            buttons = {b.name: b for b in kids["push button"]}
            assert {"Timer einfügen", "OK", "Übernehmen", "Code in Zwischenablage kopieren"} <= set(buttons), \
                "the page's buttons read as %s" % sorted(buttons)
            do_action(buttons["Timer einfügen"])
            dialog = Box("Timer einfügen", [], proc=proc).dialog()
            entries = [e.name for e in children_by_role(dialog)["entry"] if "enabled" in states(e)]
            assert entries == ["Name:", "Start:", "Interval:", "Event:"], \
                "the tag builder's fields read as %s" % entries
            names = {b.name for b in children_by_role(dialog)["push button"]}
            assert names == {"Übernehmen", "Abbrechen"}, "the tag builder's buttons read as %s" % names
            # The bus answers an action before it is done; what counts is what it did. The page
            # behind the tag builder takes no input, so its "OK" must not close it.
            buttons["OK"].queryAction().doAction(0)
            pump(0.5)
            assert page.name == "Eigenschaftenseiten - vlMsgInput1" and "showing" in states(page), \
                "the page's 'OK' closed the page while the tag builder held it blocked"
            assert "showing" in states(dialog), "the tag builder went when the page's 'OK' was pressed"
        finally:
            proc.kill()
            proc.communicate()


# The events a screen reader speaks by, as (kind, role): a window activated, the focus moving to
# a control, a window becoming active, text typed or removed, the caret moving. A toolkit may
# tell one of them twice in one step (the focus again when its window became active); each is
# counted once a step here, in the order it first came.
HEARD = ("window:activate", "object:state-changed:focused", "object:state-changed:active",
         "object:text-changed", "object:text-caret-moved")
ROLE_CLASS = {"entry": "text field", "text": "text field", "password text": "text field"}


class Recorder:
    def __init__(self):
        import pyatspi
        self.events = []
        self.kinds = ["window", "object:state-changed", "object:text-changed", "object:text-caret-moved"]
        for k in self.kinds:
            pyatspi.Registry.registerEventListener(self.heard, k)

    def heard(self, e):
        if not e.type.startswith(HEARD) or (e.type.startswith("object:state-changed") and e.detail1 != 1):
            return
        try:
            role = e.source.getRoleName()
        except Exception:
            role = "?"
        kind = e.type.split(":")[0] + ":" + e.type.split(":")[1] if e.type.startswith("window") else e.type
        kind = ":".join(kind.split(":")[:3]) if kind.startswith("object:state") else ":".join(kind.split(":")[:2])
        self.events.append((kind, ROLE_CLASS.get(role, role)))

    def take(self):
        out = []
        for ev in self.events:
            if ev not in out:
                out.append(ev)
        self.events = []
        return out

    def settle(self, what):
        """Waits for the events of a step: at least one, then a quiet moment."""
        wait_for(what, lambda: self.events)
        n = -1
        while n != len(self.events):
            n = len(self.events)
            pump(0.7)

    def close(self):
        import pyatspi
        for k in self.kinds:
            pyatspi.Registry.deregisterEventListener(self.heard, k)


def heard_steps(cmd, title, keys):
    """What a screen reader hears from one program's dialog: on opening and after each key."""
    rec = Recorder()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    steps = []
    try:
        box = Box(title, [], proc=proc)
        box.dialog()
        rec.settle("%s announcing its dialog" % cmd[0])
        raw = list(rec.events)
        steps.append(rec.take())
        for key in keys:
            subprocess.run(["xdotool", "key", key])
            rec.settle("%s answering the key %s" % (cmd[0], key))
            steps.append(rec.take())
        return steps, raw
    finally:
        rec.close()
        proc.kill()
        proc.communicate()


def with_window_manager():
    if not shutil.which("openbox"):
        return None
    wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pump(0.7)
    return wm


def case_heard_as_zenitys_dialog():
    """The same dialog from zenity and from the box: the same events in the same order on
    opening, typing, Backspace, Left, Home and Tab."""
    if not shutil.which("zenity"):
        print("SKIP case_heard_as_zenitys_dialog: zenity is not installed")
        return
    wm = with_window_manager()
    try:
        keys = ["a", "b", "Left", "BackSpace", "End", "Home", "Tab"]
        # zenity's bridge asks the registry for its listeners without waiting for the answer,
        # so on a busy machine its opening may go out before it knows anyone listens: the
        # reference is taken again then (the box's own opening is never retried).
        for attempt in range(3):
            try:
                theirs, _ = heard_steps(["zenity", "--entry", "--title", "Eingabe", "--text", "Name"],
                                        "Eingabe", keys)
                break
            except AssertionError:
                if attempt == 2:
                    raise
        ours, raw = heard_steps([TOOL, "zenity", "--entry", "--title", "Eingabe", "--text", "Name"], "Eingabe", keys)
        for step, (a, b) in zip(["opening"] + keys, zip(theirs, ours)):
            assert a == b, "on %s zenity's dialog tells %s, the box %s" % (step, a, b)
        kinds = [k for k, _ in raw]
        assert kinds.index("window:activate") < kinds.index("object:state-changed:focused"), \
            "the box tells its focus before its activation: %s" % kinds
    finally:
        if wm:
            wm.kill()
            wm.wait()


def case_opening_order_and_icon():
    """Created, shown, activated, then the focused button; the icon as an image named by kind."""
    import pyatspi
    heard = []
    def listener(e):
        try:
            role = e.source.getRoleName()
        except Exception:  # gone already, or not yet in the cache
            role = None
        heard.append((e.type, role, e.detail1))
        if e.type == "window:create" and str(e.any_data) != "Eröffnung":
            heard.clear()  # a window of an earlier case (window events carry the title)
    kinds = ["window", "object:state-changed:showing", "object:state-changed:focused"]
    for k in kinds:
        pyatspi.Registry.registerEventListener(listener, k)
    box = Box("Eröffnung", ["--buttons", "yesno", "--icon", "question", "--text", "Alle Dateien löschen?"],
              env=dict(os.environ, LANG="de_DE.UTF-8", LANGUAGE=""))
    try:
        d = box.dialog()
        wait_for("the focus of 'Ja' told", lambda: ("object:state-changed:focused", "push button", 1) in heard)
        creates = [i for i, h in enumerate(heard) if h[0] == "window:create"]
        assert creates, "the box never told its window created: %s" % heard
        order = [h for h in heard[creates[-1]:] if h[2] == 1 or h[0].startswith("window")]
        names = [h[0] for h in order]
        want = ["window:create", "object:state-changed:showing", "window:activate", "object:state-changed:focused"]
        assert [n for n in names if n in want][:4] == want, "the box opens with %s" % order
        (icon,) = children_by_role(d)["icon"]
        assert icon.name == "Frage", "the question icon is named %r under a German locale" % icon.name
        assert d.getIndexInParent() >= 0 and d[0].getRoleName() == "icon", "the icon comes first"
    finally:
        box.close()
        for k in kinds:
            pyatspi.Registry.deregisterEventListener(listener, k)


def on_weston():
    """SDL's Wayland driver on a weston that runs in a window of the X display (its keys come
    from X): the environment of a box there, and what ends the compositor; None without weston."""
    if not shutil.which("weston"):
        print("SKIP case_keys_heard_first_and_claimed on Wayland: weston is not installed")
        return None
    import tempfile
    sys.path.insert(0, HERE)
    import test_vlmsg_wayland as wayland
    runtime = tempfile.mkdtemp(prefix="vl-a11y-wayland-")
    os.chmod(runtime, 0o700)
    weston, wid = wayland.start_weston(runtime)
    # The keys go to weston's window on the X display, whatever had the X focus before.
    subprocess.run(["xdotool", "windowfocus", str(wid)])
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=wayland.SOCKET, SDL_VIDEODRIVER="wayland",
               VL_BACKEND="sdl", SDL_AUDIODRIVER="dummy")
    env.pop("DISPLAY", None)
    def stop():
        wayland.stop_weston(weston)
        shutil.rmtree(runtime, ignore_errors=True)
    return env, stop


# The window systems' back ends the keys come through: X's own (XCB), SDL's X11 driver and
# SDL's Wayland driver; each gives the environment of a box and what ends its window system.
KEY_BACKENDS = (("xcb", lambda: (dict(os.environ), None)),
                ("sdl", lambda: (dict(os.environ, VL_BACKEND="sdl", SDL_AUDIODRIVER="dummy"), None)),
                ("wayland", on_weston))


def case_keys_heard_first_and_claimed():
    """A screen reader hears each key before the box; a key it claims does nothing in the box:
    a claimed Tab moves no focus, a claimed letter types nothing."""
    import pyatspi
    heard = []
    def keys(e):
        heard.append((e.type, e.event_string, e.hw_code))
        return e.event_string in ("Tab", "y")
    masks = list(range(0, 256))
    kinds = (pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT)
    pyatspi.Registry.registerKeystrokeListener(keys, mask=masks, kind=kinds, synchronous=True, preemptive=True)
    codes = {}
    try:
        for backend, start in KEY_BACKENDS:
            heard.clear()
            started = start()
            if not started:
                continue
            env, stop = started
            box = Box("Tasten " + backend, ["--buttons", "okcancel", "--text",
                                            "Name <Obj Text Name='t' Value='' Width='90' Height='0' Align='0'>"],
                      env=env)
            try:
                d = box.dialog()
                entry = children_by_role(d)["entry"][0]
                wait_for(backend + ": the text field focused", lambda: "focused" in states(entry))
                subprocess.run(["xdotool", "key", "x"])
                wait_for(backend + ": x typed into the field", lambda: text_of(entry) == "x")
                for key in ("y", "Tab"):
                    subprocess.run(["xdotool", "key", key])
                    wait_for(backend + ": the %s heard by the screen reader" % key,
                             lambda: any(h[1] == key for h in heard))
                pump(0.5)
                assert "focused" in states(entry), backend + ": a Tab the screen reader claimed moved the focus"
                assert text_of(entry) == "x", backend + ": a claimed y typed: %r" % text_of(entry)
                x = [h for h in heard if h[1] == "x"]
                assert x, backend + ": the typed key never reached the screen reader: %s" % heard
                tab = [h for h in heard if h[1] == "Tab"]
                assert {h[0] for h in x} == {pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT}, \
                    backend + ": press and release of x: %s" % x
                # The X server's own code of the key, as the X back end passes it on.
                codes.setdefault("Tab", tab[0][2])
                assert tab[0][2] == codes["Tab"], \
                    backend + ": Tab heard with the key code %d, not %d" % (tab[0][2], codes["Tab"])
            finally:
                box.close()
                if stop:
                    stop()
    finally:
        pyatspi.Registry.deregisterKeystrokeListener(keys, mask=masks, kind=kinds)


def case_list_rows_as_items():
    """A list's rows are its children, list items named by their cells, as the desktop's list
    views tell theirs: the row the keys act on selected (and told as the active row as it
    moves), a multi list's rows checkable and checked; a drop-down list's rows the same; the
    selection set through the bus is the list's value."""
    import pyatspi
    heard = []
    def listener(e):
        try:
            heard.append((e.type, e.source.getRoleName(), e.source.name, e.any_data.name if e.any_data else None))
        except Exception:
            pass
    kinds = ["object:active-descendant-changed", "object:state-changed:selected", "object:state-changed:checked",
             "object:selection-changed"]
    for k in kinds:
        pyatspi.Registry.registerEventListener(listener, k)
    box = Box("Listen", ["--buttons", "okcancel", "--text",
                         "Farbe <Obj List Name='l' Value='0' Items='Rot|Grün|Blau'>\n"
                         "Dateien <Obj List Name='m' Multi='1' Columns='Datei|Größe' Items='a;1|c;2|d;3'>\n"
                         "Stufe <Obj Combo Name='c' Value='1' Items='A|B|C'>"])
    try:
        d = box.dialog()
        kids = children_by_role(d)
        single, multi = kids["list"]
        (combo,) = kids["combo box"]
        def rows(acc):
            return [c for c in acc if c is not None and c.getRoleName() == "list item"]
        table = [(single, ["Rot", "Grün", "Blau"], 0, False), (multi, ["a, 1", "c, 2", "d, 3"], None, True),
                 (combo, ["A", "B", "C"], 1, False)]
        for acc, names, chosen, checkable in table:
            got = rows(acc)
            assert [r.name for r in got] == names, "the %s's rows read %s" % (acc.getRoleName(), [r.name for r in got])
            assert [i for i, r in enumerate(got) if "selected" in states(r)] == ([] if chosen is None else [chosen]), \
                "the %s's selected rows: %s" % (acc.getRoleName(), [sorted(states(r)) for r in got])
            assert all("selectable" in states(r) for r in got)
            assert all(("checkable" in states(r)) == checkable for r in got), [sorted(states(r)) for r in got]
            sel = acc.querySelection()
            assert sel.nSelectedChildren == (0 if chosen is None else 1)
            if chosen is not None:
                assert sel.getSelectedChild(0).name == names[chosen]
        message = text_of(kids["label"][0])
        assert message == "Farbe list, Rot\nDateien list, empty\nStufe combo box, B", \
            "the message reads %r" % message
        # Rows in view stand one below the other inside the list.
        ys = [r.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y for r in rows(single)]
        top = single.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        assert top.y < ys[0] < ys[1] < ys[2] < top.y + top.height, "rows at %s in a list at %s" % (ys, top)

        single.queryComponent().grabFocus()
        wait_for("the list focused", lambda: "focused" in states(single))
        subprocess.run(["xdotool", "key", "Down"])
        wait_for("Grün told as the list's active row",
                 lambda: ("object:active-descendant-changed", "list", single.name, "Grün") in heard)
        r = rows(single)
        wait_for("Grün selected, Rot not", lambda: "selected" in states(r[1]) and "selected" not in states(r[0]))
        assert "focused" in states(r[1]), "the row the keys act on in a focused list: %s" % sorted(states(r[1]))
        assert ("object:state-changed:selected", "list item", "Rot", None) in heard, heard

        multi.queryComponent().grabFocus()
        wait_for("the multi list focused", lambda: "focused" in states(multi))
        subprocess.run(["xdotool", "key", "Down"])
        subprocess.run(["xdotool", "key", "space"])
        wait_for("the first row of the multi list checked", lambda: "checked" in states(rows(multi)[0]))

        assert single.querySelection().selectChild(single.childCount - 1), "the bus could not choose Blau"
        wait_for("Blau selected through the bus", lambda: "selected" in states(rows(single)[2]))
        buttons = {b.name: b for b in kids["push button"]}
        do_action(buttons["OK"])
        result = box.result()
        assert value_of(result, "list", "l") == 2, result["list"]
        assert value_of(result, "list", "m") == [0], result["list"]
        assert value_of(result, "combo", "c") == 1, result["combo"]
    finally:
        box.close()
        for k in kinds:
            pyatspi.Registry.deregisterEventListener(listener, k)


def case_countdown_told_at_its_last_steps():
    """A countdown's last ten steps are each told, however close together they come: as text
    inserted into the live message, and as the program's notification shown anew with the
    message's text (the form a screen reader speaks outside web documents)."""
    import pyatspi
    inserted, shown = [], []
    def listener(e):
        try:
            role = e.source.getRoleName()
        except Exception:
            return
        if e.type.startswith("object:text-changed:insert") and role == "label":
            inserted.append(str(e.any_data))
        if e.type.startswith("object:state-changed:showing") and role == "notification" and e.detail1 == 1:
            shown.append((e.source.name, e.source.parent.getRoleName()))
    kinds = ["object:text-changed:insert", "object:state-changed:showing"]
    for k in kinds:
        pyatspi.Registry.registerEventListener(listener, k)
    box = Box("Countdown", ["--text", "Noch <Timer Name='n' Start='14' Interval='400' Event='-1'> s"])
    try:
        box.dialog()
        wait_for("the countdown at 1", lambda: "1" in inserted and ("Noch 1 s", "application") in shown,
                 timeout=TIMEOUT + 6)
        for n in range(9, 0, -1):
            assert str(n) in inserted, "the countdown's %d was not told: %s" % (n, inserted)
            assert ("Noch %d s" % n, "application") in shown, "the countdown's %d was not shown: %s" % (n, shown)
        assert not {"13", "12"} <= set(inserted), "steps before the last ten are told each: %s" % inserted
        assert not {"Noch 13 s", "Noch 12 s"} <= {name for name, _ in shown}, \
            "steps before the last ten are shown each: %s" % shown
    finally:
        box.close()
        for k in kinds:
            pyatspi.Registry.deregisterEventListener(listener, k)


def case_inside_a_gtk_program():
    """In a GTK program, whose toolkit owns the process's bridge, the box joins the program's
    application on the bus and is announced as the program's own dialogs are."""
    program = os.path.join(BIN, "examples", "gtk_counter")
    if not os.path.exists(program):
        print("SKIP case_inside_a_gtk_program: examples/gtk_counter was not built")
        return
    import pyatspi
    heard = []
    def listener(e):
        try:
            heard.append((e.type, e.source.getRoleName(), e.source.name, e.detail1))
        except Exception:
            pass
    kinds = ["window:activate", "object:state-changed:focused"]
    for k in kinds:
        pyatspi.Registry.registerEventListener(listener, k)
    wm = with_window_manager()
    proc = subprocess.Popen([program], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        assert proc.stdout.readline().startswith("window "), "gtk_counter did not report its window"
        def app():
            for a in pyatspi.Registry.getDesktop(0):
                if a is not None and a.name == "gtk_counter":
                    return a
            return None
        wait_for("gtk_counter in the tree", app)
        subprocess.run(["xdotool", "search", "--name", "^Zähler", "windowactivate", "--sync"],
                       capture_output=True, timeout=TIMEOUT)
        subprocess.run(["xdotool", "key", "m"])
        dialog = wait_for("the box among gtk_counter's windows",
                          lambda: [w for w in app() if w is not None and w.name == "Frage (GTK)"])[0]
        assert dialog.getRoleName() == "dialog", "the box joins as a %s" % dialog.getRoleName()
        roles = sorted(c.getRoleName() for c in dialog)
        assert roles == ["icon", "label", "push button", "push button"], "the box holds %s" % roles
        # The program's box speaks the user's language: its first button is "Yes" or "Ja".
        first = [c.name for c in dialog if c.getRoleName() == "push button"][0]
        wait_for("the box activated and its %r focused" % first,
                 lambda: ("object:state-changed:focused", "push button", first, 1) in heard)
        told = [h[:3] for h in heard if h[0] == "window:activate" or h[1] == "push button"]
        assert ("window:activate", "dialog", "Frage (GTK)") in told and \
            told.index(("window:activate", "dialog", "Frage (GTK)")) < \
            told.index(("object:state-changed:focused", "push button", first)), \
            "inside the GTK program the box is told %s" % told
        subprocess.run(["xdotool", "key", "Escape"])
        wait_for("the box closed by Escape",
                 lambda: not [w for w in app() if w is not None and w.name == "Frage (GTK)"])
        subprocess.run(["xdotool", "search", "--name", "^Zähler", "windowactivate", "--sync"],
                       capture_output=True, timeout=TIMEOUT)
        subprocess.run(["xdotool", "key", "q"])  # the program quits
        out, _ = proc.communicate(timeout=TIMEOUT)
        assert "modal result=7" in out, "Escape did not answer the box with 'Nein': %s" % out
    finally:
        proc.kill()
        proc.communicate()
        if wm:
            wm.kill()
            wm.wait()
        for k in kinds:
            pyatspi.Registry.deregisterEventListener(listener, k)


def case_deactivated_and_back():
    """When another program's window takes the keyboard the box is told deactivated; when the
    keyboard comes back it is activated again and its focused control told anew."""
    import pyatspi
    heard = []
    def listener(e):
        try:
            heard.append((e.type, e.source.getRoleName(), e.source.name, e.detail1))
        except Exception:
            pass
    kinds = ["window:activate", "window:deactivate", "object:state-changed:focused"]
    for k in kinds:
        pyatspi.Registry.registerEventListener(listener, k)
    wm = with_window_manager()
    first = Box("Erste", ["--buttons", "yesno", "--text", "Eins"])
    second = None
    try:
        first.dialog()
        wait_for("the first box activated", lambda: ("window:activate", "dialog", "Erste", 0) in heard)
        second = Box("Zweite", ["--text", "Zwei"])
        second.dialog()
        wait_for("the first box deactivated", lambda: ("window:deactivate", "dialog", "Erste", 0) in heard)
        heard.clear()
        second.close()
        subprocess.run(["xdotool", "search", "--name", "^Erste$", "windowactivate", "--sync"],
                       capture_output=True, timeout=TIMEOUT)
        wait_for("the first box activated again", lambda: ("window:activate", "dialog", "Erste", 0) in heard)
        wait_for("its 'Ja' focused again", lambda: ("object:state-changed:focused", "push button", "Ja", 1) in heard)
        told = [h[:3] for h in heard]
        assert told.index(("window:activate", "dialog", "Erste")) < \
            told.index(("object:state-changed:focused", "push button", "Ja")), told
    finally:
        first.close()
        if second:
            second.close()
        if wm:
            wm.kill()
            wm.wait()
        for k in kinds:
            pyatspi.Registry.deregisterEventListener(listener, k)


def case_values_and_secrets():
    """A progress bar and a slider tell their number and range as a value; a password is never
    told, neither in its field nor in the message."""
    box = Box("Werte", ["--text", "PIN <Obj Password Name='pin' Value='geheim'> Stand "
                        "<Obj Progress Name='p' Value='40'> Tempo <Obj Slider Name='s' Value='7' Min='0' Max='10'>"])
    try:
        d = box.dialog()
        kids = children_by_role(d)
        (bar,) = kids["progress bar"]
        (slider,) = kids["slider"]
        for acc, want in ((bar, (40, 0, 100)), (slider, (7, 0, 10))):
            v = acc.queryValue()
            got = (v.currentValue, v.minimumValue, v.maximumValue)
            assert got == want, "the %s %r tells the value %s, not %s" % (acc.getRoleName(), acc.name, got, want)
        (pin,) = kids["password text"]
        told = [text_of(pin), text_of(kids["label"][0]), pin.name] + [c.name for c in d]
        assert not any("geheim" in t for t in told), "the password is told: %s" % told
        assert text_of(pin) == "\u25cf" * 6, "the password field reads %r" % text_of(pin)
    finally:
        box.close()


# The box's reading of ELEMENTS and the question icon's name in a few languages, as these
# languages' screen readers and toolkits say the roles and states (written here by hand).
SPOKEN_IN = [
    ({"LANG": "fr_FR.UTF-8"}, "Question", "Wahl case à cocher, non cochée bouton radio, sélectionné eins "
     "bouton radio, non sélectionné zwei\nName zone de saisie, abc"),
    ({"LANG": "ja_JP.UTF-8"}, "質問", "Wahl チェックボックス, 未チェック ラジオボタン, 選択済み eins "
     "ラジオボタン, 未選択 zwei\nName エントリ, abc"),
    ({"LANG": "he_IL.UTF-8"}, "שאלה", "Wahl תיבת סימון, לא מסומן לחצן בחירה, נבחר eins "
     "לחצן בחירה, לא נבחר zwei\nName שדה טקסט, abc"),
    # LANGUAGE first, with its fallback down the list (no Esperanto catalogue).
    ({"LANG": "en_US.UTF-8", "LANGUAGE": "eo:ru"}, "Вопрос", "Wahl кнопка-флажок, не отмечено "
     "радио-кнопка, выбрано eins радио-кнопка, не выбрано zwei\nName запись, abc"),
    ({"LANG": "de_DE.UTF-8"}, "Frage", "Wahl Ankreuzfeld, nicht markiert Auswahlknopf, ausgewählt eins "
     "Auswahlknopf, nicht ausgewählt zwei\nName Textfeld, abc"),
]


def case_words_in_the_users_language():
    """The roles and states inside the message and the icon's name in the user's language."""
    for env, icon_name, reading in SPOKEN_IN:
        title = "Sprache " + env["LANG"] + env.get("LANGUAGE", "")
        box = Box(title, ["--buttons", "yesno", "--icon", "question", "--text", ELEMENTS],
                  env=dict(os.environ, **env))
        try:
            kids = children_by_role(box.dialog())
            (label,) = kids["label"]
            assert text_of(label) == reading, "under %s the message reads %r" % (env, text_of(label))
            (icon,) = kids["icon"]
            assert icon.name == icon_name, "under %s the question icon is named %r" % (env, icon.name)
        finally:
            box.close()
    lists = ("Farbe <Obj List Name='l' Value='0' Items='Rot|Grün|Blau'>\n"
             "Dateien <Obj List Name='m' Multi='1' Items='a|b'>\nStufe <Obj Combo Name='c' Value='1' Items='A|B'>")
    for env, reading in [({"LANG": "fr_FR.UTF-8"}, "Farbe liste, Rot\nDateien liste, vide\nStufe liste déroulante, B"),
                         ({"LANG": "ja_JP.UTF-8"}, "Farbe リスト, Rot\nDateien リスト, 空\nStufe コンボボックス, B")]:
        box = Box("Listen " + env["LANG"], ["--text", lists], env=dict(os.environ, **env))
        try:
            (label,) = children_by_role(box.dialog())["label"]
            assert text_of(label) == reading, "under %s the lists read %r" % (env, text_of(label))
        finally:
            box.close()


def dialog_of(proc):
    """The window of the program `proc` in the tree, found by its process."""
    import pyatspi
    def find():
        assert proc.poll() is None, "the program exited before its dialog was shown"
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == proc.pid and app.childCount:
                return app[0]
        return None
    return wait_for("the dialog of process %d" % proc.pid, find)


def words_shown(proc):
    """A dialog as its user reads it: its title, its buttons, its labels' texts."""
    try:
        d = dialog_of(proc)
        wait_for("its buttons and words", lambda: any(True for _ in walk(d, "push button")) and
                 any(text_of(l) for l in walk(d, "label")))
        buttons = sorted(b.name for b in walk(d, "push button"))
        labels = [text_of(l) for l in walk(d, "label") if text_of(l)]
        return d.name, buttons, labels
    finally:
        proc.kill()
        proc.communicate()


def walk(acc, role):
    for c in acc:
        if c is None:
            continue
        if c.getRoleName() == role:
            yield c
        yield from walk(c, role)


def case_zenity_words_in_the_users_language():
    """zenity's own titles, texts and labels, left to their defaults, as zenity shows them in
    the user's language."""
    if not shutil.which("zenity"):
        print("SKIP case_zenity_words_in_the_users_language: zenity is not installed")
        return
    for lang in ["fr_FR.UTF-8", "ja_JP.UTF-8", "ar_EG.UTF-8", "pl_PL.UTF-8"]:
        env = dict(os.environ, LANG=lang)
        for args in (["--question"], ["--warning"], ["--entry"], ["--password", "--username"]):
            theirs = words_shown(subprocess.Popen(["zenity"] + args, env=env, stdout=subprocess.DEVNULL,
                                                  stderr=subprocess.DEVNULL))
            ours = words_shown(subprocess.Popen([TOOL, "zenity"] + args, env=env, stdout=subprocess.DEVNULL,
                                                stderr=subprocess.DEVNULL))
            # (zenity's password dialog tells no title.)
            assert not theirs[0] or ours[0] == theirs[0], \
                "%s %s: the title %r, zenity's %r" % (lang, args, ours[0], theirs[0])
            assert ours[1] == theirs[1], "%s %s: the buttons %s, zenity's %s" % (lang, args, ours[1], theirs[1])
            # The box's message holds the words of zenity's labels, its fields among them.
            assert theirs[2] and all(t in ours[2][0] for t in theirs[2]), \
                "%s %s: the message %r, zenity's labels %s" % (lang, args, ours[2], theirs[2])


CASES = [case_tree_and_no_button, case_check_and_option_actions, case_text_through_the_bus, case_events,
         case_designer_and_tag_builder, case_nothing_loaded_without_a_bus, case_opening_order_and_icon,
         case_keys_heard_first_and_claimed, case_heard_as_zenitys_dialog, case_values_and_secrets,
         case_countdown_told_at_its_last_steps, case_inside_a_gtk_program,
         case_deactivated_and_back, case_words_in_the_users_language,
         case_zenity_words_in_the_users_language, case_list_rows_as_items]


def inside():
    launcher = subprocess.Popen([LAUNCHER, "--launch-immediately"], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
    try:
        bus = wait_for_bus()
        if not bus:
            skip("the accessibility bus did not start")
        import pyatspi  # noqa: F401  (after the bus is there: it connects at import)
        failed = 0
        only = os.environ.get("VL_A11Y_CASE")  # one case by name, when looking into it
        for case in CASES:
            if only and case.__name__ != only:
                continue
            try:
                case()
                print("ok   " + case.__name__)
            except AssertionError as e:
                failed += 1
                print("FAIL " + case.__name__ + ": " + str(e))
        sys.exit(1 if failed else 0)
    finally:
        launcher.terminate()
        launcher.wait()


def wait_for_bus():
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        p = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                            "org.a11y.Bus.GetAddress"], capture_output=True, text=True)
        if p.returncode == 0 and "unix:" in p.stdout:
            return True
        time.sleep(0.05)
    return False


if __name__ == "__main__":
    if "--inside" in sys.argv:
        inside()
    else:
        outside()
