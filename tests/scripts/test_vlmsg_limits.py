#!/usr/bin/env python3
"""The vlmsg tool stays bounded and says when it fails: counter events past the first 100,000
are counted, not kept; a picture that cannot be written fails the run and leaves no part of
itself; a result that no exit status holds exits 255; the first error report with a FIFO or
/dev/zero as the settings file does not wait for ever."""
import json
import os
import subprocess
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.environ.get("VL_SOURCE_DIR", os.path.dirname(os.path.dirname(HERE)))
BIN = os.environ.get("VL_BINARY_DIR", os.path.join(SRC, "build"))
TOOL = os.path.join(BIN, "vlmsg")


def show(*args, env=None, timeout=120):
    full_env = dict(os.environ, VL_BACKEND="headless")
    full_env.pop("DISPLAY", None)
    full_env.update(env or {})
    p = subprocess.run([TOOL, "--headless"] + list(args), capture_output=True, env=full_env, timeout=timeout)
    out = p.stdout.decode("utf-8")
    data = json.loads(out) if out.strip().startswith("{") else None
    return p.returncode, data, p.stderr.decode("utf-8", "replace")


class SmallDisk:
    """A file system of 64 KiB (needs root)."""

    def __init__(self, folder):
        self.folder = folder
        self.mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", folder],
                                      capture_output=True).returncode == 0

    def fill(self):
        with open(os.path.join(self.folder, "filler"), "wb", buffering=0) as f:
            try:
                while True:
                    f.write(b"x" * 4096)
            except OSError:
                pass

    def close(self):
        if self.mounted:
            subprocess.run(["umount", "-l", self.folder], capture_output=True)


class Limits(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.env = {"VL_SETTINGS_FILE": os.path.join(self.tmp.name, "settings.ini")}

    def tearDown(self):
        self.tmp.cleanup()

    def test_events_past_the_first_hundred_thousand_are_counted(self):
        code, data, err = show("--text", "<Timer Name='t' Start='0' Interval='1' Event='1'>",
                               "--input", "wait 120000", env=self.env)
        self.assertEqual(code, 3, err)
        self.assertEqual(len(data["events"]), 100000)
        self.assertEqual(data["events"][-1]["value"], 100000)
        self.assertEqual(data["events_dropped"], 20000)
        self.assertEqual(data["timers"], [{"name": "t", "value": 120000}])

    def test_a_result_no_exit_status_holds_exits_255(self):
        box = "<Timer Name='t' Start='1' Interval='10' Event='-1'>"
        for result, status in ((255, 255), (256, 255), (70000, 255), (7, 7)):
            code, data, err = show("--text", box, "--close-on", "t=0:%d" % result, "--exit-result", "--input",
                                   "wait 50", env=self.env)
            self.assertEqual(data["result"], result, err)
            self.assertEqual(code, status, "result %d" % result)

    def test_a_picture_onto_a_full_disk_fails_and_leaves_nothing(self):
        disk_folder = os.path.join(self.tmp.name, "disk")
        os.mkdir(disk_folder)
        disk = SmallDisk(disk_folder)
        if not disk.mounted:
            self.skipTest("mounting a small file system needs root")
        try:
            disk.fill()
            png = os.path.join(disk_folder, "box.png")
            for args in (["--render", png, "--input", "key Enter"], ["--input", "render " + png]):
                code, data, err = show("--text", "Hallo", *args, env=self.env)
                self.assertEqual(code, 1, err)
                self.assertIn("box.png", err)
                self.assertEqual(sorted(os.listdir(disk_folder)), ["filler"], "the partial picture stays")
        finally:
            disk.close()

    def test_a_fifo_or_dev_zero_as_settings_file_does_not_hang_the_first_report(self):
        fifo = os.path.join(self.tmp.name, "fifo.ini")
        os.mkfifo(fifo)
        zero = os.path.join(self.tmp.name, "zero.ini")
        os.symlink("/dev/zero", zero)
        for settings in (fifo, zero):
            # A bad counter step is reported through the error handler, which reads the settings.
            code, data, err = show("--text", "<Timer Name='t' Start='0' Interval='1' Event='eins'>",
                                   "--input", "key Enter", env={"VL_SETTINGS_FILE": settings}, timeout=30)
            self.assertEqual(code, 0, err)
            self.assertEqual(len(data["errors"]), 1, settings)

    def test_a_fifo_as_error_log_is_not_waited_on(self):
        log_folder = os.path.join(self.tmp.name, "log")
        os.mkdir(log_folder)
        os.mkfifo(os.path.join(log_folder, "VorlaneError.txt"))
        with open(self.env["VL_SETTINGS_FILE"], "w") as f:
            f.write('[HKEY_CURRENT_USER\\Software\\Vorlane]\nErrorLog = "%s"\n' % log_folder)
        code, data, err = show("--text", "<Timer Name='t' Start='0' Interval='1' Event='eins'>",
                               "--input", "key Enter", env=self.env, timeout=30)
        self.assertEqual(code, 0, err)


    def listen(self, *args, feed):
        """Runs vlmsg --listen with a producer thread writing `feed()` chunks until it closes."""
        env = dict(os.environ, VL_BACKEND="headless", **self.env)
        env.pop("DISPLAY", None)
        out = open(os.path.join(self.tmp.name, "out"), "w+b")
        err = open(os.path.join(self.tmp.name, "err"), "w+b")
        p = subprocess.Popen([TOOL, "--headless", "--listen", "--no-sound"] + list(args),
                             stdin=subprocess.PIPE, stdout=out, stderr=err, env=env)
        stop = threading.Event()

        def produce():
            try:
                for chunk in feed():
                    if stop.is_set():
                        break
                    p.stdin.write(chunk)
                p.stdin.close()
            except (BrokenPipeError, ValueError, OSError):
                pass

        producer = threading.Thread(target=produce, daemon=True)
        producer.start()
        try:
            p.wait(timeout=60)
        finally:
            stop.set()
            if p.poll() is None:
                p.kill()
                p.wait()
        out.seek(0)
        err.seek(0)
        with out, err:
            return p.returncode, json.loads(out.read()), err.read().decode("utf-8", "replace")

    def test_a_fast_producer_does_not_keep_the_timeout_from_firing(self):
        def endless():
            while True:
                yield b"set c 1\n" * 8192

        start = time.monotonic()
        code, data, err = self.listen("--timeout", "2", "--text", "<Obj Check Name='c' Value='0'>",
                                      feed=endless)
        self.assertEqual(data["reason"], "timeout", err[-500:])
        self.assertLess(time.monotonic() - start, 50, "the box froze under the input")
        self.assertEqual(data["check"], [{"name": "c", "value": True}])

    def test_a_line_over_the_limit_is_an_error_line_and_skipped(self):
        def long_line():
            yield b"set t "
            for _ in range(3 * 64):
                yield b"x" * 16384  # 3 MiB without a line end
            yield b"\nset t kurz\nclose ok\n"

        code, data, err = self.listen("--text", "<Obj Text Name='t' Value='' Width='50' Height='20'>",
                                      feed=long_line)
        self.assertEqual((code, data["reason"]), (0, "stdin"), err)
        self.assertIn("vlmsg: standard input line 1: longer than 1048576 bytes (3145734); skipped", err)
        self.assertEqual(data["text"], [{"name": "t", "value": "kurz"}])


if __name__ == "__main__":
    unittest.main()
