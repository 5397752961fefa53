#!/usr/bin/env bash
# Rebuilds the Qt prefix for MinGW-w64 that the Windows build uses
# (qt6-mingw-6.4.2.tar.xz) from Debian 12's own source package, so that
# nobody depends on a copy they cannot remake. Not run in CI: it takes about
# 70 minutes on 2 cores.
#
#   tools/build-qt-mingw.sh [WORK_FOLDER]    (default ./qt-mingw-work)
# Leaves WORK_FOLDER/qt6-mingw-6.4.2.tar.xz and its SHA256SUMS. Needs a deb-src
# line for bookworm in the APT sources (for apt-get source), and root or sudo
# for the build dependencies. Debian's source leaves out Wintab; the patch
# that builds the Windows platform plugin without it is kept beside this
# script (tools/qt-mingw-no-wintab.patch; QT_MINGW_PATCH names another).
set -euo pipefail
usage() { echo "usage: tools/build-qt-mingw.sh [WORK_FOLDER]" >&2; }
case "${1:-}" in
  -h | --help) usage; exit 0 ;;
  -*) echo "build-qt-mingw: unknown option $1" >&2; usage; exit 2 ;;
esac
if [ $# -gt 1 ]; then
  echo "build-qt-mingw: one work folder at most" >&2
  usage
  exit 2
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
version=6.4.2
debian_version=6.4.2+dfsg-10
name=qt6-mingw-$version
patch=${QT_MINGW_PATCH:-$repo/tools/qt-mingw-no-wintab.patch}
[ -f "$patch" ] || { echo "build-qt-mingw: no Wintab patch at $patch (set QT_MINGW_PATCH)" >&2; exit 1; }
patch=$(cd "$(dirname "$patch")" && pwd)/$(basename "$patch")
work=$(mkdir -p "${1:-qt-mingw-work}" && cd "${1:-qt-mingw-work}" && pwd)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi

$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends \
  dpkg-dev cmake ninja-build perl python3 xz-utils patch \
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
  mingw-w64-x86-64-dev qt6-base-dev-tools qt6-base-dev

cd "$work"
# Debian's source package, exactly the version the host's Qt tools are.
if [ ! -d "qt6-base-$version+dfsg" ]; then
  apt-get source "qt6-base=$debian_version"
  # Debian leaves out src/3rdparty/wintab; build the platform plugin without
  # the Wintab tablet path (pen input still comes through Windows Ink).
  (cd "qt6-base-$version+dfsg" && patch -p1 <"$patch")
fi

cat >toolchain-mingw.cmake <<'TOOLCHAIN'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN

prefix=$work/install/$name
rm -rf build "$work/install"
cmake -S "qt6-base-$version+dfsg" -B build -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$work/toolchain-mingw.cmake" \
  -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc -static-libstdc++" \
  -DCMAKE_MODULE_LINKER_FLAGS="-static-libgcc -static-libstdc++" \
  -DQT_HOST_PATH=/usr -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_opengl=OFF -DFEATURE_sql=OFF \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
ninja -C build -j"${JOBS:-2}"
cmake --install build

# Smaller DLLs, and the posix thread runtime the DLLs import, beside them.
find "$prefix" -iname '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
cp /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$prefix/bin/"

# The build folder's path is written into the text files and, as source-file
# names, into the DLLs. Replace it with a neutral path of the same length, so
# the binaries keep their layout and the archive says nothing of this machine.
neutral=$(printf '/qt-mingw-build%*s' $((${#work} - 15)) '' | tr ' ' 'x')
neutral=${neutral:0:${#work}}
grep -rlF --null "$work" "$prefix" | xargs -0 -r perl -pi -e "s|\\Q$work\\E|$neutral|g"

rm -rf "$prefix/doc"
tar -C "$work/install" -cJf "$work/$name.tar.xz" "$name"
(cd "$work" && sha256sum "$name.tar.xz" >SHA256SUMS)
echo "build-qt-mingw: $work/$name.tar.xz"
