#!/usr/bin/env bash
# Builds Quillet and starts it. On a first run it creates drive C's folder, the
# handheld user's folder inside it and, in Quillet's working folder, a sample
# "random.dat" for Fill In Data. Arguments are passed to Quillet.
#
#   QUILLET_DRIVE_C   the folder that stands for drive C:
#                     (default ~/.local/share/Quillet/drive_c)
#   QUILLET_WORKDIR   the working folder, where random.dat lies
#                     (default ~/.local/share/Quillet/work)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$repo" -B "$repo/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$repo/build" --target Quillet

export QUILLET_DRIVE_C="${QUILLET_DRIVE_C:-$HOME/.local/share/Quillet/drive_c}"
work="${QUILLET_WORKDIR:-$HOME/.local/share/Quillet/work}"
mkdir -p "$QUILLET_DRIVE_C/Palm/UserA/ostrel" "$work"
if [ ! -f "$work/random.dat" ]; then
  # 60,000 random letters, digits and blanks: more than the largest run takes.
  LC_ALL=C tr -dc 'A-Za-z0-9 ' < /dev/urandom | head -c 60000 > "$work/random.dat" || true
  echo "Created a sample $work/random.dat"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found. Quillet is a window program; to run it without a desktop use:" >&2
  echo "  xvfb-run -a tools/run-quillet.sh" >&2
  exit 1
fi
cd "$work"
exec "$repo/build/Quillet/Quillet" "$@"
