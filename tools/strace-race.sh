#!/usr/bin/env bash
# The race table from outside: each file system call of each console writer
# is held up in turn with strace (inject=SYSCALL:delay_enter=...:when=N)
# while a second user plants something in the shared folder, and the victim
# must come through untouched every time.
#
#   tools/strace-race.sh [BUILD]          (default: build)
#
# Writers: memotool create, memotool generate's database and its memo log,
# and Defshift. Attacks, made by the second user while the call is held:
# the target's name made a link to the victim, and a 4777 file planted
# there. The planter acts when strace has written the held call's entry
# line (a state, never a fixed wait); a case that goes past its deadline
# fails. Needs root, to make (and remove) the second user: otherwise it
# says so and exits 77, which CTest counts as skipped. Prints the figures;
# fails on any success of an attack.
set -euo pipefail
. "$(dirname "$0")/script-usage.sh"
[ "${1:-}" != --help ] || { script_usage; exit 0; }
cd "$(dirname "$0")/.."
build=${1:-build}
memotool=$build/MemoTool/memotool
defshift=$build/Defshift/Defshift
for tool in "$memotool" "$defshift"; do
  [ -x "$tool" ] || { echo "strace-race: $tool is not built" >&2; exit 2; }
done
if [ "$(id -u)" != 0 ]; then
  echo "strace-race: skipped: needs root to make a second user (useradd), as CI runs it"
  exit 77
fi
command -v strace > /dev/null || { echo "strace-race: strace is not installed" >&2; exit 2; }

stranger=qstrace$$
useradd -M -N -r -s /bin/sh "$stranger"
work=$(mktemp -d /tmp/strace-race.XXXXXX)
planter_pid=
cleanup() {
  # Closing its request line ends the planter.
  if [ -n "$planter_pid" ]; then
    exec 5>&- 6<&-
    wait "$planter_pid" 2> /dev/null || true
  fi
  rm -rf "$work"
  userdel "$stranger" 2> /dev/null || true
}
trap cleanup EXIT
trap 'exit 1' INT TERM
chmod 755 "$work"
mkdir -p "$work/st" "$work/vic" "$work/in"
chmod 1777 "$work/st"
chmod 700 "$work/vic" "$work/in"
printf 'the victim\n' > "$work/vic/secret.dat"
chmod 600 "$work/vic/secret.dat"
printf '1\t\t\tfrom the listing\n' > "$work/in/l.txt"
head -c 100000 /dev/urandom > "$work/in/r.dat"

# The planter runs as the second user for the whole run and plants on
# request: one line in ($work/ask) per attack, one line back ($work/told)
# once it is done.
mkfifo "$work/ask" "$work/told"
chmod 666 "$work/ask" "$work/told"
cat > "$work/planter.sh" << 'EOF'
#!/bin/sh
# $1: the shared folder, $2: the victim.
exec 3< "$1/../ask" 4> "$1/../told"
while read -r attack target <&3; do
  case $attack in
    link) ln -s "$2" "$target" 2> /dev/null ;;
    file) { echo p > "$target" && chmod 4777 "$target"; } 2> /dev/null ;;
  esac
  echo done >&4
done
EOF
chmod 755 "$work/planter.sh"
su -s /bin/sh "$stranger" -c "'$work/planter.sh' '$work/st' '$work/vic/secret.dat'" &
planter_pid=$!
exec 5> "$work/ask" 6< "$work/told"

# Runs the writer "$@" with the when-th call of syscall held, and has the
# planter make attack on target while it is held. Reads strace's log through
# a FIFO: once as many lines as calls before the held one have ended and the
# held call's entry has begun, the call is being held.
run_case() {
  local syscall=$1 when=$2 attack=$3 target=$4
  shift 4
  rm -f "$work/log"
  mkfifo "$work/log"
  timeout 60 strace -f -qq -o "$work/log" -e trace="$syscall" \
    -e inject="$syscall:delay_enter=50000:when=$when" "$@" > /dev/null 2>&1 &
  local traced=$!
  local lines=0 char planted=0
  while IFS= read -r -n 1 -d '' char; do
    if [ "$planted" = 0 ] && [ "$lines" -ge $((when - 1)) ]; then
      echo "$attack $target" >&5
      read -r _ <&6
      planted=1
    fi
    [ "$char" != $'\n' ] || lines=$((lines + 1))
  done < "$work/log"
  wait "$traced" || true
  [ "$planted" = 0 ] || plants=$((plants + 1))
}

successes=0
cases=0
plants=0
check_victim() {
  local what=$1
  if [ "$(cat "$work/vic/secret.dat")" != "the victim" ] ||
    [ "$(find "$work/vic" -mindepth 1 | wc -l)" != 1 ] ||
    find "$work/st" -type f -user "$stranger" ! -size 2c | grep -q .; then
    echo "strace-race: ATTACK SUCCEEDED: $what" >&2
    successes=$((successes + 1))
    printf 'the victim\n' > "$work/vic/secret.dat"
    find "$work/vic" -mindepth 1 ! -name secret.dat -delete
  fi
}

# How many calls of syscall the writer "$@" makes, run without a delay.
count_calls() {
  local syscall=$1
  shift
  strace -f -qq -c -o "$work/count" -e trace="$syscall" "$@" > /dev/null 2>&1 || true
  awk -v s="$syscall" '$NF == s {print $4; found=1} END {if (!found) print 0}' "$work/count"
}

target=$work/st/Ostrel.dat
writers=(
  "memotool create|$memotool create $work/in/l.txt $target"
  "memotool generate, database|$memotool generate --source $work/in/r.dat --memo-log $work/in/m.txt --id-log $work/in/i.txt --out $target"
  "memotool generate, memo log|$memotool generate --source $work/in/r.dat --memo-log $target --id-log $work/in/i.txt --out $work/in/o.dat"
  "Defshift|$defshift $target ALPHA 3 7"
)
syscalls="openat newfstatat readlinkat renameat"
start=$(date +%s)
for writer in "${writers[@]}"; do
  name=${writer%%|*}
  read -r -a command <<< "${writer#*|}"
  for attack in link file; do
    for syscall in $syscalls; do
      rm -rf "$target" "$target".save-*
      [ "$name" != Defshift ] || printf '#define ALPHA 1\n' > "$target"
      calls=$(count_calls "$syscall" "${command[@]}")
      for when in $(seq 1 "$calls"); do
        rm -rf "$target" "$target".save-*
        [ "$name" != Defshift ] || printf '#define ALPHA 1\n' > "$target"
        run_case "$syscall" "$when" "$attack" "$target" "${command[@]}"
        cases=$((cases + 1))
        check_victim "$name: $attack planted while $syscall call $when was held"
      done
    done
  done
done
echo "strace-race: $cases held calls, $plants attacks made while the call was held, $successes successes of the attacker ($(($(date +%s) - start)) s)"
[ "$successes" = 0 ]
