#!/usr/bin/env bash
# Windows CI: cross-builds the whole tree for 64-bit Windows with MinGW-w64
# into build-mingw-Łódź-Δ-张/, runs every test suite under Wine through ctest, checks
# Installer's binding, compares the Linux and Windows programs' outputs
# (building build/'s two programs it needs), makes the Windows package and
# starts Quillet.exe from it, then makes the .msi and installs, runs and
# uninstalls it (tools/windows-msi-check.sh). Fails on the first failure, and
# prints each step's time.
#
# The build folder's name has letters beyond code page 1252, as most users'
# profile folders do (C:\Users\José): the tests, the programs they start,
# the package's start-up with its Fill In Data (tools/windows-package-check.sh)
# and the installer all run from there, so a path that went through the ANSI
# code page anywhere would fail here.
#
#   QT_MINGW_PREFIX   a Qt 6 prefix built for MinGW-w64, or its .tar.xz;
#                     default: ../shared/qt6-mingw/qt6-mingw-6.4.2.tar.xz
#                     beside the checkout, unpacked into the cache folder
#   QUILLET_CI_CACHE  where the archive is unpacked
#                     (default ${XDG_CACHE_HOME:-~/.cache}/quillet-ci)
#   CI_WINDOWS_LINUX_BUILD  the Linux build the comparison uses (default build/)
#   CI_WINDOWS_BUILD  the Windows build folder (default build-mingw-Łódź-Δ-张/)
#
# Without the Qt archive, or without Wine, it says so and skips what needs it.
set -euo pipefail
. "$(dirname "$0")/script-usage.sh"
script_no_arguments "$@"
cd "$(dirname "$0")/.."
repo=$PWD
. tools/wine-env.sh

build=${CI_WINDOWS_BUILD:-$repo/build-mingw-Łódź-Δ-张}
cache=${QUILLET_CI_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillet-ci}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$repo")}

say() { echo "ci-windows: $*"; }
fail() {
  echo "ci-windows: $*" >&2
  exit 1
}

# Each step's wall-clock time, printed at the end (and on failure).
STEP_PREFIX=ci-windows
. tools/step-times.sh
report() {
  step_report
  wine_stop
}
trap report EXIT

# --- Qt for MinGW ------------------------------------------------------------
step "Qt prefix"
qt=${QT_MINGW_PREFIX:-}
if [ -n "$qt" ] && [ -d "$qt" ]; then
  [ -d "$qt/lib/cmake/Qt6" ] || fail "QT_MINGW_PREFIX=$qt: no lib/cmake/Qt6 in it"
else
  archive=${qt:-$(qt_mingw_archive)}
  if [ ! -f "$archive" ]; then
    say "no Qt for MinGW at $archive: the Windows build, its tests and package are skipped"
    say "(set QT_MINGW_PREFIX to a Qt 6 MinGW-w64 prefix or its .tar.xz, or see tools/build-qt-mingw.sh)"
    exit 0
  fi
  qt=$(qt_mingw_unpack "$archive" "$cache")
fi
say "Qt: $qt"

# --- Cross-build -------------------------------------------------------------
step "configure and build (MinGW-w64, Release)"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
have_wine=1
wine_find || have_wine=0
emulator=()
if [ $have_wine -eq 1 ]; then emulator=(-DCMAKE_CROSSCOMPILING_EMULATOR="$WINE"); fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
  -DQT_MINGW_PREFIX="$qt" -DQT_HOST_PATH=/usr \
  -DTOOLS_PARTS="MemoStore;MemoGenerator;MemoTool;Framework;Quillet;Defshift;Installer" \
  -DTOOLS_BENCH=OFF -DTOOLS_WERROR="${TOOLS_WERROR:-ON}" "${launcher[@]}" "${emulator[@]}" >/dev/null
cmake --build "$build" -j"${CI_WINDOWS_JOBS:-2}"

if [ $have_wine -eq 0 ]; then
  say "Wine (Debian's wine64) is not installed: built, but nothing was run"
  exit 0
fi

# --- Tests under Wine --------------------------------------------------------
step "Wine prefix"
wine_start "$build/wine-prefix"
# The Qt DLLs are found through WINEPATH; Qt finds its plugins beside them.
export WINEPATH="$(wine_path "$qt/bin")"
# A console program under Wine needs no display; a window test draws
# offscreen (the test main selects that platform itself).
unset DISPLAY WAYLAND_DISPLAY

step "tests under Wine (ctest)"
ctest --test-dir "$build" --output-on-failure -j"${CI_WINDOWS_JOBS:-2}" --timeout 300 \
  </dev/null

step "console text under Wine on a virtual display"
# Wine makes a console (conhost) only with a display to show it on: the
# console tests, skipped by the run above, run here on a virtual one, with
# a server and desktop process that know it (wine_window_check does the
# same), and must not skip.
wine_stop
"$WINESERVER" -w >/dev/null 2>&1 </dev/null || true
CONSOLE_TEXT_TESTS_REQUIRED=1 xvfb-run -a -s "-screen 0 1024x768x24" \
  ctest --test-dir "$build" --output-on-failure --timeout 300 --no-tests=error \
  -R '^console_text_tests$' </dev/null
wine_stop
"$WINESERVER" -w >/dev/null 2>&1 </dev/null || true

step "Installer binding and exit status"
INSTALLER_MINGW_BUILD=$build INSTALLER_MINGW_PREBUILT=1 Installer/ci-windows-check.sh

step "Linux and Windows outputs compared"
linux_build=${CI_WINDOWS_LINUX_BUILD:-$repo/build}
if [ ! -f "$linux_build/CMakeCache.txt" ]; then
  # Standing alone (not after tools/test.sh): a Linux build of just what the
  # comparison runs.
  cmake -S . -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOOLS_WERROR="${TOOLS_WERROR:-ON}" "${launcher[@]}" >/dev/null
fi
cmake --build "$linux_build" --target memo_compare_driver Defshift memotool
tools/compare-linux-windows.sh "$linux_build" "$build"

step "package"
cmake --build "$build" --target package

step "package start-up under Wine on a virtual display"
wine_stop
tools/windows-package-check.sh "$build"

step "installer (.msi, wixl)"
cmake --build "$build" --target msi

step "installer: install, run, uninstall under Wine"
tools/windows-msi-check.sh "$build"

step_end
say "all Windows checks passed"
