#!/usr/bin/env bash
# Builds the vlmsg tool and shows the sample box: in a window when there is a display,
# otherwise rendered to sample.png. Prints what the box returned as JSON. The build's own
# output is kept in a log that is shown only when the build fails.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build}
mkdir -p "$BUILD"
LOG="$BUILD/run-build.log"
echo "Building vlmsg in $BUILD (log: $LOG) ..." >&2
if ! { cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$BUILD" -j "$(nproc)" --target vlmsg; } >"$LOG" 2>&1; then
  cat "$LOG" >&2
  echo "run.sh: the build failed; its output is above and in $LOG" >&2
  exit 1
fi
echo "The tool is $BUILD/vlmsg ('cmake --install $BUILD' puts it on PATH)." >&2
MARK="$BUILD/.run-started"
touch "$MARK"
status=0
"$BUILD/vlmsg" sample "$@" || status=$?
if [ -f sample.png ] && [ sample.png -nt "$MARK" ]; then
  echo "No display: the box was rendered to $PWD/sample.png" >&2
fi
rm -f "$MARK"
exit $status
