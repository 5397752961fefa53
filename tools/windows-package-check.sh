#!/usr/bin/env bash
# Checks the Windows package as a user gets it: unpacks
# Quillet-<version>-windows-x86_64.zip into a clean folder whose name has
# letters beyond code page 1252 (as a user's profile folder has), checks what
# is in it (the four programs, Qt's DLLs and plugins, libwinpthread-1.dll, the
# README; no libgcc or libstdc++ DLL, no stand-in INSTAIDE.dll), starts
# Quillet.exe from there under Wine on a virtual X display, waits for its main
# window, saves a screenshot (<build>/package-check/quillet-window.png) and
# closes the program through File > Exit with the keyboard, as a user would.
# Then it starts Quillet.exe again in a working folder with such a name
# holding random.dat, runs Fill In Data from the keyboard, and checks that
# the logs at C:\ hold the run, byte for byte as memotool generate writes
# them from the same folder.
#
#   tools/windows-package-check.sh [MINGW_BUILD]   (default build-mingw/)
# Needs wine64, xvfb-run, xdotool, xwd (x11-apps) and netpbm.
set -euo pipefail
. "$(dirname "$0")/script-usage.sh"
if [ $# -gt 0 ]; then
  case $1 in -*) script_help_or_refuse "$1" ;; esac
fi
[ $# -le 1 ] || script_refuse "one build folder at most"
cd "$(dirname "$0")/.."
. tools/wine-env.sh
build=$(readlink -f "${1:-build-mingw}")

fail() {
  echo "windows-package-check: $*" >&2
  exit 1
}
wine_find || fail "Wine (Debian's wine64) is not installed"
for tool in xvfb-run xdotool xwd xwdtopnm pnmtopng; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps.sh)"
done

zip=$(ls "$build"/package/Quillet-*-windows-x86_64.zip 2>/dev/null | head -n 1)
[ -n "$zip" ] || fail "no package in $build/package (cmake --build $build --target package)"
check=$build/package-check
rm -rf "$check"
unpacked="$check/unpacked Łódź Δ 张"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip")
root=$(find "$unpacked" -mindepth 1 -maxdepth 1 -type d | head -n 1)
[ -n "$root" ] || fail "$zip: no folder inside"

# --- What is in it ------------------------------------------------------------
for file in Quillet.exe memotool.exe Defshift.exe Installer.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
            Qt6PrintSupport.dll libwinpthread-1.dll platforms/qwindows.dll \
            styles/qwindowsvistastyle.dll README.txt; do
  [ -f "$root/$file" ] || fail "$zip: $file is missing"
done
if find "$root" -iname 'libstdc++*' -o -iname 'libgcc*' -o -iname 'INSTAIDE.dll' | grep -q .; then
  fail "$zip: holds a MinGW runtime DLL or the stand-in INSTAIDE.dll"
fi
for program in "$root"/*.exe "$root"/*.dll "$root"/*/*.dll; do
  if x86_64-w64-mingw32-objdump -p "$program" | grep -Eiq 'DLL Name: (libstdc\+\+|libgcc)'; then
    fail "$program needs a MinGW runtime DLL"
  fi
done
grep -q $'\r$' "$root/README.txt" || fail "README.txt has no CR LF line ends"
echo "windows-package-check: $(basename "$zip") holds what Quillet needs, and no MinGW runtime"

# --- Start-up on a virtual display -------------------------------------------
wine_start "$check/wine-prefix"
trap wine_stop EXIT
wine_window_check "$root" Quillet.exe "$check" ||
  fail "Quillet.exe from the package did not start, show its window and exit (log: $check/quillet.log)"
echo "windows-package-check: Quillet.exe started from the package, showed its window and ended through File > Exit"
echo "windows-package-check: screenshot $check/quillet-window.png"

# Fill In Data from a working folder whose name has letters beyond code page
# 1252, as a user's profile folder has: the program finds random.dat there
# by its full path, and the logs at C:\ get the run. memotool generate from
# the same folder (its database there too: this prefix has no C:\Palm) must
# write the same logs byte for byte.
work="$check/Łódź Ő Δ 张 work"
mkdir -p "$work"
head -c 200000 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9 ' >"$work/random.dat" || true
drive_c=$WINEPREFIX/drive_c
rm -f "$drive_c/memoout.txt" "$drive_c/hashout.tst"
wine_window_check "$work" "$root/Quillet.exe" "$check" fill ||
  fail "Quillet.exe did not run Fill In Data from $work and exit (log: $check/quillet.log)"
memos=$(grep -c '^MEMO#' "$drive_c/memoout.txt" 2>/dev/null || true)
[ "$memos" = 200 ] ||
  fail "Fill In Data from $work wrote ${memos:-no} memos to C:\\memoout.txt, not 200 (screenshot: $check/quillet-filled.png)"
cp "$drive_c/memoout.txt" "$check/fill-memoout.txt"
cp "$drive_c/hashout.tst" "$check/fill-hashout.tst"
(cd "$work" && "$WINE" "$root/memotool.exe" generate --out Ostrel.dat) >"$check/memotool.log" 2>&1 </dev/null ||
  fail "memotool generate from $work failed: $(cat "$check/memotool.log")"
cmp -s "$drive_c/memoout.txt" "$check/fill-memoout.txt" && cmp -s "$drive_c/hashout.tst" "$check/fill-hashout.tst" ||
  fail "Fill In Data and memotool generate from $work wrote different logs"
wine_stop
echo "windows-package-check: Fill In Data from \"$(wine_path "$work")\": 200 memos, the same logs as memotool generate there"
