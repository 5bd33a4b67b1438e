#!/usr/bin/env python3
"""The installed package as another project sees it: find_package, pkg-config, and the
C and Python examples, each showing a headless box with a countdown."""
import glob
import os
import subprocess
import sys
import tempfile

BUILD = os.environ["VL_BINARY_DIR"]
SOURCE = os.environ["VL_SOURCE_DIR"]


def run(cmd, env=None, cwd=None):
    res = subprocess.run(cmd, env=env, cwd=cwd, capture_output=True, text=True, timeout=300)
    if res.returncode != 0:
        print("FAILED:", " ".join(cmd), "\n", res.stdout, res.stderr)
        sys.exit(1)
    return res.stdout


def expect(out, text, what):
    if text not in out:
        print(f"FAILED: {what}: expected {text!r} in output:\n{out}")
        sys.exit(1)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        prefix = os.path.join(tmp, "prefix")
        run(["cmake", "--install", BUILD, "--prefix", prefix])
        libdir = os.path.join(prefix, "lib")
        # The code is installed once, in the shared library: no archive, and the tool uses it.
        archives = glob.glob(os.path.join(libdir, "*.a"))
        assert not archives, f"a static archive was installed: {archives}"
        tool = os.path.join(prefix, "bin", "vlmsg")
        assert "libvorlane.so.2" in run(["readelf", "-d", tool]), "the tool does not use the shared library"
        # Under a prefix of its own the tool finds the library beside it, without the loader's path.
        clean = {k: v for k, v in os.environ.items() if k not in ("LD_LIBRARY_PATH", "DISPLAY")}
        out = run([tool, "--headless", "--no-sound", "--text", "Ja?", "--input", "key Enter"], env=clean)
        expect(out, '"button": "OK"', "installed tool")
        env = dict(os.environ, VL_EXAMPLE_HEADLESS="1", LD_LIBRARY_PATH=libdir,
                   PKG_CONFIG_PATH=os.path.join(libdir, "pkgconfig"))
        env.pop("DISPLAY", None)

        consumer = os.path.join(tmp, "consumer")
        private = os.path.join(SOURCE, "include_private")
        # The headless scripting calls are exported but their header is not installed, and the
        # installed C header declares none of them.
        assert not os.path.exists(os.path.join(prefix, "include", "vorlane", "headless_c.h")), \
            "the headless scripting header was installed"
        with open(os.path.join(prefix, "include", "vorlane", "vorlane_c.h")) as f:
            assert "vl_headless" not in f.read(), "the installed C header declares headless scripting calls"
        run(["cmake", "-S", os.path.join(SOURCE, "examples", "cmake_consumer"), "-B", consumer,
             f"-DCMAKE_PREFIX_PATH={prefix}", f"-DVL_PRIVATE_INCLUDE={private}"], env=env)
        run(["cmake", "--build", consumer], env=env)
        out = run([os.path.join(consumer, "consumer")], env=env)
        expect(out, "result 4 text Hallo", "find_package consumer")

        flags = run(["pkg-config", "--cflags", "--libs", "vorlane"], env=env).split()
        exe = os.path.join(tmp, "countdown")
        run(["cc", os.path.join(SOURCE, "examples", "c", "countdown.c"), *flags, "-DVL_EXAMPLE_SCRIPTED",
             "-I" + private, "-o", exe], env=env)
        out = run([exe], env=env)
        expect(out, "timer t = 0", "C example counts down")
        expect(out, "result 2, immer 1", "C example result")

        # The module vorlane under the prefix, found without being told where the library is.
        modules = glob.glob(os.path.join(prefix, "lib", "**", "vorlane", "__init__.py"), recursive=True)
        if len(modules) != 1:
            print(f"FAILED: one Python module vorlane under the prefix expected, found {modules}")
            sys.exit(1)
        py_env = {k: v for k, v in env.items() if k not in ("VORLANE_LIBRARY", "LD_LIBRARY_PATH")}
        py_env.update(PYTHONPATH=os.path.dirname(os.path.dirname(modules[0])), PYTHONDONTWRITEBYTECODE="1")
        out = run([sys.executable, "-c", "import vorlane; vorlane.use_backend('headless');"
                   "vorlane.headless_key('Escape'); r = vorlane.show('Weiter?', buttons='yesno', escape='second',"
                   " sound=False); print('module', r.result, r.button, vorlane._library()._name)"], env=py_env, cwd=tmp)
        expect(out, f"module 7 Nein {prefix}/lib/libvorlane.so.2", "Python module under the prefix")
        # The ctypes example finds the library as the installed module does, with nothing on
        # the loader's path.
        out = run([sys.executable, os.path.join(SOURCE, "examples", "python", "countdown.py")],
                  env=dict(py_env, VL_EXAMPLE_HEADLESS="1"), cwd=tmp)
        expect(out, "result 2, immer 1", "Python example result")
    print("ok")


if __name__ == "__main__":
    main()
