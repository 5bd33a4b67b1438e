#!/usr/bin/env bash
# Runs a whole box life (tests/test_box_life.cpp: properties saved and loaded, a box with every
# kind of element shown, its counter ticking, clicks and typing, the box drawn, a button
# pressed, the values read, and a box that its countdown closes) under valgrind. Fails on any
# memory error and on every block definitely or indirectly lost.
#   scripts/valgrind-box.sh            (build folder: build-valgrind, or $BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build-valgrind}
JOBS=${JOBS:-$(nproc)}
if ! command -v valgrind >/dev/null 2>&1; then
  echo "valgrind-box: valgrind is not installed (scripts/setup.sh installs it)" >&2
  exit 127
fi
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVL_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target test_box_life -j "$JOBS"
VL_BACKEND=headless valgrind --leak-check=full --show-leak-kinds=definite,indirect \
  --errors-for-leak-kinds=definite,indirect --error-exitcode=1 --track-origins=yes \
  "$BUILD/tests/test_box_life"
echo "valgrind-box: a whole box life ran without memory errors or leaks"
