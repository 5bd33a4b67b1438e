#!/usr/bin/env bash
# Builds every fuzz target fuzz/fuzz_<name>.cpp with clang++ and libFuzzer (address and
# undefined-behaviour sanitizers) and runs each for a while; any finding fails the run.
#
#   fuzz/run.sh                 all targets, 60 seconds each
#   fuzz/run.sh markup          one target
#   fuzz/run.sh all 300         all targets, 300 seconds each
#
# A target's seed corpus is fuzz/corpus/<name>/ and its dictionary fuzz/<name>.dict, both
# optional. New inputs go to the build folder, so the committed seeds stay as they are.
# Findings are written to <build folder>/artifacts-<name>/.
# Environment: VL_FUZZ_OUT (build folder, default build-fuzz), CXX (default clang++).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OUT=${VL_FUZZ_OUT:-$ROOT/build-fuzz}
CXX=${CXX:-clang++}
WANTED=${1:-all}
RUN_SECONDS=${2:-60}

# Library sources each target links besides its own file, relative to the repository root.
# The parsers link without the window host: the central error handler is a stub here.
declare -A SOURCES=(
  [markup]="src/msgbox/markup.cpp src/msgbox/library_state.cpp src/host/numbers.cpp src/host/utf8.cpp
            src/services/error_trap.cpp fuzz/stub_error_handler.cpp"
)

CXXFLAGS=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
          -fno-sanitize-recover=undefined -Wall -Wextra -I"$ROOT/src")

build_target() {
  local name=$1
  if [[ -z "${SOURCES[$name]+set}" ]]; then
    echo "fuzz: no source list for target '$name': add it to SOURCES in fuzz/run.sh" >&2
    return 1
  fi
  local files=("$ROOT/fuzz/fuzz_$name.cpp")
  local src
  for src in ${SOURCES[$name]}; do files+=("$ROOT/$src"); done
  echo "fuzz: building $name"
  "$CXX" "${CXXFLAGS[@]}" "${files[@]}" -o "$OUT/fuzz_$name"
}

run_target() {
  local name=$1
  local corpus="$OUT/corpus-$name" artifacts="$OUT/artifacts-$name/"
  mkdir -p "$corpus" "$artifacts"
  local args=(-max_total_time="$RUN_SECONDS" -timeout=10 -max_len=16384 -print_final_stats=1
              -artifact_prefix="$artifacts" "$corpus")
  [[ -d "$ROOT/fuzz/corpus/$name" ]] && args+=("$ROOT/fuzz/corpus/$name")
  [[ -f "$ROOT/fuzz/$name.dict" ]] && args=(-dict="$ROOT/fuzz/$name.dict" "${args[@]}")
  echo "fuzz: running $name for ${RUN_SECONDS}s"
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
    "$OUT/fuzz_$name" "${args[@]}"
}

main() {
  mkdir -p "$OUT"
  local targets=() file name
  for file in "$ROOT"/fuzz/fuzz_*.cpp; do
    name=$(basename "$file" .cpp)
    name=${name#fuzz_}
    [[ "$WANTED" == all || "$WANTED" == "$name" ]] && targets+=("$name")
  done
  if [[ ${#targets[@]} -eq 0 ]]; then
    echo "fuzz: no target named '$WANTED' (fuzz/fuzz_$WANTED.cpp)" >&2
    return 1
  fi
  for name in "${targets[@]}"; do build_target "$name"; done
  for name in "${targets[@]}"; do run_target "$name"; done
  echo "fuzz: ${#targets[@]} target(s) ran ${RUN_SECONDS}s each without findings"
}

main
