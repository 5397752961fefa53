#!/usr/bin/env bash
# Cross-builds Installer.exe and the stand-in INSTAIDE.dll for 64-bit Windows
# with MinGW-w64 and checks how they are bound:
# - Installer.exe imports INSTAIDE.dll by ordinal 103 alone, with no name;
# - INSTAIDE.dll exports ordinal 103, with no name;
# - neither needs a MinGW runtime DLL.
# When Wine (Debian's wine64) is installed, it also runs Installer.exe: with
# the stand-in beside it, checking what reached the library and the exit
# status (all 32 bits of it), and without, checking that it does not start.
#
# Run from anywhere; builds in build-mingw/ (or $INSTALLER_MINGW_BUILD).
# Exits non-zero, with a message, on the first failed check.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${INSTALLER_MINGW_BUILD:-build-mingw}
objdump=x86_64-w64-mingw32-objdump

fail() {
  echo "ci-windows-check: $*" >&2
  exit 1
}

# tools/ci-windows.sh has built the whole tree already and says so with
# INSTALLER_MINGW_PREBUILT=1; a configure here would narrow its build.
if [ -z "${INSTALLER_MINGW_PREBUILT:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DTOOLS_PARTS=Installer -DBUILD_TESTING=OFF -DTOOLS_BENCH=OFF
  cmake --build "$build"
fi

exe=$build/Installer/Installer.exe
dll=$build/Installer/INSTAIDE.dll
[ -f "$exe" ] || fail "$exe: not built"
[ -f "$dll" ] || fail "$dll: not built"

# --- The import table of Installer.exe -------------------------------------
# objdump lists each imported DLL as "DLL Name: X" and then one line per
# import: the lookup entry, the hint or ordinal, and the name. A 64-bit
# lookup entry with bit 63 set imports by ordinal, the ordinal in its low 16
# bits, and has no name ("<none>").
imports=$("$objdump" -p "$exe") || fail "$exe: objdump cannot read it"
instaide_imports=$(awk '
  /DLL Name:/ { inside = ($3 == "INSTAIDE.dll"); found += inside; next }
  inside && /^[ \t]*$/ { inside = 0 }
  inside && $1 ~ /^[0-9a-fA-F]+$/ { print }
  END { if (found != 1) exit 1 }' <<<"$imports") ||
  fail "$exe: does not import INSTAIDE.dll exactly once"
[ "$(wc -l <<<"$instaide_imports")" -eq 1 ] ||
  fail "$exe: imports other than one entry from INSTAIDE.dll: $instaide_imports"
read -r lookup _ member <<<"$instaide_imports"
{ [ "${#lookup}" -eq 16 ] && [ $((16#${lookup:0:1} & 8)) -ne 0 ]; } ||
  fail "$exe: INSTAIDE.dll is imported by name, not by ordinal: $instaide_imports"
[ $((16#${lookup:12:4})) -eq 103 ] ||
  fail "$exe: INSTAIDE.dll import is ordinal $((16#${lookup:12:4})), not 103"
[ "$member" = "<none>" ] ||
  fail "$exe: the INSTAIDE.dll import carries a name: $member"
echo "ci-windows-check: $exe imports INSTAIDE.dll ordinal 103, no name"

# --- The export table of INSTAIDE.dll --------------------------------------
exports=$("$objdump" -p "$dll") || fail "$dll: objdump cannot read it"
# "[   0] +base[ 103] 1370 Export RVA": the entry at ordinal 103.
grep -Eq '^[[:space:]]*\[[[:space:]]*[0-9]+\] \+base\[[[:space:]]*103\] [0-9a-fA-F]+ Export RVA' <<<"$exports" ||
  fail "$dll: exports no ordinal 103"
# The count of named exports, in hexadecimal, must be 0.
named=$(awk '/\[Name Pointer\/Ordinal\] Table[ \t]+[0-9a-fA-F]+$/ { print $NF; exit }' <<<"$exports")
[ -n "$named" ] || fail "$dll: objdump shows no export table"
[ $((16#$named)) -eq 0 ] || fail "$dll: exports $((16#$named)) entries by name"
echo "ci-windows-check: $dll exports ordinal 103, no name"

# --- No MinGW runtime DLLs -------------------------------------------------
for file in "$exe" "$dll"; do
  if grep -Eiq 'DLL Name: (libstdc\+\+|libgcc|libwinpthread)' <<<"$("$objdump" -p "$file")"; then
    fail "$file: needs a MinGW runtime DLL, so it would not start on Windows"
  fi
done

# --- A run under Wine ------------------------------------------------------
wine=$(command -v wine64 || true)
if [ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ]; then wine=/usr/lib/wine/wine64; fi
if [ -z "$wine" ]; then
  echo "ci-windows-check: wine64 is not installed; Installer.exe was not run"
  exit 0
fi

# A Wine run that hangs (waiting for a display, say) fails instead of
# holding up CI; the first run also sets up the Wine prefix, some seconds.
wine_seconds=300
wineserver=$(dirname "$(readlink -f "$wine")")/wineserver64
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || true)

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The Wine server outlives the programs; stop it before its prefix goes.
cleanup() {
  if [ -n "$wineserver" ]; then "$wineserver" -k 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
unset DISPLAY WAYLAND_DISPLAY

mkdir "$work/with" "$work/without"
cp "$exe" "$dll" "$work/with/"
cp "$exe" "$work/without/"
# cmd.exe shows the whole 32-bit exit status; a POSIX exit status keeps 8 bits.
for folder in "$work/with" "$work/without"; do
  printf '@Installer.exe "two words" second third\r\n@echo status=%%ERRORLEVEL%%\r\n' >"$folder/run.bat"
done
log=$work/calls.log

# Runs run.bat in the folder $1 under Wine with the environment settings
# that follow, and prints the status line it shows.
show_status() {
  local folder=$1
  shift
  (cd "$folder" && env "$@" timeout "$wine_seconds" "$wine" cmd /c run.bat \
    >"$work/cmd.out" 2>/dev/null) || true
  tr -d '\r' <"$work/cmd.out"
}

# With the stand-in beside it: 0x10007 comes back whole.
status=$(show_status "$work/with" INSTAIDE_LOG="$log" INSTAIDE_RESULT=0x10007)
[ "$status" = "status=65543" ] ||
  fail "Installer.exe under Wine: expected status=65543, got '$status'"
printf 'two words\tsecond\n' >"$work/expected.log"
cmp -s "$log" "$work/expected.log" ||
  fail "Installer.exe under Wine: the library did not get \"two words\" and \"second\": $(cat -A "$log" 2>&1)"

# Run directly, the POSIX status carries the low 8 bits.
code=0
(cd "$work/with" && INSTAIDE_RESULT=263 timeout "$wine_seconds" "$wine" Installer.exe a b) || code=$?
[ "$code" -eq 7 ] || fail "Installer.exe under Wine: exit status $code, expected 7 (263's low 8 bits)"
echo "ci-windows-check: Installer.exe runs under Wine and ends with the library's result"

# Without it: the loader refuses with STATUS_DLL_NOT_FOUND (0xC0000135) and
# the program never runs.
rm -f "$log"
status=$(show_status "$work/without" INSTAIDE_LOG="$log")
[ "$status" = "status=-1073741515" ] ||
  fail "Installer.exe without INSTAIDE.dll: expected status=-1073741515 (DLL not found), got '$status'"
[ ! -e "$log" ] || fail "Installer.exe without INSTAIDE.dll: the library was called"
echo "ci-windows-check: Installer.exe does not start without INSTAIDE.dll"
