# Sourced by the Windows CI scripts: finds Wine and the Qt prefix for MinGW,
# and starts a Wine server on a prefix of its own.
#
#   wine_find             sets WINE (Debian's wine64 is not on PATH) and
#                         WINESERVER; returns 1 when Wine is not installed
#   wine_start PREFIX     a fresh Wine prefix in PREFIX, its server kept
#                         running (wineserver -p) and one warm-up run done;
#                         without them the helper processes Wine starts with
#                         the first program keep a caller's pipe open
#   wine_fonts            Wine's own Windows fonts into that prefix
#   wine_stop             stops that server
#   wine_path FILE        FILE's name as a Windows program sees it (Z:\...)
#   wine_window_check DIR EXE OUT [fill]
#                         starts EXE (in folder DIR) on a virtual X display,
#                         waits for "Untitled - Quillet", saves screenshots
#                         OUT/quillet-window.png and OUT/screen.png and closes
#                         it through File > Exit from the keyboard; fails if
#                         it does not show or does not end. With "fill" it
#                         first presses Fill In Data from the keyboard, OKs
#                         the dialog's defaults and saves OUT/quillet-filled.png
#                         (the caller checks what the run wrote)
#   qt_mingw_archive      the Qt archive to use: $QT_MINGW_ARCHIVE, or the
#                         one in ../shared/qt6-mingw/ beside the checkout
#   qt_mingw_unpack DIR   unpacks that archive into DIR once; prints the prefix

# Wine keeps a Windows file name on the Linux file system in the locale's
# character set: under a locale that is not UTF-8 (LANG=C, as in many CI
# containers) a name such as "José" or "Łódź" cannot be stored at all (the
# program sees "cannot create" or a failed conversion), where Windows always
# can. The Windows programs' own ANSI code page stays 1252 under C.UTF-8, so
# a path that goes through it still fails as on a user's machine.
case "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" in
  *UTF-8* | *utf8* | *UTF8* | *utf-8*) ;;
  *) export LC_ALL=C.UTF-8 ;;
esac

wine_find() {
  WINE=$(command -v wine64 || true)
  if [ -z "$WINE" ]; then
    local candidate
    for candidate in /usr/lib/wine/wine64 $(dpkg -L wine64 2>/dev/null | grep -E '/wine64$' || true); do
      if [ -x "$candidate" ]; then WINE=$candidate; break; fi
    done
  fi
  [ -n "$WINE" ] || return 1
  WINESERVER=$(dirname "$(readlink -f "$WINE")")/wineserver
  [ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || true)
  [ -n "$WINESERVER" ] || return 1
  export WINE WINESERVER
}

wine_start() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEARCH=win64
  # No Mono or Gecko: nothing here needs them, and their installers would ask.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  # A server left running on an earlier prefix of that name goes first.
  "$WINESERVER" -k >/dev/null 2>&1 </dev/null || true
  "$WINESERVER" -w >/dev/null 2>&1 </dev/null || true
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  if ! "$WINE" wineboot -i >/dev/null 2>&1 </dev/null; then
    echo "wine-env: cannot make a Wine prefix in $WINEPREFIX" >&2
    return 1
  fi
  wine_fonts
  "$WINESERVER" -p >/dev/null 2>&1 </dev/null || true
  "$WINE" cmd /c exit 0 >/dev/null 2>&1 </dev/null || true
}

# Wine's own Windows fonts (fonts-wine: Tahoma, MS Sans Serif, Courier,
# Marlett, ...) go into the prefix's C:\windows\Fonts, where a Windows
# program's fonts live. Debian's Wine 8 does not load them from its data
# folder by itself: without this the prefix knows only the fontconfig faces,
# and Windows' default dialog font ("MS Shell Dlg", Tahoma under Wine) falls
# to a serif one.
wine_fonts() {
  local source=/usr/share/wine/fonts fonts="$WINEPREFIX/drive_c/windows/Fonts"
  [ -d "$source" ] || return 0
  mkdir -p "$fonts"
  cp -n "$source"/*.ttf "$source"/*.fon "$fonts"/ 2>/dev/null || true
}

wine_stop() {
  if [ -n "${WINESERVER:-}" ] && [ -n "${WINEPREFIX:-}" ]; then
    "$WINESERVER" -k >/dev/null 2>&1 || true
  fi
}

wine_window_check() {
  # The server and Wine's desktop process were started without a display; a
  # window program run on the virtual display needs ones that know it.
  "$WINESERVER" -k >/dev/null 2>&1 </dev/null || true
  "$WINESERVER" -w >/dev/null 2>&1 </dev/null || true
  CHECK_DIR=$1 CHECK_EXE=$2 CHECK_OUT=$3 CHECK_FILL=${4:-} xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -euo pipefail
    cd "$CHECK_DIR"
    "$WINE" "$CHECK_EXE" >"$CHECK_OUT/quillet.log" 2>&1 </dev/null &
    pid=$!
    # The main window is titled "Untitled - Quillet"; Wine starts slowly.
    window=
    for _ in $(seq 1 120); do
      window=$(xdotool search --onlyvisible --name "^Untitled - Quillet$" 2>/dev/null | head -n 1 || true)
      [ -n "$window" ] && break
      kill -0 "$pid" 2>/dev/null || { echo "$CHECK_EXE ended before showing its window" >&2; exit 1; }
      sleep 1
    done
    [ -n "$window" ] || { echo "no Quillet window after 120 s" >&2; exit 1; }
    sleep 3   # let it finish painting
    xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng >"$CHECK_OUT/quillet-window.png"
    xwd -silent -root | xwdtopnm 2>/dev/null | pnmtopng >"$CHECK_OUT/screen.png"
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    if [ "$CHECK_FILL" = fill ]; then
      # The memo text has the focus; Shift+Tab goes round to the last
      # control of the form, Fill In Data. Space presses it; Enter takes
      # the defaults of the dialog.
      xdotool key --window "$window" shift+Tab
      sleep 1
      xdotool key space
      sleep 3
      xdotool key Return
      sleep 5
      xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng >"$CHECK_OUT/quillet-filled.png"
    fi
    # File > Exit from the keyboard: Alt+F opens the menu, x is Exit.
    xdotool key --window "$window" alt+f
    sleep 1
    xdotool key x
    if [ "$CHECK_FILL" = fill ]; then
      # Asked whether to save the filled memos: No.
      sleep 3
      kill -0 "$pid" 2>/dev/null && xdotool key n
    fi
    for _ in $(seq 1 30); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 1
    done
    if kill -0 "$pid" 2>/dev/null; then
      echo "$CHECK_EXE did not end after File > Exit" >&2
      kill "$pid" || true
      exit 1
    fi
    wait "$pid"
  '
}

wine_path() {
  local full
  full=$(readlink -f "$1")
  printf 'Z:%s' "${full//\//\\}"
}

qt_mingw_archive() {
  if [ -n "${QT_MINGW_ARCHIVE:-}" ]; then
    printf '%s' "$QT_MINGW_ARCHIVE"
    return
  fi
  local here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  printf '%s' "$(dirname "$here")/shared/qt6-mingw/qt6-mingw-6.4.2.tar.xz"
}

qt_mingw_unpack() {
  local archive=$1 dest=$2 name
  name=$(basename "$archive" .tar.xz)
  if [ ! -f "$dest/$name/.unpacked" ] || [ "$archive" -nt "$dest/$name/.unpacked" ]; then
    rm -rf "${dest:?}/$name"
    mkdir -p "$dest"
    tar -C "$dest" -xJf "$archive"
    touch "$dest/$name/.unpacked"
  fi
  printf '%s' "$dest/$name"
}
