#!/usr/bin/env python3
"""A box that does not wait, run from the program's own loop, from Python through ctypes.

The program keeps doing its own work (here: counting) in a select() loop that also watches
the library's event descriptor; vl_dispatch runs the box, and the box's result arrives through
the box-finished callback. Every line printed is one report:
  box shown | finished result=R ticks=N

The library is found as the module vorlane finds it (VORLANE_LIBRARY, an installed or bundled
copy, the clone's build folder, the system's libvorlane2).
"""
import ctypes
import os
import select
import sys
import time

VL_OK_CANCEL = 1


class ShowArgs(ctypes.Structure):
    _fields_ = [("text", ctypes.c_char_p), ("title", ctypes.c_char_p), ("buttons", ctypes.c_int32),
                ("button_def", ctypes.c_int32), ("button_esc", ctypes.c_int32), ("icons", ctypes.c_int32),
                ("icon_file", ctypes.c_char_p), ("sound", ctypes.c_char_p), ("parent", ctypes.c_uint64),
                ("captions", ctypes.c_char_p * 3), ("plain", ctypes.c_int32),
                ("focus", ctypes.c_char_p), ("language", ctypes.c_char_p)]


FINISHED_FN = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_int32)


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
    lib.vl_msg_input_set_show_modal.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.vl_msg_input_on_box_finished.argtypes = [ctypes.c_void_p, FINISHED_FN, ctypes.c_void_p]
    lib.vl_msg_input_show.argtypes = [ctypes.c_void_p, ctypes.POINTER(ShowArgs)]
    lib.vl_msg_input_show.restype = ctypes.c_int32
    lib.vl_event_fd.restype = ctypes.c_int
    return lib


def main():
    lib = load()
    box = lib.vl_msg_input_new()
    lib.vl_msg_input_set_play_sound(box, 0)
    lib.vl_msg_input_set_show_modal(box, 0)
    finished = []

    @FINISHED_FN
    def on_finished(_user, result):
        finished.append(result)

    lib.vl_msg_input_on_box_finished(box, on_finished, None)
    args = ShowArgs(text="Diese Meldung wartet nicht.".encode(), title="Nachricht (Python)".encode(),
                    buttons=VL_OK_CANCEL)
    lib.vl_msg_input_show(box, ctypes.byref(args))  # returns at once
    print("box shown", flush=True)

    fd = lib.vl_event_fd()
    ticks = 0
    next_tick = time.monotonic()
    while not finished:
        select.select([fd] if fd >= 0 else [], [], [], max(0.0, next_tick - time.monotonic()))
        lib.vl_dispatch()
        if time.monotonic() >= next_tick:  # the program's own work goes on meanwhile
            ticks += 1
            next_tick += 0.05
    print(f"finished result={finished[0]} ticks={ticks}", flush=True)
    lib.vl_msg_input_free(box)
    return 0


if __name__ == "__main__":
    sys.exit(main())
