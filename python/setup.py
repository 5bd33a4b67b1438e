"""Build steps pyproject.toml cannot say: the version, read from the library's own header in
the clone (include/vorlane/version.h), and, when VORLANE_BUNDLE_LIBRARY names a built
libvorlane.so.N, a wheel for this platform that carries the library inside the package
(vorlane/_lib/), where the module looks first. Without it the wheel is pure Python and the
module uses the installed library (the Debian package libvorlane2, or VORLANE_LIBRARY)."""
import os
import re
import shutil

from setuptools import setup
from setuptools.command.build_py import build_py

HERE = os.path.dirname(os.path.abspath(__file__))
BUNDLE = os.environ.get("VORLANE_BUNDLE_LIBRARY", "")


def version():
    header = os.path.join(HERE, "..", "include", "vorlane", "version.h")
    if os.path.exists(header):
        with open(header, encoding="utf-8") as f:
            parts = dict(re.findall(r"^#define VORLANE_VERSION_(MAJOR|MINOR|PATCH) (\d+)$", f.read(), re.M))
        return f"{parts['MAJOR']}.{parts['MINOR']}.{parts['PATCH']}"
    with open(os.path.join(HERE, "PKG-INFO"), encoding="utf-8") as f:  # an unpacked sdist
        return re.search(r"^Version: (\S+)$", f.read(), re.M).group(1)


class BuildWithLibrary(build_py):
    """Copies the library named by VORLANE_BUNDLE_LIBRARY into the built package, under its
    soname (libvorlane.so.N), the name the module loads."""

    def run(self):
        super().run()
        if not BUNDLE:
            return
        if not os.path.isfile(BUNDLE):
            raise SystemExit(f"VORLANE_BUNDLE_LIBRARY: {BUNDLE} is not a file")
        soname = re.sub(r"^(libvorlane\.so\.\d+).*$", r"\1", os.path.basename(os.path.realpath(BUNDLE)))
        target = os.path.join(self.build_lib, "vorlane", "_lib")
        os.makedirs(target, exist_ok=True)
        shutil.copy2(os.path.realpath(BUNDLE), os.path.join(target, soname))


cmdclass = {"build_py": BuildWithLibrary}
if BUNDLE:
    from setuptools.dist import Distribution

    class BinaryDistribution(Distribution):
        """A wheel for this platform (linux_x86_64), since it carries a native library; the
        layout is the one auditwheel repairs into a manylinux wheel."""

        def has_ext_modules(self):
            return True

    try:
        from wheel.bdist_wheel import bdist_wheel

        class PlatformWheel(bdist_wheel):
            def get_tag(self):
                _, _, plat = super().get_tag()
                return "py3", "none", plat

        cmdclass["bdist_wheel"] = PlatformWheel
    except ImportError:
        pass
    setup(version=version(), cmdclass=cmdclass, distclass=BinaryDistribution)
else:
    setup(version=version(), cmdclass=cmdclass)
