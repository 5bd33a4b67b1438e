#!/usr/bin/env python3
"""The Debian package as a user gets it: `cpack -G DEB` in the build folder, the package's
fields, its files unpacked into a throw-away root, and the installed tool, library, CMake
package, pkg-config file, Python module, manual pages and completions used from there."""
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

# An outside project: the CMake package, the version header and a box through the shared library.
CONSUMER_CMAKE = """cmake_minimum_required(VERSION 3.25)
project(outside LANGUAGES CXX)
find_package(Vorlane {major} REQUIRED)
add_executable(outside main.cpp)
target_compile_features(outside PRIVATE cxx_std_20)
target_link_libraries(outside PRIVATE Vorlane::vorlane)
"""
CONSUMER_MAIN = r"""#include <cstdio>
#include <vorlane/version.h>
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
        out = os.path.join(cls.tmp, "out")
        run(["cpack", "-G", "DEB", "-B", out, "--config", os.path.join(BUILD, "CPackConfig.cmake")],
            cwd=BUILD)
        cls.debs = sorted(glob.glob(os.path.join(out, "*.deb")))
        cls.deb = cls.debs[0] if cls.debs else None
        cls.root = os.path.join(cls.tmp, "root")
        if cls.deb:
            run(["dpkg-deb", "-x", cls.deb, cls.root])
        cls.usr = os.path.join(cls.root, "usr")
        cls.env = {k: v for k, v in os.environ.items()
                   if k not in ("VORLANE_LIBRARY", "PYTHONPATH", "LD_LIBRARY_PATH", "DISPLAY")}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def field(self, name):
        return run(["dpkg-deb", "-f", self.deb, name]).strip()

    def test_one_package_of_the_version_for_amd64(self):
        self.assertEqual([os.path.basename(d) for d in self.debs], [f"vorlane_{self.version}_amd64.deb"])
        self.assertEqual((self.field("Package"), self.field("Version"), self.field("Architecture")),
                         ("vorlane", self.version, "amd64"))

    def test_depends_on_the_shared_libraries_and_fonts_by_real_package_names(self):
        depends = [d.split()[0] for d in self.field("Depends").split(", ")]
        for needed in ("libc6", "libstdc++6", "libsdl2-2.0-0", "libxcb1", "libxkbcommon-x11-0",
                       "libfreetype6", "libfontconfig1", "libpng16-16", "libncursesw6", "fonts-wine",
                       "fonts-dejavu-core"):
            self.assertIn(needed, depends)
        for name in depends:  # each one is a package this machine has installed
            run(["dpkg-query", "-W", name])

    def test_the_files_land_where_debian_looks(self):
        for path in ("bin/vlmsg", "include/vorlane/vorlane_c.h", "include/vorlane/version.h",
                     "lib/libvorlane.so", "lib/libvorlane_core.a", "lib/pkgconfig/vorlane.pc",
                     "lib/cmake/Vorlane/VorlaneConfig.cmake", "lib/python3/dist-packages/vorlane/__init__.py",
                     "share/man/man1/vlmsg.1.gz", "share/man/man3/vorlane.3.gz",
                     "share/bash-completion/completions/vlmsg", "share/zsh/vendor-completions/_vlmsg",
                     "share/fish/vendor_completions.d/vlmsg.fish"):
            with self.subTest(path=path):
                self.assertTrue(os.path.exists(os.path.join(self.usr, path)))
        listed = run(["dpkg-deb", "-c", self.deb])
        self.assertNotIn("./usr/local", listed)

    def test_the_shared_library_carries_its_soname(self):
        major = self.version.split(".")[0]
        lib = os.path.join(self.usr, "lib")
        dynamic = run(["readelf", "-d", os.path.join(lib, f"libvorlane.so.{self.version}")])
        self.assertIn(f"Library soname: [libvorlane.so.{major}]", dynamic)
        self.assertEqual(os.readlink(os.path.join(lib, "libvorlane.so")), f"libvorlane.so.{major}")
        self.assertEqual(os.readlink(os.path.join(lib, f"libvorlane.so.{major}")), f"libvorlane.so.{self.version}")

    def test_the_static_library_has_no_debug_sections_but_its_symbols(self):
        archive = os.path.join(self.usr, "lib", "libvorlane_core.a")
        sections = run(["readelf", "-S", "-W", archive])
        self.assertIn(".text", sections)
        self.assertNotIn(".debug_info", sections)
        symbols = run(["nm", "-g", "--defined-only", archive])
        self.assertRegex(symbols, r" T vl_msg_input_new\n", "the linker's symbols were stripped too")

    def test_the_installed_tool_runs(self):
        vlmsg = os.path.join(self.usr, "bin", "vlmsg")
        self.assertEqual(run([vlmsg, "--version"], env=self.env).strip(), f"vlmsg {self.version}")
        out = run([vlmsg, "--headless", "--no-sound", "--buttons", "yesno", "--text", "Ja?",
                   "--input", "key Enter"], env=self.env)
        self.assertIn('"button": "Ja"', out)

    def test_an_outside_cmake_project_builds_and_runs_against_the_package(self):
        src = os.path.join(self.tmp, "outside")
        os.makedirs(src, exist_ok=True)
        with open(os.path.join(src, "CMakeLists.txt"), "w") as f:
            f.write(CONSUMER_CMAKE.format(major=self.version.split(".")[0]))
        with open(os.path.join(src, "main.cpp"), "w") as f:
            f.write(CONSUMER_MAIN)
        build = os.path.join(self.tmp, "outside-build")
        run(["cmake", "-S", src, "-B", build, f"-DCMAKE_PREFIX_PATH={self.usr}"], env=self.env)
        run(["cmake", "--build", build], env=self.env)
        env = dict(self.env, LD_LIBRARY_PATH=os.path.join(self.usr, "lib"))
        exe = os.path.join(build, "outside")
        self.assertIn(os.path.join(self.usr, "lib", "libvorlane.so"), run(["ldd", exe], env=env))
        v = self.version
        self.assertEqual(run([exe], env=env).splitlines(),
                         [f"compiled {v} runs {v} c {v}", "result 6 check 1"])

    def test_pkg_config_points_into_the_unpacked_root(self):
        env = dict(self.env, PKG_CONFIG_PATH=os.path.join(self.usr, "lib", "pkgconfig"))
        self.assertEqual(run(["pkg-config", "--modversion", "vorlane"], env=env).strip(), self.version)
        libs = run(["pkg-config", "--libs", "vorlane"], env=env).split()
        self.assertIn("-L" + os.path.join(self.usr, "lib"), [os.path.normpath(x) if x.startswith("-L/") else x
                                                             for x in libs])

    def test_the_python_module_finds_the_library_beside_it(self):
        # Debian's interpreter reads /usr/lib/python3/dist-packages; here the root's copy is put
        # on the path and nothing says where the library is.
        python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
        env = dict(self.env, PYTHONPATH=os.path.join(self.usr, "lib", "python3", "dist-packages"),
                   PYTHONDONTWRITEBYTECODE="1")
        script = ("import vorlane; vorlane.use_backend('headless'); vorlane.headless_key('Enter');"
                  "r = vorlane.show(\"<Obj Check Name='c' Value='1'>\", buttons='okcancel', sound=False);"
                  "print(vorlane.__version__, vorlane.library_version(), r.result, r.button, r.values);"
                  "print(vorlane.__file__); print(vorlane._library()._name)")
        lines = run([python, "-c", script], env=env, cwd=self.tmp).splitlines()
        self.assertEqual(lines[0], f"{self.version} {self.version} 1 OK {{'c': True}}")
        self.assertTrue(lines[1].startswith(self.usr))
        self.assertEqual(os.path.realpath(lines[2]), os.path.join(self.usr, "lib", f"libvorlane.so.{self.version}"))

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
                    self.assertEqual(f.read(), run([vlmsg, "completion", shell], env=self.env))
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
