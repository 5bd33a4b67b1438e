#!/usr/bin/env python3
"""The Debian packages as a user gets them: `cpack -G DEB` in the build folder, split as Debian
ships a library (libvorlane2, libvorlane-dev, vlmsg, python3-vorlane), their fields, lintian,
the hardening of the binaries, their files unpacked into a throw-away root, and the installed
tool, library, CMake package, pkg-config file, Python module (and a wheel that bundles the
library), manual pages and completions used from there, as the README shows them."""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = os.environ["VL_BINARY_DIR"]
SOURCE = os.environ["VL_SOURCE_DIR"]
DEBIAN_PYTHON = "/usr/bin/python3"

# An outside project: the CMake package, the version header and a box through the shared
# library; it sets no C++ standard, so the compiler's default has to be raised by the package.
CONSUMER_CMAKE = """cmake_minimum_required(VERSION 3.25)
project(outside LANGUAGES CXX)
find_package(Vorlane {major} REQUIRED)
add_executable(outside main.cpp)
target_link_libraries(outside PRIVATE Vorlane::vorlane)
"""
CONSUMER_MAIN = r"""#include <cstdio>
#include <vorlane/version.h>
#include <vorlane/msg_input.h>
#include <vorlane/vorlane_c.h>
// Exported for tests, but not declared by the installed headers.
extern "C" void vl_headless_queue_key(const char* key);
int main() {
  std::printf("compiled %s runs %s c %s\n", VORLANE_VERSION_STRING, vorlane::Version(), vl_version());
  vl_choose_backend("headless");
  vl_headless_queue_key("Enter");
  vl_msg_input* box = vl_msg_input_new();
  vl_msg_input_set_play_sound(box, 0);
  vl_show_args args = {};
  args.text = "Hallo <Obj Check Name='c' Value='1'>";
  args.buttons = 4;
  int result = vl_msg_input_show(box, &args);
  std::printf("result %d check %d\n", result, vl_msg_input_get_check_value(box, "c"));
  vl_msg_input_free(box);
}
"""
# A C program built with nothing but what pkg-config says, in the compiler's default standard.
PKG_CONFIG_MAIN = r"""#include <stdio.h>
#include <vorlane/vorlane_c.h>
void vl_headless_queue_key(const char* key);
int main(void) {
  vl_choose_backend("headless");
  vl_headless_queue_key("Escape");
  vl_msg_input* box = vl_msg_input_new();
  vl_show_args args = {0};
  args.text = "Weiter?";
  args.buttons = VL_YES_NO;
  args.button_esc = VL_ESC_SECOND;
  printf("result %d\n", vl_msg_input_show(box, &args));
  vl_msg_input_free(box);
  return 0;
}
"""
PACKAGES = {"lib": "libvorlane2", "dev": "libvorlane-dev", "tool": "vlmsg", "python": "python3-vorlane"}
# lintian's one warning, explained in the README: the library lies in /usr/lib, not in the
# multiarch folder, so the pkg-config file is not one for cross-compiling.
EXPLAINED_LINTIAN_WARNINGS = {"pkg-config-unavailable-for-cross-compilation"}


def project_version():
    """The version the source declares, from the macros of include/vorlane/version.h."""
    with open(os.path.join(SOURCE, "include", "vorlane", "version.h"), encoding="utf-8") as f:
        parts = dict(re.findall(r"^#define VORLANE_VERSION_(MAJOR|MINOR|PATCH) (\d+)$", f.read(), re.M))
    return f"{parts['MAJOR']}.{parts['MINOR']}.{parts['PATCH']}"


def run(cmd, **kw):
    res = subprocess.run(cmd, capture_output=True, text=True, timeout=120, **kw)
    if res.returncode != 0:
        raise AssertionError(f"{' '.join(cmd)} failed ({res.returncode}):\n{res.stdout}\n{res.stderr}")
    return res.stdout


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="vl-package-")
        cls.version = project_version()
        cls.out = os.path.join(cls.tmp, "out")
        run(["cpack", "-G", "DEB", "-B", cls.out, "--config", os.path.join(BUILD, "CPackConfig.cmake")],
            cwd=BUILD)
        cls.debs = sorted(glob.glob(os.path.join(cls.out, "*.deb")))
        cls.root = os.path.join(cls.tmp, "root")
        for deb in cls.debs:
            run(["dpkg-deb", "-x", deb, cls.root])
        cls.usr = os.path.join(cls.root, "usr")
        cls.env = {k: v for k, v in os.environ.items()
                   if k not in ("VORLANE_LIBRARY", "PYTHONPATH", "LD_LIBRARY_PATH", "DISPLAY")}
        cls.lib_env = dict(cls.env, LD_LIBRARY_PATH=os.path.join(cls.usr, "lib"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def deb(self, role):
        arch = "all" if role == "python" else "amd64"
        return os.path.join(self.out, f"{PACKAGES[role]}_{self.version}_{arch}.deb")

    def field(self, role, name):
        return run(["dpkg-deb", "-f", self.deb(role), name]).strip()

    def depends(self, role):
        return [d.split()[0] for d in self.field(role, "Depends").split(", ")]

    def test_four_packages_as_debian_ships_a_library(self):
        self.assertEqual(sorted(self.debs), sorted(self.deb(role) for role in PACKAGES))
        for role, name in PACKAGES.items():
            with self.subTest(package=name):
                self.assertEqual((self.field(role, "Package"), self.field(role, "Version")), (name, self.version))
                self.assertEqual(self.field(role, "Architecture"), "all" if role == "python" else "amd64")

    def test_each_package_depends_on_what_it_needs_by_real_package_names(self):
        needed = {"lib": ("libc6", "libstdc++6", "libsdl2-2.0-0", "libxcb1", "libxkbcommon-x11-0",
                          "libfreetype6", "libfontconfig1", "libpng16-16", "libncursesw6", "fonts-wine",
                          "fonts-dejavu-core"),
                  "dev": ("libvorlane2",), "tool": ("libvorlane2",), "python": ("python3:any", "libvorlane2")}
        for role, names in needed.items():
            with self.subTest(package=PACKAGES[role]):
                depends = self.depends(role)
                for name in names:
                    self.assertIn(name, depends)
                for name in depends:  # each one is ours or a package this machine has installed
                    if name not in PACKAGES.values():
                        run(["dpkg-query", "-W", name.split(":")[0]])
        # The packages of one build go together: the library's exact version.
        for role in ("dev", "tool", "python"):
            self.assertIn(f"libvorlane2 (= {self.version})", self.field(role, "Depends"))
        # Programs linking the library get a dependency on it; the loader's cache is updated by
        # the trigger, not by maintainer scripts.
        control = run(["dpkg-deb", "-I", self.deb("lib")])
        self.assertIn("shlibs", control)
        self.assertEqual(run(["dpkg-deb", "-I", self.deb("lib"), "shlibs"]).strip(),
                         f"libvorlane 2 libvorlane2 (>= {self.version})")
        self.assertEqual(run(["dpkg-deb", "-I", self.deb("lib"), "triggers"]).strip(), "activate-noawait ldconfig")

    def test_the_files_land_in_their_packages(self):
        files = {"lib": ("lib/libvorlane.so.2", "lib/vorlane/libvorlane_a11y.so",
                         "share/doc/libvorlane2/copyright"),
                 "dev": ("include/vorlane/vorlane_c.h", "include/vorlane/version.h", "lib/libvorlane.so",
                         "lib/pkgconfig/vorlane.pc", "lib/cmake/Vorlane/VorlaneConfig.cmake",
                         "share/man/man3/vorlane.3.gz", "share/doc/libvorlane-dev/copyright"),
                 "tool": ("bin/vlmsg", "share/man/man1/vlmsg.1.gz", "share/bash-completion/completions/vlmsg",
                          "share/zsh/vendor-completions/_vlmsg", "share/fish/vendor_completions.d/vlmsg.fish",
                          "share/doc/vlmsg/copyright", "share/doc/vlmsg/changelog.gz"),
                 "python": ("lib/python3/dist-packages/vorlane/__init__.py", "share/doc/python3-vorlane/copyright")}
        for role, paths in files.items():
            listed = run(["dpkg-deb", "-c", self.deb(role)])
            for path in paths:
                with self.subTest(package=PACKAGES[role], path=path):
                    self.assertIn(f" ./usr/{path}", listed)
            self.assertNotIn("./usr/local", listed)

    def test_the_code_is_shipped_once(self):
        # No static archive, and the tool calls the library's code instead of carrying a copy.
        listed = "".join(run(["dpkg-deb", "-c", deb]) for deb in self.debs)
        self.assertNotRegex(listed, r"\.a\n")
        vlmsg = os.path.join(self.usr, "bin", "vlmsg")
        self.assertIn("Shared library: [libvorlane.so.2]", run(["readelf", "-d", vlmsg]))
        tool_symbols = run(["nm", "-D", "--defined-only", vlmsg])
        lib_symbols = run(["nm", "-D", "--defined-only", os.path.join(self.usr, "lib", "libvorlane.so.2")])
        self.assertRegex(lib_symbols, r" T vl_msg_input_show\n")
        self.assertNotIn("vl_msg_input_show", tool_symbols)

    def test_the_binaries_are_hardened(self):
        for path in ("bin/vlmsg", "lib/libvorlane.so.2", "lib/vorlane/libvorlane_a11y.so"):
            with self.subTest(binary=path):
                binary = os.path.join(self.usr, path)
                headers = run(["readelf", "-l", "-d", "-W", binary])
                self.assertIn("GNU_RELRO", headers, "no RELRO")
                self.assertRegex(headers, r"\(FLAGS\)\s+BIND_NOW|\(FLAGS_1\).*\bNOW\b", "RELRO is not full")
                symbols = run(["nm", "-D", binary])
                self.assertIn("__stack_chk_fail", symbols, "no stack protector")
                # The bridge module makes no C library call whose size the compiler could check.
                if "a11y" not in path:
                    self.assertRegex(symbols, r"U __\w+_chk\b", "no fortified C library calls")
        vlmsg = run(["readelf", "-h", "-d", "-W", os.path.join(self.usr, "bin", "vlmsg")])
        self.assertIn("DYN (Position-Independent Executable file)", vlmsg)
        self.assertRegex(vlmsg, r"\(FLAGS_1\).*\bPIE\b")

    def test_lintian_finds_no_error_and_no_unexplained_warning(self):
        if not shutil.which("lintian"):
            self.fail("lintian is missing (scripts/setup.sh installs it)")
        res = subprocess.run(["lintian", "--tag-display-limit", "0", *self.debs], capture_output=True,
                             text=True, timeout=300)
        tags = re.findall(r"^([EW]): (\S+): (\S+)", res.stdout, re.M)
        self.assertEqual([t for t in tags if t[0] == "E"], [], res.stdout)
        self.assertEqual([t for t in tags if t[0] == "W" and t[2] not in EXPLAINED_LINTIAN_WARNINGS], [],
                         res.stdout)

    def test_the_shared_library_carries_its_soname(self):
        major = self.version.split(".")[0]
        lib = os.path.join(self.usr, "lib")
        dynamic = run(["readelf", "-d", os.path.join(lib, f"libvorlane.so.{self.version}")])
        self.assertIn(f"Library soname: [libvorlane.so.{major}]", dynamic)
        self.assertEqual(os.readlink(os.path.join(lib, "libvorlane.so")), f"libvorlane.so.{major}")
        self.assertEqual(os.readlink(os.path.join(lib, f"libvorlane.so.{major}")), f"libvorlane.so.{self.version}")

    def test_the_installed_tool_runs(self):
        vlmsg = os.path.join(self.usr, "bin", "vlmsg")
        self.assertNotIn("RUNPATH", run(["readelf", "-d", vlmsg]), "a Debian binary must carry no search path")
        self.assertEqual(run([vlmsg, "--version"], env=self.lib_env).strip(), f"vlmsg {self.version}")
        out = run([vlmsg, "--headless", "--no-sound", "--buttons", "yesno", "--text", "Ja?",
                   "--input", "key Enter"], env=self.lib_env)
        self.assertIn('"result": 6', out)

    def build_outside(self, name, cmake, sources):
        src = os.path.join(self.tmp, name)
        os.makedirs(src, exist_ok=True)
        with open(os.path.join(src, "CMakeLists.txt"), "w") as f:
            f.write(cmake)
        for file, text in sources.items():
            with open(os.path.join(src, file), "w") as f:
                f.write(text)
        build = os.path.join(self.tmp, name + "-build")
        run(["cmake", "-S", src, "-B", build, f"-DCMAKE_PREFIX_PATH={self.usr}"], env=self.env)
        run(["cmake", "--build", build], env=self.env)
        return build

    def test_an_outside_cmake_project_builds_with_the_compilers_default_standard(self):
        build = self.build_outside("outside", CONSUMER_CMAKE.format(major=self.version.split(".")[0]),
                                   {"main.cpp": CONSUMER_MAIN})
        exe = os.path.join(build, "outside")
        self.assertIn(os.path.join(self.usr, "lib", "libvorlane.so"), run(["ldd", exe], env=self.lib_env))
        v = self.version
        self.assertEqual(run([exe], env=self.lib_env).splitlines(),
                         [f"compiled {v} runs {v} c {v}", "result 6 check 1"])

    def test_pkg_config_needs_no_other_development_package(self):
        # The file names only the library: no Requires of packages a user may not have.
        with open(os.path.join(self.usr, "lib", "pkgconfig", "vorlane.pc"), encoding="utf-8") as f:
            self.assertNotIn("Requires", f.read())
        env = dict(self.env, PKG_CONFIG_PATH=os.path.join(self.usr, "lib", "pkgconfig"), PKG_CONFIG_LIBDIR="/nonexistent")
        self.assertEqual(run(["pkg-config", "--modversion", "vorlane"], env=env).strip(), self.version)
        for static in ([], ["--static"]):
            libs = run(["pkg-config", *static, "--libs", "vorlane"], env=env).split()
            self.assertEqual([os.path.normpath(x) if x.startswith("-L/") else x for x in libs],
                             ["-L" + os.path.join(self.usr, "lib"), "-lvorlane"])
        flags = run(["pkg-config", "--cflags", "--libs", "vorlane"], env=env).split()
        src = os.path.join(self.tmp, "pc.c")
        with open(src, "w") as f:
            f.write(PKG_CONFIG_MAIN)
        exe = os.path.join(self.tmp, "pc")
        run(["cc", src, *flags, "-o", exe], env=self.env)
        self.assertEqual(run([exe], env=self.lib_env).strip(), "result 7")

    def test_the_python_module_finds_the_library_beside_it(self):
        # Debian's interpreter reads /usr/lib/python3/dist-packages; here the root's copy is put
        # on the path and nothing says where the library is.
        python = DEBIAN_PYTHON if os.path.exists(DEBIAN_PYTHON) else sys.executable
        env = dict(self.env, PYTHONPATH=os.path.join(self.usr, "lib", "python3", "dist-packages"),
                   PYTHONDONTWRITEBYTECODE="1")
        script = ("import vorlane; vorlane.use_backend('headless'); vorlane.headless_key('Enter');"
                  "r = vorlane.show(\"<Obj Check Name='c' Value='1'>\", buttons='okcancel', sound=False);"
                  "print(vorlane.__version__, vorlane.library_version(), r.result, r.button, r.values);"
                  "print(vorlane.__file__); print(vorlane.library_path())")
        lines = run([python, "-c", script], env=env, cwd=self.tmp).splitlines()
        self.assertEqual(lines[0], f"{self.version} {self.version} 1 OK {{'c': True}}")
        self.assertTrue(lines[1].startswith(self.usr))
        self.assertEqual(os.path.realpath(lines[2]), os.path.join(self.usr, "lib", f"libvorlane.so.{self.version}"))

    def test_a_wheel_that_bundles_the_library_installs_into_a_fresh_venv(self):
        for module in ("pip", "venv", "setuptools", "wheel"):
            if subprocess.run([DEBIAN_PYTHON, "-c", f"import {module}"], capture_output=True).returncode:
                self.fail(f"Debian's python3 lacks {module} (scripts/setup.sh installs python3-{module})")
        wheels = os.path.join(self.tmp, "wheels")
        library = os.path.join(self.usr, "lib", "libvorlane.so.2")
        # pip builds in the folder it is given: a copy, so that the clone stays as it is.
        copy = os.path.join(self.tmp, "clone")
        shutil.copytree(os.path.join(SOURCE, "python"), os.path.join(copy, "python"),
                        ignore=shutil.ignore_patterns("build", "*.egg-info", "__pycache__"))
        os.makedirs(os.path.join(copy, "include", "vorlane"))
        shutil.copy(os.path.join(SOURCE, "include", "vorlane", "version.h"), os.path.join(copy, "include", "vorlane"))
        run([DEBIAN_PYTHON, "-m", "pip", "wheel", "--no-build-isolation", "--no-deps", "--no-index",
             "-w", wheels, os.path.join(copy, "python")], env=dict(self.env, VORLANE_BUNDLE_LIBRARY=library))
        found = glob.glob(os.path.join(wheels, "*.whl"))
        self.assertEqual([os.path.basename(w) for w in found], [f"vorlane-{self.version}-py3-none-linux_x86_64.whl"])
        listed = run([DEBIAN_PYTHON, "-m", "zipfile", "-l", found[0]])
        self.assertIn("vorlane/_lib/libvorlane.so.2", listed)
        venv = os.path.join(self.tmp, "venv")
        run([DEBIAN_PYTHON, "-m", "venv", venv])
        run([os.path.join(venv, "bin", "pip"), "install", "--no-index", "--no-deps", found[0]], env=self.env)
        script = ("import vorlane; vorlane.use_backend('headless'); vorlane.headless_key('Escape');"
                  "r = vorlane.show('Weiter?', buttons='yesno', escape='second', sound=False);"
                  "print(r.result, r.button); print(vorlane.library_path())")
        lines = run([os.path.join(venv, "bin", "python"), "-c", script], env=self.env, cwd=self.tmp).splitlines()
        self.assertEqual(lines[0], "7 Nein")
        self.assertTrue(lines[1].startswith(venv) and lines[1].endswith("vorlane/_lib/libvorlane.so.2"), lines[1])

    def readme_blocks(self, heading):
        """The fenced code blocks of one README section, by language."""
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            text = f.read()
        section = text.split(f"\n## {heading}\n", 1)[1].split("\n## ", 1)[0]
        return re.findall(r"```(\w+)\n(.*?)```", section, re.S)

    def test_the_readme_from_cpp_runs_as_written(self):
        blocks = self.readme_blocks("From C++")
        sources = {"countdown.cpp": next(b for lang, b in blocks if lang == "cpp")}
        cmake = next(b for lang, b in blocks if lang == "cmake")
        shell = next(b for lang, b in blocks if lang == "sh")
        expected = re.search(r"# after ten seconds: (.*)", shell).group(1)
        src = os.path.join(self.tmp, "readme-cpp")
        os.makedirs(src, exist_ok=True)
        for name, text in dict(sources, **{"CMakeLists.txt": cmake}).items():
            with open(os.path.join(src, name), "w") as f:
                f.write(text)
        env = dict(self.lib_env, CMAKE_PREFIX_PATH=self.usr, VL_BACKEND="headless")
        # The box counts down on the real clock of a window when there is a display.
        if os.environ.get("DISPLAY"):
            env.update(DISPLAY=os.environ["DISPLAY"], VL_BACKEND="xcb")
        res = subprocess.run(["sh", "-e", "-c", shell], cwd=src, env=env, capture_output=True, text=True, timeout=240)
        self.assertEqual(res.returncode, 0, res.stdout + res.stderr)
        if os.environ.get("DISPLAY"):
            self.assertEqual(res.stdout.strip().splitlines()[-1], expected)

    def test_the_readme_from_python_runs_as_written(self):
        blocks = self.readme_blocks("From Python")
        script = next(b for lang, b in blocks if lang == "python")
        expected = re.search(r"# nobody answers: after three seconds (.*)", script).group(1)
        env = dict(self.env, PYTHONPATH=os.path.join(self.usr, "lib", "python3", "dist-packages"),
                   PYTHONDONTWRITEBYTECODE="1", VL_BACKEND="headless")
        if os.environ.get("DISPLAY"):
            env.update(DISPLAY=os.environ["DISPLAY"], VL_BACKEND="xcb")
        python = DEBIAN_PYTHON if os.path.exists(DEBIAN_PYTHON) else sys.executable
        self.assertEqual(run([python, "-c", script], env=env, cwd=self.tmp).strip(), expected)

    def test_manual_pages_render_without_warnings(self):
        pages = {"man1/vlmsg.1.gz": ["VLMSG(1)", "vlmsg - message boxes from the shell", "EXIT STATUS",
                                     "--close-on NAME=VALUE:RESULT", '"A|B|C"'],
                 "man3/vorlane.3.gz": ["VORLANE(3)", "vorlane - the C interface", "vl_msg_input_show"]}
        env = dict(self.env, MANWIDTH="80", LC_ALL="C.UTF-8")
        for page, expected in pages.items():
            with self.subTest(page=page):
                res = subprocess.run(["man", "--warnings", "-l", os.path.join(self.usr, "share", "man", page)],
                                     capture_output=True, text=True, env=env, timeout=60)
                self.assertEqual((res.returncode, res.stderr), (0, ""))
                text = res.stdout.replace("\u2010", "-").replace("\u2212", "-")
                for line in expected:
                    self.assertIn(line, text)
                # A pipe escaped for a Markdown table is a plain pipe on the page.
                self.assertNotIn("\\|", text)

    def test_vorlane_3_describes_every_function_of_the_c_header(self):
        with open(os.path.join(self.usr, "include", "vorlane", "vorlane_c.h"), encoding="utf-8") as f:
            functions = set(re.findall(r"^[\w\s\*]*?\b(vl_\w+)\s*\(", f.read(), re.M))
        self.assertIn("vl_msg_input_show", functions)
        res = subprocess.run(["man", "--nh", "--nj", "-l",
                              os.path.join(self.usr, "share", "man", "man3", "vorlane.3.gz")],
                             capture_output=True, text=True, env=dict(self.env, MANWIDTH="200"), timeout=60)
        page = res.stdout.replace("\u2010", "-")
        self.assertEqual(sorted(f for f in functions if f not in page), [])

    def test_completions_are_the_tools_own_and_complete(self):
        share = os.path.join(self.usr, "share")
        vlmsg = os.path.join(self.usr, "bin", "vlmsg")
        installed = {"bash": "bash-completion/completions/vlmsg", "zsh": "zsh/vendor-completions/_vlmsg",
                     "fish": "fish/vendor_completions.d/vlmsg.fish"}
        for shell, path in installed.items():
            with self.subTest(shell=shell):
                with open(os.path.join(share, path), encoding="utf-8") as f:
                    self.assertEqual(f.read(), run([vlmsg, "completion", shell], env=self.lib_env))
                if shutil.which(shell):
                    run([shell, "-n", os.path.join(share, path)])
        bash = run(["bash", "-c", f"source {share}/{installed['bash']}; COMP_WORDS=(vlmsg completion ''); "
                    "COMP_CWORD=2; _vlmsg; echo ${COMPREPLY[@]}"])
        self.assertEqual(bash.split(), ["bash", "zsh", "fish"])
        if shutil.which("fish"):
            fish = run(["fish", "--no-config", "-c",
                        f"source {share}/{installed['fish']}; complete -C 'vlmsg --scheme '"])
            self.assertEqual([line.split("\t")[0] for line in fish.splitlines()], ["blue", "olive", "silver"])
        if shutil.which("zsh"):
            # The autoloaded function defines its helpers and completes without complaint.
            zsh = subprocess.run(["zsh", "-f", "-c", f"fpath=({share}/zsh/vendor-completions $fpath); "
                                  "autoload -Uz compinit; compinit -u -D; print -r -- ${_comps[vlmsg]}"],
                                 capture_output=True, text=True, timeout=60)
            self.assertEqual((zsh.stdout.strip(), zsh.stderr), ("_vlmsg", ""))


if __name__ == "__main__":
    unittest.main(verbosity=2)
