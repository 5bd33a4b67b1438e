#!/usr/bin/env bash
# Builds the library, the tool and the tests with the address and undefined-behaviour
# sanitizers (VL_SANITIZE=ON) and runs the whole test suite under a private Xvfb (but the two
# tests named below). The first
# memory error, undefined behaviour or leak ends the test program that meets it, and fails it.
#   scripts/sanitize.sh            (build folder: build-asan, or $BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build-asan}
JOBS=${JOBS:-$(nproc)}
# Warnings are checked by the normal build; under the sanitizers GCC warns of uninitialised
# members inside the standard library (std::regex, std::function) that are not.
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVL_SANITIZE=ON -DVL_WERROR=OFF -DVL_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS=-Wno-maybe-uninitialized >/dev/null
cmake --build "$BUILD" -j "$JOBS"

supp="$PWD/scripts/lsan.supp"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:detect_invalid_pointer_pairs=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"
# Three script tests build programs of their own against the library with plain compiler flags
# (the installed package's consumer, the Debian package's, the SDL demo); a sanitized library
# does not link into an unsanitized program, so they run in the normal build only.
# The Wayland window test runs apart with the leak checker off: SDL unloads the decoration
# plugin it loaded before the check runs, so that plugin's memory cannot be named and passed
# over; memory errors and undefined behaviour are still checked there.
skip='^(test_install|test_package|test_sdl_backend_(xcb|sdl)|test_vlmsg_wayland)$'
run() {
  if [ -x scripts/with-xvfb.sh ] && command -v Xvfb >/dev/null 2>&1; then
    scripts/with-xvfb.sh ctest --test-dir "$BUILD" --output-on-failure "$@"
  else
    ctest --test-dir "$BUILD" --output-on-failure "$@"
  fi
}
run -j "$JOBS" -E "$skip"
ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}" run -R '^test_vlmsg_wayland$'
