#!/usr/bin/env bash
# Quillet on a real X server (Xvfb, 1280 x 1024) driven by real key presses
# (xdotool), as a user drives it, for three faults first found that way:
#  1. typing right after the window opens goes into the memo editor;
#  2. the first window holds the whole form, without a scroll bar, at 100%
#     and 150% (and is no larger than the screen at 200%, where the form
#     cannot fit), on the bare X server and again under a window manager
#     (openbox), which places the window away from 0,0: at 150% its edges
#     then round to whole device pixels, a pixel short of the form;
#  3. a memo whose "?" replacement was refused at Save Memo does not come
#     back into the editor through File New or opening a document (File > 1,
#     the recent file, which opens it as File Open does);
#  4. started by the run command (tools/run-quillet.sh) from a folder that
#     holds a marked random.dat, Fill In Data reads that one: its logs equal
#     those of memotool generate in the same folder.
# 1 and 3 are read back from the memo database file that Save File writes;
# 2 from what quillet_exit_after_show reports of its first window.
#
#   quillet-x11-test.sh QUILLET QUILLET_EXIT_AFTER_SHOW [MEMOTOOL]
# (without MEMOTOOL, or with "-", check 4 is left out, saying so).
# Exits 77 (skipped, saying why) when xvfb-run, xdotool, openbox or perl is
# missing.
# Each Quillet runs with a drive C, profile and working folder of its own.
# No step waits a fixed time: each waits for the state it needs (a window
# mapped or gone, the memo file written, a process ended), with a deadline
# that only a failure reaches. Key presses reach Quillet in order, so keys
# need no pause between them; where a check must know that Quillet has
# handled every key before it, the About box is opened and closed first.
set -euo pipefail

if [ "${1:-}" != --inside ]; then
  [ $# -eq 2 ] || [ $# -eq 3 ] || { echo "usage: $0 QUILLET QUILLET_EXIT_AFTER_SHOW [MEMOTOOL]" >&2; exit 2; }
  memotool=${3:--}
  [ "$memotool" = - ] || memotool=$(readlink -f "$memotool")
  for tool in xvfb-run xdotool openbox perl; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (tools/install-deps.sh installs it)"
      exit 77
    fi
  done
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # The exit code of the steps, not of xvfb-run's cleanup, decides. The
  # server is not reset when its last client leaves (openbox, between the
  # window manager's pass and the next Quillet), so the next client always
  # finds it.
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" --inside "$(readlink -f "$1")" "$(readlink -f "$2")" "$work" "$memotool"
  exit $?
fi

quillet=$2
report=$3
work=$4
memotool=$5
# The real X server, whatever platform the test runner chose for others.
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_FONT_DPI
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts Quillet in a fresh sandbox called $1 and waits for its main window,
# which then gets the X input focus, as a window manager gives a new window.
# Sets pid, run (the sandbox) and window.
start() {
  run=$work/$1
  mkdir -p "$run/config" "$run/drive_c/Palm/UserA/ostrel" "$run/cwd"
  (cd "$run/cwd" && exec env XDG_CONFIG_HOME="$run/config" QUILLET_DRIVE_C="$run/drive_c" \
    "$quillet" >"$run/log" 2>&1) &
  pid=$!
  pids+=("$pid")
  window=$(wait_window "^Untitled - Quillet$") || fail "$1: no main window (log: $(cat "$run/log"))"
  xdotool windowfocus --sync "$window"
}

# How long a wait may take before it counts as a failure: far beyond what a
# loaded machine needs.
deadline=60

# Prints the id of the visible window titled like $1 once there is one
# (xdotool waits for it itself).
wait_window() {
  timeout "$deadline" xdotool search --sync --onlyvisible --limit 1 --name "$1" 2>/dev/null | head -n 1 |
    grep . || return 1
}

# Waits until no visible window is titled like $1.
wait_gone() {
  local end=$((SECONDS + deadline))
  while xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || return 1
  done
}

keys() {
  xdotool key --delay 80 "$@"
}

# Returns once Quillet has handled every key sent before: the About box
# (Help > About) opens only after them, and closes again.
settle() {
  keys alt+h a
  wait_window "^About Quillet$" >/dev/null || return 1
  keys Escape
  wait_gone "^About Quillet$"
}

# Quillet's message boxes bear its name; a "?" question must come, and be
# answered No (its "&No" key), or must not come.
answer_no() {
  local box
  box=$(wait_window "^Quillet$") || fail "$1: Save Memo did not ask about the letters"
  xdotool key --window "$box" n
  wait_gone "^Quillet$" || fail "$1: the question stayed open"
}
expect_no_question() {
  # A question would take the About box's keys; either way it is seen here.
  settle || true
  if xdotool search --onlyvisible --name "^Quillet$" >/dev/null 2>&1; then fail "$1: Save Memo asked again"; fi
  settle || fail "$1: Quillet did not answer the keys"
}

# The memo texts in the sandbox's memo database file, one a line.
memos() {
  perl -e 'open(my $f, "<", $ARGV[0]) or die "no memo file\n"; binmode $f; local $/; my $d = <$f>;
           my $n = unpack("v", $d);
           for my $i (0 .. $n - 1) {
             my (undef, $len, $off) = unpack("v v V", substr($d, 2 + 8 * $i, 8));
             print substr($d, $off, $len), "\n";
           }' "$run/drive_c/Palm/UserA/ostrel/Ostrel.dat"
}

# Waits until the file $1 is there (Save File puts it in place whole).
wait_file() {
  local end=$((SECONDS + deadline))
  until [ -s "$1" ]; do
    [ "$SECONDS" -lt "$end" ] || return 1
  done
}

# Waits until the memo database file holds the texts $1 (one a line), as
# Save File writes it (the file is replaced whole, never seen half-written).
wait_memos() {
  local end=$((SECONDS + deadline))
  until [ -s "$run/drive_c/Palm/UserA/ostrel/Ostrel.dat" ] && [ "$(memos 2>/dev/null)" = "$1" ]; do
    [ "$SECONDS" -lt "$end" ] || return 1
  done
}

# From the Save Memo button, Tab goes to STOP, the list, Delete Memo and
# Save File.
save_file_from_save_memo() {
  keys Tab Tab Tab Tab space
}

quit() {
  keys alt+f
  keys x
  timeout "$deadline" tail --pid="$pid" -f /dev/null || fail "Quillet did not end through File > Exit"
}

# --- 1. Typing at once goes into the editor -----------------------------------
start typing
xdotool type --delay 80 "abc"
keys Tab space   # Save Memo
save_file_from_save_memo
wait_memos "abc" || fail "typing at start-up: the memo file holds '$(memos)', not 'abc'"
quit
echo "quillet-x11: typing right after start-up went into the editor"

# --- 2. The first window holds the form -----------------------------------------
# Reports the first window at scale $2 and checks it; $1 names the run.
first_window() {
  local wm=$1 scale=$2 line
  line=$(QT_SCALE_FACTOR=$scale QUILLET_REPORT_FIRST_WINDOW=1 XDG_CONFIG_HOME=$work/report \
    QUILLET_DRIVE_C=$work/report "$report")
  read -r _ ax ay aw ah _ fx fy fw fh _ vw vh _ ow oh _ hbar vbar <<<"$line" ||
    fail "$wm, scale $scale: no report ($line)"
  if [ "$scale" = 2 ]; then
    # 640 x 512 logical pixels cannot hold the form: the window keeps to the screen.
    [ "$fw" -le "$aw" ] && [ "$fh" -le "$ah" ] || fail "$wm, scale 2: window larger than the screen: $line"
  else
    [ "$hbar $vbar" = "0 0" ] && [ "$vw $vh" = "$ow $oh" ] || fail "$wm, scale $scale: form not whole: $line"
    [ "$fx" -ge "$ax" ] && [ $((fx + fw)) -le $((ax + aw)) ] && [ $((fy + fh)) -le $((ay + ah)) ] ||
      fail "$wm, scale $scale: window off the screen: $line"
  fi
  echo "quillet-x11: $wm, scale $scale: $line"
}
for scale in 1 1.5 2; do first_window "no window manager" "$scale"; done
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
pids+=("$wm_pid")
# Openbox runs once it has taken the screen and says how many desktops it
# keeps (_NET_NUMBER_OF_DESKTOPS on the root window).
end=$((SECONDS + deadline))
until xdotool get_num_desktops >/dev/null 2>&1; do
  kill -0 "$wm_pid" 2>/dev/null || fail "openbox did not start: $(cat "$work/openbox.log")"
  [ "$SECONDS" -lt "$end" ] || fail "openbox did not take the screen: $(cat "$work/openbox.log")"
done
for scale in 1 1.5; do first_window openbox "$scale"; done
kill "$wm_pid"
wait "$wm_pid" 2>/dev/null || true

# --- 3. A refused "?" replacement stays refused --------------------------------
# notes.txt is the first recent file of this sandbox's profile.
profile="$work/refused/config/Local AppWizard-Generated Applications"
mkdir -p "$profile" "$work/refused/cwd"
touch "$work/refused/cwd/notes.txt"
printf '[Recent%%20File%%20List]\nFile1=%s\n' "$work/refused/cwd/notes.txt" >"$profile/Quillet.ini"
start refused
for via in new open; do
  # The focus is in the editor: at start-up, and again after No.
  xdotool type --delay 120 "Hi Жук"
  keys Tab space   # Save Memo asks: "?" for the letters code page 1252 lacks?
  answer_no "$via"
  keys ctrl+a Delete   # the user empties the editor
  if [ "$via" = new ]; then
    keys ctrl+n
  else
    # File > 1: the document opens as File > Open opens it, without the Open
    # dialog's completion list, which takes a Return or not depending on
    # when the folder's listing arrives.
    keys alt+f 1
    wait_window "^notes.txt - Quillet$" >/dev/null || fail "File > 1 did not open notes.txt"
  fi
  keys Tab space   # Save Memo of what the editor shows now
  expect_no_question "$via"
  keys shift+Tab   # back to the editor
done
keys Tab   # to Save Memo
save_file_from_save_memo
wait_file "$run/drive_c/Palm/UserA/ostrel/Ostrel.dat" || fail "Save File wrote no memo file"
stored=$(memos | od -An -c | tr -s ' ')
[ "$(memos | wc -l)" -eq 2 ] && [ -z "$(memos | tr -d '\n')" ] ||
  fail "after No, New and Open brought the text back: the memos stored are: $stored"
quit
echo "quillet-x11: a refused \"?\" replacement came back neither through File New nor File Open"
# --- 4. Fill In Data reads random.dat where the run command was started ----------
# Every wait here waits for a state (a window, a file's bytes), with a
# deadline that only a failure reaches.
if [ "$memotool" = - ]; then
  echo "quillet-x11: no memotool given: the run command's folder is not checked"
else
  run=$work/run-command
  mkdir -p "$run/mywork" "$run/config" "$run/expected/Palm/UserA/ostrel"
  # The mark: no memo of a sample or of another folder's random.dat is all Z.
  perl -e 'print "Z" x 60000' > "$run/mywork/random.dat"
  (cd "$run/mywork" && QUILLET_DRIVE_C="$run/expected" "$memotool" generate >/dev/null) ||
    fail "run command: memotool generate failed"
  repo=$(cd "$(dirname "$0")/../.." && pwd)
  (cd "$run/mywork" && exec env XDG_CONFIG_HOME="$run/config" QUILLET_DRIVE_C="$run/drive_c" \
    QUILLET_BUILD_DIR="$(dirname "$(dirname "$quillet")")" "$repo/tools/run-quillet.sh" \
    >"$run/log" 2>&1) &
  pid=$!  # the run command execs Quillet: the same process
  pids+=("$pid")
  window=$(wait_window "^Untitled - Quillet$") || fail "run command: no main window (log: $(cat "$run/log"))"
  grep -q "^run-quillet: Quillet runs in $run/mywork: Fill In Data reads $run/mywork/random.dat$" "$run/log" ||
    fail "run command: its output does not name the folder: $(cat "$run/log")"
  [ "$(readlink "/proc/$pid/cwd")" = "$run/mywork" ] ||
    fail "run command: Quillet runs in $(readlink "/proc/$pid/cwd"), not $run/mywork"
  xdotool windowfocus --sync "$window"
  # The focus is in the editor; Fill In Data is the seventh stop after it.
  xdotool key --delay 80 Tab Tab Tab Tab Tab Tab Tab space
  dialog=$(wait_window "^Dialog$") || fail "run command: Fill In Data showed no dialog"
  xdotool windowfocus --sync "$dialog"
  xdotool key Return   # OK with the defaults
  # Each log, once Fill In Data has written it, equals memotool's.
  for log in memoout.txt hashout.tst; do
    end=$((SECONDS + deadline))
    until cmp -s "$run/drive_c/$log" "$run/expected/$log"; do
      [ "$SECONDS" -lt "$end" ] || fail "run command: $log differs from memotool generate's in the same folder"
    done
  done
  grep -q ZZZZ "$run/drive_c/memoout.txt" || fail "run command: the memos are not from the marked random.dat"
  quit
  echo "quillet-x11: started by the run command from a folder, Fill In Data read its random.dat: logs equal memotool generate's"
fi
echo "quillet-x11: all checks passed"
