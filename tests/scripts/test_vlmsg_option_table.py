#!/usr/bin/env python3
"""The options of `vlmsg show` are one table in the tool: its help, its three completion scripts
and docs/vlmsg.md name the same options with the same values, and the scripts in completions/
(which the package installs) are what the tool prints."""
import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_vlmsg import TOOL  # noqa: E402

SOURCE = os.environ.get("VL_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPTS = {"bash": "vlmsg.bash", "zsh": "_vlmsg", "fish": "vlmsg.fish"}


def run(*args):
    r = subprocess.run([TOOL, *args], capture_output=True, text=True, timeout=60)
    assert r.returncode == 0, r.stderr
    return r.stdout


def documented():
    """(option, value) of every row of the option tables of docs/vlmsg.md."""
    with open(os.path.join(SOURCE, "docs", "vlmsg.md"), encoding="utf-8") as f:
        rows = re.findall(r"^\| `(--[a-z-]+)(?: ([^`]+))?` \|", f.read(), re.M)
    return [(name, value) for name, value in rows]


def in_help():
    """(option, value) of every option the help lists, in its order."""
    return [(m.group(1), m.group(2) or "")
            for m in re.finditer(r"^  (--[a-z-]+)(?: (\S+(?: \S+)*?))?(?:  |\n|$)",
                                 run("show", "--help"), re.M)]


class OptionTable(unittest.TestCase):
    def test_the_help_lists_what_the_documentation_lists(self):
        self.assertEqual(sorted(in_help()), sorted(documented()))

    def test_every_completion_offers_the_options_of_the_help(self):
        names = sorted(["--help"] + [n for n, _ in in_help()])
        bash = run("completion", "bash")
        self.assertEqual(sorted(re.search(r'show_opts="([^"]*)"', bash).group(1).split()), names)
        zsh = run("completion", "zsh")
        self.assertEqual(sorted(re.findall(r"^    '\*?(--[a-z-]+)[=\[]", zsh, re.M)), names)
        fish = run("completion", "fish")
        box = sorted("--" + n for n in re.findall(r"^complete -c vlmsg -n \$box -l ([a-z-]+)", fish, re.M))
        self.assertEqual(box, [n for n in names if n != "--help"])

    def test_the_values_a_completion_offers_are_those_the_help_names(self):
        help_text = run("show", "--help")
        fish = run("completion", "fish")
        for name, words in re.findall(r"^complete -c vlmsg -n \$box -l ([a-z-]+).* -a '([^']*)'", fish, re.M):
            entry = re.search(r"^  --%s .*(?:\n {26}.*)*" % re.escape(name), help_text, re.M).group(0)
            for word in words.split():
                with self.subTest(option=name, value=word):
                    self.assertRegex(entry, r"(?<![a-z])%s(?![a-z])" % re.escape(word))

    def test_the_scripts_of_the_package_are_what_the_tool_prints(self):
        for shell, file in SCRIPTS.items():
            with self.subTest(shell=shell):
                with open(os.path.join(SOURCE, "completions", file), encoding="utf-8") as f:
                    self.assertEqual(f.read(), run("completion", shell),
                                     "run: build/vlmsg completion %s > completions/%s" % (shell, file))

    def test_every_option_of_the_help_is_read(self):
        # Each option with a value the help gives as an example is taken; a switch with a value
        # and an option without one are refused with their own message.
        for name, value in in_help():
            with self.subTest(option=name):
                r = subprocess.run([TOOL, "show", name + "=x" if not value else name],
                                   capture_output=True, text=True, timeout=60,
                                   env=dict(os.environ, LC_ALL="C.UTF-8", LANGUAGE=""))  # English
                self.assertEqual(r.returncode, 2)
                self.assertIn("takes no value" if not value else "needs a value", r.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
