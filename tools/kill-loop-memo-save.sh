#!/usr/bin/env bash
# Kills memo saves of 10,000 memos with SIGKILL at random moments and counts
# what they leave behind.
#
#   tools/kill-loop-memo-save.sh [kills] [git revision]
#
# kills defaults to 1000. The driver (tools/memo-save/memo_save_driver.cpp)
# is built with the store of the given revision (default: the working tree),
# so the same loop measures an older store for comparison. After every kill
# the memo file must still read back whole (10,000 memos), and the files
# other than it in the folder are looked at:
#   left   files that a killed save left: there after the kill, not before
#          it started (summed over all kills)
#   end    files there at the end (a save may sweep the leftovers of dead
#          processes), and their bytes
# Prints: kills, torn files, left (and per 1,000 kills), end.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-1000}
revision=${2:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src" "$work/folder"
# The store's sources, and the file layer's (SafeFile/, or MemoStore/ in
# revisions from before it had a folder of its own).
for file in MemoStore.h MemoStore.cpp DrivePath.h DrivePath.cpp MemoFileFormat.h ByteCoding.h \
            AtomicFile.h AtomicFile.cpp FileStatus.h SharedFolder.h SharedFolder.cpp \
            GuardedOpen.h GuardedOpen.cpp CommandLine.h CommandLine.cpp; do
  for folder in MemoStore SafeFile; do
    if [ -n "$revision" ]; then
      git show "$revision:$folder/$file" > "$work/src/$file" 2>/dev/null && break
      rm -f "$work/src/$file"
    elif [ -f "$folder/$file" ]; then
      cp "$folder/$file" "$work/src/$file"
      break
    fi
  done
done
g++ -std=c++20 -O2 -I"$work/src" -o "$work/driver" tools/memo-save/memo_save_driver.cpp \
  $(ls "$work"/src/*.cpp)

target="$work/folder/Ostrel.dat"
"$work/driver" save "$target" &
pid=$!
# Let the first save land, so there is always an old file to keep.
while [ ! -s "$target" ]; do sleep 0.01; done
kill -KILL "$pid"; wait "$pid" 2>/dev/null || true

torn=0
left=0
others() { find "$work/folder" -mindepth 1 ! -name Ostrel.dat -printf '%f\n' | sort; }
for ((i = 1; i <= kills; i++)); do
  others > "$work/before"
  "$work/driver" save "$target" &
  pid=$!
  # 0 to 80 ms: start-up, filling the table, and a few saves.
  sleep "0.0$(printf '%02d' $((RANDOM % 80)))"
  kill -KILL "$pid"; wait "$pid" 2>/dev/null || true
  others > "$work/after"
  left=$((left + $(comm -13 "$work/before" "$work/after" | wc -l)))
  if ! "$work/driver" check "$target"; then torn=$((torn + 1)); fi
done
now=$(find "$work/folder" -mindepth 1 ! -name Ostrel.dat | wc -l)
bytes=$(find "$work/folder" -mindepth 1 ! -name Ostrel.dat -printf '%s\n' | awk '{s += $1} END {print s + 0}')
echo "kills: $kills"
echo "torn memo files: $torn"
echo "files left by a killed save: $left ($(awk -v l="$left" -v k="$kills" 'BEGIN {printf "%.1f", l * 1000 / k}') per 1,000 kills)"
echo "files there at the end: $now ($bytes bytes)"
