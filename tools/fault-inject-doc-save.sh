#!/usr/bin/env bash
# Makes each system call of a framework document save (File Save, File Save
# As) fail, one at a time, with strace's fault injection, and checks what
# every run left and what the program told its user:
#   - the save was reported failed (one message naming the file, the
#     document still modified, its path and title kept) and every file in the
#     folder is as it was, byte for byte (a new name still absent), or
#   - the save was reported done, the target holds the new bytes, the other
#     files are as they were, and the new file's first sync worked; when
#     the folder's sync after the rename failed, the user was told the save
#     may not be on the disk yet (and that sync is what failed);
#   - or File Save found the file missing or read-only (a failed look at it
#     says so) and asked for a name as Save As does (the driver cancels),
#     and every file is as it was;
#   - either way, nothing else is in the folder (no temporary file).
# The driver (afx_doc_save_driver) does one real save; the calls it makes
# between its two markers are the save's. Each of them is failed once
# (when=N) and for good (when=N+: that call and every later one of its
# kind), in three scenarios: Save over the document's own file, Save As a
# new name (no old file), Save As over another existing file. A last row per
# scenario makes the replace fail and every later unlink too, so the
# temporary file cannot be removed: it must be the only thing left, with the
# save reported failed and the old files intact (shown on a line of its own).
#
# usage: tools/fault-inject-doc-save.sh [-e ERRNO] [-q] [DRIVER]
#   ERRNO defaults to EIO; DRIVER to build/Framework/afx_doc_save_driver.
#   -q: a bounded run (Save over its own file, each call failing once).
# Needs strace. Prints tried/held/leftovers and exits 1 when a run did not
# hold, 77 when strace cannot trace here. Meant for a normal build: in a
# sanitizer build the runtime's own calls fall inside the save, and failing
# them stops the sanitizer instead of the save.
set -euo pipefail
. "$(dirname "$0")/script-usage.sh"
cd "$(dirname "$0")/.."

error=EIO
quick=0
[ "${1:-}" != --help ] || { script_usage; exit 0; }
while getopts "he:q" opt; do
  case $opt in
    h) script_usage; exit 0 ;;
    e) error=$OPTARG ;;
    q) quick=1 ;;
    *) echo "usage: $0 [-e ERRNO] [-q] [DRIVER]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -le 1 ] || script_refuse "one driver at most"
driver=$(realpath "${1:-build/Framework/afx_doc_save_driver}")
[ -x "$driver" ] || { echo "fault-inject-doc-save: no driver at $driver" >&2; exit 2; }
command -v strace >/dev/null || { echo "fault-inject-doc-save: strace is needed" >&2; exit 77; }
strace -qq -o /dev/null true 2>/dev/null || { echo "fault-inject-doc-save: strace cannot trace here" >&2; exit 77; }

work=$(mktemp -d /tmp/doc-save-fault-XXXXXX)
trap 'rm -rf "$work"' EXIT
folder=$work/docs
export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME"
head -c 100000 /dev/zero | tr '\0' n > "$work/new"

tried=0 held=0 leftovers=0 saved=0 unconfirmed=0 refused=0 asked=0 missed=0 double=0 double_left=0
failures=()
misses=()

# A fresh folder: own.doc and other.doc with old bytes, nothing else.
prepare() {
  rm -rf "$folder"
  mkdir "$folder"
  printf 'old bytes of own.doc' > "$folder/own.doc"
  printf 'old bytes of other.doc' > "$folder/other.doc"
  cp "$folder/own.doc" "$work/own.old"
  cp "$folder/other.doc" "$work/other.old"
}

# same NAME: the folder's NAME holds the old bytes (or is absent for new.doc).
same() {
  case $1 in
    new.doc) [ ! -e "$folder/new.doc" ] ;;
    own.doc) cmp -s "$folder/own.doc" "$work/own.old" ;;
    other.doc) cmp -s "$folder/other.doc" "$work/other.old" ;;
  esac
}

# check LABEL STATUS TARGET TRACE: the folder and the driver's report.
check() {
  local label=$1 status=$2 target=$3 trace=$4 extra name state=ok
  tried=$((tried + 1))
  # The fault must have landed in the save, not before or after it.
  if ! awk '/\.save-begins/ { inside = 1 } inside && /INJECTED/ { hit = 1 } /\.save-ends/ { inside = 0 }
            END { exit !hit }' "$trace"; then
    missed=$((missed + 1))
    misses+=("$label")
  fi
  extra=$(find "$folder" -mindepth 1 ! -name own.doc ! -name other.doc ! -name new.doc | wc -l)
  leftovers=$((leftovers + extra))
  case $status in
    10|14)
      if [ "$status" = 14 ]; then
        unconfirmed=$((unconfirmed + 1))
        # Only the sync of the folder, after the rename, may leave the save
        # unconfirmed: the last fsync of the save is the one that failed.
        awk '/\.save-begins/ { inside = 1 } /\.save-ends/ { inside = 0 }
             inside && /^[0-9]+ +fsync\(/ { last = $0 }
             END { exit !(last ~ /INJECTED/) }' "$trace" ||
          state="reported it may not be on disk, but the folder's sync did not fail"
      else
        saved=$((saved + 1))
      fi
      cmp -s "$folder/$target" "$work/new" || state="reported saved, but $target does not hold the new bytes"
      # The first sync of the new file failed: its bytes may never reach
      # the disk, so it must not be called saved.
      awk '/\.save-begins/ { inside = 1 } /\.save-ends/ { inside = 0 }
           inside && !seen && /^[0-9]+ +f(data)?sync\(/ { seen = 1; bad = /INJECTED/ }
           END { exit !bad }' "$trace" && state="reported saved, but its first sync failed"
      for name in own.doc other.doc new.doc; do
        [ "$name" = "$target" ] || same "$name" || state="reported saved, but $name changed"
      done ;;
    11|12)
      [ "$status" = 11 ] && refused=$((refused + 1)) || asked=$((asked + 1))
      for name in own.doc other.doc new.doc; do
        same "$name" || state="reported failed, but $name changed"
      done ;;
    13) state="the program's report contradicts itself (status 13)" ;;
    *) state="status $status: the program did not get to report (above 128: a signal)" ;;
  esac
  [ "$extra" = 0 ] || state="$extra file(s) left: $(cd "$folder" && ls -A | tr '\n' ' ')"
  if [ "$state" = ok ]; then
    held=$((held + 1))
  else
    failures+=("$label: $state")
  fi
}

scenarios="save:own.doc save-as-new:new.doc save-as-other:other.doc"
[ "$quick" = 1 ] && scenarios="save:own.doc"
for entry in $scenarios; do
  scenario=${entry%%:*} target=${entry#*:}
  # The calls of a clean save, each with its number among the calls of its
  # kind (strace counts per kind and per thread; the save runs on the main
  # thread, the one that makes the marker calls).
  prepare
  status=0
  strace -f -qq -o "$work/trace" "$driver" "$scenario" "$folder" >/dev/null 2>&1 || status=$?
  [ "$status" = 10 ] && cmp -s "$folder/$target" "$work/new" ||
    { echo "fault-inject-doc-save: the clean $scenario failed (status $status)" >&2; exit 1; }
  pid=$(grep -m1 '\.save-begins' "$work/trace" | awk '{print $1}')
  # Memory and locking calls are left out: a failed mmap or brk is the
  # allocator running out of memory (a sanitizer's allocator maps memory
  # where glibc's does not), and the kernel's futex does not fail that way;
  # neither is a failed save.
  calls=$(awk -v pid="$pid" '
    $1 != pid { next }
    { call = $2; sub(/\(.*/, "", call); n[call]++ }
    /\.save-begins/ { inside = 1; next }
    /\.save-ends/ { inside = 0 }
    inside && call !~ /^(mmap|munmap|mremap|mprotect|madvise|brk|futex)$/ { print call, n[call] }' \
    "$work/trace")
  whens=("" "+")
  [ "$quick" = 1 ] && whens=("")
  while read -r call n; do
    for plus in "${whens[@]}"; do
      prepare
      status=0
      strace -f -qq -o "$work/fault" -e inject="$call:error=$error:when=$n$plus" \
        "$driver" "$scenario" "$folder" >/dev/null 2>&1 || status=$?
      check "$scenario, $call #$n${plus:+ for good}" "$status" "$target" "$work/fault"
    done
  done <<< "$calls"
  # The replace fails and the temporary file cannot be removed either.
  replace=$(awk '$1 == "rename" || $1 == "renameat" || $1 == "renameat2" || $1 == "linkat" {print $1, $2}' \
    <<< "$calls" | tail -1)
  if [ "$quick" = 0 ] && [ -n "$replace" ]; then
    prepare
    status=0
    strace -f -qq -o "$work/fault" -e inject="${replace% *}:error=$error:when=${replace#* }" \
      -e inject=unlink,unlinkat:error=$error \
      "$driver" "$scenario" "$folder" >/dev/null 2>&1 || status=$?
    # Only the temporary copy may be left (nobody can remove it), and the
    # save must still be reported failed with the old files intact.
    before=${#failures[@]}
    check "$scenario, ${replace% *} #${replace#* } and every unlink" "$status" "$target" "$work/fault"
    if [ "${#failures[@]}" -gt "$before" ] && [ "$status" = 11 ] &&
       [[ ${failures[-1]} == *"1 file(s) left: "* ]]; then
      unset 'failures[-1]'
      double_left=$((double_left + 1))
    fi
    double=$((double + 1))
  fi
done

echo "Document save fault injection ($error): tried $tried, held $held, leftovers $leftovers"
echo "  reported saved $saved, saved but maybe not on disk $unconfirmed, reported failed $refused,"
echo "  turned into Save As (file looked missing) $asked;"
echo "  faults that missed the save: $missed"
[ "$double" = 0 ] ||
  echo "  replace and every unlink failing: $double tried, $double_left left their temporary copy" \
       "(reported failed, old files intact; counted in leftovers, not in held)"
for f in "${failures[@]}"; do echo "  did not hold: $f"; done
for f in "${misses[@]}"; do echo "  missed the save: $f"; done
[ "${#failures[@]}" = 0 ] && [ "$missed" = 0 ]
