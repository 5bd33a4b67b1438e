#!/usr/bin/env bash
# Runs clang-tidy (the committed .clang-tidy) over the sources of the library and the tool, from
# the build's compile database, in parallel. Findings of the bugprone-* checks fail the run;
# the other checks are reported.
#   scripts/tidy.sh                (build folder: build, or $BUILD_DIR; jobs: $JOBS or nproc)
#   scripts/tidy.sh FILE...        only these files
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
RUN_TIDY=${RUN_CLANG_TIDY:-run-clang-tidy}
command -v "$RUN_TIDY" >/dev/null || { echo "tidy: $RUN_TIDY not found (clang-tidy)" >&2; exit 2; }
# The compile database, and the files the build generates that the sources include.
cmake -S . -B "$BUILD" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS" >/dev/null
if [ $# -gt 0 ]; then
  files=()
  for f in "$@"; do files+=("$(realpath "$f")"); done
else
  files=("$PWD/(src|cli)/")
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$RUN_TIDY" -p "$BUILD" -j "$JOBS" -quiet "${files[@]}" >"$log" 2>&1 ||
  status=$?
# The findings, without the compiler's counts of suppressed warnings.
grep -E '(warning|error):' "$log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u || true
if [ "${status:-0}" -ne 0 ] || grep -q 'error:' "$log"; then
  echo "tidy: findings of bugprone-* checks (see above)" >&2
  exit 1
fi
