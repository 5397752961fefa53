#!/usr/bin/env bash
# Kills memo saves of 10,000 memos with SIGKILL at random moments and counts
# what they leave behind.
#
#   tools/kill-loop-memo-save.sh [-b BUILD] [KILLS [GIT_REVISION]]
#
# KILLS defaults to 1000. The driver (MemoStore/tests/MemoSaveDriver.cpp,
# the build's target memo_save_driver) is built in BUILD (default build/)
# with the working tree's store. Given a revision, that revision's store is
# configured and built on its own (its CMake decides its sources) and the
# driver is linked with it, so the same loop measures an older store for
# comparison. After every kill the memo file must still read back whole
# (10,000 memos), and the files other than it in the folder are looked at:
#   left   files that a killed save left: there after the kill, not before
#          it started (summed over all kills)
#   end    files there at the end (a save may sweep the leftovers of dead
#          processes), and their bytes
# Prints: kills, torn files, left (and per 1,000 kills), end.
set -euo pipefail
. "$(dirname "$0")/script-usage.sh"
cd "$(dirname "$0")/.."
build=build
[ "${1:-}" != --help ] || { script_usage; exit 0; }
while getopts "hb:" opt; do
  case $opt in
    h) script_usage; exit 0 ;;
    b) build=$OPTARG ;;
    *) script_refuse "unknown option" ;;
  esac
done
shift $((OPTIND - 1))
[ $# -le 2 ] || script_refuse "a number of kills and a revision at most"
kills=${1:-1000}
revision=${2:-}
case $kills in '' | *[!0-9]*) script_refuse "$kills: not a number of kills" ;; esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/folder"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ -z "$revision" ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
      "${launcher[@]}" >/dev/null
  fi
  cmake --build "$build" --target memo_save_driver >/dev/null
  driver=$build/MemoStore/memo_save_driver
else
  # That revision's tree, its store built by its own CMake, and today's
  # driver linked with it (the driver uses only MemoStore.h's functions).
  mkdir -p "$work/tree"
  git archive "$revision" | tar -x -C "$work/tree"
  cmake -S "$work/tree" -B "$work/tree-build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOOLS_PARTS=MemoStore -DBUILD_TESTING=OFF -DTOOLS_BENCH=OFF "${launcher[@]}" >/dev/null
  cmake --build "$work/tree-build" --target memo_store >/dev/null
  library=$(find "$work/tree-build" -name 'libmemo_store.a' | head -n 1)
  [ -n "$library" ] || { echo "kill-loop-memo-save: $revision: no memo_store library built" >&2; exit 1; }
  # Newer stores keep their file handling in a library of its own.
  layer=$(find "$work/tree-build" -name 'libsafe_file.a' | head -n 1)
  g++ -std=c++20 -O2 -I"$work/tree/MemoStore" -I"$work/tree/SafeFile" -o "$work/driver" \
    MemoStore/tests/MemoSaveDriver.cpp "$library" $layer
  driver=$work/driver
fi
[ -x "$driver" ] || { echo "kill-loop-memo-save: $driver: not built" >&2; exit 1; }

target="$work/folder/Ostrel.dat"
"$driver" save "$target" &
pid=$!
# Let the first save land, so there is always an old file to keep.
while [ ! -s "$target" ]; do sleep 0.01; done
kill -KILL "$pid"; wait "$pid" 2>/dev/null || true

torn=0
left=0
others() { find "$work/folder" -mindepth 1 ! -name Ostrel.dat -printf '%f\n' | sort; }
for ((i = 1; i <= kills; i++)); do
  others > "$work/before"
  "$driver" save "$target" &
  pid=$!
  # 0 to 80 ms: start-up, filling the table, and a few saves.
  sleep "0.0$(printf '%02d' $((RANDOM % 80)))"
  kill -KILL "$pid"; wait "$pid" 2>/dev/null || true
  others > "$work/after"
  left=$((left + $(comm -13 "$work/before" "$work/after" | wc -l)))
  if ! "$driver" check "$target"; then torn=$((torn + 1)); fi
done
now=$(find "$work/folder" -mindepth 1 ! -name Ostrel.dat | wc -l)
bytes=$(find "$work/folder" -mindepth 1 ! -name Ostrel.dat -printf '%s\n' | awk '{s += $1} END {print s + 0}')
echo "kills: $kills"
echo "torn memo files: $torn"
echo "files left by a killed save: $left ($(awk -v l="$left" -v k="$kills" 'BEGIN {printf "%.1f", l * 1000 / k}') per 1,000 kills)"
echo "files there at the end: $now ($bytes bytes)"
