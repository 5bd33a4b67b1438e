#!/usr/bin/env python3
"""The Python programs that talk to the C interface through ctypes declare its request
structure as the C compiler lays it out: the same size and every member at the same offset.
A shorter copy makes the library read past the caller's structure."""
import ctypes
import importlib.util
import os
import re
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ.get("VL_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
HEADER = os.path.join(SOURCE, "include", "vorlane", "vorlane_c.h")
# file, name of the structure in it
MIRRORS = [("examples/python/countdown.py", "ShowArgs"), ("examples/python/modeless.py", "ShowArgs"),
           ("python/vorlane/__init__.py", "_ShowArgs")]


def c_members():
    """The members of vl_show_args in the header, in order."""
    with open(HEADER, encoding="utf-8") as f:
        body = re.search(r"typedef struct vl_show_args \{(.*?)\} vl_show_args;", f.read(), re.S).group(1)
    body = re.sub(r"/\*.*?\*/", "", body, flags=re.S)
    return [re.search(r"(\w+)(?:\[\d+\])?\s*;", decl).group(1) for decl in body.split(";")[:-1]
            for decl in [decl + ";"]]


def c_layout(members):
    """sizeof and the offset of each member, from the C compiler."""
    prints = "".join('  printf("%%zu\\n", offsetof(vl_show_args, %s));\n' % m for m in members)
    program = ('#include <stdio.h>\n#include <stddef.h>\n#include "vorlane/vorlane_c.h"\n'
               'int main(void) {\n  printf("%%zu\\n", sizeof(vl_show_args));\n%s  return 0;\n}\n' % prints)
    with tempfile.TemporaryDirectory() as tmp:
        src, exe = os.path.join(tmp, "layout.c"), os.path.join(tmp, "layout")
        with open(src, "w") as f:
            f.write(program)
        subprocess.run(["cc", "-I", os.path.join(SOURCE, "include"), src, "-o", exe], check=True)
        numbers = [int(n) for n in subprocess.run([exe], capture_output=True, text=True, check=True).stdout.split()]
    return numbers[0], dict(zip(members, numbers[1:]))


def structure(path, name):
    spec = importlib.util.spec_from_file_location("mirror_" + re.sub(r"\W", "_", path), os.path.join(SOURCE, path))
    module = importlib.util.module_from_spec(spec)
    sys.modules[spec.name] = module  # dataclasses look their module up
    spec.loader.exec_module(module)  # defines the structure; nothing runs before main()
    return getattr(module, name)


class ShowArgsMirrors(unittest.TestCase):
    def test_every_ctypes_copy_has_the_c_layout(self):
        members = c_members()
        self.assertIn("parent", members)
        size, offsets = c_layout(members)
        for path, name in MIRRORS:
            with self.subTest(path=path):
                s = structure(path, name)
                self.assertEqual([f[0] for f in s._fields_], members)
                self.assertEqual(ctypes.sizeof(s), size)
                self.assertEqual({m: getattr(s, m).offset for m in members}, offsets)


if __name__ == "__main__":
    unittest.main()
