#!/usr/bin/env bash
# Builds Quillet when it is out of date and starts it in the folder it was
# started from, as any program started from a shell runs: Fill In Data reads
# random.dat there. When that folder holds no random.dat, it writes a sample
# one there (never over a file) and says so, so that a first run can try Fill
# In Data at once; it always says which folder Quillet runs in. On a first run
# it also creates drive C's folder and the handheld user's folder inside it.
# Arguments are passed to Quillet.
#
#   QUILLET_DRIVE_C   the folder that stands for drive C:
#                     (default ~/.local/share/Quillet/drive_c)
#   QUILLET_WORKDIR   the working folder, where random.dat lies
#                     (default: the folder the command was started from)
#   QUILLET_BUILD_DIR the build folder (default build/ of this checkout)
#   QUILLET_PID_FILE  when set, the file that receives Quillet's own process
#                     id, for closing that one Quillet (kill "$(cat FILE)")
#                     when something else, such as xvfb-run, started it
set -euo pipefail
# Everything else is Quillet's own to judge.
case "${1:-}" in -h | --help) . "$(dirname "$0")/script-usage.sh"; script_usage; exit 0 ;; esac
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLET_BUILD_DIR:-$repo/build}"

# A window program needs a display: say so before minutes of building.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run-quillet: no display found. Quillet is a window program; without a desktop run it" >&2
  echo "under a virtual display (package xvfb):" >&2
  echo "  xvfb-run -a $0${*:+ $*}" >&2
  exit 1
fi

# Configure once; afterwards ninja alone decides what is out of date (it
# re-runs CMake itself when a CMakeLists.txt changed). A fresh folder gets
# the programs (Quillet, and the console tools, which are built only on
# request: cmake --build build --target memotool Defshift Installer) and no
# tests, so only the run dependencies are needed; tools/test.sh turns the rest
# on in the same folder.
if [ ! -f "$build/CMakeCache.txt" ] || [ ! -f "$build/build.ninja" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOOLS_PARTS="MemoStore;MemoGenerator;MemoTool;Framework;Quillet;Defshift;Installer" \
    -DBUILD_TESTING=OFF -DTOOLS_BENCH=OFF
fi
cmake --build "$build" --target Quillet

# Qt wants a private runtime folder, as a desktop session provides; without
# one it warns at every start. Ours is the user's alone (mode 0700); one that
# someone else made or that is a link is never used.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime="${TMPDIR:-/tmp}/quillet-runtime-$(id -u)"
  if mkdir -m 700 "$runtime" 2>/dev/null ||
     { [ -d "$runtime" ] && [ ! -L "$runtime" ] && [ "$(stat -c %u "$runtime")" = "$(id -u)" ]; }; then
    chmod 700 "$runtime"
  else
    runtime="$(mktemp -d "${TMPDIR:-/tmp}/quillet-runtime.XXXXXX")"
  fi
  export XDG_RUNTIME_DIR="$runtime"
fi

export QUILLET_DRIVE_C="${QUILLET_DRIVE_C:-$HOME/.local/share/Quillet/drive_c}"
work="${QUILLET_WORKDIR:-$PWD}"
mkdir -p "$QUILLET_DRIVE_C/Palm/UserA/ostrel" "$work"
work="$(cd "$work" && pwd)"
echo "run-quillet: Quillet runs in $work: Fill In Data reads $work/random.dat"
echo "run-quillet: drive C: is $QUILLET_DRIVE_C (QUILLET_DRIVE_C)"
if [ ! -e "$work/random.dat" ]; then
  # 60,000 random letters, digits and blanks: more than the largest run
  # takes. Written beside and moved into place without replacing anything,
  # so a random.dat that appears meanwhile is never overwritten and an
  # interrupted run leaves no short sample.
  if sample="$(mktemp "$work/.random.dat.XXXXXX" 2>/dev/null)"; then
    LC_ALL=C tr -dc 'A-Za-z0-9 ' < /dev/urandom | head -c 60000 > "$sample" || true
    chmod 644 "$sample"
    if [ "$(wc -c < "$sample")" -eq 60000 ] && ln "$sample" "$work/random.dat" 2>/dev/null; then
      echo "run-quillet: no random.dat there: wrote a sample of 60,000 random characters as $work/random.dat; put the team's random.dat there instead to use it"
    elif [ ! -e "$work/random.dat" ]; then
      echo "run-quillet: no random.dat in $work, and no sample could be written: Fill In Data needs one there" >&2
    fi
    rm -f "$sample"
  else
    echo "run-quillet: no random.dat in $work, and that folder cannot be written: Fill In Data needs one there" >&2
  fi
fi

cd "$work"
# exec keeps this process's id: it is Quillet's.
if [ -n "${QUILLET_PID_FILE:-}" ]; then echo $$ > "$QUILLET_PID_FILE"; fi
exec "$build/Quillet/Quillet" "$@"
