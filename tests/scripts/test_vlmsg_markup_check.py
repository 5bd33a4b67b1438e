#!/usr/bin/env python3
"""Markup mistakes reach the user of vlmsg: each one a line on standard error before the box,
--strict refuses the box (exit 2), and `vlmsg check` lists them without a box (exit 1)."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_vlmsg import TOOL  # noqa: E402

MISTAKES = ("Bitte wählen:\n"
            "Stufe <Obj Dial Name='s' Value='1'> und <Obj Check Name='a Value='1'> an\n"
            "<Timer Name='t' Start='3' Interval='0' Event='-1'>")
EXPECTED = [
    "text line 2, column 7: unknown tag '<Obj Dial'",
    "text line 2, column 41: '<Obj Check': the value of Name, 'a Value=', holds '=': a closing "
    "quote is missing",
    "text line 3, column 1: counter 't': Interval '0' never steps the counter",
]


def run(*args, stdin=None):
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    env["VL_BACKEND"] = "headless"
    # The English lines (the box's lines follow the user's language, vlmsg check's do not).
    env.update(LC_ALL="C.UTF-8", LANGUAGE="")
    p = subprocess.run([TOOL] + list(args), input=stdin, capture_output=True, env=env, timeout=120)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


class MarkupMistakes(unittest.TestCase):
    def test_the_box_comes_up_and_each_mistake_is_a_line_on_standard_error(self):
        rc, out, err = run("--headless", "--text", MISTAKES, "--input", "key Enter")
        self.assertEqual(rc, 0, err)
        self.assertEqual(json.loads(out)["result"], 1)
        self.assertEqual(err.splitlines(), ["vlmsg: " + line for line in EXPECTED])

    def test_strict_refuses_the_box(self):
        rc, out, err = run("--headless", "--strict", "--text", MISTAKES, "--input", "key Enter")
        self.assertEqual(rc, 2, "a script asking for --strict carries on with a faulty box")
        self.assertEqual(out, "", "a refused box printed an outcome")
        self.assertIn("vlmsg: " + EXPECTED[0], err)
        self.assertIn("--strict", err.splitlines()[-1])

    def test_a_correct_text_prints_nothing_and_strict_lets_it_through(self):
        rc, out, err = run("--headless", "--strict", "--text",
                           "<Obj Check Name='a' Value='1'> ja", "--input", "key Enter")
        self.assertEqual((rc, err), (0, ""))
        self.assertEqual(json.loads(out)["check"], [{"name": "a", "value": True}])

    def test_no_markup_has_no_tags_to_be_mistaken(self):
        rc, _, err = run("--headless", "--no-markup", "--strict", "--text", MISTAKES,
                         "--input", "key Enter")
        self.assertEqual((rc, err), (0, ""))

    def test_check_lists_the_mistakes_of_a_text_file_or_standard_input(self):
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
            f.write(MISTAKES + "\n")
        try:
            rc, out, err = run("check", f.name)
            self.assertEqual(rc, 1, err)
            self.assertEqual(out.splitlines(), [f.name + line[4:] for line in EXPECTED])
        finally:
            os.unlink(f.name)
        rc, out, _ = run("check", "-", stdin=MISTAKES.encode())
        self.assertEqual((rc, out.splitlines()[0]), (1, "standard input" + EXPECTED[0][4:]))
        rc, out, err = run("check", "--text", "<Obj Check Name='a' Value='1'>")
        self.assertEqual((rc, out, err), (0, "", ""))
        rc, _, err = run("check")
        self.assertEqual(rc, 2, err)


if __name__ == "__main__":
    unittest.main()
