#!/usr/bin/env python3
"""A box with a check box and a countdown that closes it, from Python through ctypes.

Run with the library on the loader's path, e.g. LD_LIBRARY_PATH=/usr/local/lib python3 countdown.py
"""
import ctypes
import ctypes.util
import os
import sys


class ShowArgs(ctypes.Structure):
    _fields_ = [("text", ctypes.c_char_p), ("title", ctypes.c_char_p), ("buttons", ctypes.c_int32),
                ("button_def", ctypes.c_int32), ("button_esc", ctypes.c_int32), ("icons", ctypes.c_int32),
                ("icon_file", ctypes.c_char_p), ("sound", ctypes.c_char_p), ("parent", ctypes.c_uint64),
                ("captions", ctypes.c_char_p * 3), ("plain", ctypes.c_int32),
                ("focus", ctypes.c_char_p)]


TIMER_FN = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_double)


def load():
    path = os.environ.get("VORLANE_LIBRARY") or ctypes.util.find_library("vorlane") or "libvorlane.so"
    lib = ctypes.CDLL(path)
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
