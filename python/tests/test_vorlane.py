"""The Python module vorlane, driving boxes on the library's headless screen.

Run by ctest with VORLANE_LIBRARY pointing at the built library and python/ on PYTHONPATH;
by hand: VORLANE_LIBRARY=build/libvorlane.so PYTHONPATH=python pytest-3 python/tests
"""
import os
import re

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


def test_timeout_has_not_come_before_its_time():
    vorlane.headless_wait(1900)  # then the queue is empty and the box is left unanswered
    r = vorlane.show("Noch nicht", buttons="okcancel", timeout=2, sound=False)
    assert (r.result, r.button, r.timed_out) == (0, None, False)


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
    with pytest.raises(vorlane.LibraryNotFoundError, match="VORLANE_LIBRARY"):
        vorlane.library_version()
