#!/usr/bin/env bash
# Builds the vlmsg tool and shows the sample box: in a window when there is a display,
# otherwise rendered to sample.png. Prints what the box returned as JSON.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target vlmsg
exec "$BUILD/vlmsg" sample "$@"
