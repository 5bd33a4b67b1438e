#!/usr/bin/env bash
# Checks that the C++ sources follow .clang-format; lists each file that does not and exits 1.
#   scripts/check-format.sh            every tracked C++ file
#   scripts/check-format.sh REV        only the files changed since REV (e.g. origin/main)
#   scripts/check-format.sh --fix ...  formats the files instead of checking them
# CLANG_FORMAT names another clang-format binary.
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
fix=false
if [ "${1:-}" = "--fix" ]; then
  fix=true
  shift
fi
command -v "$CLANG_FORMAT" >/dev/null || { echo "check-format: $CLANG_FORMAT not found" >&2; exit 2; }
patterns=('*.cpp' '*.h' '*.c')
if [ $# -gt 0 ]; then
  mapfile -t files < <(git diff --name-only --diff-filter=ACMR "$1" -- "${patterns[@]}")
else
  mapfile -t files < <(git ls-files -- "${patterns[@]}")
fi
# Sources taken from elsewhere keep their own style.
mapfile -t files < <(printf '%s\n' "${files[@]}" | grep -v -E '^(third_party|external)/' || true)
[ ${#files[@]} -eq 0 ] && exit 0
if $fix; then
  "$CLANG_FORMAT" -i "${files[@]}"
  exit 0
fi
bad=0
for f in "${files[@]}"; do
  if ! "$CLANG_FORMAT" --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f"
    bad=1
  fi
done
[ $bad -eq 0 ] || echo "check-format: run scripts/check-format.sh --fix to format these files" >&2
exit $bad
