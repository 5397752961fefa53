#!/usr/bin/env bash
# Every system call of a memo save failing, once and for good, with and
# without an old file: the table of MemoSaveFaultTest.EveryStepFailing run
# with a line per case, then the figures.
#
#   tools/fault-inject-memo-save.sh [build folder]     (default: build)
#
# A case fails step k of the save (read link, open folder, inspect, list
# folder, create, set permissions, write, sync, name, close, inspect again,
# replace, sync folder, and the removes on the way back): once (the next call
# works) or for good (that call and every later one fail). It holds when the
# memo file afterwards is the old one byte for byte or the new one, the
# status says which, and nothing but the file is left (a save that could
# not even remove its temporary file leaves it to the next save, which must
# clear it).
set -euo pipefail
. "$(dirname "$0")/script-usage.sh"
if [ $# -gt 0 ]; then
  case $1 in -*) script_help_or_refuse "$1" ;; esac
fi
[ $# -le 1 ] || script_refuse "one build folder at most"
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target memo_store_tests >/dev/null
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
MEMO_FAULT_REPORT=1 "$build/MemoStore/memo_store_tests" \
  --gtest_filter='Steps/MemoSaveFaultTest.EveryStepFailing/*' > "$out" || status=$?
grep '^fault:' "$out"
tried=$(grep -c '^fault:' "$out")
torn=$(grep '^fault:' "$out" | grep -c 'file TORN' || true)
left=$(grep '^fault:' "$out" | awk '{n += $(NF-1)} END {print n + 0}')
echo "tried: $tried failing steps"
echo "torn files: $torn"
echo "temporary files left after the failing save: $left (cleared by the next save: $([ $status -eq 0 ] && echo yes || echo NO))"
echo "held (every expectation of the table): $([ $status -eq 0 ] && echo all || echo NOT ALL, see the test output)"
exit $status
