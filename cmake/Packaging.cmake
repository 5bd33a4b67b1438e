# The Debian package: `cpack -G DEB` in the build folder makes vorlane_<version>_amd64.deb with
# everything `cmake --install` puts in place, under /usr.
set(CPACK_PACKAGE_NAME vorlane)
set(CPACK_PACKAGE_VENDOR "Vorlane")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "message boxes with check boxes, option buttons, text fields and counters in the XP look")
set(CPACK_PACKAGE_DESCRIPTION "The Vorlane library shows message boxes whose text embeds input
elements and counters, for C++, C and Python programs; vlmsg shows them from shell scripts and
prints what happened as JSON. The package holds the tool, the shared and static library, the
headers, a CMake package and a pkg-config file, the Python module vorlane, manual pages and
completions for bash, zsh and fish.")
set(CPACK_PACKAGE_CONTACT "Vorlane developers <vorlane@example.org>")
set(CPACK_GENERATOR DEB)
# The install runs with the final prefix and a staging root, so that the places chosen at
# install time (zsh completions, the Python folder) are those of /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The faces the library draws with: Tahoma from Wine's fonts, DejaVu Sans for Verdana; SDL 2,
# which the library loads at run time (for Wayland and for sound), so shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, fonts-dejavu-core, libsdl2-2.0-0")
# Shaping and right-to-left text: the libraries are opened when a text first needs them (so
# the package does not link them), and the faces that other scripts and emoji come from.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libharfbuzz0b, libfribidi0, fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji")
# What building against the static library or the CMake package needs beyond the package.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS
    "python3, libxcb1-dev, libxcb-xkb-dev, libxkbcommon-x11-dev, libfreetype-dev, libfontconfig-dev, libpng-dev, pkg-config")
include(CPack)
