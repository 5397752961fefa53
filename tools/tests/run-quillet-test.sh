#!/usr/bin/env bash
# Process test of tools/run-quillet.sh, on a stand-in repository: its build
# folder is already configured, `cmake` is a stand-in that records how it was
# called, and the "Quillet" it starts reports its environment. Checks that
#  - without a display it says how to use xvfb-run and builds nothing;
#  - a configured build is not configured again (only built);
#  - a private runtime folder (mode 0700) is set when XDG_RUNTIME_DIR is not,
#    and one that is set is kept;
#  - QUILLET_PID_FILE receives the started Quillet's own process id.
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
echo "runtime=$XDG_RUNTIME_DIR mode=$(stat -c %a "$XDG_RUNTIME_DIR") args=$* pid=$$"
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
grep -q " pid=$(cat "$fake/quillet.pid")$" <<< "$out" ||
  fail "pid file holds $(cat "$fake/quillet.pid" 2>/dev/null), Quillet said: $out"
echo "run-quillet: all checks passed"
