#!/usr/bin/env python3
"""Typed text lands where it was typed: vlmsg opens a form with the focus in its first text
field (window and terminal), --focus chooses another element or the default button."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_vlmsg import TOOL  # noqa: E402
from test_vlmsg_tty import Pane, TMUX  # noqa: E402

FORM = ("Name: <Obj Text Name='name' Value='' Width='100' Height='0' Align='0'>\n"
        "Mail: <Obj Text Name='mail' Value='' Width='100' Height='0' Align='0'>\n"
        "Ort: <Obj Text Name='city' Value='' Width='100' Height='0' Align='0'>")
TYPING = "type Anna; key Tab; type a@b.de; key Tab; type Köln; key Enter"


def run(*args):
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    p = subprocess.run([TOOL, "--headless", "--output", "text", "--text", FORM] + list(args),
                       capture_output=True, env=env, timeout=120)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


class Focus(unittest.TestCase):
    def test_typing_fills_the_fields_in_order(self):
        rc, out, err = run("--input", TYPING)
        self.assertEqual(rc, 0, err)
        self.assertEqual(out, "OK\nname=Anna\nmail=a@b.de\ncity=Köln\n")

    def test_focus_chooses_a_field_or_the_default_button(self):
        rc, out, _ = run("--focus", "mail", "--input", "type Anna; key Enter")
        self.assertEqual((rc, out), (0, "OK\nname=\nmail=Anna\ncity=\n"))
        # The default button has the focus, as the library gives it: the first word is lost
        # and the others slip one field up.
        rc, out, _ = run("--focus", "default", "--input", TYPING)
        self.assertEqual((rc, out), (0, "OK\nname=a@b.de\nmail=Köln\ncity=\n"))

    def test_a_box_without_fields_keeps_the_focus_on_its_default_button(self):
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        p = subprocess.run([TOOL, "--headless", "--buttons", "yesno", "--default", "second", "--text",
                            "<Obj Check Name='c' Value='0'> Weiter?", "--input", "key Enter"],
                           capture_output=True, env=env, timeout=120)
        self.assertIn(b'"result": 7', p.stdout, "Enter did not press the default button Nein")

    @unittest.skipUnless(TMUX, "tmux is missing")
    def test_in_a_terminal_typing_fills_the_fields_in_order(self):
        tmp = tempfile.mkdtemp(prefix="vlmsg_focus_")
        pane = Pane(tmp, ["--text", FORM, "--output", "text"])
        try:
            pane.wait_for("Ort:")
            pane.literal("Anna")
            pane.keys("Tab")
            pane.literal("a@b.de")
            pane.keys("Tab")
            pane.literal("Köln")
            pane.keys("Enter")
            end = __import__("time").time() + 20
            while not os.path.exists(pane.rc) and __import__("time").time() < end:
                __import__("time").sleep(0.05)
            with open(pane.out) as f:
                self.assertEqual(f.read(), "OK\nname=Anna\nmail=a@b.de\ncity=Köln")
        finally:
            pane.close()
            shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
