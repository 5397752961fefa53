#!/usr/bin/env bash
# Process test of tools/run-quillet.sh, on a stand-in repository: its build
# folder is already configured, `cmake` is a stand-in that records how it was
# called, and the "Quillet" it starts reports its environment. Checks that
#  - without a display it says how to use xvfb-run and builds nothing;
#  - a configured build is not configured again (only built);
#  - a private runtime folder (mode 0700) is set when XDG_RUNTIME_DIR is not,
#    and one that is set is kept;
#  - QUILLET_PID_FILE receives the started Quillet's own process id;
#  - Quillet runs in the folder the command was started from and the output
#    names it; a random.dat there is used as it is; without one a sample of
#    60,000 characters is written there, and the output says where.
set -euo pipefail
. "$(dirname "$0")/../script-usage.sh"
script_no_arguments "$@"
script="$(cd "$(dirname "$0")/.." && pwd)/run-quillet.sh"
fake="$(mktemp -d)"
trap 'rm -rf "$fake"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$fake/repo/tools" "$fake/repo/build/Quillet" "$fake/bin" "$fake/home" "$fake/tmp"
cp "$script" "$fake/repo/tools/run-quillet.sh"
touch "$fake/repo/build/CMakeCache.txt" "$fake/repo/build/build.ninja"
cat > "$fake/bin/cmake" <<'STUB'
#!/bin/sh
echo "cmake $*" >> "$CMAKE_LOG"
STUB
cat > "$fake/repo/build/Quillet/Quillet" <<'STUB'
#!/bin/sh
echo "runtime=$XDG_RUNTIME_DIR mode=$(stat -c %a "$XDG_RUNTIME_DIR") args=$* pid=$$ cwd=$PWD"
STUB
chmod +x "$fake/bin/cmake" "$fake/repo/build/Quillet/Quillet"

run() {
  env -i PATH="$fake/bin:/usr/bin:/bin" HOME="$fake/home" TMPDIR="$fake/tmp" \
    CMAKE_LOG="$fake/cmake.log" "$@" "$fake/repo/tools/run-quillet.sh" one two
}

# No display: a clear message at once, nothing built.
: > "$fake/cmake.log"
if out="$(run 2>&1)"; then fail "started without a display"; fi
grep -q "xvfb-run -a" <<< "$out" || fail "no xvfb-run hint: $out"
[ ! -s "$fake/cmake.log" ] || fail "built without a display: $(cat "$fake/cmake.log")"

# A display, a configured build, no runtime folder.
: > "$fake/cmake.log"
out="$(run env DISPLAY=:99)"
grep -q "^cmake --build $fake/repo/build --target Quillet$" "$fake/cmake.log" ||
  fail "not built: $(cat "$fake/cmake.log")"
[ "$(wc -l < "$fake/cmake.log")" -eq 1 ] || fail "configured again: $(cat "$fake/cmake.log")"
grep -q "runtime=$fake/tmp/quillet-runtime-$(id -u) mode=700 args=one two" <<< "$out" ||
  fail "runtime folder: $out"

# A runtime folder the user has is kept.
mkdir -m 700 "$fake/mine"
out="$(run env DISPLAY=:99 XDG_RUNTIME_DIR="$fake/mine")"
grep -q "runtime=$fake/mine " <<< "$out" || fail "runtime folder replaced: $out"

# The usual folder is someone else's trap (a link): a fresh private one instead.
rm -rf "$fake/tmp/quillet-runtime-$(id -u)"
ln -s "$fake/mine" "$fake/tmp/quillet-runtime-$(id -u)"
out="$(run env DISPLAY=:99)"
grep -q "runtime=$fake/tmp/quillet-runtime\.[A-Za-z0-9]* mode=700 " <<< "$out" ||
  fail "link used: $out"
# The pid file names the Quillet that runs, not the script or its parent.
out="$(run env DISPLAY=:99 QUILLET_PID_FILE="$fake/quillet.pid")"
grep -q " pid=$(cat "$fake/quillet.pid") " <<< "$out" ||
  fail "pid file holds $(cat "$fake/quillet.pid" 2>/dev/null), Quillet said: $out"

# The folder it was started from: the team's random.dat there is used, not
# replaced, and the output names the folder.
mkdir -p "$fake/team"
printf 'ZZZZ' > "$fake/team/random.dat"
out="$(cd "$fake/team" && run env DISPLAY=:99)"
grep -q " cwd=$fake/team$" <<< "$out" || fail "not run in the caller's folder: $out"
grep -q "^run-quillet: Quillet runs in $fake/team: Fill In Data reads $fake/team/random.dat$" <<< "$out" ||
  fail "the folder is not named: $out"
[ "$(cat "$fake/team/random.dat")" = ZZZZ ] || fail "the caller's random.dat was changed"
if grep -q "sample" <<< "$out"; then fail "a sample was made beside an existing random.dat: $out"; fi
[ ! -e "$fake/home/.local/share/Quillet/work" ] || fail "a hidden working folder was made"

# A first run from an empty folder: a sample there, and the output says so.
mkdir -p "$fake/fresh"
out="$(cd "$fake/fresh" && run env DISPLAY=:99)"
grep -q " cwd=$fake/fresh$" <<< "$out" || fail "not run in the caller's folder: $out"
grep -q "wrote a sample of 60,000 random characters as $fake/fresh/random.dat" <<< "$out" ||
  fail "the sample is not named: $out"
[ "$(wc -c < "$fake/fresh/random.dat")" -eq 60000 ] || fail "the sample is not 60,000 characters"
if LC_ALL=C grep -q '[^A-Za-z0-9 ]' "$fake/fresh/random.dat"; then fail "the sample holds other bytes"; fi
[ -z "$(find "$fake/fresh" -name '.random.dat.*')" ] || fail "a temporary sample was left"

# QUILLET_WORKDIR still chooses another folder.
out="$(cd "$fake/fresh" && run env DISPLAY=:99 QUILLET_WORKDIR="$fake/team")"
grep -q " cwd=$fake/team$" <<< "$out" || fail "QUILLET_WORKDIR not used: $out"
echo "run-quillet: all checks passed"
