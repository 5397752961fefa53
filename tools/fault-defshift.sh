#!/usr/bin/env bash
# Makes each system call of a Defshift run fail, one at a time, with strace's
# fault injection, and checks what every run left:
#   - the header is the old one, byte for byte, and the exit status says so
#     (neither 0 nor 5), or
#   - the header is the new one and the status says so (0, or 5 when a sync,
#     close or folder sync after the change failed);
#   - no temporary file is left in the header's folder.
# Every call of every kind is failed once (when=N) and for good (when=N+),
# for a change in place (9 -> 8) and a rewrite (9 -> 10). Calls made before
# main, by the loader, are tried too: the program then does not start, and
# the header must stay.
#
# usage: tools/fault-defshift.sh [-e ERRNO] [DEFSHIFT]
#   ERRNO defaults to EIO; DEFSHIFT to build/Defshift/Defshift. Needs strace.
# Prints tried/held/leftovers and exits 1 when a run did not hold.
set -euo pipefail
. "$(dirname "$0")/script-usage.sh"
cd "$(dirname "$0")/.."

error=EIO
[ "${1:-}" != --help ] || { script_usage; exit 0; }
while getopts "he:" opt; do
  case $opt in
    h) script_usage; exit 0 ;;
    e) error=$OPTARG ;;
    *) echo "usage: $0 [-e ERRNO] [DEFSHIFT]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -le 1 ] || script_refuse "one program at most"
defshift=$(realpath "${1:-build/Defshift/Defshift}")
command -v strace >/dev/null || { echo "fault-defshift: strace is needed" >&2; exit 2; }

work=$(mktemp -d /tmp/defshift-fault-XXXXXX)
trap 'rm -rf "$work"' EXIT
folder=$work/h
mkdir "$folder"
header=$folder/limits.h
{
  printf '/* fault injection */\r\n#define TARGET\t9 /* c */\r\n'
  for ((i = 0; i < 400; i++)); do printf '#define FILLER_%d\t%d\r\n' "$i" "$i"; done
} > "$work/old"
sed '2s/\t9 /\t8 /' "$work/old" > "$work/new-8"
sed '2s/\t9 /\t10 /' "$work/old" > "$work/new-10"

tried=0 held=0 leftovers=0
failures=()

# check LABEL STATUS NEW: the header against the old and the new bytes.
check() {
  local label=$1 status=$2 new=$3 extra
  tried=$((tried + 1))
  extra=$(find "$folder" -mindepth 1 ! -name limits.h | wc -l)
  leftovers=$((leftovers + extra))
  if cmp -s "$header" "$work/old" && [ "$status" != 0 ] && [ "$status" != 5 ] && [ "$extra" = 0 ]; then
    held=$((held + 1))
  elif cmp -s "$header" "$new" && { [ "$status" = 0 ] || [ "$status" = 5 ]; } && [ "$extra" = 0 ]; then
    held=$((held + 1))
  else
    failures+=("$label: status $status, header $(cmp -s "$header" "$work/old" && echo old || (cmp -s "$header" "$new" && echo new || echo TORN)), $extra left")
  fi
  find "$folder" -mindepth 1 ! -name limits.h -delete
}

for value in 8 10; do
  new=$work/new-$value
  # The calls a clean run makes, with how often each.
  cp "$work/old" "$header"
  strace -f -qq -o "$work/trace" "$defshift" "$header" TARGET 3 "$value"
  cmp -s "$header" "$new" || { echo "fault-defshift: the clean run failed" >&2; exit 1; }
  # brk is left out: the kernel's brk never fails with an error number (it
  # returns the old break), and a made-up one only misleads the C library.
  calls=$(sed -E 's/^[0-9]+ +//; s/\(.*//' "$work/trace" | grep -vE '^(execve|exit_group|brk|\+\+\+|---)' | sort | uniq -c)
  while read -r count call; do
    for ((n = 1; n <= count; n++)); do
      for when in "$n" "$n+"; do
        cp "$work/old" "$header"
        status=0
        strace -f -qq -o /dev/null \
          -e inject="$call:error=$error:when=$when" \
          "$defshift" "$header" TARGET 3 "$value" >/dev/null 2>&1 || status=$?
        check "set $value, $call #$when" "$status" "$new"
      done
    done
  done <<< "$calls"
done

echo "Defshift fault injection ($error): tried $tried, held $held, leftovers $leftovers"
for f in "${failures[@]}"; do echo "  did not hold: $f"; done
[ "${#failures[@]}" = 0 ]
