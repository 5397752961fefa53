#!/usr/bin/env bash
# Feeds the same inputs to the Linux and the Windows (MinGW, under Wine)
# builds and compares every output byte for byte with cmp:
# - Fill In Data runs (memo file, memo log, identifier log) from random
#   sources with CR LF, lone CR and lone LF, NUL and bytes 0x80-0xFF;
# - each memo file loaded and saved again, by its own build and by the other;
# - Defshift on LF and CR LF headers, keeping and changing the value's width,
#   given the header's bare name (so the Windows build has to make a full
#   path of it before it replaces the file);
# - memotool create, dump and check on a file in a folder named beyond code
#   page 1252, standard output redirected to a file (UTF-8 bytes on both).
# Any difference, or any run that fails on one side only, fails the script.
#
#   tools/compare-linux-windows.sh [LINUX_BUILD [MINGW_BUILD]]
# defaults build/ and build-mingw/. Uses the Wine prefix in $WINEPREFIX when
# a Wine server runs for it (tools/ci-windows.sh), else makes its own; the
# Qt DLLs are not needed (no program here uses Qt).
set -euo pipefail
. "$(dirname "$0")/script-usage.sh"
for arg in "$@"; do
  case $arg in -*) script_help_or_refuse "$arg" ;; esac
done
[ $# -le 2 ] || script_refuse "two build folders at most"
cd "$(dirname "$0")/.."
. tools/wine-env.sh
linux=$(readlink -f "${1:-build}")
mingw=$(readlink -f "${2:-build-mingw}")

fail() {
  echo "compare-linux-windows: $*" >&2
  exit 1
}
wine_find || fail "Wine (Debian's wine64) is not installed"
for program in "$linux/MemoGenerator/memo_compare_driver" "$linux/Defshift/Defshift" \
               "$linux/MemoTool/memotool" "$mingw/MemoTool/memotool.exe" \
               "$mingw/MemoGenerator/memo_compare_driver.exe" "$mingw/Defshift/Defshift.exe"; do
  [ -x "$program" ] || fail "$program: not built"
done
own_server=0
if [ -z "${WINEPREFIX:-}" ] || [ ! -d "$WINEPREFIX/drive_c" ]; then
  wine_start "$mingw/wine-prefix-compare"
  own_server=1
fi

work=$mingw/compare
rm -rf "$work"
mkdir -p "$work/linux" "$work/windows"
trap '[ $own_server -eq 0 ] || wine_stop' EXIT

# Runs one program on both sides, each in its own folder holding copies of
# the same inputs, and expects the same exit status.
#   both NAME INPUTS... -- ARGS...   (NAME: memo_compare_driver or Defshift)
both() {
  local name=$1 input status_l=0 status_w=0 inputs=()
  shift
  while [ "$1" != "--" ]; do
    cp "$1" "$work/linux/" && cp "$1" "$work/windows/"
    inputs+=("$1")
    shift
  done
  shift
  local lprog=$linux/MemoGenerator/$name wprog=$mingw/MemoGenerator/$name.exe
  if [ "$name" = Defshift ]; then lprog=$linux/Defshift/Defshift wprog=$mingw/Defshift/Defshift.exe; fi
  if [ "$name" = memotool ]; then lprog=$linux/MemoTool/memotool wprog=$mingw/MemoTool/memotool.exe; fi
  (cd "$work/linux" && "$lprog" "$@" >stdout.txt 2>stderr.txt) || status_l=$?
  (cd "$work/windows" && "$WINE" "$wprog" "$@" >stdout.txt 2>stderr.txt </dev/null) || status_w=$?
  # Wine itself fails a run now and then, whatever the program does:
  # - its loader trips an assertion of glibc's while the process ends, after
  #   the program is done ("Inconsistency detected by ld.so: dl-fini.c"),
  #   and the exit status becomes 127;
  # - the process loses its connection to the Wine server ("wine client
  #   error: ... recvmsg: Connection reset by peer") and exits with 1.
  # Those runs are made once more from fresh inputs; a second failure, or
  # any other one, counts.
  if { [ "$status_w" -eq 127 ] && grep -q "Inconsistency detected by ld.so" "$work/windows/stderr.txt"; } ||
     { [ "$status_w" -ne 0 ] && grep -q "^wine client error" "$work/windows/stderr.txt"; }; then
    echo "compare-linux-windows: $name $*: Wine failed the run ($(head -c 200 "$work/windows/stderr.txt")); running it again" >&2
    for input in "${inputs[@]}"; do cp "$input" "$work/windows/"; done
    status_w=0
    (cd "$work/windows" && "$WINE" "$wprog" "$@" >stdout.txt 2>stderr.txt </dev/null) || status_w=$?
  fi
  [ "$status_l" -eq "$status_w" ] ||
    fail "$name $*: exit status $status_l on Linux, $status_w on Windows ($(cat "$work/windows/stderr.txt"))"
  LAST_STATUS=$status_l
}

# Every named output, byte for byte.
same() {
  local file
  for file in "$@"; do
    [ -f "$work/linux/$file" ] || fail "$file: not written on Linux"
    [ -f "$work/windows/$file" ] || fail "$file: not written on Windows"
    cmp "$work/linux/$file" "$work/windows/$file" || fail "$file differs between Linux and Windows"
  done
  compared=$((compared + $#))
}
compared=0

# --- Random sources ------------------------------------------------------------
inputs=$work/inputs
mkdir -p "$inputs"
# perl is part of every Debian system; srand makes the bytes the same each run.
perl -e 'srand(11); print join("\r\n", map { join "", map { chr(65 + int rand 58) } 1..70 } 1..800), "\r\n"' >"$inputs/crlf.dat"
perl -e 'srand(12); my @c = ("\r", "\n", "a", "b", " ", "\r\n"); print map { $c[int rand @c] } 1..60000' >"$inputs/lone.dat"
perl -e 'srand(13); print map { chr(int rand 256) } 1..50000' >"$inputs/bytes.dat"
perl -e 'print "\0" x 500, "\x80\xff\xe9" x 15000' >"$inputs/nul-high.dat"

for source in crlf lone bytes nul-high; do
  for params in "20 30 3" "200 120 0" "400 100 40" "1 0 0"; do
    read -r n s d <<<"$params"
    cp "$inputs/$source.dat" "$inputs/random.dat"
    both memo_compare_driver "$inputs/random.dat" -- fill random.dat hashout.tst memoout.txt Ostrel.dat "$n" "$s" "$d"
    [ "$LAST_STATUS" -eq 0 ] || fail "fill $source $params failed: $(cat "$work/linux/stderr.txt")"
    same Ostrel.dat hashout.tst memoout.txt
    # Each side loads and saves its own file, then the other side's.
    both memo_compare_driver -- resave Ostrel.dat again.dat
    same again.dat
    cp "$work/windows/Ostrel.dat" "$inputs/from-windows.dat"
    cp "$work/linux/Ostrel.dat" "$inputs/from-linux.dat"
    both memo_compare_driver "$inputs/from-windows.dat" "$inputs/from-linux.dat" -- resave from-windows.dat w.dat
    same w.dat
    cmp "$work/linux/w.dat" "$work/linux/Ostrel.dat" || fail "$source $params: a saved file changed on load and save"
  done
done
# A source too short for the run fails alike on both sides.
printf 'abc\r\n' >"$inputs/random.dat"
both memo_compare_driver "$inputs/random.dat" -- fill random.dat hashout.tst memoout.txt short.dat 10 10 0
[ "$LAST_STATUS" -ne 0 ] || fail "a short source was not refused"

# --- Defshift --------------------------------------------------------------------
printf '#define A\t1\n#define WIDTH\t9\n#define SAME\t5 /* five */\n' >"$inputs/lf.h"
printf '#define A\t1\r\n#define WIDTH\t9\r\n#define SAME\t5 /* five */\r\n' >"$inputs/crlf.h"
for header in lf crlf; do
  for change in "SAME 1 1" "WIDTH 1 1" "WIDTH 3 -100000" "A 2 1" "MISSING 1 1"; do
    read -r name op amount <<<"$change"
    both Defshift "$inputs/$header.h" -- "$header.h" "$name" "$op" "$amount"
    same "$header.h" stdout.txt
  done
done

# --- memotool's listings and reports, redirected -------------------------------
# Standard output to a file is the UTF-8 bytes on both sides (a console gets
# the wide call on Windows; a file never does), names beyond code page 1252
# included.
folder='Łódź Tëst 张'
mkdir -p "$work/linux/$folder" "$work/windows/$folder"
printf '1\t\t\tabc\n2\t\t\tCaf\\xe9\n3\t\t\t\n' >"$inputs/set.txt"
both memotool "$inputs/set.txt" -- create set.txt "$folder/gen.dat"
[ "$LAST_STATUS" -eq 0 ] || fail "memotool create failed: $(cat "$work/linux/stderr.txt")"
same "$folder/gen.dat"
for command in dump check; do
  both memotool -- "$command" "$folder/gen.dat"
  [ "$LAST_STATUS" -eq 0 ] || fail "memotool $command failed: $(cat "$work/linux/stderr.txt")"
  same stdout.txt
done
grep -q "^$folder/gen.dat: 3 memos, sound" "$work/windows/stdout.txt" ||
  fail "memotool check on Windows: $(cat "$work/windows/stdout.txt")"
# A refusal names the file in UTF-8 on both sides; the system's own reason
# after it may be worded differently.
both memotool -- dump "$folder/none.dat"
for side in linux windows; do
  grep -q "^memotool: .*$folder/none.dat: " "$work/$side/stderr.txt" ||
    fail "memotool dump of a missing file on $side: $(cat "$work/$side/stderr.txt")"
done

echo "compare-linux-windows: $compared outputs byte-identical between Linux and Windows"
