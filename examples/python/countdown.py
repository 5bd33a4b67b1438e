#!/usr/bin/env python3
"""A box with a check box and a countdown that closes it, from Python through ctypes.

The calls are bare ctypes; the library is found as the module vorlane finds it (VORLANE_LIBRARY,
an installed or bundled copy, the clone's build folder, the system's libvorlane2), so from a
clone with a build it runs as it is: python3 examples/python/countdown.py
"""
import ctypes
import os
import sys


class ShowArgs(ctypes.Structure):
    _fields_ = [("text", ctypes.c_char_p), ("title", ctypes.c_char_p), ("buttons", ctypes.c_int32),
                ("button_def", ctypes.c_int32), ("button_esc", ctypes.c_int32), ("icons", ctypes.c_int32),
                ("icon_file", ctypes.c_char_p), ("sound", ctypes.c_char_p), ("parent", ctypes.c_uint64),
                ("captions", ctypes.c_char_p * 3), ("plain", ctypes.c_int32),
                ("focus", ctypes.c_char_p), ("language", ctypes.c_char_p)]


TIMER_FN = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_double)


def library_path():
    """The library as the module vorlane finds it: the installed module, else the clone's."""
    sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "python"))
    import vorlane
    try:
        return vorlane.library_path()
    except vorlane.LibraryNotFoundError as e:
        raise SystemExit(f"{os.path.basename(__file__)}: {e}")


def load():
    lib = ctypes.CDLL(library_path())
    lib.vl_msg_input_new.restype = ctypes.c_void_p
    lib.vl_msg_input_free.argtypes = [ctypes.c_void_p]
    lib.vl_msg_input_set_play_sound.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.vl_msg_input_show.argtypes = [ctypes.c_void_p, ctypes.POINTER(ShowArgs)]
    lib.vl_msg_input_show.restype = ctypes.c_int32
    lib.vl_msg_input_close_box.argtypes = [ctypes.c_void_p, ctypes.c_int32]
    lib.vl_msg_input_on_timer_event.argtypes = [ctypes.c_void_p, TIMER_FN, ctypes.c_void_p]
    lib.vl_msg_input_get_check_value.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    lib.vl_choose_backend.argtypes = [ctypes.c_char_p]
    lib.vl_headless_queue_wait.argtypes = [ctypes.c_int32]
    return lib


def main():
    lib = load()
    if os.environ.get("VL_EXAMPLE_HEADLESS"):
        lib.vl_choose_backend(b"headless")
        lib.vl_headless_queue_wait(5000)
    box = lib.vl_msg_input_new()
    lib.vl_msg_input_set_play_sound(box, 0)

    @TIMER_FN
    def on_timer(_user, name, value):
        print(f"timer {name.decode()} = {value:g}")
        if name == b"t" and value <= 0:
            lib.vl_msg_input_close_box(box, 2)  # VL_CANCEL

    lib.vl_msg_input_on_timer_event(box, on_timer, None)
    args = ShowArgs(text="Speichern? <Obj Check Name='immer' Value='1'> immer\r\n"
                         "Abbruch in <Timer Name='t' Start='3' Interval='1000' Event='-1'> s".encode(),
                    title="Frage".encode(), buttons=1)  # VL_OK_CANCEL
    result = lib.vl_msg_input_show(box, ctypes.byref(args))
    print(f"result {result}, immer {lib.vl_msg_input_get_check_value(box, b'immer')}")
    lib.vl_msg_input_free(box)
    return 0


if __name__ == "__main__":
    sys.exit(main())
