"""Message boxes of the Vorlane library, from Python.

A box shows a title, an icon, a text and one to three buttons; its text may embed check boxes,
option buttons, one-line text fields and counters (the markup of ``vlmsg(1)`` and
``vorlane(3)``)::

    import vorlane

    answer = vorlane.show("Datei speichern?\\r\\n<Obj Check Name='immer' Value='0'> immer",
                          title="Speichern", buttons="yesnocancel", icon="question")
    if answer.result == vorlane.YES and answer.values["immer"]:
        ...

``show`` waits until the box is closed and returns a :class:`Result`. A counter in the text calls
the ``timer_event`` callable at every step; the callable may return a result (``vorlane.CANCEL``
or ``"cancel"``) to close the box with it::

    def countdown(name, value):
        if name == "t" and value <= 0:
            return "cancel"

    vorlane.show("Abbruch in <Timer Name='t' Start='5' Interval='1000' Event='-1'> s",
                 buttons="okcancel", timer_event=countdown)

The module is pure Python over the library's C interface (ctypes). It finds the library
through the environment variable ``VORLANE_LIBRARY`` (a path), else beside itself in the tree it
was installed into, else on the loader's path. Bad arguments raise exceptions before any box
is shown; failures inside the library go to the library's own error handler, as in C.
"""
from __future__ import annotations

import ctypes
import ctypes.util
import math
import os
from dataclasses import dataclass, field
from typing import Callable, Dict, List, NamedTuple, Optional, Tuple, Union

__all__ = [
    "OK", "CANCEL", "ABORT", "RETRY", "IGNORE", "YES", "NO",
    "BUTTONS", "ICONS", "SCHEMES", "RESULTS",
    "Event", "Result", "MsgInput", "TimerEvent", "LibraryNotFoundError",
    "show", "use_backend", "set_silent_errors", "library_version",
    "headless_wait", "headless_key",
]

# Results of a box (what Show returns).
OK, CANCEL, ABORT, RETRY, IGNORE, YES, NO = 1, 2, 3, 4, 5, 6, 7

#: The button sets by the names vlmsg uses, with their numbers in the C interface.
BUTTONS: Dict[str, int] = {"ok": 0, "okcancel": 1, "cancelretryignore": 2, "yesnocancel": 3,
                           "yesno": 4, "retrycancel": 5}
#: The built-in icons by name.
ICONS: Dict[str, int] = {"none": 0, "critical": 16, "question": 32, "exclamation": 48,
                         "information": 64}
#: The colour schemes of buttons and text fields.
SCHEMES: Dict[str, int] = {"blue": 0, "silver": 1, "olive": 2}
#: Results by name, for ``close_box`` and the return value of a ``timer_event`` callable.
RESULTS: Dict[str, int] = {"ok": OK, "cancel": CANCEL, "abort": ABORT, "retry": RETRY,
                           "ignore": IGNORE, "yes": YES, "no": NO}

# The buttons of each set, in their order on the box: (caption, result).
_SET_BUTTONS: Dict[int, Tuple[Tuple[str, int], ...]] = {
    0: (("OK", OK),),
    1: (("OK", OK), ("Abbrechen", CANCEL)),
    2: (("Abbrechen", CANCEL), ("Wiederholen", RETRY), ("Ignorieren", IGNORE)),
    3: (("Ja", YES), ("Nein", NO), ("Abbrechen", CANCEL)),
    4: (("Ja", YES), ("Nein", NO)),
    5: (("Wiederholen", RETRY), ("Abbrechen", CANCEL)),
}
# Which button Enter or Esc presses: the C interface's 0, 256, 512.
_WHICH = {"first": 0, "second": 256, "third": 512}
_BACKENDS = ("auto", "xcb", "sdl", "headless")
_HEADLESS_KEYS = ("Enter", "Escape", "Space", "Tab")

# The counter that measures a timeout; its events are the module's own, not the caller's.
_TIMEOUT_COUNTER = "vorlaneTimeout"
# The longest interval a counter accepts, in milliseconds.
_MAX_INTERVAL_MS = 65535


class Event(NamedTuple):
    """One step of a counter while the box was open: its name and its new value."""
    name: str
    value: float


#: What ``timer_event`` is: called with a counter's name and new value at each step while the
#: box is open. It may return None (the box stays open) or a result, as a number or a name of
#: :data:`RESULTS`, to close the box with that result.
TimerEvent = Callable[[str, float], Union[None, int, str]]


@dataclass
class Result:
    """How a box ended.

    ``result`` is the number ``Show`` returned: one of OK, CANCEL, RETRY, IGNORE, YES, NO, the
    result a ``timer_event`` callable or ``close_box`` gave, or 0 when the user closed the box from
    its title bar. ``button`` is the caption of the button that closed it ("OK", "Abbrechen",
    "Ja", ...), also when a timeout pressed the default button; None when the box was closed
    otherwise. ``values`` holds each element of the text by name: check boxes and option
    buttons as bool, text fields as str (an element whose name an earlier one already used is
    left out, as the library reads values by their first name). ``events`` lists the counter
    steps in order.
    """
    result: int
    button: Optional[str]
    values: Dict[str, Union[bool, str]] = field(default_factory=dict)
    events: List[Event] = field(default_factory=list)
    timed_out: bool = False


class LibraryNotFoundError(OSError):
    """The shared library libvorlane could not be loaded."""


class _ShowArgs(ctypes.Structure):
    _fields_ = [("text", ctypes.c_char_p), ("title", ctypes.c_char_p), ("buttons", ctypes.c_int32),
                ("button_def", ctypes.c_int32), ("button_esc", ctypes.c_int32),
                ("icons", ctypes.c_int32), ("icon_file", ctypes.c_char_p),
                ("sound", ctypes.c_char_p), ("parent", ctypes.c_uint64)]


_TIMER_FN = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_double)
_lib: Optional[ctypes.CDLL] = None
_box_open = False


def _library_candidates() -> List[str]:
    found = []
    if os.environ.get("VORLANE_LIBRARY"):
        found.append(os.environ["VORLANE_LIBRARY"])
    try:
        from . import _install  # written by cmake --install
        found.append(os.path.normpath(os.path.join(os.path.dirname(__file__), _install.LIBRARY)))
    except ImportError:
        pass
    system = ctypes.util.find_library("vorlane")
    if system:
        found.append(system)
    return found


def _declare(lib: ctypes.CDLL) -> None:
    p, s, i, i16, u32, d = (ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int, ctypes.c_int16,
                            ctypes.c_uint32, ctypes.c_double)
    signatures = {
        "vl_msg_input_new": ([], p),
        "vl_msg_input_free": ([p], None),
        "vl_msg_input_set_text": ([p, s], None),
        "vl_msg_input_set_title": ([p, s], None),
        "vl_msg_input_set_play_sound": ([p, i], None),
        "vl_msg_input_set_allow_close": ([p, i], None),
        "vl_msg_input_set_color_style": ([p, i16], None),
        "vl_msg_input_set_back_color": ([p, u32], None),
        "vl_msg_input_set_fore_color": ([p, u32], None),
        "vl_msg_input_set_font": ([p, s, d], None),
        "vl_msg_input_show": ([p, ctypes.POINTER(_ShowArgs)], ctypes.c_int32),
        "vl_msg_input_close_box": ([p, ctypes.c_int32], None),
        "vl_msg_input_on_timer_event": ([p, _TIMER_FN, p], None),
        "vl_msg_input_get_check_value": ([p, s], i),
        "vl_msg_input_get_option_value": ([p, s], i),
        "vl_msg_input_get_text_value": ([p, s, ctypes.c_char_p, ctypes.c_size_t], ctypes.c_size_t),
        "vl_choose_backend": ([s], None),
        "vl_set_silent_error": ([i], None),
        "vl_version": ([], s),
        "vl_headless_queue_wait": ([ctypes.c_int32], None),
        "vl_headless_queue_key": ([s], None),
    }
    for name, (argtypes, restype) in signatures.items():
        fn = getattr(lib, name)
        fn.argtypes = argtypes
        fn.restype = restype


def _library() -> ctypes.CDLL:
    """The loaded C library, loaded on first use."""
    global _lib
    if _lib is None:
        tried = []
        for path in _library_candidates():
            try:
                lib = ctypes.CDLL(path)
            except OSError as e:
                tried.append(f"{path}: {e}")
                continue
            _declare(lib)
            _lib = lib
            break
        else:
            raise LibraryNotFoundError(
                "libvorlane was not found (set VORLANE_LIBRARY to its path); tried: "
                + ("; ".join(tried) or "nothing"))
    return _lib


# --- Argument checks: every bad argument raises before a box is shown. ---

def _text(value: Optional[str], what: str) -> Optional[bytes]:
    if value is None:
        return None
    if not isinstance(value, str):
        raise TypeError(f"{what} must be a str, not {type(value).__name__}")
    if "\0" in value:
        raise ValueError(f"{what} must not contain NUL characters")
    return value.encode("utf-8")


def _choice(value: Union[str, int], table: Dict[str, int], what: str) -> int:
    if isinstance(value, bool) or not isinstance(value, (str, int)):
        raise TypeError(f"{what} must be one of {', '.join(table)}, not {value!r}")
    if isinstance(value, str):
        if value.lower() not in table:
            raise ValueError(f"{what} must be one of {', '.join(table)}, not {value!r}")
        return table[value.lower()]
    if value not in table.values():
        raise ValueError(f"{what} must be one of {', '.join(table)} "
                         f"(or {', '.join(map(str, table.values()))}), not {value}")
    return value


def _result_code(value: Union[int, str], what: str = "result") -> int:
    if isinstance(value, bool) or not isinstance(value, (str, int)):
        raise TypeError(f"{what} must be a number or one of {', '.join(RESULTS)}, not {value!r}")
    if isinstance(value, str):
        if value.lower() not in RESULTS:
            raise ValueError(f"{what} must be a number or one of {', '.join(RESULTS)}, not {value!r}")
        return RESULTS[value.lower()]
    if not -2**31 <= value < 2**31:
        raise ValueError(f"{what} must fit in 32 bits, not {value}")
    return value


def _color(value: Union[int, str], what: str) -> int:
    """A colour as the library keeps it, 0x00BBGGRR, from that number or from '#RRGGBB'."""
    if isinstance(value, str):
        v = value.strip()
        if len(v) == 7 and v.startswith("#"):
            try:
                rgb = int(v[1:], 16)
            except ValueError:
                pass
            else:
                return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16)
        raise ValueError(f"{what} must be '#RRGGBB' or a number 0xBBGGRR, not {value!r}")
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{what} must be '#RRGGBB' or a number 0xBBGGRR, not {value!r}")
    if not 0 <= value <= 0xFFFFFFFF:
        raise ValueError(f"{what} must be a 32-bit colour number, not {value}")
    return value


def _existing_file(path: Union[str, "os.PathLike[str]"], what: str) -> bytes:
    if not isinstance(path, (str, os.PathLike)):
        raise TypeError(f"{what} must be a path, not {type(path).__name__}")
    path = os.fspath(path)
    if not os.path.isfile(path):
        raise FileNotFoundError(f"{what}: no such file: {path}")
    return path.encode("utf-8")


def _timeout_ms(timeout: Optional[float]) -> Optional[int]:
    if timeout is None:
        return None
    if isinstance(timeout, bool) or not isinstance(timeout, (int, float)):
        raise TypeError(f"timeout must be a number of seconds, not {timeout!r}")
    if not math.isfinite(timeout) or timeout <= 0:
        raise ValueError(f"timeout must be a positive number of seconds, not {timeout}")
    ms = round(timeout * 1000)
    if ms < 1:
        raise ValueError(f"timeout must be at least a millisecond, not {timeout}")
    return ms


# --- The elements of a text, for the values of a result. ---

def _element_names(text: str) -> List[Tuple[str, str]]:
    """(kind, name) of each element tag of a text, in tag order, read as the box reads them:
    a tag runs from "<Obj" (any case) to the next ">", blanks outside quotes do not count, and
    the name follows the kind and "Name='"."""
    found = []
    i = 0
    while i < len(text):
        head = text[i:i + 6].upper()
        if not (head.startswith("<OBJ") or head == "<TIMER"):
            i += 1
            continue
        end = text.find(">", i)
        if end < 0:
            break
        if head.startswith("<OBJ"):
            kept, quoted = [], False
            for ch in text[i + 4:end + 1]:
                if ch == "'":
                    quoted = not quoted
                if ch != " " or quoted:
                    kept.append(ch)
            body = "".join(kept)
            for kind in ("CHECK", "OPTION", "TEXT"):
                if body[:len(kind)].upper() == kind:
                    rest = body[len(kind) + 6:]
                    quote = rest.find("'")
                    found.append((kind, rest if quote < 0 else rest[:quote]))
                    break
        i = end + 1
    return found


# --- Idle handler ---
# Programs with an event loop of their own (Tk, GTK, Qt) need the box to let that loop run
# while it waits. The C interface does not offer that yet; once it has an idle handler, it is
# set here for the time of MsgInput.show (and the timeout below moves to it, so that the
# message no longer shows the remaining seconds).


def _with_timeout(text: str, ms: int) -> str:
    """The text with a counter that counts the seconds left down to 0. A counter is the one
    clock the box itself runs, and every counter shows its value, so the remaining seconds
    stand on a line of their own under the message."""
    steps = max(1, math.ceil(ms / 1000))
    interval = max(1, min(_MAX_INTERVAL_MS, round(ms / steps)))
    counter = (f"<Timer Name='{_TIMEOUT_COUNTER}' Start='{steps}' Interval='{interval}' "
               f"Event='-1'>")
    return (text + "\r\n" if text else "") + f"({counter} s)"


class MsgInput:
    """A message-box control: properties that every box it shows falls back on, and ``show``.

    ``timer_event`` (a :data:`TimerEvent` callable, or None) is called at each counter step.
    Use it as a context manager or call :meth:`close` to release the control at once.
    """

    def __init__(self, *, text: Optional[str] = None, title: Optional[str] = None,
                 sound: bool = True, allow_close: bool = True, scheme: Union[str, int] = "blue",
                 font: Optional[Tuple[str, float]] = None,
                 fore_color: Union[int, str, None] = None,
                 back_color: Union[int, str, None] = None,
                 timer_event: Optional[TimerEvent] = None) -> None:
        text_b, title_b = _text(text, "text"), _text(title, "title")
        style = _choice(scheme, SCHEMES, "scheme")
        font_args = self._font(font)
        fore = None if fore_color is None else _color(fore_color, "fore_color")
        back = None if back_color is None else _color(back_color, "back_color")
        self.timer_event = timer_event
        self._text_property = text
        lib = _library()
        self._lib = lib
        self._box = lib.vl_msg_input_new()
        if not self._box:
            raise MemoryError("the library could not make a message box")
        if text_b is not None:
            lib.vl_msg_input_set_text(self._box, text_b)
        if title_b is not None:
            lib.vl_msg_input_set_title(self._box, title_b)
        lib.vl_msg_input_set_play_sound(self._box, 1 if sound else 0)
        lib.vl_msg_input_set_allow_close(self._box, 1 if allow_close else 0)
        lib.vl_msg_input_set_color_style(self._box, style)
        if font_args:
            lib.vl_msg_input_set_font(self._box, *font_args)
        if fore is not None:
            lib.vl_msg_input_set_fore_color(self._box, fore)
        if back is not None:
            lib.vl_msg_input_set_back_color(self._box, back)
        self._closed_by_call = False

    @staticmethod
    def _font(font: Optional[Tuple[str, float]]) -> Optional[Tuple[bytes, float]]:
        if font is None:
            return None
        if (not isinstance(font, tuple) or len(font) != 2 or not isinstance(font[0], str)
                or isinstance(font[1], bool) or not isinstance(font[1], (int, float))):
            raise TypeError(f"font must be a (name, size in points) tuple, not {font!r}")
        if not font[0] or not 1 <= font[1] <= 200:
            raise ValueError(f"font needs a name and a size from 1 to 200 points, not {font!r}")
        return font[0].encode("utf-8"), float(font[1])

    def _handle(self) -> int:
        if not self._box:
            raise ValueError("the message box was closed")
        return self._box

    def show(self, text: Optional[str] = None, title: Optional[str] = None,
             buttons: Union[str, int] = "ok", timeout: Optional[float] = None, *,
             default: str = "first", escape: str = "first", icon: Union[str, "os.PathLike[str]"] = "none",
             sound_file: Union[str, "os.PathLike[str]", None] = None) -> Result:
        """Shows one box and waits until it is closed.

        ``text`` and ``title`` fall back on the control's own (None); ``buttons`` is a name of
        :data:`BUTTONS`; ``default`` and ``escape`` say which button Enter and Esc press
        ("first", "second", "third"); ``icon`` is a name of :data:`ICONS` or a picture file;
        ``sound_file`` a wave file played instead of the built-in sound. After ``timeout``
        seconds the box closes as if its default button had been pressed (``Result.timed_out``).
        """
        global _box_open
        box = self._handle()
        if _box_open:
            raise RuntimeError("a box is already open; one box is shown at a time")
        args = self._show_args(text, title, buttons, timeout, default, escape, icon, sound_file)
        set_no = args.buttons
        shown_text = text
        if shown_text is None:
            shown_text = self._property_text()
        lib = self._lib
        events: List[Event] = []
        state = {"error": None, "timed_out": False}
        default_button = self._default_button(set_no, args.button_def)
        timeout_ms = _timeout_ms(timeout)

        def on_step(_user: Optional[int], name_b: bytes, value: float) -> None:
            name = name_b.decode("utf-8", "replace")
            if name == _TIMEOUT_COUNTER and timeout_ms is not None:
                if value <= 0 and not self._closed_by_call:
                    state["timed_out"] = True
                    self._closed_by_call = True
                    lib.vl_msg_input_close_box(box, default_button[1])
                return
            events.append(Event(name, value))
            if self.timer_event is None or state["error"] is not None:
                return
            try:
                answer = self.timer_event(name, value)
                if answer is not None:
                    self.close_box(_result_code(answer, "the result timer_event returned"))
            except BaseException as e:  # raised again once Show has returned
                state["error"] = e
                self.close_box(0)

        if timeout_ms is not None:
            args.text = _with_timeout(shown_text or "", timeout_ms).encode("utf-8")
        callback = _TIMER_FN(on_step)
        lib.vl_msg_input_on_timer_event(box, callback, None)
        # The last result is shared by all boxes and a title-bar close leaves it as it is, so it
        # is set to 0 first: a box closed from its title bar then gives 0.
        lib.vl_msg_input_close_box(box, 0)
        self._closed_by_call = False
        _box_open = True
        try:
            result = lib.vl_msg_input_show(box, ctypes.byref(args))
        finally:
            _box_open = False
            lib.vl_msg_input_on_timer_event(box, _TIMER_FN(), None)
        if state["error"] is not None:
            raise state["error"]
        if state["timed_out"]:
            button: Optional[str] = default_button[0]
        elif self._closed_by_call:
            button = None
        else:
            button = next((c for c, r in _SET_BUTTONS[set_no] if r == result), None)
        return Result(result=result, button=button, values=self._values(shown_text or ""),
                      events=events, timed_out=state["timed_out"])

    def _show_args(self, text, title, buttons, timeout, default, escape, icon, sound_file) -> _ShowArgs:
        args = _ShowArgs()
        args.text = _text(text, "text")
        args.title = _text(title, "title")
        args.buttons = _choice(buttons, BUTTONS, "buttons")
        args.button_def = _choice(default, _WHICH, "default")
        args.button_esc = _choice(escape, _WHICH, "escape")
        if isinstance(icon, str) and icon.lower() in ICONS:
            args.icons = ICONS[icon.lower()]
        elif isinstance(icon, (str, os.PathLike)):
            args.icons = 128
            args.icon_file = _existing_file(icon, "icon")
        else:
            raise TypeError(f"icon must be one of {', '.join(ICONS)} or a picture file, not {icon!r}")
        if sound_file is not None:
            args.sound = _existing_file(sound_file, "sound_file")
        _timeout_ms(timeout)
        return args

    @staticmethod
    def _default_button(set_no: int, button_def: int) -> Tuple[str, int]:
        buttons = _SET_BUTTONS[set_no]
        index = {0: 0, 256: 1, 512: 2}[button_def]
        return buttons[index] if index < len(buttons) else buttons[0]

    def _property_text(self) -> Optional[str]:
        # The control's Text property is not readable through the C interface; the module
        # remembers what it set.
        return getattr(self, "_text_property", None)

    def _values(self, text: str) -> Dict[str, Union[bool, str]]:
        values: Dict[str, Union[bool, str]] = {}
        for kind, name in _element_names(text):
            if name in values:
                continue
            if kind == "TEXT":
                values[name] = self.text_value(name)
            elif kind == "CHECK":
                values[name] = self.check_value(name)
            else:
                values[name] = self.option_value(name)
        return values

    def close_box(self, result: Union[int, str]) -> None:
        """Ends the open box with this result (a number or a name of :data:`RESULTS`); meant
        for a ``timer_event`` callable. ``Result.button`` is then None."""
        code = _result_code(result)
        self._closed_by_call = True
        self._lib.vl_msg_input_close_box(self._handle(), code)

    def check_value(self, name: str) -> bool:
        """The state of the check box of that name in the last finished box (False if none)."""
        return bool(self._lib.vl_msg_input_get_check_value(self._handle(), _text(name, "name")))

    def option_value(self, name: str) -> bool:
        """The state of the option button of that name in the last finished box (False if none)."""
        return bool(self._lib.vl_msg_input_get_option_value(self._handle(), _text(name, "name")))

    def text_value(self, name: str) -> str:
        """The text of the text field of that name in the last finished box ('' if none)."""
        box, name_b = self._handle(), _text(name, "name")
        size = self._lib.vl_msg_input_get_text_value(box, name_b, None, 0)
        buffer = ctypes.create_string_buffer(size + 1)
        self._lib.vl_msg_input_get_text_value(box, name_b, buffer, size + 1)
        return buffer.raw[:size].decode("utf-8", "replace")

    def close(self) -> None:
        """Releases the control; it cannot show boxes afterwards."""
        if getattr(self, "_box", None):
            self._lib.vl_msg_input_free(self._box)
            self._box = None

    def __enter__(self) -> "MsgInput":
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def __del__(self) -> None:
        try:
            self.close()
        except Exception:
            pass


def show(text: str, title: Optional[str] = None, buttons: Union[str, int] = "ok",
         timeout: Optional[float] = None, *, timer_event: Optional[TimerEvent] = None,
         default: str = "first", escape: str = "first", icon: Union[str, "os.PathLike[str]"] = "none",
         sound: bool = True, sound_file: Union[str, "os.PathLike[str]", None] = None,
         allow_close: bool = True, scheme: Union[str, int] = "blue",
         font: Optional[Tuple[str, float]] = None, fore_color: Union[int, str, None] = None,
         back_color: Union[int, str, None] = None) -> Result:
    """Shows one message box and waits until it is closed; returns its :class:`Result`.

    ``buttons``: "ok", "okcancel", "cancelretryignore", "yesnocancel", "yesno", "retrycancel".
    ``timeout``: seconds after which the box closes with its default button.
    ``timer_event``: called as ``timer_event(name, value)`` at each counter step; returning a
    result closes the box with it. An exception it raises closes the box and is raised here.
    ``icon``: "none", "critical", "question", "exclamation", "information" or a picture file.
    ``sound``: False for no sound. ``allow_close``: False keeps the title bar's close button and
    Alt+F4 from closing the box. ``scheme``: "blue", "silver", "olive". ``font``: (name, size
    in points). Colours: '#RRGGBB' or a number 0xBBGGRR.
    """
    if text is None:
        raise TypeError("text must be a str, not None")
    with MsgInput(sound=sound, allow_close=allow_close, scheme=scheme, font=font,
                  fore_color=fore_color, back_color=back_color, timer_event=timer_event) as box:
        return box.show(text, title, buttons, timeout, default=default, escape=escape, icon=icon,
                        sound_file=sound_file)


def use_backend(name: str) -> None:
    """Chooses where boxes appear, before the first box: "xcb" (a window straight on the X
    server), "sdl" (a window through SDL 2, on X11 or Wayland), "headless" (a virtual screen
    with a virtual clock, driven by :func:`headless_wait` and :func:`headless_key`) or "auto"
    (a window when there is a display: XCB on X11, SDL on Wayland)."""
    if not isinstance(name, str) or name not in _BACKENDS:
        raise ValueError(f"backend must be one of {', '.join(_BACKENDS)}, not {name!r}")
    _library().vl_choose_backend(name.encode())


def set_silent_errors(on: bool) -> None:
    """Switches the library's error messages off (a failing step is skipped) or on again."""
    _library().vl_set_silent_error(1 if on else 0)


def library_version() -> str:
    """The version of the loaded library, such as "2.8.0"."""
    return _library().vl_version().decode()


def headless_wait(milliseconds: int) -> None:
    """Headless back end: the next box advances its virtual clock by this much (one queued
    step; steps run in order, one per round of the box's loop, and the box returns when none
    is left)."""
    if isinstance(milliseconds, bool) or not isinstance(milliseconds, int):
        raise TypeError(f"milliseconds must be an int, not {milliseconds!r}")
    if not 0 <= milliseconds < 2**31:
        raise ValueError(f"milliseconds must be from 0 to 2**31-1, not {milliseconds}")
    _library().vl_headless_queue_wait(milliseconds)


def headless_key(key: str) -> None:
    """Headless back end: the next box gets a key press ("Enter", "Escape", "Space", "Tab") as
    a queued step."""
    if key not in _HEADLESS_KEYS:
        raise ValueError(f"key must be one of {', '.join(_HEADLESS_KEYS)}, not {key!r}")
    _library().vl_headless_queue_key(key.encode())


def __getattr__(name: str) -> str:
    if name == "__version__":
        try:
            from . import _install
            return _install.VERSION
        except ImportError:
            return library_version()
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")
