#!/usr/bin/env bash
# Installs everything the build, the tests, the sanitizer and fuzz builds and
# the Windows build (MinGW-w64, Wine, the package's start-up check) need, from
# Debian's packages.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends \
  cmake ninja-build g++ clang libclang-rt-14-dev \
  qt6-base-dev libgl-dev qt6-qpa-plugins \
  libgtest-dev libgmock-dev libbenchmark-dev \
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 \
  wine64 xvfb xauth fonts-dejavu-core sed binutils strace \
  qt6-base-dev-tools fonts-wine xdotool x11-apps netpbm perl xz-utils
