#!/usr/bin/env bash
# Kills Defshift with SIGKILL at random moments while it rewrites a large
# header (a change of width, so through a new copy), and counts what the
# kills leave behind:
#   tried      kills sent while Defshift was still running
#   held       runs after which the header was whole: the old or the new
#              header, byte for byte
#   leftovers  temporary files that a killed run left: found in the header's
#              folder right after the kill and not there before the run,
#              summed over all kills (per thousand kills in the summary)
#   at end     temporary files still there after one more, unkilled rewrite
#              (which removes those of ended runs)
#
# usage: tools/kill-loop-defshift.sh [-n KILLS] [-m HEADER_MB] [-d FOLDER] [DEFSHIFT]
#   DEFSHIFT defaults to build/Defshift/Defshift; FOLDER to a new folder under
#   /tmp (the file system there is the one tried). Exits 1 when a header was
#   torn or temporary files are left at the end.
set -euo pipefail
. "$(dirname "$0")/script-usage.sh"
cd "$(dirname "$0")/.."

kills=1000
megabytes=4
folder=""
[ "${1:-}" != --help ] || { script_usage; exit 0; }
while getopts "hn:m:d:" opt; do
  case $opt in
    h) script_usage; exit 0 ;;
    n) kills=$OPTARG ;;
    m) megabytes=$OPTARG ;;
    d) folder=$OPTARG ;;
    *) echo "usage: $0 [-n KILLS] [-m HEADER_MB] [-d FOLDER] [DEFSHIFT]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -le 1 ] || script_refuse "one program at most"
defshift=$(realpath "${1:-build/Defshift/Defshift}")
[ -x "$defshift" ] || { echo "kill-loop: $defshift: not a program" >&2; exit 2; }

own_folder=0
if [ -z "$folder" ]; then
  folder=$(mktemp -d /tmp/defshift-kill-XXXXXX)
  own_folder=1
fi
work=$(mktemp -d /tmp/defshift-kill-ref-XXXXXX)
cleanup() {
  rm -rf "$work"
  if [ "$own_folder" = 1 ]; then rm -rf "$folder"; fi
}
trap cleanup EXIT

header=$folder/limits.h
# The header with TARGET 9 and with TARGET 10, near the top, and filler.
{
  printf '/* kill loop */\r\n#define TARGET\t9\r\n'
  head -c $((megabytes * 1024 * 1024)) /dev/zero | tr '\0' 'x' | fold -w 78 | sed 's/$/\r/'
} > "$work/nine"
sed '2s/\t9\r$/\t10\r/' "$work/nine" > "$work/ten"
cp "$work/nine" "$header"

# Anything in the folder but the header is a leftover of ours.
others() { find "$folder" -mindepth 1 -maxdepth 1 ! -name limits.h -printf '%f\n' | sort; }
leftovers() { others | wc -l; }

# One run's time (after a warm-up run), to spread the kills over the whole of
# a run.
"$defshift" "$header" TARGET 3 10
start=$(date +%s%N)
for value in 9 10 9 10; do "$defshift" "$header" TARGET 3 "$value"; done
span_us=$(( ($(date +%s%N) - start) / 4000 + 1 ))

# Sleeps of a fraction of a run without starting a process: read with a
# time-out on a pipe that never delivers.
exec {never}<> <(:)
tried=0 held=0 torn=0 left=0
for ((i = 0; i < kills; i++)); do
  if cmp -s "$header" "$work/nine"; then value=10; else value=9; fi
  others > "$work/before"
  "$defshift" "$header" TARGET 3 "$value" 2>/dev/null &
  pid=$!
  delay_us=$(( (RANDOM * 32768 + RANDOM) % span_us ))
  printf -v delay '0.%06d' "$delay_us"
  read -r -t "$delay" -u "$never" _ || true
  if kill -KILL "$pid" 2>/dev/null; then tried=$((tried + 1)); fi
  wait "$pid" 2>/dev/null || true
  if cmp -s "$header" "$work/nine" || cmp -s "$header" "$work/ten"; then
    held=$((held + 1))
  else
    torn=$((torn + 1))
    cp "$work/nine" "$header"
  fi
  left=$((left + $(others | comm -13 "$work/before" - | wc -l)))
done

# One more rewrite, not killed: it removes what ended runs left.
if cmp -s "$header" "$work/nine"; then value=10; else value=9; fi
"$defshift" "$header" TARGET 3 "$value"
at_end=$(leftovers)

echo "Defshift kill loop: $(basename "$defshift") on a ${megabytes} MB header in $folder"
echo "  runs: $kills; kills while running (tried): $tried; header whole (held): $held; torn: $torn"
echo "  temporary files left by the killed runs: $left ($(( left * 1000 / (tried > 0 ? tried : 1) )) per thousand kills)"
echo "  temporary files after one more rewrite: $at_end"
[ "$torn" = 0 ] && [ "$at_end" = 0 ]
