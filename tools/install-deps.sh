#!/usr/bin/env bash
# Installs, from Debian's packages, what a purpose needs:
#
#   tools/install-deps.sh          building and running Quillet (the default)
#   tools/install-deps.sh test     that, plus everything the tests, the
#                                  benchmarks, the sanitizer and fuzz builds and
#                                  the Windows cross-build check need
#
# Each purpose has one list below; "test" installs both lists.
set -euo pipefail
. "$(dirname "$0")/script-usage.sh"

# Building the tools and running Quillet's window.
run_packages=(
  cmake ninja-build g++
  qt6-base-dev libgl-dev qt6-qpa-plugins fonts-dejavu-core
)

# Testing: GoogleTest and Google Benchmark, clang with libFuzzer for the
# sanitizer and fuzz builds, clang-tidy for the static check and clang-format
# for the format check, MinGW and Wine for the Windows build (the host's Qt
# tools, Windows fonts, xdotool and netpbm for the package's start-up check),
# strace for the fault-injection scripts, a virtual display and a window
# manager (openbox) for the window tests and for trying Quillet without a
# desktop. The packages: CPack's DEB generator needs dpkg-dev
# (dpkg-shlibdeps) and file, then lintian, man and bash-completion check the
# .deb; wixl makes the .msi (msitools lists it).
test_packages=(
  clang libclang-rt-14-dev clang-tidy clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine64
  qt6-base-dev-tools fonts-wine xdotool x11-apps netpbm perl xz-utils
  xvfb xauth openbox sed binutils strace
  dpkg-dev file lintian man-db bash-completion wixl msitools
)

packages=("${run_packages[@]}")
case "${1:-run}" in
  run) ;;
  test) packages+=("${test_packages[@]}") ;;
  *) script_help_or_refuse "$1" ;;
esac
[ $# -le 1 ] || script_refuse "one purpose at most"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${packages[@]}"
