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

# --- The load configuration of Installer.exe ------------------------------
# The loader looks for INSTAIDE.dll beside the program and in System32 only,
# never in the current folder: the load configuration's DependentLoadFlags
# (a 16-bit field at offset 0x4E of the table) holds LOAD_LIBRARY_SEARCH_*
# bits alone, APPLICATION_DIR (0x200) and SYSTEM32 (0x800) among them. The
# table is found as the loader finds it, through data directory entry 10
# ("Entry a" in objdump's list), not through the program's symbols.
read -r _ _ config_rva config_size _ < <(grep -E '^Entry a ' <<<"$imports") ||
  fail "$exe: objdump shows no data directory entry 10"
image_base=$(awk '/^ImageBase/ { print $2; exit }' <<<"$imports")
config_rva=$((16#$config_rva)) config_size=$((16#$config_size))
[ "$config_rva" -ne 0 ] && [ "$config_size" -ne 0 ] ||
  fail "$exe: no load configuration (data directory entry 10 is empty)"
[ "$config_size" -ge $((0x50)) ] ||
  fail "$exe: the load configuration's entry is $config_size bytes, too small to hold DependentLoadFlags"
start=$((16#$image_base + config_rva))
# objdump -s prints the bytes as "address word word word word  text".
config_hex=$("$objdump" -s --start-address=$start --stop-address=$((start + config_size)) "$exe" |
  awk '$1 ~ /^[0-9a-f]+$/ && NF >= 2 { for (i = 2; i <= 5 && $i ~ /^[0-9a-f]+$/; i++) printf "%s", $i }')
[ "${#config_hex}" -eq $((2 * config_size)) ] ||
  fail "$exe: the load configuration's bytes cannot be read ($((${#config_hex} / 2)) of $config_size)"
# Little-endian fields: bytes reversed.
le() { local hex=$1 out= i; for ((i = ${#hex} - 2; i >= 0; i -= 2)); do out+=${hex:i:2}; done; echo $((16#$out)); }
table_size=$(le "${config_hex:0:8}")
[ "$table_size" -ge $((0x50)) ] ||
  fail "$exe: the load configuration says it is $table_size bytes, too small to hold DependentLoadFlags"
flags=$(le "${config_hex:$((2 * 0x4E)):4}")
search_bits=$((0x100 | 0x200 | 0x400 | 0x800 | 0x1000 | 0x4000))
[ $((flags & ~search_bits)) -eq 0 ] ||
  fail "$exe: DependentLoadFlags $(printf 0x%x "$flags") holds bits other than LOAD_LIBRARY_SEARCH_*"
[ $((flags & 0x200)) -ne 0 ] && [ $((flags & 0x800)) -ne 0 ] ||
  fail "$exe: DependentLoadFlags $(printf 0x%x "$flags") lacks the program's folder (0x200) or System32 (0x800)"
# Any LOAD_LIBRARY_SEARCH_* bit takes the current folder out of the search;
# 0 would keep the standard order, current folder included.
echo "ci-windows-check: $exe load configuration: $table_size bytes, DependentLoadFlags $(printf 0x%x "$flags") (program folder, System32; never the current folder)"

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

# --- INSTAIDE.dll from the current folder ----------------------------------
# A library planted in the folder the program is started from (Downloads,
# say) must not be loaded: the load configuration above says so, and Windows
# 10 1607 and later honour it. Wine 8 does not (it searches the current
# folder whatever the flags say), so under Wine the planted run only shows
# what Wine does; the control run, the library beside the program, must work.
mkdir "$work/app" "$work/downloads" "$work/control"
cp "$exe" "$work/app/"
cp "$dll" "$work/downloads/"
cp "$exe" "$dll" "$work/control/"
marker=$work/planted.log
code=0
(cd "$work/control" && INSTAIDE_LOG="$marker" INSTAIDE_RESULT=77 \
  timeout "$wine_seconds" "$wine" Installer.exe a b) || code=$?
{ [ "$code" -eq 77 ] && [ -f "$marker" ]; } ||
  fail "Installer.exe with INSTAIDE.dll beside it: exit $code, expected 77 and a log"
rm -f "$marker"
code=0
(cd "$work/downloads" && INSTAIDE_LOG="$marker" INSTAIDE_RESULT=77 \
  timeout "$wine_seconds" "$wine" ../app/Installer.exe a b 2>/dev/null) || code=$?
if [ "$code" -eq 77 ] || [ -f "$marker" ]; then
  echo "ci-windows-check: note: Wine loaded INSTAIDE.dll from the current folder (exit $code):" \
    "Wine 8 ignores DependentLoadFlags; only Windows shows the effect, checked above from the flags"
else
  echo "ci-windows-check: Installer.exe did not load INSTAIDE.dll from the current folder (exit $code)"
fi

# --- The stand-in's log path, in UTF-16 ------------------------------------
# Wine keeps the file names of a UTF-8 locale; a Windows program sees the
# variable in UTF-16 whatever its ANSI code page (1252) could hold.
case "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" in
  *UTF-8* | *utf8* | *UTF8* | *utf-8*) ;;
  *) export LC_ALL=C.UTF-8 ;;
esac
folder_name='Łódź Tëst 张'
mkdir -p "$WINEPREFIX/drive_c/$folder_name"
status=$(show_status "$work/with" "INSTAIDE_LOG=C:\\$folder_name\\calls.log" INSTAIDE_RESULT=0)
[ "$status" = "status=0" ] ||
  fail "INSTAIDE_LOG=C:\\$folder_name\\calls.log: expected status=0, got '$status'"
cmp -s "$WINEPREFIX/drive_c/$folder_name/calls.log" "$work/expected.log" ||
  fail "INSTAIDE_LOG=C:\\$folder_name\\calls.log: the log is not what was passed"
echo "ci-windows-check: the stand-in writes its log at C:\\$folder_name\\calls.log"

# A device name is refused, with the name in the message, before anything is
# opened: NUL would swallow the line and say nothing, COM1 could wait.
for device in NUL 'C:\logs\aux.txt' 'com1.log'; do
  code=0
  err=$(cd "$work/with" && INSTAIDE_LOG="$device" timeout "$wine_seconds" "$wine" Installer.exe a b 2>&1 >/dev/null) ||
    code=$?
  [ "$code" -eq 255 ] || fail "INSTAIDE_LOG=$device: exit $code, expected 255 (refused)"
  [ "$(tr -d '\r' <<<"$err")" = "INSTAIDE: $device: a device name, not a regular file" ] ||
    fail "INSTAIDE_LOG=$device: unexpected message: $err"
done
echo "ci-windows-check: the stand-in refuses device names (NUL, AUX, COM1) as its log"
