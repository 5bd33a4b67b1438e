#!/usr/bin/env python3
"""A box taller than its screen, as a vlmsg user meets it: a long --text-file gives a box that
fits the screen with its OK button in sight, --layout tells the visible and the whole height,
the keys and the wheel scroll the message; in a terminal the box fits the terminal, shows a
scroll mark, and PageDown and the arrows on the mark move the lines."""
import json
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_vlmsg import TOOL, read_png  # noqa: E402
from test_vlmsg_tty import Pane, TMUX  # noqa: E402
import subprocess  # noqa: E402

LINES = "\n".join(f"Zeile {i}" for i in range(1, 201)) + "\n"


def run(*args):
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    env["VL_BACKEND"] = "headless"
    p = subprocess.run([TOOL, "--headless"] + list(args), capture_output=True, env=env, timeout=120)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


class TallBox(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vlmsg_tall_")
        self.file = os.path.join(self.tmp, "long.txt")
        with open(self.file, "w") as f:
            f.write(LINES)

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def test_a_long_text_file_fits_the_screen_and_says_how_tall_it_would_be(self):
        rc, out, err = run("--text-file", self.file, "--layout", "--screen", "1024x768",
                           "--input", "click CB1")
        self.assertEqual(rc, 0, err)
        j = json.loads(out)
        self.assertEqual((j["result"], j["reason"]), (1, "button"), "the OK button is out of reach")
        lay = j["layout"]
        self.assertLessEqual(lay["window_top"] + lay["window_height"], 768, "the box runs off the screen")
        self.assertEqual(lay["visible_height"], lay["client_height"])
        self.assertEqual(lay["whole_height"], 200 * 13 + 52)
        self.assertEqual(lay["scroll_range"], lay["whole_height"] - lay["visible_height"])
        self.assertLessEqual(lay["buttons"][0]["top"] + lay["buttons"][0]["height"], lay["client_height"])

    def test_page_down_and_the_wheel_show_later_lines(self):
        pictures = [os.path.join(self.tmp, f"{n}.png") for n in range(3)]
        rc, _, err = run("--text-file", self.file, "--input",
                         f"render {pictures[0]}; key PageDown; render {pictures[1]}; move 40 200; "
                         f"wheel up 100; render {pictures[2]}; key Enter")
        self.assertEqual(rc, 0, err)
        first, paged, back = (read_png(p) for p in pictures)
        self.assertNotEqual(first, paged, "PageDown left the message where it was")
        self.assertEqual(first, back, "the wheel did not bring the message back to its top")

    @unittest.skipUnless(TMUX, "tmux is missing")
    def test_in_a_terminal_the_box_fits_and_scrolls(self):
        pane = Pane(self.tmp, ["--text-file", self.file], width=60, height=20)
        try:
            screen = pane.wait_for("Zeile 1 ")
            lines = screen.rstrip("\n").split("\n")
            self.assertLessEqual(len([l for l in lines if l.strip()]), 20)
            self.assertIn("OK", screen, "the button is off the terminal")
            self.assertIn("\u25bc", screen, "no scroll mark beside the lines")
            self.assertNotIn("Zeile 20 ", screen)
            pane.keys("NPage")
            screen = pane.wait_for("Zeile 20 ")
            self.assertNotIn("Zeile 1 ", screen)
            pane.keys("Tab", "Down")  # the mark takes the focus; Down moves one line
            pane.wait_for(lambda s: "Zeile 15 " not in s and "Zeile 31 " in s)
            pane.keys("Tab", "Enter")
            rc, j = pane.finish()
            self.assertEqual((rc, j["result"]), (0, 1))
        finally:
            pane.close()


if __name__ == "__main__":
    unittest.main()
