#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over the folders that use only
# the standard library: SafeFile, CodePage, MemoStore, MemoGenerator, MemoTool, Defshift and
# Installer, their programs and libraries (not their tests, which are
# GoogleTest code). Fails on any finding, and prints how long it took.
#
#   tools/ci-tidy.sh [-j JOBS] [FILE...]
# JOBS defaults to 2; FILE... narrows the run to those sources (a rerun after
# a fix). The compile commands come from a configure-only build in
# build-tidy/, so nothing is compiled.
set -euo pipefail
. "$(dirname "$0")/script-usage.sh"
jobs=2
while [ $# -gt 0 ]; do
  case $1 in
    -j)
      [ $# -ge 2 ] || script_refuse "-j needs a number"
      case $2 in '' | *[!0-9]*) script_refuse "-j $2: not a number" ;; esac
      jobs=$2
      shift 2
      ;;
    --) shift; break ;;
    -*) script_help_or_refuse "$1" ;;
    *) break ;;
  esac
done
# The named files, taken before the change of folder.
files=()
for file in "$@"; do
  [ -f "$file" ] || script_refuse "$file: no such file"
  files+=("$(readlink -f "$file")")
done
cd "$(dirname "$0")/.."
started=$(date +%s)
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)
[ -n "$tidy" ] && [ -n "$runner" ] ||
  { echo "ci-tidy: clang-tidy is not installed (tools/install-deps.sh test)" >&2; exit 1; }

parts="MemoStore;MemoGenerator;MemoTool;Defshift;Installer"
cmake -S . -B build-tidy -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_COMPILER=clang -DTOOLS_PARTS="$parts" -DBUILD_TESTING=OFF -DTOOLS_BENCH=OFF \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

# Every source of those folders in the compile commands, but the tests'.
if [ ${#files[@]} -eq 0 ]; then
  mapfile -t files < <(python3 - <<'PY'
import json, re
seen = set()
for entry in json.load(open("build-tidy/compile_commands.json")):
    path = entry["file"]
    if re.search(r"/(SafeFile|CodePage|MemoStore|MemoGenerator|MemoTool|Defshift|Installer)/(?!tests/)[^/]+\.cpp$", path):
        seen.add(path)
print("\n".join(sorted(seen)))
PY
)
fi
[ ${#files[@]} -gt 0 ] || { echo "ci-tidy: no sources found" >&2; exit 1; }

# run-clang-tidy takes regular expressions; the full paths, anchored, match
# exactly those files.
patterns=()
for file in "${files[@]}"; do patterns+=("^$(printf '%s' "$file" | sed 's/[.[\*^$()+?{|]/\\&/g')\$"); done
status=0
# run-clang-tidy colours its output whatever it writes to; the log is plain.
"$runner" -quiet -j "$jobs" -clang-tidy-binary "$tidy" -p build-tidy "${patterns[@]}" 2>&1 |
  sed 's/\x1b\[[0-9;]*m//g' >build-tidy/tidy.log || status=$?
# The findings with their context; not the commands run, nor clang-tidy's
# counts of what it passed over in system headers.
grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Enabled checks|^/[^ ]*clang-tidy[^ ]* |^Running clang-tidy' \
  build-tidy/tidy.log || true
# A finding in a header is reported once for every source that includes it.
findings=$({ grep -E ': (warning|error): .*\[[A-Za-z0-9.,-]+\]$' build-tidy/tidy.log || true; } |
  sort -u | wc -l)
# `times` in a command substitution would report the subshell's own, empty
# figures; run in this shell, it counts every waited-for clang-tidy.
times >build-tidy/times.txt
cpu=$(tail -n 1 build-tidy/times.txt)
echo "ci-tidy: ${#files[@]} sources, $findings findings, $(($(date +%s) - started)) s" \
  "(clang-tidy's processor time, user and system: $cpu)"
if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
  echo "ci-tidy: fix them, or silence one that is wrong with NOLINT(check) and the reason" >&2
  exit 1
fi
