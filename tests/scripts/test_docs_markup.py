#!/usr/bin/env python3
"""What the manuals show is what the tool does: every markup tag the manuals and examples show
is one the box takes (shown headless, it gives its element or counter and no error report),
and each headless example of the README prints the JSON printed under it. A newcomer copies
these first."""
import glob
import json
import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_vlmsg import TOOL  # noqa: E402

SOURCE = os.environ.get("VL_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
# docs/robustness.md lists bad inputs on purpose; it is not among the places read.
PLACES = ["README.md", "docs/vlmsg.md", "docs/vorlane.3.md", "examples/*/*", "python/vorlane/*.py"]
TAG = re.compile(r"<(?:Obj|Timer)\s[^<>\"]*>")


def tags_in(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    # Shell ($'...\'...') and C quoting of the single quotes inside a tag.
    return {t.replace("\\'", "'") for t in TAG.findall(text)}


def shown(tag):
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    env["VL_BACKEND"] = "headless"
    p = subprocess.run([TOOL, "--headless", "--no-sound", "--text", tag, "--input", "wait 10; key Enter"],
                       capture_output=True, env=env, timeout=60)
    return p.returncode, json.loads(p.stdout.decode("utf-8"))


class DocumentedMarkup(unittest.TestCase):
    def test_every_documented_tag_is_taken_without_an_error(self):
        found = {}
        for pattern in PLACES:
            for path in sorted(glob.glob(os.path.join(SOURCE, pattern))):
                for tag in tags_in(path):
                    found.setdefault(tag, os.path.relpath(path, SOURCE))
        self.assertGreater(len(found), 5, "the tags of the manuals were not found")
        for tag, where in sorted(found.items()):
            with self.subTest(tag=tag, where=where):
                rc, report = shown(tag)
                self.assertEqual(rc, 0)
                self.assertEqual(report["errors"], [], "%s shows %s" % (where, tag))
                kind = "timers" if tag.startswith("<Timer") else re.match(r"<Obj\s+(\w+)", tag).group(1).lower()
                name = re.search(r"Name='([^']*)'", tag).group(1)
                self.assertIn(name, [e["name"] for e in report[kind]], "%s gives no element" % tag)


def readme_examples():
    """(command, JSON) of each sh block of the README that runs the tool headless and is
    followed by a json block."""
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        blocks = re.findall(r"```(\w+)\n(.*?)```", f.read(), re.S)
    return [(code, json.loads(after)) for (lang, code), (next_lang, after) in zip(blocks, blocks[1:])
            if lang == "sh" and "vlmsg --headless" in code and next_lang == "json"]


class ReadmeExamples(unittest.TestCase):
    def test_each_headless_example_prints_the_json_shown_under_it(self):
        examples = readme_examples()
        self.assertGreaterEqual(len(examples), 3, "the README's headless examples were not found")
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        env["PATH"] = os.path.dirname(TOOL) + os.pathsep + env.get("PATH", "")
        for code, expected in examples:
            with self.subTest(example=code.splitlines()[0]):
                p = subprocess.run(["bash", "-c", code], capture_output=True, env=env, timeout=60)
                self.assertEqual(json.loads(p.stdout.decode("utf-8")), expected)


if __name__ == "__main__":
    unittest.main()
