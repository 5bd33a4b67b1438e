# The Debian packages, split as Debian ships a library: `cpack -G DEB` in the build folder makes
#   libvorlane2      the shared library and its accessibility module (named after the soname)
#   libvorlane-dev   headers, the link libvorlane.so, the CMake package, the pkg-config file
#   vlmsg            the tool, its manual page and completions
#   python3-vorlane  the Python module
# each from the install component of the same role (lib, dev, tool, python), under /usr.
set(VL_SONAME_PACKAGE libvorlane${PROJECT_VERSION_MAJOR})
set(CPACK_PACKAGE_NAME vorlane)
set(CPACK_PACKAGE_VENDOR "Vorlane")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vorlane developers <vorlane@example.org>")
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL lib dev tool python)
# The install runs with the final prefix and a staging root, so that the places chosen at
# install time (zsh completions, the Python folder) are those of /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps finds the tool's libvorlane.so.2 in the staged library package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(VL_EXACT "(= ${PROJECT_VERSION})")

set(CPACK_DEBIAN_LIB_PACKAGE_NAME ${VL_SONAME_PACKAGE})
set(CPACK_DEBIAN_LIB_PACKAGE_SECTION libs)
# The shlibs file, so that packages linking the library depend on this one, and the ldconfig
# trigger that Debian's libraries use instead of maintainer scripts.
set(VL_CONTROL_DIR ${PROJECT_BINARY_DIR}/package-control)
file(WRITE ${VL_CONTROL_DIR}/shlibs
     "libvorlane ${PROJECT_VERSION_MAJOR} ${VL_SONAME_PACKAGE} (>= ${PROJECT_VERSION})\n")
file(WRITE ${VL_CONTROL_DIR}/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_EXTRA ${VL_CONTROL_DIR}/shlibs ${VL_CONTROL_DIR}/triggers)
# CPack adds maintainer scripts that call ldconfig to a package with a library under /usr/lib;
# with the trigger they are not needed, and the package is built again without them.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_drop_ldconfig_scripts.cmake)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The faces the library draws with: Tahoma from Wine's fonts, DejaVu Sans for Verdana; SDL 2,
# which the library loads at run time (for Wayland and for sound), and fontconfig and the XKB
# keyboard libraries, opened at their first call: shlibdeps cannot see those.
set(CPACK_DEBIAN_LIB_PACKAGE_DEPENDS "fonts-wine, fonts-dejavu-core, libsdl2-2.0-0, libfontconfig1, \
libxkbcommon0, libxkbcommon-x11-0, libxcb-xkb1")
# Shaping and right-to-left text: the libraries are opened when a text first needs them (so
# the package does not link them), and the faces that other scripts and emoji come from.
set(CPACK_DEBIAN_LIB_PACKAGE_RECOMMENDS
    "libharfbuzz0b, libfribidi0, fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji")
set(CPACK_DEBIAN_LIB_DESCRIPTION "message boxes with input elements and counters in the XP look
The Vorlane library shows message boxes whose text embeds check boxes,
option buttons, one-line text fields and live counters, for C++, C and
Python programs, on X11, Wayland, in a terminal and headless.
This package holds the shared library.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libvorlane-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${VL_SONAME_PACKAGE} ${VL_EXACT}")
set(CPACK_DEBIAN_DEV_PACKAGE_SUGGESTS "pkg-config, cmake")
set(CPACK_DEBIAN_DEV_DESCRIPTION "message boxes in the XP look - development files
The Vorlane library shows message boxes whose text embeds check boxes,
option buttons, one-line text fields and live counters.
This package holds the C and C++ headers, the link to the shared library,
a CMake package (Vorlane::vorlane) and a pkg-config file (vorlane).")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME vlmsg)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS "${VL_SONAME_PACKAGE} ${VL_EXACT}")
set(CPACK_DEBIAN_TOOL_DESCRIPTION "message boxes from shell scripts, answered as JSON
vlmsg shows a message box of the Vorlane library from a shell script
(check boxes, option buttons, text fields and counters inside the
message) on X11, Wayland, in a terminal or headless, and prints what
the user answered as JSON or plain text.")

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-vorlane)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3:any, ${VL_SONAME_PACKAGE} ${VL_EXACT}")
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "message boxes in the XP look - Python module
The Vorlane library shows message boxes whose text embeds check boxes,
option buttons, one-line text fields and live counters.
This package holds the Python 3 module vorlane.")

# Each package carries its copyright file and changelog in /usr/share/doc/PACKAGE, as Debian's
# policy asks; the changelog is the Debian form of the version, pointing to the full history.
string(TIMESTAMP VL_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(VL_DOC_DIR ${PROJECT_BINARY_DIR}/package-doc)
file(WRITE ${VL_DOC_DIR}/changelog "vorlane (${PROJECT_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}; what it brought is in the project's CHANGELOG.md.

 -- ${CPACK_PACKAGE_CONTACT}  ${VL_CHANGELOG_DATE}
")
add_custom_command(OUTPUT ${VL_DOC_DIR}/changelog.gz
  COMMAND gzip -n -9 -c ${VL_DOC_DIR}/changelog > ${VL_DOC_DIR}/changelog.gz
  DEPENDS ${VL_DOC_DIR}/changelog VERBATIM)
add_custom_target(vl_package_doc ALL DEPENDS ${VL_DOC_DIR}/changelog.gz)
foreach(component lib dev tool python)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/copyright ${VL_DOC_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/vlmsg COMPONENT tool)
include(CPack)
