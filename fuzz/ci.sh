#!/usr/bin/env bash
# The fuzzing step of CI: builds every fuzz target and runs each for 60 seconds (or
# $VL_FUZZ_SECONDS), as many at once as there are cores for; any finding fails the step.
# Findings are left in build-fuzz/artifacts-<target>/ for the log to show.
#   fuzz/ci.sh
set -euo pipefail
cd "$(dirname "$0")/.."
targets=$(find fuzz -maxdepth 1 -name 'fuzz_*.cpp' | wc -l)
parallel=$(nproc)
(( parallel > targets )) && parallel=$targets
export VL_FUZZ_PARALLEL=$parallel
exec fuzz/run.sh all "${VL_FUZZ_SECONDS:-60}"
