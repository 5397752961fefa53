#!/usr/bin/env bash
# Fails when a tracked C or C++ source (test fixtures aside) is not formatted
# as .clang-format says, naming each such file and line. With --fix, reformats
# them in place instead.
#
#   tools/ci-format.sh [--fix]
set -euo pipefail
. "$(dirname "$0")/script-usage.sh"
fix=0
case $# in
  0) ;;
  1) if [ "$1" = --fix ]; then fix=1; else script_help_or_refuse "$1"; fi ;;
  *) script_refuse "one option at most" ;;
esac
cd "$(dirname "$0")/.."
started=$(date +%s)
format=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$format" ] || { echo "ci-format: clang-format is not installed (tools/install-deps.sh test)" >&2; exit 1; }
# Test fixtures are data, byte for byte, not code of ours to format.
mapfile -d '' files < <(git ls-files -z -- '*.c' '*.cpp' '*.h' ':!:*/fixtures/*')
if [ $fix -eq 1 ]; then
  "$format" -i "${files[@]}"
else
  "$format" --dry-run -Werror "${files[@]}"
fi
echo "ci-format: ${#files[@]} files, $(($(date +%s) - started))s"
