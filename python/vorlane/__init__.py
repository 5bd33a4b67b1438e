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

``timeout`` closes the box with its default button after that many seconds; the button shows
the seconds left ("OK (9)"). On the headless back end nobody answers: once the queued
:func:`headless_key` and :func:`headless_wait` steps have run out, the virtual clock runs on to
the timeout, so ``show(..., timeout=5)`` returns the timed-out result at once, five virtual
seconds later. ``captions`` names the buttons (``["&Speichern", None]`` or
``"en"``), ``plain=True`` shows the text as it is, without reading tags.

A program with a loop of its own (Tk, GTK, Qt) keeps it running while a box waits::

    vorlane.set_idle_handler(root.update)          # Tk; GTK: a loop of iteration(False)

or shows a box that does not wait and runs it from its loop::

    box = vorlane.MsgInput()
    box.show("Fertig.", modal=False, on_finished=lambda r: print(r.button))
    root.createfilehandler(vorlane.event_fd(), tkinter.READABLE,
                           lambda *_: vorlane.dispatch())

The module is pure Python over the library's C interface (ctypes). It finds the library
through the environment variable ``VORLANE_LIBRARY`` (a path), else inside the package (a wheel
that bundles it), else beside itself in the tree it was installed into, else in the ``build``
folder of the clone it lies in, else on the loader's path (Debian's ``libvorlane2``); when none
is there, :class:`LibraryNotFoundError` says what to install. Bad arguments raise exceptions before any box
is shown. A failure inside the library raises :class:`VorlaneError` from the call that met it
(no report window is shown); an exception raised by a callable the library calls (idle handler,
``timer_event``, ``on_finished``) is raised from the call that was running the box: ``show``
or :func:`dispatch`. All calls belong to one thread, the one that used the module first.
"""
from __future__ import annotations

import ctypes
import ctypes.util
import math
import os
import re
import threading
import weakref
from dataclasses import dataclass, field
from typing import Callable, Dict, List, NamedTuple, Optional, Sequence, Tuple, Union

__all__ = [
    "OK", "CANCEL", "ABORT", "RETRY", "IGNORE", "YES", "NO",
    "BUTTONS", "ICONS", "SCHEMES", "RESULTS",
    "Event", "Result", "MsgInput", "TimerEvent", "LibraryNotFoundError", "VorlaneError",
    "MarkupDiagnostic", "check_markup", "show", "use_backend", "backend_names", "set_silent_errors",
    "library_version", "library_path", "last_error",
    "set_idle_handler", "event_fd", "dispatch",
    "headless_wait", "headless_key", "headless_post_wait", "headless_post_key",
]

# Results of a box (what Show returns).
OK, CANCEL, ABORT, RETRY, IGNORE, YES, NO = 1, 2, 3, 4, 5, 6, 7

#: The button sets by the names vlmsg uses, with their numbers in the C interface.
BUTTONS: Dict[str, int] = {"ok": 0, "okcancel": 1, "cancelretryignore": 2, "yesnocancel": 3,
                           "yesno": 4, "retrycancel": 5}
#: The built-in icons by name.
ICONS: Dict[str, int] = {"none": 0, "critical": 16, "question": 32, "exclamation": 48,
                         "information": 64}
#: English captions of each set, for ``captions="en"``.
_ENGLISH = {"OK": "OK", "Abbrechen": "Cancel", "Wiederholen": "Retry", "Ignorieren": "Ignore",
            "Ja": "Yes", "Nein": "No"}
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
_HEADLESS_KEYS = ("Enter", "Escape", "Space", "Tab")

# The longest timeout the C interface takes, in milliseconds.
_MAX_TIMEOUT_MS = 2**31 - 1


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
    its title bar. ``button`` is the caption of the button that closed it as it reads ("OK",
    "Abbrechen", "Ja", ..., or the caller's own captions without their "&" and without the
    seconds a timeout showed), also when a timeout pressed it (then ``timed_out`` is True);
    None when the box was closed otherwise. ``values`` holds each element of the text by name: check boxes and option
    buttons as bool, text fields as str, progress bars and sliders as float, lists as the list
    of their chosen row numbers, drop-down lists as the text they show (an element whose name an earlier one already used is
    left out, as the library reads values by their first name). ``events`` lists the counter
    steps in order.
    """
    result: int
    button: Optional[str]
    values: Dict[str, Union[bool, str, float, List[int]]] = field(default_factory=dict)
    events: List[Event] = field(default_factory=list)
    timed_out: bool = False


class LibraryNotFoundError(OSError):
    """The shared library libvorlane could not be loaded."""


class VorlaneError(Exception):
    """A failure the library reported: ``number`` (the run time's error number, 5 for an
    invalid call, 53 for a missing file), ``description``, ``object`` and ``kind`` of the part
    that failed, ``procedure``, ``line`` and the six-line ``report`` a report window would show.
    Raised from ``show`` after the box has closed, ``result`` holds its :class:`Result`."""

    def __init__(self, number: int, description: str, object: str = "", kind: str = "",
                 procedure: str = "", line: int = 0, report: str = "") -> None:
        super().__init__(f"error {number}: {description} ({object}.{procedure})")
        self.number, self.description, self.object, self.kind = number, description, object, kind
        self.procedure, self.line, self.report = procedure, line, report
        self.result: Optional[Result] = None


class _ErrorInfo(ctypes.Structure):
    _fields_ = [("number", ctypes.c_int32), ("description", ctypes.c_char_p),
                ("object", ctypes.c_char_p), ("kind", ctypes.c_char_p),
                ("procedure", ctypes.c_char_p), ("line", ctypes.c_int32),
                ("report", ctypes.c_char_p)]

    def to_error(self) -> VorlaneError:
        def t(b: Optional[bytes]) -> str:
            return (b or b"").decode("utf-8", "replace")
        return VorlaneError(self.number, t(self.description), t(self.object), t(self.kind),
                            t(self.procedure), self.line, t(self.report))


class MarkupDiagnostic(NamedTuple):
    """A mistake in a message's markup that the box lets pass: where its tag starts (line and
    column from 1), the tag as written and one English sentence, such as
    "unknown tag '<Obj Knopf'"."""
    line: int
    column: int
    tag: str
    message: str


class _MarkupDiagnostic(ctypes.Structure):
    _fields_ = [("line", ctypes.c_int32), ("column", ctypes.c_int32), ("tag", ctypes.c_char_p),
                ("message", ctypes.c_char_p)]


class _ShowArgs(ctypes.Structure):
    _fields_ = [("text", ctypes.c_char_p), ("title", ctypes.c_char_p), ("buttons", ctypes.c_int32),
                ("button_def", ctypes.c_int32), ("button_esc", ctypes.c_int32),
                ("icons", ctypes.c_int32), ("icon_file", ctypes.c_char_p),
                ("sound", ctypes.c_char_p), ("parent", ctypes.c_uint64),
                ("captions", ctypes.c_char_p * 3), ("plain", ctypes.c_int32),
                ("focus", ctypes.c_char_p), ("language", ctypes.c_char_p)]


_TIMER_FN = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_double)
_FINISHED_FN = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_int32)
_IDLE_FN = ctypes.CFUNCTYPE(None, ctypes.c_void_p)
_ERROR_FN = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(_ErrorInfo))
_lib: Optional[ctypes.CDLL] = None
_box_open = False
# Library failures reported on this thread since the module's last call began.
_reported = threading.local()
# Exceptions of callables run by the library (idle handler, timer_event, on_finished), raised
# by the module call that was running the box.
_deferred: List[BaseException] = []
# ctypes callbacks the C side may still call: they must outlive every call into the library.
_idle_callback = None
_error_callback = None
# Sessions of boxes that have finished; released outside the library's callbacks.
_retired: List["_Session"] = []
# The modal boxes being shown, innermost last (the idle handler's exception closes the last).
_showing: List["MsgInput"] = []
# Controls released inside a callback of the library, freed after it: (handle, callbacks).
_to_free: List[Tuple[int, object]] = []
# Boxes shown with modal=False and not finished yet.
_open: List["_Session"] = []


def _open_sessions() -> bool:
    return bool(_open)


_SONAME = "libvorlane.so.2"
_INSTALL_HINT = ("install the library (Debian: apt install libvorlane2, or python3-vorlane), "
                 "build it in this clone (cmake -S . -B build && cmake --build build), "
                 "or set VORLANE_LIBRARY to the path of libvorlane.so.2")


def _library_candidates() -> List[str]:
    """Where the library may be, in the order it is tried: the caller's override, a copy inside
    the package (a wheel that bundles it), the one installed with the module, the build folder
    of the clone the module lies in, the system's."""
    here = os.path.dirname(os.path.abspath(__file__))
    found = []
    if os.environ.get("VORLANE_LIBRARY"):
        found.append(os.environ["VORLANE_LIBRARY"])
    bundled = os.path.join(here, "_lib", _SONAME)
    if os.path.exists(bundled):
        found.append(bundled)
    try:
        from . import _install  # written by cmake --install
        found.append(os.path.normpath(os.path.join(here, _install.LIBRARY)))
    except ImportError:
        pass
    clone = os.path.dirname(os.path.dirname(here))
    if os.path.exists(os.path.join(clone, "CMakeLists.txt")):
        found.extend(os.path.join(clone, folder, _SONAME) for folder in ("build", "build-release")
                     if os.path.exists(os.path.join(clone, folder, _SONAME)))
    found.append(ctypes.util.find_library("vorlane") or _SONAME)
    return found


def library_path() -> str:
    """The path of the library the module uses (loaded on first use); raises
    :class:`LibraryNotFoundError`, which says what to install, when there is none."""
    return _library()._name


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
        "vl_msg_input_set_show_modal": ([p, i], None),
        "vl_msg_input_on_box_finished": ([p, _FINISHED_FN, p], None),
        "vl_msg_input_set_timeout": ([p, ctypes.c_int32, ctypes.c_int32], None),
        "vl_msg_input_timed_out": ([p], i),
        "vl_msg_input_get_value": ([p, s, ctypes.c_char_p, ctypes.c_size_t], ctypes.c_size_t),
        "vl_msg_input_get_number_value": ([p, s], d),
        "vl_msg_input_get_text_values": ([p, s, ctypes.c_char_p, ctypes.c_size_t], ctypes.c_size_t),
        "vl_msg_input_set_value": ([p, s, s], i),
        "vl_set_error_handler": ([_ERROR_FN, p], None),
        "vl_last_error": ([], ctypes.POINTER(_ErrorInfo)),
        "vl_set_idle_handler": ([_IDLE_FN, p], None),
        "vl_event_fd": ([], i),
        "vl_dispatch": ([], None),
        "vl_msg_input_get_check_value": ([p, s], i),
        "vl_msg_input_get_option_value": ([p, s], i),
        "vl_msg_input_get_text_value": ([p, s, ctypes.c_char_p, ctypes.c_size_t], ctypes.c_size_t),
        "vl_button_captions": ([ctypes.c_int32, s, ctypes.c_char_p, ctypes.c_size_t], ctypes.c_size_t),
        "vl_choose_backend": ([s], None),
        "vl_backend_names": ([], ctypes.POINTER(ctypes.c_char_p)),
        "vl_set_silent_error": ([i], None),
        "vl_version": ([], s),
        "vl_check_markup": ([s], p),
        "vl_markup_diagnostics_count": ([p], ctypes.c_size_t),
        "vl_markup_diagnostics_get": ([p, ctypes.c_size_t], ctypes.POINTER(_MarkupDiagnostic)),
        "vl_markup_diagnostics_free": ([p], None),
        "vl_headless_queue_wait": ([ctypes.c_int32], None),
        "vl_headless_queue_key": ([s], None),
        "vl_headless_post_wait": ([ctypes.c_int32], None),
        "vl_headless_post_key": ([s], None),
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
            _take_errors(lib)
            _lib = lib
            break
        else:
            raise LibraryNotFoundError(
                f"the Vorlane library was not found: {_INSTALL_HINT}; tried: " + "; ".join(tried))
    return _lib


# --- Failures of the library and of the callables it runs ---

def _on_error(_user: Optional[int], info: "ctypes._Pointer[_ErrorInfo]") -> int:
    # Runs inside the library: it keeps the failure for the module call to raise, takes it
    # (no report window) and lets no exception cross into C.
    try:
        pending = getattr(_reported, "errors", None)
        if pending is None:
            pending = _reported.errors = []
        pending.append(info.contents.to_error())
    except BaseException:
        pass
    return 1


def _take_errors(lib: ctypes.CDLL) -> None:
    global _error_callback
    _error_callback = _ERROR_FN(_on_error)
    lib.vl_set_error_handler(_error_callback, None)


def _clear_reported() -> None:
    _reported.errors = []


def _raise_reported(result: Optional["Result"] = None) -> None:
    """Raises the first failure the library reported on this thread since the call began."""
    pending = getattr(_reported, "errors", None)
    if pending:
        _reported.errors = []
        error = pending[0]
        error.result = result
        raise error


_callback_depth = 0


def _calling_back():
    """Marks a callable of the library as running: sessions are not released meanwhile."""
    class _Depth:
        def __enter__(self) -> None:
            global _callback_depth
            _callback_depth += 1

        def __exit__(self, *exc: object) -> None:
            global _callback_depth
            _callback_depth -= 1
    return _Depth()


def _release_retired() -> None:
    if _callback_depth == 0:
        _retired.clear()
        while _to_free and _lib is not None:
            box, _callbacks = _to_free.pop()
            _lib.vl_msg_input_free(box)


def _raise_deferred() -> None:
    if _deferred:
        error = _deferred.pop(0)
        _deferred.clear()
        raise error


# --- Argument checks: every bad argument raises before a box is shown. ---

def _name(value: str) -> bytes:
    """An element's name: a str, None included in what is refused."""
    if value is None:
        raise TypeError("name must be a str, not None")
    return _text(value, "name")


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
    if ms > _MAX_TIMEOUT_MS:
        raise ValueError(f"timeout must be at most {_MAX_TIMEOUT_MS // 1000} seconds, not {timeout}")
    return ms


def _captions(captions: Union[str, Sequence[Optional[str]], None], set_no: int,
              in_language: Optional[List[str]] = None) -> List[str]:
    """The captions the buttons show, in order: the set's (German) ones, the English ones for
    "en", or the caller's, None or '' keeping the set's caption (in the box's language when
    one was asked for: `in_language`)."""
    own = [c for c, _ in _SET_BUTTONS[set_no]]
    if captions == "de":
        return own
    if in_language is not None and len(in_language) == len(own):
        own = in_language
    if captions is None:
        return own
    if captions == "en":
        return [_ENGLISH[c] for c, _ in _SET_BUTTONS[set_no]]
    if isinstance(captions, str) or not isinstance(captions, (list, tuple)):
        raise TypeError(f"captions must be 'de', 'en' or a list of str, not {captions!r}")
    if len(captions) > len(own):
        raise ValueError(f"captions: the set shows {len(own)} button(s), not {len(captions)}")
    shown = list(own)
    for i, c in enumerate(captions):
        if c is None or c == "":
            continue
        _text(c, "a caption")
        shown[i] = c
    return shown


def _caption_text(caption: str) -> str:
    """A caption as it reads: "&" marks the access key ("&&" is one "&")."""
    out, i = [], 0
    while i < len(caption):
        if caption[i] == "&" and i + 1 < len(caption):
            i += 1
        elif caption[i] == "&":
            i += 1
            continue
        out.append(caption[i])
        i += 1
    return "".join(out)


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
            named = re.match(r"\s*(PASSWORD|PROGRESS|SLIDER|LIST|COMBO)\b", text[i + 4:end], re.I)
            if named:
                # Attributes by name, in any order.
                name = re.search(r"\bName\s*=\s*'([^']*)'", text[i:end], re.I)
                if name:
                    found.append((named.group(1).upper(), name.group(1)))
                i = end + 1
                continue
            for kind in ("CHECK", "OPTION", "TEXT"):
                if body[:len(kind)].upper() == kind:
                    rest = body[len(kind) + 6:]
                    quote = rest.find("'")
                    found.append((kind, rest if quote < 0 else rest[:quote]))
                    break
        i = end + 1
    return found


class _Session:
    """One box shown by a control: what the library's callbacks collect while it is open."""

    def __init__(self, control: "MsgInput", text: str, plain: bool, captions: List[str],
                 set_no: int, on_finished: Optional[Callable[["Result"], None]]) -> None:
        self.control, self.text, self.plain = control, text, plain
        self.captions, self.set_no, self.on_finished = captions, set_no, on_finished
        self.events: List[Event] = []
        self.error: Optional[BaseException] = None

    def step(self, name_b: bytes, value: float) -> None:
        with _calling_back():
            name = name_b.decode("utf-8", "replace")
            self.events.append(Event(name, value))
            control = self.control
            if control.timer_event is None or self.error is not None:
                return
            try:
                answer = control.timer_event(name, value)
                if answer is not None:
                    control.close_box(_result_code(answer, "the result timer_event returned"))
            except BaseException as e:  # raised again once Show has returned
                self.error = e
                try:
                    control.close_box(0)
                except BaseException:
                    pass

    def finished(self, result: int) -> None:
        # A box that did not wait has finished (inside dispatch, another box's loop, or the
        # Show that replaced it).
        with _calling_back():
            try:
                outcome = self.result(result)
                self.control._session_done(self)
                if self.error is not None:
                    raise self.error
                if self.on_finished is not None:
                    self.on_finished(outcome)
            except BaseException as e:
                _deferred.append(e)

    def result(self, result: int) -> "Result":
        control = self.control
        timed_out = bool(control._lib.vl_msg_input_timed_out(control._box))
        if control._closed_by_call and not timed_out:
            button: Optional[str] = None
        else:
            button = next((_caption_text(self.captions[i])
                           for i, (_, r) in enumerate(_SET_BUTTONS[self.set_no]) if r == result), None)
        values = {} if self.plain else control._values(self.text)
        return Result(result=result, button=button, values=values, events=self.events,
                      timed_out=timed_out)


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
        _clear_reported()
        self._box = lib.vl_msg_input_new()
        _raise_reported()
        if not self._box:
            # Refused (on a thread that is not the library's, error 5), not out of memory.
            info = lib.vl_last_error().contents
            if info.number:
                raise info.to_error()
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
        self._session: Optional[_Session] = None  # the box that gets the counter steps
        self._waiting: List[_Session] = []  # boxes shown with modal=False, oldest first
        me = weakref.ref(self)

        def on_step(_user: Optional[int], name_b: bytes, value: float) -> None:
            control = me()
            if control is not None and control._session is not None:
                control._session.step(name_b, value)

        def on_finished(_user: Optional[int], result: int) -> None:
            control = me()
            if control is not None:
                control._box_finished(result)

        # Kept as long as the C control lives: the library may call them at any time.
        self._callbacks = (_TIMER_FN(on_step), _FINISHED_FN(on_finished))
        lib.vl_msg_input_on_timer_event(self._box, self._callbacks[0], None)
        lib.vl_msg_input_on_box_finished(self._box, self._callbacks[1], None)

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
             sound_file: Union[str, "os.PathLike[str]", None] = None,
             captions: Union[str, Sequence[Optional[str]], None] = None, plain: bool = False,
             modal: bool = True, language: Optional[str] = None,
             on_finished: Optional[Callable[[Result], None]] = None) -> Optional[Result]:
        """Shows one box; with ``modal`` True (the default) waits until it is closed and
        returns its :class:`Result`.

        ``text`` and ``title`` fall back on the control's own (None); ``buttons`` is a name of
        :data:`BUTTONS`; ``default`` and ``escape`` say which button Enter and Esc press
        ("first", "second", "third"); ``icon`` is a name of :data:`ICONS` or a picture file;
        ``sound_file`` a wave file played instead of the built-in sound. After ``timeout``
        seconds the box closes as if its default button had been pressed (``Result.timed_out``);
        that button shows the seconds left, "OK (9)". Headless, the virtual clock runs on to the
        timeout once the queued steps have run out, as in front of a screen nobody answers. ``captions``: "de" (the set's own),
        "en" (OK, Cancel, Retry, Ignore, Yes, No) or a list of captions for the shown buttons
        in order ("&" marks the access key; None keeps the set's caption); the results stay
        the set's. ``plain``: the text is shown as it is, no tag is read. ``language``: the
        language of the captions that ``captions`` leaves to the set: None or "" the German
        ones, "auto" the user's (as gettext picks it: LANGUAGE, LC_ALL, LC_MESSAGES, LANG) or
        a locale name such as "fr_FR.UTF-8"; Arabic and Hebrew mirror the box.
        ``Result.button`` reads as the button was shown.

        With ``modal`` False the box stays open and ``show`` returns None at once; the box runs
        from the program's loop (:func:`event_fd`, :func:`dispatch`) or inside other boxes,
        and ``on_finished`` gets its :class:`Result` when it closes. A control shows one such
        box at a time: a new box of it replaces the one still open, which finishes then (its
        ``on_finished`` gets a result with no button).
        """
        global _box_open
        box = self._handle()
        if modal and _box_open:
            raise RuntimeError("a box is already open; one box is shown at a time")
        if on_finished is not None and not callable(on_finished):
            raise TypeError(f"on_finished must be callable, not {on_finished!r}")
        if on_finished is not None and modal:
            raise ValueError("on_finished is for boxes shown with modal=False")
        _require_somebody_to_answer()
        args = self._show_args(text, title, buttons, timeout, default, escape, icon, sound_file)
        set_no = args.buttons
        args.language = _text(language, "language")
        shown = _captions(captions, set_no, self._language_captions(set_no, language))
        timeout_ms = _timeout_ms(timeout)
        position = self._default_position(set_no, args.button_def)
        if captions is not None or timeout_ms is not None:
            for i, c in enumerate(shown):
                if timeout_ms is not None and i == position - 1:
                    c += f" ({math.ceil(timeout_ms / 1000)})"  # room for the count from the start
                args.captions[i] = c.encode("utf-8")
        args.plain = 1 if plain else 0
        shown_text = text if text is not None else self._property_text()
        lib = self._lib
        _release_retired()
        _clear_reported()
        session = _Session(self, shown_text or "", bool(plain), shown, set_no, on_finished)
        others_open = _open_sessions()
        lib.vl_msg_input_set_timeout(box, timeout_ms or 0, position)
        lib.vl_msg_input_set_show_modal(box, 1 if modal else 0)
        self._session = session
        # The last result is shared by all boxes and a title-bar close leaves it as it is, so it
        # is set to 0 first: a box closed from its title bar then gives 0. With a box open that
        # would close it, so then the previous result stays.
        if not others_open:
            lib.vl_msg_input_close_box(box, 0)
        self._closed_by_call = False
        if not modal:
            # A box of this control still open is replaced: it finishes inside this Show.
            _open.append(session)
            self._waiting.append(session)
            lib.vl_msg_input_show(box, ctypes.byref(args))
            _raise_reported()
            return None
        _box_open = True
        _showing.append(self)
        try:
            result = lib.vl_msg_input_show(box, ctypes.byref(args))
        finally:
            _box_open = False
            _showing.remove(self)
            self._session = None
            _retired.append(session)
        outcome = session.result(result)
        if session.error is not None:
            raise session.error
        _raise_deferred()
        _raise_reported(outcome)
        return outcome

    def _session_done(self, session: _Session) -> None:
        if self._session is session:
            self._session = None
        if session in self._waiting:
            self._waiting.remove(session)
        if session in _open:
            _open.remove(session)
        _retired.append(session)  # keeps a control of the module's show until outside callbacks

    def _box_finished(self, result: int) -> None:
        if self._waiting:
            self._waiting[0].finished(result)

    @property
    def is_open(self) -> bool:
        """Whether a box this control showed is still open."""
        return bool(self._waiting) or self in _showing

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

    def _language_captions(self, set_no: int, language: Optional[str]) -> Optional[List[str]]:
        """The set's captions in a language, as the library shows them; None for the German."""
        if not language:
            return None
        name = _text(language, "language")
        size = self._lib.vl_button_captions(set_no, name, None, 0)
        buffer = ctypes.create_string_buffer(size + 1)
        self._lib.vl_button_captions(set_no, name, buffer, size + 1)
        return buffer.value.decode("utf-8").split("\n")[:-1]

    @staticmethod
    def _default_position(set_no: int, button_def: int) -> int:
        """The button (1 to 3) Enter presses, as the box picks it."""
        index = {0: 1, 256: 2, 512: 3}[button_def]
        return index if index <= len(_SET_BUTTONS[set_no]) else 1

    def _property_text(self) -> Optional[str]:
        # The control's Text property is not readable through the C interface; the module
        # remembers what it set.
        return getattr(self, "_text_property", None)

    def _values(self, text: str) -> Dict[str, Union[bool, str, float, List[int]]]:
        values: Dict[str, Union[bool, str, float, List[int]]] = {}
        for kind, name in _element_names(text):
            if name in values:
                continue
            if kind == "TEXT":
                values[name] = self.text_value(name)
            elif kind == "PASSWORD":
                values[name] = self.value(name)
            elif kind in ("PROGRESS", "SLIDER"):
                values[name] = self.number_value(name)
            elif kind == "LIST":
                values[name] = self.index_values(name)
            elif kind == "COMBO":
                values[name] = "".join(self.text_values(name)[:1])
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
        return bool(self._lib.vl_msg_input_get_check_value(self._handle(), _name(name)))

    def option_value(self, name: str) -> bool:
        """The state of the option button of that name in the last finished box (False if none)."""
        return bool(self._lib.vl_msg_input_get_option_value(self._handle(), _name(name)))

    def text_value(self, name: str) -> str:
        """The text of the text field of that name in the last finished box ('' if none)."""
        box, name_b = self._handle(), _name(name)
        size = self._lib.vl_msg_input_get_text_value(box, name_b, None, 0)
        buffer = ctypes.create_string_buffer(size + 1)
        self._lib.vl_msg_input_get_text_value(box, name_b, buffer, size + 1)
        return buffer.raw[:size].decode("utf-8", "replace")

    def value(self, name: str) -> str:
        """The value of the element of that name in the last finished box as text, whatever its
        kind: a password's text, a number in its shortest form ('' if none)."""
        box, name_b = self._handle(), _text(name, "name")
        size = self._lib.vl_msg_input_get_value(box, name_b, None, 0)
        buffer = ctypes.create_string_buffer(size + 1)
        self._lib.vl_msg_input_get_value(box, name_b, buffer, size + 1)
        return buffer.raw[:size].decode("utf-8", "replace")

    def number_value(self, name: str) -> float:
        """The number of the element of that name in the last finished box: a progress bar's
        value (-1 busy), 0 if none."""
        return float(self._lib.vl_msg_input_get_number_value(self._handle(), _text(name, "name")))

    def index_values(self, name: str) -> List[int]:
        """The chosen rows of the list of that name in the last finished box, from 0: a single
        list's one row, a multi list's ticked rows ([] if none)."""
        text = self.value(name)
        return [int(row) for row in text.split(",") if row and int(row) >= 0]

    def text_values(self, name: str) -> List[str]:
        """The chosen rows of the list of that name as they read, a row's cells joined by ';'
        ([] if none); a drop-down list's text."""
        box, name_b = self._handle(), _text(name, "name")
        size = self._lib.vl_msg_input_get_text_values(box, name_b, None, 0)
        buffer = ctypes.create_string_buffer(size + 1)
        self._lib.vl_msg_input_get_text_values(box, name_b, buffer, size + 1)
        return buffer.raw[:size].decode("utf-8", "replace").split("\n")[:-1]

    def set_value(self, name: str, value: Union[str, int, float]) -> bool:
        """Sets the element of that name while its box is open (from a ``timer_event`` or idle
        callable), as a user would: a progress bar's number, a field's text, a check box's
        1 or 0. False when no box is open, it has no such element or it refused the value."""
        text = value if isinstance(value, str) else ("%g" % value if isinstance(value, float) else str(value))
        return bool(self._lib.vl_msg_input_set_value(self._handle(), _text(name, "name"), _text(text, "value")))

    def close(self) -> None:
        """Releases the control (and a box of it still open); it cannot show boxes afterwards."""
        if getattr(self, "_box", None):
            for session in list(self._waiting):
                self._session_done(session)
            if _callback_depth:
                # Inside one of the library's callbacks, perhaps of this very box: freed once
                # that has returned.
                _to_free.append((self._box, self._callbacks))
            else:
                self._lib.vl_msg_input_free(self._box)
            self._box = None
            _raise_reported()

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
         back_color: Union[int, str, None] = None,
         captions: Union[str, Sequence[Optional[str]], None] = None, plain: bool = False,
         modal: bool = True, language: Optional[str] = None,
         on_finished: Optional[Callable[[Result], None]] = None) -> Optional[Result]:
    """Shows one message box and waits until it is closed; returns its :class:`Result`.

    ``buttons``: "ok", "okcancel", "cancelretryignore", "yesnocancel", "yesno", "retrycancel".
    ``timeout``: seconds after which the box closes with its default button (headless: the
    virtual clock runs on to it once the queued steps have run out).
    ``timer_event``: called as ``timer_event(name, value)`` at each counter step; returning a
    result closes the box with it. An exception it raises closes the box and is raised here.
    ``icon``: "none", "critical", "question", "exclamation", "information" or a picture file.
    ``sound``: False for no sound. ``allow_close``: False keeps the title bar's close button and
    Alt+F4 from closing the box. ``scheme``: "blue", "silver", "olive". ``font``: (name, size
    in points). Colours: '#RRGGBB' or a number 0xBBGGRR. ``captions``, ``plain``, ``modal``,
    ``language`` and ``on_finished`` as for :meth:`MsgInput.show`; with ``modal`` False the box's control
    lives until the box has finished.
    """
    if text is None:
        raise TypeError("text must be a str, not None")
    box = MsgInput(sound=sound, allow_close=allow_close, scheme=scheme, font=font,
                   fore_color=fore_color, back_color=back_color, timer_event=timer_event)
    options = dict(default=default, escape=escape, icon=icon, sound_file=sound_file,
                   captions=captions, plain=plain, modal=modal, language=language,
                   on_finished=on_finished)
    if not modal:
        try:
            return box.show(text, title, buttons, timeout, **options)
        except BaseException:
            box.close()
            raise
    with box:
        return box.show(text, title, buttons, timeout, **options)


# The back end the caller chose with use_backend, if any.
_chosen_backend: Optional[str] = None


def _has_terminal() -> bool:
    try:
        fd = os.open("/dev/tty", os.O_RDWR | os.O_CLOEXEC)
    except OSError:
        return False
    os.close(fd)
    return True


def _require_somebody_to_answer() -> None:
    """A box that nobody can see would return at once with no answer (0), which a program
    takes for the user's: with no display and no terminal it is an error, unless the caller
    asked for the headless back end (use_backend("headless"), or VL_BACKEND=headless)."""
    chosen = _chosen_backend or os.environ.get("VL_BACKEND", "")
    if chosen == "headless" or os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY"):
        return
    if chosen in ("", "auto") and _has_terminal():
        return
    if chosen not in ("", "auto"):
        return  # a window back end chosen by name reports its own failure
    raise VorlaneError(0, "no display and no terminal: nobody can answer the box "
                          "(use_backend(\"headless\") shows it on a virtual screen driven by a script)",
                       "vorlane", "", "show")


def backend_names() -> Tuple[str, ...]:
    """The names :func:`use_backend` takes, as the library knows them, "auto" first."""
    names = _library().vl_backend_names()
    out = []
    while names[len(out)] is not None:
        out.append(names[len(out)].decode())
    return tuple(out)


def use_backend(name: str) -> None:
    """Chooses where boxes appear, before the first box: "xcb" (a window straight on the X
    server), "sdl" (a window through SDL 2, on X11 or Wayland), "headless" (a virtual screen
    with a virtual clock, driven by :func:`headless_wait` and :func:`headless_key`), "tty" (the
    terminal) or "auto" (a window when there is a display: XCB on X11, SDL on Wayland; else the
    terminal). :func:`backend_names` lists them."""
    names = backend_names()
    if not isinstance(name, str) or name not in names:
        raise ValueError(f"backend must be one of {', '.join(names)}, not {name!r}")
    global _chosen_backend
    _library().vl_choose_backend(name.encode())
    _chosen_backend = name


def set_silent_errors(on: bool) -> None:
    """Switches the library's error messages off (a failing step is skipped) or on again."""
    _library().vl_set_silent_error(1 if on else 0)


def last_error() -> Optional[VorlaneError]:
    """The failure the library reported last on this thread, or None."""
    info = _library().vl_last_error().contents
    return info.to_error() if info.number else None


def _idle(_user: Optional[int]) -> None:
    # Runs inside the library's loop: an exception closes the box being shown and is raised
    # by its show; none crosses into C.
    handler = _idle_handler
    if handler is None:
        return
    with _calling_back():
        try:
            handler()
        except BaseException as e:
            if not _deferred:
                _deferred.append(e)
            if _showing and _showing[-1]._box:
                try:
                    _showing[-1].close_box(0)
                except BaseException:
                    pass


_idle_handler: Optional[Callable[[], object]] = None


def set_idle_handler(handler: Optional[Callable[[], object]]) -> None:
    """While a box waits (``show`` with modal True), its loop calls ``handler()`` at least every
    16 ms, so that the program's own loop keeps running: Tk's ``root.update``, GTK's
    ``lambda: [GLib.MainContext.default().iteration(False) for _ in range(50)]``, Qt's
    ``QCoreApplication.processEvents``. The program's windows get no input meanwhile, as with
    any modal dialog. An exception the handler raises closes the box, and ``show`` raises it.
    None removes the handler."""
    global _idle_handler, _idle_callback
    if handler is not None and not callable(handler):
        raise TypeError(f"the idle handler must be callable, not {handler!r}")
    lib = _library()
    _clear_reported()
    _idle_handler = handler
    if handler is None:
        lib.vl_set_idle_handler(_IDLE_FN(), None)
    else:
        if _idle_callback is None:
            _idle_callback = _IDLE_FN(_idle)  # kept for the life of the module
        lib.vl_set_idle_handler(_idle_callback, None)
    _raise_reported()


def event_fd() -> int:
    """A file descriptor that becomes readable when the library has work, for the program's
    own loop (``select``, ``selectors``, Tk's ``createfilehandler``, a ``QSocketNotifier``,
    ``GLib.io_add_watch``); call :func:`dispatch` when it is. The same descriptor every call."""
    lib = _library()
    _clear_reported()
    fd = lib.vl_event_fd()
    _raise_reported()
    if fd < 0:
        raise OSError("the library could not make its event descriptor")
    return fd


def dispatch() -> None:
    """Does the library's pending work without waiting: boxes shown with modal=False run,
    their counters step, and ``on_finished`` is called for those that closed. Raises the first
    exception one of those callables raised."""
    lib = _library()
    _clear_reported()
    lib.vl_dispatch()
    _release_retired()
    _raise_deferred()
    _raise_reported()


def library_version() -> str:
    """The version of the loaded library, such as "2.8.0"."""
    return _library().vl_version().decode()


def check_markup(text: str) -> List[MarkupDiagnostic]:
    """The markup mistakes of a message text, in text order (empty when there are none): tags
    of no known kind, attributes out of their order or with a slipped quote, values the box
    replaces by its default, counters that never step, names used twice, tags without ">".
    The box itself reads the text as it always does; nothing is shown."""
    if not isinstance(text, str):
        raise TypeError(f"text must be a str, not {type(text).__name__}")
    lib = _library()
    found = lib.vl_check_markup(_text(text, "text"))
    if not found:
        return []
    try:
        out = []
        for k in range(lib.vl_markup_diagnostics_count(found)):
            d = lib.vl_markup_diagnostics_get(found, k).contents
            out.append(MarkupDiagnostic(d.line, d.column, d.tag.decode("utf-8", "replace"),
                                        d.message.decode("utf-8", "replace")))
        return out
    finally:
        lib.vl_markup_diagnostics_free(found)


def _milliseconds(milliseconds: int) -> int:
    if isinstance(milliseconds, bool) or not isinstance(milliseconds, int):
        raise TypeError(f"milliseconds must be an int, not {milliseconds!r}")
    if not 0 <= milliseconds < 2**31:
        raise ValueError(f"milliseconds must be from 0 to 2**31-1, not {milliseconds}")
    return milliseconds


def _key_name(key: str) -> bytes:
    if key not in _HEADLESS_KEYS:
        raise ValueError(f"key must be one of {', '.join(_HEADLESS_KEYS)}, not {key!r}")
    return key.encode()


def headless_post_wait(milliseconds: int) -> None:
    """Headless back end, for boxes shown with modal=False: advances the virtual clock by this
    much at the next :func:`dispatch` (the step is posted to the library's work, which also
    makes :func:`event_fd` readable)."""
    _library().vl_headless_post_wait(_milliseconds(milliseconds))


def headless_post_key(key: str) -> None:
    """Headless back end, for boxes shown with modal=False: the open box gets this key press
    ("Enter", "Escape", "Space", "Tab") at the next :func:`dispatch`."""
    _library().vl_headless_post_key(_key_name(key))


def headless_wait(milliseconds: int) -> None:
    """Headless back end: the next box advances its virtual clock by this much (one queued
    step; steps run in order, one per round of the box's loop, and the box returns when none
    is left, unless it has a timeout: then its clock runs on until the timeout closes it)."""
    _library().vl_headless_queue_wait(_milliseconds(milliseconds))


def headless_key(key: str) -> None:
    """Headless back end: the next box gets a key press ("Enter", "Escape", "Space", "Tab") as
    a queued step."""
    _library().vl_headless_queue_key(_key_name(key))


def __getattr__(name: str) -> str:
    if name == "__version__":
        try:
            from . import _install
            return _install.VERSION
        except ImportError:
            return library_version()
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")
