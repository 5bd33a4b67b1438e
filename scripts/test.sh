#!/usr/bin/env bash
# Builds everything and runs the whole test suite; window tests run under a private Xvfb.
# With CI=true warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVL_WERROR=$werror >/dev/null
cmake --build "$BUILD" -j "$JOBS"
run_ctest() { ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" "$@"; }
if [ -x scripts/with-xvfb.sh ] && command -v Xvfb >/dev/null 2>&1; then
  scripts/with-xvfb.sh ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"
else
  run_ctest
fi
