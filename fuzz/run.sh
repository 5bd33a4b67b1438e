#!/usr/bin/env bash
# Builds every fuzz target fuzz/fuzz_<name>.cpp with clang++ and libFuzzer (address and
# undefined-behaviour sanitizers) and runs each for a while; any finding fails the run.
#
#   fuzz/run.sh                 all targets, 60 seconds each, one after the other
#   fuzz/run.sh markup          one target
#   fuzz/run.sh all 300         all targets, 300 seconds each
#   fuzz/run.sh build           only build the targets
#
# Environment:
#   VL_FUZZ_OUT       build folder (default build-fuzz)
#   VL_FUZZ_PARALLEL  how many targets run at the same time (default 1)
#   VL_FUZZ_FORK      worker processes per target (default 1: one process, no fork mode)
#   VL_FUZZ_NO_BUILD  when set, run the targets as built before (for runs side by side)
#   VL_FUZZ_KEEP_GOING  with VL_FUZZ_FORK, go on after a finding and collect them all (the run
#                     still fails); for long runs while a known finding waits for its fix
#   CXX, CC           compilers (default clang++, clang)
#
# A target's seed corpus is fuzz/corpus/<name>/ and its dictionary fuzz/<name>.dict (or the one
# named in DICT below), both optional. New inputs go to <build folder>/corpus-<name>/, so the committed seeds stay as they
# are; findings go to <build folder>/artifacts-<name>/ and the output to <build folder>/log-<name>.txt.
# The summary prints, per target, the executions and seconds of this run; every run so far is
# listed in <build folder>/totals.txt (target, executions, worker seconds, outcome, date).
#
# The parsers of the message markup link only their own sources (the central error handler is
# a stub there); every other target links the whole library, built once with clang and the
# same sanitizers into <build folder>/lib (a CMake build of the library target only).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OUT=${VL_FUZZ_OUT:-$ROOT/build-fuzz}
CXX=${CXX:-clang++}
CC=${CC:-clang}
WANTED=${1:-all}
RUN_SECONDS=${2:-60}
PARALLEL=${VL_FUZZ_PARALLEL:-1}
FORK=${VL_FUZZ_FORK:-1}

# Sources each target links besides its own file, relative to the repository root; "library"
# links the whole library archive.
declare -A SOURCES=(
  [markup]="src/msgbox/markup.cpp src/msgbox/markup_check.cpp src/msgbox/element_tags.cpp src/msgbox/library_state.cpp src/host/system/numbers.cpp src/host/system/utf8.cpp
            src/host/system/library_context.cpp src/services/error_trap.cpp fuzz/stub_error_handler.cpp"
  [compose]="library"
  [property]="library"
  [settings]="library"
  [list]="library"
  [request]="library cli/request.cpp cli/show_options.cpp cli/values.cpp cli/input_script.cpp"
  [script]="library cli/input_script.cpp"
  [zenity]="library cli/zenity_request.cpp cli/zenity_markup.cpp cli/zenity_dialog.cpp cli/request.cpp cli/show_options.cpp cli/values.cpp"
  [c_api]="library"
  [args]="library cli/render_args.cpp cli/values.cpp"
  [listen]="cli/line_reader.cpp"
)
# Longest input per target (bytes): long enough for a thousand counters in one box, a property
# file nested 60,000 deep and settings files of thousands of keys.
declare -A MAX_LEN=([compose]=65536 [property]=262144 [settings]=262144)
# Dictionary per target when it is not fuzz/<name>.dict: the box life reads the same markup.
declare -A DICT=([compose]=markup [c_api]=markup)
# Seconds one input may take before it counts as a hang.
declare -A TIMEOUT=([compose]=20 [c_api]=20)

SAN=(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
COVERAGE=(-fsanitize-coverage-ignorelist="$ROOT/fuzz/coverage_ignore.txt")
CXXFLAGS=(-std=c++20 -g -O1 "${SAN[@]}" "${COVERAGE[@]}" -Wall -Wextra -I"$ROOT/src" -I"$ROOT/include" -I"$ROOT")
LIB_DIR="$OUT/lib"
LIB="$LIB_DIR/libvorlane_core.a"

build_library() {
  [[ -n "${LIBRARY_BUILT:-}" ]] && return 0
  echo "fuzz: building the library with $CXX and the sanitizers in $LIB_DIR"
  local flags="-fsanitize=fuzzer-no-link ${SAN[*]} ${COVERAGE[*]} -O1 -g"
  # A library folder configured from another checkout is started afresh.
  if [[ -f "$LIB_DIR/CMakeCache.txt" ]] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$ROOT" "$LIB_DIR/CMakeCache.txt"; then
    rm -rf "$LIB_DIR"
  fi
  cmake -S "$ROOT" -B "$LIB_DIR" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_C_COMPILER="$CC" \
    -DVL_BUILD_TESTS=OFF -DVL_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" >/dev/null
  cmake --build "$LIB_DIR" --target vorlane_core -j "${JOBS:-$(nproc)}" >/dev/null
  LIBRARY_BUILT=1
}

build_target() {
  local name=$1
  if [[ -z "${SOURCES[$name]+set}" ]]; then
    echo "fuzz: no source list for target '$name': add it to SOURCES in fuzz/run.sh" >&2
    return 1
  fi
  local files=("$ROOT/fuzz/fuzz_$name.cpp") libs=() src
  for src in ${SOURCES[$name]}; do
    if [[ "$src" == library ]]; then
      build_library
      # The library's own list of what it links (CMakeLists.txt, VL_LINK_MODULES).
      libs=("$LIB" $(pkg-config --libs $(cat "$LIB_DIR/vorlane-link-modules.txt")) -ldl -lpthread)
    else
      files+=("$ROOT/$src")
    fi
  done
  echo "fuzz: building $name"
  "$CXX" "${CXXFLAGS[@]}" -fsanitize=fuzzer "${files[@]}" "${libs[@]}" -o "$OUT/fuzz_$name"
}

# Executions of the finished run of a target, read from its log.
executions_of() {
  local log=$1 n
  # Fork mode: the last status line of the parent, "#N: cov: ..."; one process: the final
  # statistics, or its last status line "#N<tab>...".
  n=$(grep -a -o '^#[0-9]*: cov' "$log" | tail -n 1 | grep -o '[0-9]*' || true)
  [[ -z "$n" ]] && n=$(grep -a -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)
  [[ -z "$n" ]] && n=$(grep -a -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#' || true)
  echo "${n:-0}"
}

run_target() {
  local name=$1
  local corpus="$OUT/corpus-$name" artifacts="$OUT/artifacts-$name/" log="$OUT/log-$name.txt"
  mkdir -p "$corpus" "$artifacts"
  local args=(-max_total_time="$RUN_SECONDS" -timeout="${TIMEOUT[$name]:-10}" -max_len="${MAX_LEN[$name]:-16384}"
              -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts")
  if (( FORK > 1 )); then
    # Fork mode passes over hangs and out-of-memory inputs unless told otherwise.
    local ignore=0
    [[ -n "${VL_FUZZ_KEEP_GOING:-}" ]] && ignore=1
    args+=(-fork="$FORK" -ignore_crashes=$ignore -ignore_timeouts=$ignore -ignore_ooms=$ignore)
  fi
  local dict="$ROOT/fuzz/${DICT[$name]:-$name}.dict"
  [[ -f "$dict" ]] && args+=(-dict="$dict")
  args+=("$corpus")
  [[ -d "$ROOT/fuzz/corpus/$name" ]] && args+=("$ROOT/fuzz/corpus/$name")
  echo "fuzz: running $name for ${RUN_SECONDS}s ($FORK worker(s)), output in $log"
  local start=$SECONDS status=0
  (cd "$OUT" && ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1} \
     UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
     "$OUT/fuzz_$name" "${args[@]}") >"$log" 2>&1 || status=$?
  local seconds=$((SECONDS - start)) execs findings
  execs=$(executions_of "$log")
  findings=$(find "$artifacts" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) \
             -newer "$log.start" 2>/dev/null | wc -l)
  local outcome=ok
  (( status != 0 || findings > 0 )) && outcome=finding
  # Target, executions, worker seconds, outcome, date: one line per run.
  printf '%s %s %s %s %s\n' "$name" "$execs" "$((seconds * FORK))" "$outcome" "$(date -u +%FT%TZ)" >>"$OUT/totals.txt"
  if [[ $outcome != ok ]]; then
    echo "fuzz: $name FAILED (exit $status, $findings finding(s) in $artifacts) after $execs executions:" >&2
    grep -E -A 30 'ERROR: |runtime error|==ERROR|deadly signal|SUMMARY' "$log" | head -n 60 >&2 || tail -n 40 "$log" >&2
    return 1
  fi
  echo "fuzz: $name ok: $execs executions in ${seconds}s"
}

run_one() {
  touch "$OUT/log-$1.txt.start"
  run_target "$1"
}

main() {
  mkdir -p "$OUT"
  local targets=() file name
  for file in "$ROOT"/fuzz/fuzz_*.cpp; do
    name=$(basename "$file" .cpp)
    name=${name#fuzz_}
    [[ "$WANTED" == all || "$WANTED" == build || "$WANTED" == "$name" ]] && targets+=("$name")
  done
  if [[ ${#targets[@]} -eq 0 ]]; then
    echo "fuzz: no target named '$WANTED' (fuzz/fuzz_$WANTED.cpp)" >&2
    return 1
  fi
  if [[ -z "${VL_FUZZ_NO_BUILD:-}" ]]; then
    for name in "${targets[@]}"; do build_target "$name"; done
  fi
  [[ "$WANTED" == build ]] && return 0

  local failed=0 running=0
  for name in "${targets[@]}"; do
    if (( PARALLEL <= 1 )); then
      run_one "$name" || failed=1
      continue
    fi
    run_one "$name" &
    running=$((running + 1))
    if (( running >= PARALLEL )); then
      wait -n || failed=1
      running=$((running - 1))
    fi
  done
  while (( running > 0 )); do
    wait -n || failed=1
    running=$((running - 1))
  done
  if (( failed )); then
    echo "fuzz: findings (see above)" >&2
    return 1
  fi
  echo "fuzz: ${#targets[@]} target(s) ran ${RUN_SECONDS}s each without findings"
}

main
