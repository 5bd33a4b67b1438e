"""The Python module vorlane, driving boxes on the library's headless screen.

Run by ctest with VORLANE_LIBRARY pointing at the built library and python/ on PYTHONPATH;
by hand: VORLANE_LIBRARY=build/libvorlane.so PYTHONPATH=python pytest-3 python/tests
"""
import os
import re
import shutil
import subprocess
import sys

import pytest

import vorlane

SOURCE = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))


@pytest.fixture(scope="session", autouse=True)
def headless():
    vorlane.use_backend("headless")


def project_version():
    """The version the source declares, from the macros of include/vorlane/version.h."""
    with open(os.path.join(SOURCE, "include", "vorlane", "version.h"), encoding="utf-8") as f:
        parts = dict(re.findall(r"^#define VORLANE_VERSION_(MAJOR|MINOR|PATCH) (\d+)$", f.read(), re.M))
    return f"{parts['MAJOR']}.{parts['MINOR']}.{parts['PATCH']}"


def keys(*names):
    for name in names:
        vorlane.headless_key(name)


@pytest.mark.parametrize("buttons, options, key, result, button", [
    ("ok", {}, "Enter", vorlane.OK, "OK"),
    ("okcancel", {}, "Escape", vorlane.OK, "OK"),  # without an escape button Esc presses the first
    ("okcancel", {"escape": "second"}, "Escape", vorlane.CANCEL, "Abbrechen"),
    ("yesnocancel", {"default": "third"}, "Enter", vorlane.CANCEL, "Abbrechen"),
    ("yesno", {"default": "second"}, "Enter", vorlane.NO, "Nein"),
    ("yesno", {"default": "third"}, "Enter", vorlane.YES, "Ja"),
    ("cancelretryignore", {}, "Enter", vorlane.CANCEL, "Abbrechen"),
    ("cancelretryignore", {"default": "second"}, "Enter", vorlane.RETRY, "Wiederholen"),
    ("retrycancel", {"escape": "second"}, "Escape", vorlane.CANCEL, "Abbrechen"),
    (3, {"default": "second"}, "Enter", vorlane.NO, "Nein"),  # the set's number works too
])
def test_the_key_presses_the_button_of_the_set(buttons, options, key, result, button):
    keys(key)
    r = vorlane.show("Weiter?", title="Frage", buttons=buttons, sound=False, **options)
    assert (r.result, r.button, r.timed_out) == (result, button, False)


@pytest.mark.parametrize("check, option, text", [("1", "0", "Hallo Welt"), ("0", "1", "")])
def test_values_by_element_name(check, option, text):
    markup = (f"Name: <Obj Text Name='name' Value='{text}' Width='120' Height='0' Align='0'>\r\n"
              f"<Obj Check Name='immer' Value='{check}'> immer "
              f"<Obj Option Name='a' Value='{option}'> a <Obj Option Name='b' Value='0'> b")
    keys("Enter")
    r = vorlane.show(markup, buttons="okcancel", sound=False)
    assert r.values == {"name": text, "immer": check == "1", "a": option == "1", "b": False}


def test_values_keep_the_first_of_a_name_and_names_as_the_box_reads_them():
    # Blanks inside the quotes belong to a check box's name; lower-case tags are tags.
    markup = ("<obj check name='nie mehr' value='1'> <Obj Check Name='x' Value='1'>"
              "<Obj Check Name='x' Value='0'> <Timer Name='t' Start='1' Interval='0' Event='1'>")
    keys("Enter")
    r = vorlane.show(markup, sound=False)
    assert r.values == {"nie mehr": True, "x": True}


def test_timer_event_sees_every_step_and_closes_the_box_with_its_answer():
    seen = []

    def countdown(name, value):
        seen.append((name, value))
        if value <= 0:
            return "cancel"
        return None

    vorlane.headless_wait(10_000)
    r = vorlane.show("Abbruch in <Timer Name='t' Start='3' Interval='1000' Event='-1'> s",
                     buttons="okcancel", sound=False, timer_event=countdown)
    assert seen == [("t", 2.0), ("t", 1.0), ("t", 0.0)]
    assert r.events == [vorlane.Event("t", 2.0), vorlane.Event("t", 1.0), vorlane.Event("t", 0.0)]
    assert (r.result, r.button, r.timed_out) == (vorlane.CANCEL, None, False)


def test_an_exception_in_timer_event_closes_the_box_and_is_raised_by_show():
    def broken(name, value):
        raise KeyError(name)

    vorlane.headless_wait(5000)
    with pytest.raises(KeyError, match="t"):
        vorlane.show("<Timer Name='t' Start='0' Interval='500' Event='1'>", sound=False,
                     timer_event=broken)
    keys("Enter")  # the next box opens and closes as usual
    assert vorlane.show("wieder da", sound=False).result == vorlane.OK


@pytest.mark.parametrize("answer, error", [("later", ValueError), (2.5, TypeError)])
def test_a_bad_answer_of_timer_event_is_an_error(answer, error):
    vorlane.headless_wait(5000)
    with pytest.raises(error):
        vorlane.show("<Timer Name='t' Start='0' Interval='500' Event='1'>", sound=False,
                     timer_event=lambda name, value: answer)


def test_a_second_box_from_timer_event_is_refused():
    def nested(name, value):
        vorlane.show("innen")

    vorlane.headless_wait(5000)
    with pytest.raises(RuntimeError, match="already open"):
        vorlane.show("<Timer Name='t' Start='0' Interval='500' Event='1'>", sound=False,
                     timer_event=nested)


@pytest.mark.parametrize("buttons, default, button, result", [
    ("okcancel", "first", "OK", vorlane.OK),
    ("okcancel", "second", "Abbrechen", vorlane.CANCEL),
    ("yesnocancel", "third", "Abbrechen", vorlane.CANCEL),
    ("yesno", "second", "Nein", vorlane.NO),
])
def test_timeout_closes_with_the_default_button(buttons, default, button, result):
    vorlane.headless_wait(2500)
    r = vorlane.show("Gleich vorbei", buttons=buttons, default=default, timeout=2, sound=False)
    assert (r.result, r.button, r.timed_out) == (result, button, True)
    assert r.events == []  # the timeout's own clock is not one of the caller's counters


# A counter stepping every 650 ms tells how far the virtual clock ran: three steps when the box
# closed between 1950 and 2600 ms.
CLOCK = "<Timer Name='z' Start='0' Interval='650' Event='1'>"


@pytest.mark.parametrize("queued", [[], ["wait 1900"], ["Tab", "wait 500"]])
def test_nobody_answering_lets_the_time_run_out(queued):
    # Once the queued input has run out, the clock runs on to the timeout, and not beyond it.
    for step in queued:
        if step.startswith("wait "):
            vorlane.headless_wait(int(step.split()[1]))
        else:
            vorlane.headless_key(step)
    r = vorlane.show("Noch nicht " + CLOCK, buttons="okcancel", default="second", timeout=2,
                     sound=False, timer_event=lambda name, value: None)
    assert (r.result, r.button, r.timed_out) == (vorlane.CANCEL, "Abbrechen", True)
    assert [e.value for e in r.events] == [1.0, 2.0, 3.0]


def test_a_box_without_timeout_is_left_unanswered_when_the_input_runs_out():
    vorlane.headless_wait(1300)
    r = vorlane.show("Wartet " + CLOCK, buttons="okcancel", sound=False,
                     timer_event=lambda name, value: None)
    assert (r.result, r.button, r.timed_out) == (0, None, False)
    assert [e.value for e in r.events] == [1.0, 2.0]


def test_a_timed_out_box_leaves_the_next_box_unanswered():
    vorlane.show("Erste", timeout=1, sound=False)
    r = vorlane.show("Zweite " + CLOCK, sound=False, timer_event=lambda name, value: None)
    assert (r.result, r.timed_out, r.events) == (0, False, [])


def test_timeout_of_a_fraction_of_a_second_and_the_callers_counters_beside_it():
    vorlane.headless_wait(700)
    r = vorlane.show("<Timer Name='z' Start='0' Interval='200' Event='1'>", timeout=0.5,
                     sound=False, timer_event=lambda name, value: None)
    assert r.timed_out and r.result == vorlane.OK
    assert r.events == [vorlane.Event("z", 1.0), vorlane.Event("z", 2.0)]


def test_an_unanswered_box_does_not_report_the_previous_result():
    keys("Enter")
    assert vorlane.show("erste", sound=False).result == vorlane.OK
    r = vorlane.show("zweite", buttons="yesno", sound=False)  # nothing queued: no button pressed
    assert (r.result, r.button) == (0, None)


def test_a_control_keeps_its_text_and_reads_values_afterwards():
    with vorlane.MsgInput(text="<Obj Check Name='c' Value='1'> c", title="Titel", sound=False) as box:
        keys("Enter")
        r = box.show()
        assert r.values == {"c": True}
        assert box.check_value("c") and not box.check_value("C") and box.text_value("c") == ""
    with pytest.raises(ValueError, match="closed"):
        box.show("nach dem Schließen")


def test_close_box_from_timer_event_of_a_control():
    box = vorlane.MsgInput(sound=False)
    box.timer_event = lambda name, value: box.close_box(vorlane.RETRY) if value == 2 else None
    vorlane.headless_wait(5000)
    r = box.show("<Timer Name='n' Start='0' Interval='100' Event='1'>")
    assert (r.result, r.button, r.events[-1]) == (vorlane.RETRY, None, vorlane.Event("n", 2.0))
    box.close()


def test_versions_are_the_projects():
    assert vorlane.library_version() == project_version()
    assert vorlane.__version__ == project_version()


@pytest.mark.parametrize("kwargs, error", [
    ({"buttons": "maybe"}, ValueError),
    ({"buttons": 6}, ValueError),
    ({"buttons": True}, TypeError),
    ({"default": "fourth"}, ValueError),
    ({"escape": 300}, ValueError),
    ({"timeout": -1}, ValueError),
    ({"timeout": 0}, ValueError),
    ({"timeout": float("nan")}, ValueError),
    ({"timeout": "5"}, TypeError),
    ({"icon": "/no/such/picture.png"}, FileNotFoundError),
    ({"icon": 32}, TypeError),
    ({"sound_file": "/no/such/sound.wav"}, FileNotFoundError),
    ({"title": b"bytes"}, TypeError),
    ({"scheme": "pink"}, ValueError),
    ({"fore_color": "red"}, ValueError),
    ({"back_color": 2**32}, ValueError),
    ({"font": ("Tahoma",)}, TypeError),
    ({"font": ("Tahoma", 0)}, ValueError),
])
def test_bad_arguments_raise_before_a_box_is_shown(kwargs, error):
    keys("Enter")  # would close a box, if one were shown
    with pytest.raises(error):
        vorlane.show("Text", sound=False, **kwargs)
    # The queued key is still there: no box took it.
    assert vorlane.show("danach", buttons="yesno", sound=False).button == "Ja"


def test_every_back_end_the_library_names_can_be_chosen():
    names = vorlane.backend_names()
    assert names[0] == "auto" and {"headless", "xcb", "sdl", "tty"} <= set(names), names
    try:
        for name in names:
            vorlane.use_backend(name)  # the host exists already: the choice changes nothing
    finally:
        vorlane.use_backend("headless")


@pytest.mark.parametrize("call, error", [
    (lambda: vorlane.show(None), TypeError),
    (lambda: vorlane.show(42), TypeError),
    (lambda: vorlane.show("a\0b"), ValueError),
    (lambda: vorlane.use_backend("x11"), ValueError),
    (lambda: vorlane.headless_key("F1"), ValueError),
    (lambda: vorlane.headless_wait(-1), ValueError),
    (lambda: vorlane.headless_wait(1.5), TypeError),
    (lambda: vorlane.MsgInput().close_box("later"), ValueError),
])
def test_bad_calls_raise(call, error):
    with pytest.raises(error):
        call()


def test_a_missing_library_is_reported(monkeypatch, tmp_path):
    monkeypatch.setattr(vorlane, "_lib", None)
    monkeypatch.setenv("VORLANE_LIBRARY", str(tmp_path / "libvorlane.so"))
    monkeypatch.setattr(vorlane, "_library_candidates", lambda: [str(tmp_path / "libvorlane.so")])
    with pytest.raises(vorlane.LibraryNotFoundError, match="VORLANE_LIBRARY") as raised:
        vorlane.library_version()
    assert "apt install libvorlane2" in str(raised.value), "the error does not say what to install"


@pytest.mark.parametrize("place", ["clone build folder", "bundled in the package"])
def test_the_module_finds_the_library_without_being_told(tmp_path, place):
    # A clone (its CMakeLists.txt, python/vorlane/, build/libvorlane.so.2) and a wheel's layout
    # (vorlane/_lib/libvorlane.so.2): the module loads the library from there with no
    # VORLANE_LIBRARY and nothing on the loader's path.
    built = os.path.realpath(os.environ["VORLANE_LIBRARY"])
    package = os.path.dirname(vorlane.__file__)
    if place == "clone build folder":
        (tmp_path / "CMakeLists.txt").write_text("project(x)\n")
        modules = tmp_path / "python"
        lib = tmp_path / "build" / "libvorlane.so.2"
    else:
        modules = tmp_path / "site"
        lib = modules / "vorlane" / "_lib" / "libvorlane.so.2"
    shutil.copytree(package, modules / "vorlane", ignore=shutil.ignore_patterns("_install.py", "__pycache__"))
    lib.parent.mkdir(parents=True, exist_ok=True)
    os.symlink(built, lib)
    env = {k: v for k, v in os.environ.items() if k not in ("VORLANE_LIBRARY", "LD_LIBRARY_PATH")}
    env["PYTHONPATH"] = str(modules)
    out = subprocess.run([sys.executable, "-c", "import vorlane; print(vorlane._library()._name)"],
                         env=env, cwd=str(tmp_path), capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    assert out.stdout.strip() == str(lib), f"the module loaded {out.stdout.strip()} instead"


# --- The box arguments as the C header declares them ---

def header_show_args():
    """The members of vl_show_args in order, read from the installed C header."""
    with open(os.path.join(SOURCE, "include", "vorlane", "vorlane_c.h"), encoding="utf-8") as f:
        body = re.search(r"typedef struct vl_show_args \{(.*?)\} vl_show_args;", f.read(), re.S).group(1)
    body = re.sub(r"/\*.*?\*/", "", body, flags=re.S)
    return [re.search(r"(\w+)(\[\d+\])?\s*$", decl.strip()).group(1)
            for decl in body.split(";") if decl.strip()]


def example_show_args(name):
    import importlib.util
    found = importlib.util.spec_from_file_location(name, os.path.join(SOURCE, "examples", "python", name + ".py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module.ShowArgs


@pytest.mark.parametrize("structure", [vorlane._ShowArgs, "countdown", "modeless"])
def test_the_box_arguments_have_every_member_of_the_header_in_order(structure):
    import ctypes
    if isinstance(structure, str):
        structure = example_show_args(structure)
    assert [f[0] for f in structure._fields_] == header_show_args()
    assert ctypes.sizeof(structure) == ctypes.sizeof(vorlane._ShowArgs)


# --- Timeouts on the button, captions, plain text ---

@pytest.mark.parametrize("buttons, options, button", [
    ("okcancel", {"captions": "en"}, "OK"),
    ("yesnocancel", {"captions": "en", "default": "third"}, "Cancel"),
    ("yesno", {"captions": ["&Gern", None], "default": "first"}, "Gern"),
    ("retrycancel", {"captions": [None, "Lieber nicht"], "default": "second"}, "Lieber nicht"),
])
def test_timeout_with_captions_names_the_pressed_button_by_its_caption(buttons, options, button):
    vorlane.headless_wait(1000)
    r = vorlane.show("Gleich", buttons=buttons, timeout=1, sound=False, **options)
    assert (r.button, r.timed_out) == (button, True)


def test_timeout_keeps_the_values_as_they_stand():
    # Space on the focused check box clears it before the time runs out.
    vorlane.headless_key("Tab")
    vorlane.headless_key("Space")
    vorlane.headless_wait(3000)
    r = vorlane.show("<Obj Check Name='a' Value='1'> a <Obj Check Name='b' Value='1'> b",
                     buttons="okcancel", default="second", timeout=3, sound=False)
    assert (r.result, r.timed_out) == (vorlane.CANCEL, True)
    assert list(r.values.values()).count(False) == 1  # one of the two was cleared by the user


def test_a_key_before_the_timeout_is_no_timeout():
    vorlane.headless_wait(900)
    vorlane.headless_key("Enter")
    r = vorlane.show("Frage", buttons="yesno", default="second", timeout=1, sound=False)
    assert (r.result, r.button, r.timed_out) == (vorlane.NO, "Nein", False)


@pytest.mark.parametrize("captions, key, result, button", [
    ("en", "Enter", vorlane.YES, "Yes"),
    ("de", "Enter", vorlane.YES, "Ja"),
    (["&Immer", "N&ie"], "Enter", vorlane.YES, "Immer"),
    (("Immer", "Nie"), "Escape", vorlane.NO, "Nie"),
    ([None, "Fish && Chips"], "Escape", vorlane.NO, "Fish & Chips"),
])
def test_captions_name_the_buttons_and_keep_the_results(captions, key, result, button):
    keys(key)
    r = vorlane.show("Wie oft?", buttons="yesno", escape="second", captions=captions, sound=False)
    assert (r.result, r.button) == (result, button)


# The captions written by hand as the languages' desktops name the buttons.
@pytest.mark.parametrize("language, captions, key, result, button", [
    ("fr_FR.UTF-8", None, "Escape", vorlane.NO, "Non"),
    ("ja_JP.UTF-8", None, "Enter", vorlane.YES, "はい(Y)"),
    ("he_IL.UTF-8", None, "Escape", vorlane.NO, "לא"),
    ("fr_FR.UTF-8", [None, "&Jamais"], "Escape", vorlane.NO, "Jamais"),  # own captions win
    ("fr_FR.UTF-8", "de", "Enter", vorlane.YES, "Ja"),
    ("", None, "Escape", vorlane.NO, "Nein"),  # the library's own words
    ("auto", None, "Escape", vorlane.NO, "No"),  # LC_ALL=it_IT.UTF-8 below
])
def test_language_names_the_buttons_as_they_are_shown(monkeypatch, language, captions, key, result,
                                                      button):
    monkeypatch.setenv("LC_ALL", "it_IT.UTF-8")
    monkeypatch.delenv("LANGUAGE", raising=False)
    keys(key)
    r = vorlane.show("Weiter?", buttons="yesno", escape="second", captions=captions,
                     language=language, sound=False)
    assert (r.result, r.button) == (result, button)


def test_a_controls_box_takes_the_language_too(monkeypatch):
    monkeypatch.setenv("LC_ALL", "it_IT.UTF-8")
    monkeypatch.delenv("LANGUAGE", raising=False)
    keys("Tab", "Enter")
    box = vorlane.MsgInput(sound=False)
    with box:
        assert box.show("Weiter?", buttons="okcancel", language="auto").button == "Annulla"


def test_a_bad_language_raises_before_a_box_is_shown():
    with pytest.raises(TypeError):
        vorlane.show("Text", buttons="yesno", language=1, sound=False)


@pytest.mark.parametrize("captions, error", [
    (["a", "b", "c"], ValueError),  # yesno shows two buttons
    ("fr", TypeError),
    ([1, 2], TypeError),
    (["a\0b"], ValueError),
    ("A|B", TypeError),
])
def test_bad_captions_raise_before_a_box_is_shown(captions, error):
    keys("Enter")
    with pytest.raises(error):
        vorlane.show("Text", buttons="yesno", captions=captions, sound=False)
    assert vorlane.show("danach", buttons="yesno", sound=False).button == "Ja"


def test_plain_text_reads_no_tags():
    keys("Enter")
    r = vorlane.show("Die Datei <Obj Check Name='c' Value='1'> <objects.txt> fehlt.", plain=True,
                     sound=False)
    assert r.values == {}
    with vorlane.MsgInput(sound=False) as box:
        keys("Enter")
        box.show("<Obj Check Name='c' Value='1'>", plain=True)
        assert not box.check_value("c")
        keys("Enter")
        box.show("<Obj Check Name='c' Value='1'>")
        assert box.check_value("c")  # without plain the same text makes a check box


# --- The idle handler ---

def test_the_idle_handler_runs_while_a_box_waits_and_can_be_removed():
    import gc
    calls = []
    vorlane.set_idle_handler(lambda: calls.append(1))  # the module keeps the only reference
    gc.collect()
    try:
        for _ in range(5):
            vorlane.headless_wait(10)
        keys("Enter")
        assert vorlane.show("warten", sound=False).result == vorlane.OK
        assert len(calls) >= 5
        vorlane.set_idle_handler(None)
        before = len(calls)
        keys("Enter")
        vorlane.show("ohne", sound=False)
        assert len(calls) == before
    finally:
        vorlane.set_idle_handler(None)


def test_an_exception_in_the_idle_handler_closes_the_box_and_is_raised_by_show():
    def broken():
        raise ZeroDivisionError("im Leerlauf")

    vorlane.set_idle_handler(broken)
    try:
        vorlane.headless_wait(10)
        keys("Enter")
        with pytest.raises(ZeroDivisionError, match="im Leerlauf"):
            vorlane.show("Box", buttons="okcancel", sound=False)
    finally:
        vorlane.set_idle_handler(None)
    # The Enter key was left unused (the box closed first) and the next box works.
    assert vorlane.show("wieder", buttons="yesno", sound=False).button == "Ja"


def test_a_bad_idle_handler_is_refused():
    with pytest.raises(TypeError):
        vorlane.set_idle_handler(42)


# --- Boxes that do not wait ---

def readable(fd):
    import select
    return bool(select.select([fd], [], [], 0)[0])


def test_a_box_that_does_not_wait_runs_from_dispatch_and_reports_its_result():
    finished = []
    fd = vorlane.event_fd()
    assert vorlane.event_fd() == fd
    box = vorlane.MsgInput(sound=False)
    assert box.show("<Obj Check Name='c' Value='1'> c", buttons="yesno", default="second",
                    modal=False, on_finished=finished.append) is None
    assert box.is_open
    vorlane.dispatch()
    assert not readable(fd)
    vorlane.headless_post_key("Enter")
    assert readable(fd)
    assert finished == []  # nothing runs before the dispatch
    vorlane.dispatch()
    assert finished == [vorlane.Result(result=vorlane.NO, button="Nein", values={"c": True})]
    assert not box.is_open
    box.close()


def test_a_box_that_does_not_wait_times_out_and_counts_its_events():
    import gc
    finished = []
    vorlane.show("<Timer Name='z' Start='0' Interval='500' Event='1'>", buttons="okcancel",
                 timeout=1.5, captions="en", modal=False, on_finished=finished.append,
                 timer_event=lambda name, value: None, sound=False)
    gc.collect()  # the control of a box that does not wait lives until it has finished
    vorlane.headless_post_wait(1499)
    vorlane.dispatch()
    assert finished == []
    vorlane.headless_post_wait(1)
    vorlane.dispatch()
    assert [(r.result, r.button, r.timed_out) for r in finished] == [(vorlane.OK, "OK", True)]
    assert finished[0].events == [vorlane.Event("z", 1.0), vorlane.Event("z", 2.0), vorlane.Event("z", 3.0)]


def test_an_exception_in_on_finished_is_raised_by_dispatch():
    def broken(result):
        raise LookupError(result.button)

    vorlane.show("x", modal=False, on_finished=broken, sound=False)
    vorlane.headless_post_key("Enter")
    with pytest.raises(LookupError, match="OK"):
        vorlane.dispatch()
    vorlane.dispatch()  # raised once


def test_a_timer_event_can_close_a_box_that_does_not_wait():
    finished = []
    box = vorlane.MsgInput(sound=False)
    box.timer_event = lambda name, value: "retry" if value >= 2 else None
    box.show("<Timer Name='n' Start='0' Interval='100' Event='1'>", modal=False,
             on_finished=finished.append)
    vorlane.headless_post_wait(1000)
    vorlane.dispatch()
    assert [(r.result, r.button) for r in finished] == [(vorlane.RETRY, None)]
    box.close()


@pytest.mark.parametrize("kwargs, error", [
    ({"on_finished": print}, ValueError),  # only for boxes that do not wait
    ({"modal": False, "on_finished": 3}, TypeError),
])
def test_bad_non_modal_arguments_raise(kwargs, error):
    with pytest.raises(error):
        vorlane.show("x", sound=False, **kwargs)


# --- Library failures as exceptions ---

def test_a_library_failure_raises_vorlane_error_with_the_box_result():
    keys("Enter")
    with pytest.raises(vorlane.VorlaneError) as caught:
        vorlane.show("<Timer Name='t' Start='1' Interval='100' Event='x'>", sound=False)
    e = caught.value
    assert (e.number, e.object, e.procedure) == (13, "frmBox", "SplitTimer")
    assert e.description == "Typen unverträglich"
    assert "SplitTimer" in e.report
    assert e.result.result == vorlane.OK  # the box went on and was answered
    last = vorlane.last_error()
    assert (last.number, last.procedure) == (13, "SplitTimer")


def test_a_text_too_long_raises_error_5_and_shows_no_box():
    keys("Enter")  # would answer a box, were one shown
    with pytest.raises(vorlane.VorlaneError) as caught:
        vorlane.show("y" * 100001, sound=False)
    e = caught.value
    assert (e.number, e.object, e.procedure) == (5, "vlMsgInput", "Show")
    assert e.description == "Der Meldungstext ist zu lang: 100001 Zeichen (höchstens 100000)"
    assert e.result.result == 0
    assert vorlane.show("y" * 100000, sound=False).result == vorlane.OK  # the key was still queued


def test_a_call_from_another_thread_raises_error_5_there():
    import threading
    seen = []

    def other():
        try:
            vorlane.set_idle_handler(None)
        except vorlane.VorlaneError as e:
            seen.append((e.number, e.description))

    t = threading.Thread(target=other)
    t.start()
    t.join()
    assert seen == [(5, "Unzulässiger Prozeduraufruf oder ungültiges Argument")]
    keys("Enter")  # this thread goes on as before
    assert vorlane.show("hier", sound=False).result == vorlane.OK


def test_a_second_box_of_a_control_replaces_the_one_still_open():
    first, second = [], []
    box = vorlane.MsgInput(sound=False)
    box.show("eins", modal=False, on_finished=first.append)
    box.show("zwei", buttons="yesno", modal=False, on_finished=second.append)
    assert [r.button for r in first] == [None]  # it finished when the second came
    assert second == []
    vorlane.headless_post_key("Enter")
    vorlane.dispatch()
    assert [r.button for r in first] == [None]
    assert [(r.result, r.button) for r in second] == [(vorlane.YES, "Ja")]
    box.close()


def test_a_control_made_on_another_thread_raises_error_5():
    import threading
    seen = []

    def other():
        try:
            vorlane.MsgInput()
        except vorlane.VorlaneError as e:
            seen.append(e.number)

    t = threading.Thread(target=other)
    t.start()
    t.join()
    assert seen == [5]


def test_a_control_made_on_another_thread_with_silent_errors_raises_error_5():
    import threading
    seen = []

    def other():
        try:
            vorlane.MsgInput()
        except Exception as e:  # noqa: BLE001 - the kind of exception is what is tested
            seen.append((type(e).__name__, getattr(e, "number", None)))

    vorlane.set_silent_errors(True)
    try:
        t = threading.Thread(target=other)
        t.start()
        t.join()
    finally:
        vorlane.set_silent_errors(False)
    assert seen == [("VorlaneError", 5)]


@pytest.mark.parametrize("query", ["check_value", "option_value", "text_value"])
@pytest.mark.parametrize("name", [None, 123, b"c"])
def test_every_value_query_refuses_a_name_that_is_no_str(query, name):
    box = vorlane.MsgInput(sound=False)
    with pytest.raises(TypeError):
        getattr(box, query)(name)
    box.close()


def test_on_finished_may_close_its_own_control():
    finished = []
    box = vorlane.MsgInput(sound=False)

    def done(result):
        finished.append(result.result)
        box.close()

    box.show("x", modal=False, on_finished=done)
    vorlane.headless_post_key("Enter")
    vorlane.dispatch()
    vorlane.dispatch()  # the control is released here, after its callback has returned
    assert finished == [vorlane.OK]
    with pytest.raises(ValueError, match="closed"):
        box.show("danach")


def test_check_markup_lists_each_mistake_with_its_place():
    found = vorlane.check_markup("Stufe\r\n<Obj Dial Name='s'> <Obj Check Name='a' Value='2'>")
    assert found == [
        vorlane.MarkupDiagnostic(2, 1, "<Obj Dial Name='s'>", "unknown tag '<Obj Dial'"),
        vorlane.MarkupDiagnostic(2, 21, "<Obj Check Name='a' Value='2'>",
                                 "check box 'a': Value '2' is not 0 or 1; the box starts it off"),
    ]
    assert vorlane.check_markup("<Obj Check Name='a' Value='1'> ja") == []
    with pytest.raises(TypeError):
        vorlane.check_markup(None)


def _show_without_anybody(code):
    """Runs `code` in a fresh interpreter with no display, no terminal and no chosen back end."""
    import subprocess
    import sys
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "VL_BACKEND")}
    return subprocess.run([sys.executable, "-c", "import vorlane\n" + code], env=env, capture_output=True,
                          text=True, timeout=60, start_new_session=True, stdin=subprocess.DEVNULL)


def test_a_box_nobody_can_answer_raises_instead_of_returning_no_answer():
    p = _show_without_anybody(
        "try:\n    vorlane.show('Weiter?', buttons='yesno')\n"
        "except vorlane.VorlaneError as e:\n    print('raised', e.description)\n"
        "else:\n    print('returned')\n")
    assert p.stdout.startswith("raised no display and no terminal"), p.stdout + p.stderr
    p = _show_without_anybody("vorlane.use_backend('headless')\nprint(vorlane.show('Weiter?').result)\n")
    assert p.stdout.strip() == "0", p.stdout + p.stderr


def test_a_password_and_a_progress_bar_are_read_and_set_by_name():
    box = None

    def step(name, value):
        assert box.set_value("p", value * 10)
        assert not box.set_value("p", "viel"), "a progress bar took a word"
        if value >= 3:
            assert box.set_value("pin", "1234")
            return "ok"
        return None

    with vorlane.MsgInput(sound=False, timer_event=step) as box:
        vorlane.headless_wait(10_000)
        r = box.show("PIN <Obj Password Name='pin'> <Obj Progress Name='p'> "
                     "<Timer Name='t' Start='0' Interval='1000' Event='1'>")
        assert r.values == {"pin": "1234", "p": 30.0}
        assert box.value("pin") == "1234"
        assert box.number_value("p") == 30.0
        assert not box.set_value("p", 5), "set_value worked with no box open"


def test_lists_and_sliders_are_read_and_set_by_name():
    box = None

    def step(name, value):
        assert box.set_value("m", "0,2")
        assert box.set_value("l", "1")
        assert not box.set_value("l", "7"), "a list took a row it does not have"
        assert box.set_value("s", "40")
        return "ok"

    with vorlane.MsgInput(sound=False, timer_event=step) as box:
        vorlane.headless_wait(10_000)
        r = box.show("<Obj List Name='l' Items='Rot|Grün|Blau'> "
                     "<Obj List Name='m' Multi='1' Columns='Name|Größe' Items='a;1|b\\;c;2|d;3'> "
                     "<Obj Slider Name='s'> <Timer Name='t' Start='0' Interval='1000' Event='1'>")
        assert r.values == {"l": [1], "m": [0, 2], "s": 40.0}
        assert box.text_values("l") == ["Grün"]
        assert box.text_values("m") == ["a;1", "d;3"]
        assert box.index_values("m") == [0, 2]
        assert box.text_values("s") == []


def test_a_drop_down_list_gives_its_text():
    with vorlane.MsgInput(sound=False, timer_event=lambda name, value: "ok") as box:
        vorlane.headless_wait(10_000)
        r = box.show("<Obj Combo Name='c' Value='2' Items='A|B|C'> "
                     "<Timer Name='t' Start='0' Interval='1000' Event='1'>")
        assert r.values == {"c": "C"}
        assert box.number_value("c") == 2.0
