#!/usr/bin/env bash
# Checks the Windows installer as a tester uses it, under Wine: installs
# Quillet-<version>-windows-x86_64.msi for the current user with
# `msiexec /i ... /qn`, checks the installed files, the installed-programs
# entry and the Start menu shortcut, starts Quillet.exe from the shortcut's
# target on a virtual display (screenshot build-mingw/msi-check/quillet-window.png)
# and closes it through File > Exit, runs memotool.exe (generate, check) (both
# in a working folder "Documents\Łódź Δ 张"),
# uninstalls with `msiexec /x ... /qn`, and checks that the program folder and
# the shortcut are gone while the user's data (C:\Palm, the logs on C:\,
# Quillet's registry settings) stays.
#
#   tools/windows-msi-check.sh [MINGW_BUILD]   (default build-mingw/; target msi built)
# Needs wine64, xvfb-run, xdotool, xwd (x11-apps), netpbm and binutils (strings).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/wine-env.sh
build=$(readlink -f "${1:-build-mingw}")

say() { echo "windows-msi-check: $*"; }
fail() {
  echo "windows-msi-check: $*" >&2
  exit 1
}
wine_find || fail "Wine (Debian's wine64) is not installed"
for tool in xvfb-run xdotool xwd xwdtopnm pnmtopng strings; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps.sh)"
done

msi=$(ls "$build"/package/Quillet-*-windows-x86_64.msi 2>/dev/null | head -n 1)
[ -n "$msi" ] || fail "no .msi in $build/package (cmake --build $build --target msi)"
version=$(basename "$msi" | sed -E 's/^Quillet-(.*)-windows-x86_64\.msi$/\1/')
check=$build/msi-check
rm -rf "$check"
mkdir -p "$check"

wine_start "$check/wine-prefix"
trap wine_stop EXIT
wine() { "$WINE" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
# A folder of the Windows user, as a Linux path.
user_folder() { "$WINE" winepath -u "$(wine cmd /c echo "%$1%")" 2>/dev/null </dev/null; }

# --- Install -------------------------------------------------------------------
status=0
"$WINE" msiexec /i "$(wine_path "$msi")" /qn </dev/null >"$check/install.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "msiexec /i ended with $status (log: $check/install.log)"

install_dir="$(user_folder LOCALAPPDATA)/Programs/Quillet"
shortcut="$(user_folder APPDATA)/Microsoft/Windows/Start Menu/Programs/Quillet.lnk"
[ -d "$install_dir" ] || fail "nothing installed in $install_dir"
(cd "$install_dir" && find . -type f | sort) > "$check/installed.txt"
say "installed into %LOCALAPPDATA%\\Programs\\Quillet:"
sed 's/^/  /' "$check/installed.txt"
for file in Quillet.exe memotool.exe Defshift.exe Installer.exe Qt6Core.dll Qt6Gui.dll \
            Qt6Widgets.dll Qt6PrintSupport.dll libwinpthread-1.dll platforms/qwindows.dll \
            styles/qwindowsvistastyle.dll README.txt; do
  [ -f "$install_dir/$file" ] || fail "$file was not installed"
done
if grep -qi 'INSTAIDE' "$check/installed.txt"; then fail "the stand-in INSTAIDE.dll was installed"; fi

# The installed-programs list ("Apps & features"): the product and its version.
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s > "$check/uninstall-keys.txt" || true
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s >> "$check/uninstall-keys.txt" || true
grep -q 'DisplayName.*Quillet' "$check/uninstall-keys.txt" || fail "no installed-programs entry for Quillet"
grep -q "DisplayVersion.*$version" "$check/uninstall-keys.txt" || fail "the installed-programs entry lacks version $version"
say "installed-programs entry: Quillet $version"

# --- The Start menu shortcut ----------------------------------------------
[ -f "$shortcut" ] || fail "no Start menu shortcut at $shortcut"
target=$( { strings -n 8 "$shortcut"; strings -n 8 -e l "$shortcut"; } | grep -i 'Quillet\.exe$' | grep -i '^[a-z]:\\' | head -n 1)
[ -n "$target" ] || fail "the shortcut names no Quillet.exe"
target_unix=$("$WINE" winepath -u "$target" 2>/dev/null </dev/null)
[ "$(readlink -f "$target_unix")" = "$(readlink -f "$install_dir/Quillet.exe")" ] ||
  fail "the shortcut points at $target, not the installed Quillet.exe"
say "Start menu shortcut: Quillet -> $target"

# --- Running it ----------------------------------------------------------------
# Quillet.exe started from the shortcut's target, in the user's Documents
# folder as the shortcut does.
# A working folder whose name has letters beyond code page 1252, as many
# users' folders have.
documents="$(user_folder USERPROFILE)/Documents/Łódź Δ 张"
mkdir -p "$documents"
wine_window_check "$documents" "$target" "$check" ||
  fail "Quillet.exe from the shortcut did not start, show its window and exit (log: $check/quillet.log)"
say "Quillet.exe started from the shortcut, showed its window and ended through File > Exit"
say "screenshot $check/quillet-window.png"

# memotool.exe: a generated set in the handheld user's folder, then checked.
drive_c=$WINEPREFIX/drive_c
mkdir -p "$drive_c/Palm/UserA/ostrel"
head -c 40000 /dev/urandom | base64 -w 0 > "$documents/random.dat"
memotool=$(wine_path "$install_dir/memotool.exe")
(cd "$documents" && "$WINE" "$memotool" generate -n 50 -s 40 </dev/null >"$check/memotool.log" 2>&1) ||
  fail "memotool.exe generate failed: $(cat "$check/memotool.log")"
result=$("$WINE" "$memotool" check 'C:\Palm\UserA\ostrel\Ostrel.dat' </dev/null 2>&1 | tr -d '\r') ||
  fail "memotool.exe check: $result"
[[ $result == *": 50 memos, sound" ]] || fail "memotool.exe check said: $result"
say "memotool.exe: $result"

# Quillet's settings, as a user who has used it has them.
settings='HKCU\Software\Local AppWizard-Generated Applications\Quillet'
wine reg add "$settings\\Settings" /v PreviewPages /t REG_DWORD /d 2 /f >/dev/null

# --- Uninstall -------------------------------------------------------------------
wine_stop
"$WINESERVER" -w >/dev/null 2>&1 </dev/null || true
status=0
"$WINE" msiexec /x "$(wine_path "$msi")" /qn </dev/null >"$check/uninstall.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "msiexec /x ended with $status (log: $check/uninstall.log)"
[ ! -e "$install_dir" ] || fail "left after uninstalling: $(cd "$install_dir" && find . | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the Start menu shortcut is left after uninstalling"
wine reg query 'HKCU\Software\Quillet tools\Installer' >/dev/null 2>&1 &&
  fail "the installer's own registry values are left after uninstalling"
rest=$( { wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s || true
          wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s || true; } |
        grep 'DisplayName.*Quillet' || true)
[ -z "$rest" ] || fail "the installed-programs entry is left after uninstalling"
for data in Palm/UserA/ostrel/Ostrel.dat memoout.txt hashout.tst; do
  [ -f "$drive_c/$data" ] || fail "uninstalling removed the user's C:\\${data//\//\\}"
done
wine reg query "$settings\\Settings" /v PreviewPages >/dev/null 2>&1 ||
  fail "uninstalling removed Quillet's registry settings"
say "uninstalled: the program folder, the shortcut and the entry are gone;" \
    "C:\\Palm, C:\\memoout.txt, C:\\hashout.tst and Quillet's settings stay"
