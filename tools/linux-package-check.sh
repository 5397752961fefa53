#!/usr/bin/env bash
# Checks the Debian package as a tester gets it: makes it from build/
# (cmake --build build --target package), runs lintian on it (no tag at all,
# info tags included, beyond the overrides, each of which says why), packs it
# a second time with every file's time changed and compares the bytes (the
# same commit gives the same .deb), installs a package of an older version,
# makes a user's memo database, logs and settings with it and upgrades to this
# one over it (every file kept), installs it with apt-get, runs each installed program from PATH (Quillet
# offscreen, kept up and then closed by SIGTERM; memotool generate and check;
# Defshift on a header; Installer with its stand-in library; the manual pages;
# memotool's bash completion), removes the package and checks that nothing it
# installed is left. Prints each step's time.
#
#   tools/linux-package-check.sh [BUILD]   (default build/, configured by tools/test.sh)
#
# Installs and removes a system package: run it as root (CI does) or with
# sudo available, on a machine where the package "quillet" is not in use.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(readlink -f "${1:-build}")
STEP_PREFIX=linux-package-check
. tools/step-times.sh

say() { echo "linux-package-check: $*"; }
fail() {
  echo "linux-package-check: $*" >&2
  exit 1
}
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi

work=$(mktemp -d "${TMPDIR:-/tmp}/linux-package-check.XXXXXX")
quillet_pid=
installed=0
cleanup() {
  status=$?
  if [ -n "$quillet_pid" ] && kill -0 "$quillet_pid" 2>/dev/null; then kill -KILL "$quillet_pid" || true; fi
  # A check that failed half way leaves no package behind.
  if [ $installed -eq 1 ]; then
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get remove -y --purge quillet >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
  step_report
  exit $status
}
trap cleanup EXIT

[ -f "$build/CMakeCache.txt" ] || fail "$build is not a configured build (run tools/test.sh)"
for tool in lintian dpkg-deb apt-get man; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps.sh test)"
done

# --- The package -----------------------------------------------------------
step "package (CPack DEB)"
rm -f "$build"/package/quillet_*.deb
# Every file in it carries the last commit's time (cmake/debian/PackTime.cmake
# does the same for a bare cpack); set here so both packs below agree.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct) || fail "no commit time: set SOURCE_DATE_EPOCH"
  export SOURCE_DATE_EPOCH
fi
# What the package holds, then CPack (the `package` target would build the
# tests and benchmarks too).
cmake --build "$build" --target deb_files
(cd "$build" && cpack --config CPackConfig.cmake >/dev/null)
deb=$(ls "$build"/package/quillet_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no quillet_*.deb in $build/package"
version=$(dpkg-deb -f "$deb" Version)
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$version" = "$project_version" ] || fail "$deb has version $version, the project $project_version"
say "$(basename "$deb"): version $version"
say "Depends: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -c "$deb" | awk '{ $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }' > "$work/contents"
sed 's/^/  /' "$work/contents"

step "lintian"
# Every tag fails the check, info tags too; the overrides
# (cmake/debian/lintian-overrides) each give their reason.
lintian -I --fail-on error,warning,info "$deb" | tee "$work/lintian.txt" ||
  fail "lintian found tags in $deb"
if grep -qE '^[EWIPXO]: ' "$work/lintian.txt"; then fail "lintian found tags in $deb"; fi
say "lintian -I: no tag beyond the overrides"

# --- The same commit, the same bytes ---------------------------------------
step "reproducible: packed again with every file's time changed"
cp "$deb" "$work/first.deb"
# Newer than what they were made from, so nothing is rebuilt; only what the
# package says of their times could change.
sed -n 's|^\./usr/|usr/|p' "$work/contents" | sed 's| -> .*||' | grep -v '/$' |
  while IFS= read -r file; do
    case $file in
      usr/bin/Quillet) touch "$build/Quillet/Quillet" ;;
      usr/bin/memotool) touch "$build/MemoTool/memotool" ;;
      usr/bin/Defshift) touch "$build/Defshift/Defshift" ;;
      */quillet/Installer) touch "$build/Installer/Installer" ;;
      */libINSTAIDE.so) touch "$build/Installer/libINSTAIDE.so" ;;
      usr/share/man/man1/*) touch "$build/man/$(basename "$file")" ;;
    esac
  done
touch "$build/debian/changelog.gz"
(cd "$build" && cpack --config CPackConfig.cmake >/dev/null)
cmp "$work/first.deb" "$deb" ||
  fail "two packs of one commit differ (diffoscope $work/first.deb $deb shows how)"
say "two packs of commit $(git log -1 --format=%h) are byte for byte the same ($(sha256sum < "$deb" | cut -c1-16))"

# --- An upgrade keeps the user's files -------------------------------------
step "upgrade from an older version, keeping the user's files"
# The older package is this one with a lower version ("~previous" sorts
# before it) and one more file, which the upgrade must remove: what a
# package of the previous release differs in for dpkg. A build of the
# previous release's tree would take another full build in every CI run.
previous="${version}~previous"
dpkg-deb -R "$deb" "$work/previous"
sed -i "s/^Version: .*/Version: $previous/" "$work/previous/DEBIAN/control"
mkdir -p "$work/previous/usr/share/quillet"
echo "only in the previous version" > "$work/previous/usr/share/quillet/previous-only.txt"
(cd "$work/previous" && find . -type f ! -path './DEBIAN/*' -printf '%P\0' | sort -z |
  xargs -0 md5sum > DEBIAN/md5sums)
dpkg-deb --root-owner-group -b "$work/previous" "$work/quillet_previous.deb" >/dev/null
if dpkg -s quillet >/dev/null 2>&1; then $SUDO apt-get remove -y quillet >/dev/null; fi
installed=1
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends \
  "$work/quillet_previous.deb" >/dev/null
[ "$(dpkg-query -W -f '${Version}' quillet)" = "$previous" ] || fail "the older package did not install"
# A user's files, made by the older programs at their default places: the
# memo database and both logs on drive C:, and the settings Quillet writes
# when it ends (its recent-file list).
user=$work/user
mkdir -p "$user/home" "$user/cwd" "$user/runtime"
chmod 700 "$user/runtime"
head -c 30000 /dev/urandom | base64 -w 0 > "$user/cwd/random.dat"
echo "a document" > "$user/cwd/notes.txt"
(cd "$user/cwd" && env -u QUILLET_DRIVE_C -u XDG_CONFIG_HOME HOME="$user/home" sh -c '
  mkdir -p "$HOME/.local/share/Quillet/drive_c/Palm/UserA/ostrel" &&
  memotool generate -n 40 -s 30 >/dev/null &&
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$0" QUILLET_PDF_PRINTER="$PWD/notes.pdf" Quillet -p notes.txt' \
  "$user/runtime") || fail "the older programs could not make the user's files"
(cd "$user/home" && find . -type f -print0 | sort -z | xargs -0 sha256sum) > "$work/user-files"
grep -q 'Ostrel.dat' "$work/user-files" && grep -q 'memoout.txt' "$work/user-files" &&
  grep -q 'hashout.tst' "$work/user-files" && grep -q 'Quillet.ini' "$work/user-files" ||
  fail "the user's files were not all made: $(cat "$work/user-files")"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "$deb" >/dev/null
[ "$(dpkg-query -W -f '${Version}' quillet)" = "$version" ] || fail "the upgrade did not install $version"
(cd "$user/home" && sha256sum --quiet -c "$work/user-files") ||
  fail "the upgrade changed the user's files"
[ ! -e /usr/share/quillet/previous-only.txt ] || fail "the upgrade left the older version's own file"
[ "$(memotool check "$user/home/.local/share/Quillet/drive_c/Palm/UserA/ostrel/Ostrel.dat")" = \
  "$user/home/.local/share/Quillet/drive_c/Palm/UserA/ostrel/Ostrel.dat: 40 memos, sound" ] ||
  fail "the upgraded memotool does not read the user's database"
say "upgrade $previous -> $version: the memo database, both logs and Quillet.ini kept byte for byte"

# --- Installed ---------------------------------------------------------------
step "apt-get install ./$(basename "$deb")"
if dpkg -s quillet >/dev/null 2>&1; then $SUDO apt-get remove -y quillet >/dev/null; fi
# The package's own files, as dpkg will list them (folders left out).
sed -n 's|^\./|/|p' "$work/contents" | sed 's| -> .*||' | grep -v '/$' > "$work/files"
# apt-get wants a path that is not a bare file name.
installed=1
(cd "$(dirname "$deb")" &&
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "./$(basename "$deb")")

step "installed programs from PATH"
for program in Quillet memotool Defshift Installer; do
  where=$(command -v "$program") || fail "$program is not on PATH after installing"
  [ "$where" = "/usr/bin/$program" ] || fail "$program is $where, not /usr/bin/$program"
done
[ "$(memotool --version)" = "memotool $version" ] || fail "memotool --version: $(memotool --version)"

# memotool: a set of generated memos, then checked.
export QUILLET_DRIVE_C=$work/drive_c
mkdir -p "$QUILLET_DRIVE_C/Palm/UserA/ostrel" "$work/run"
head -c 60000 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9 ' > "$work/run/random.dat" || true
head -c 30000 /dev/urandom | base64 -w 0 >> "$work/run/random.dat"
(cd "$work/run" && memotool generate -n 50 -s 40) || fail "memotool generate failed"
check=$(memotool check 'C:\Palm\UserA\ostrel\Ostrel.dat') || fail "memotool check: $check"
[[ $check == *": 50 memos, sound" ]] || fail "memotool check said: $check"
say "memotool: $check"

# Defshift: one definition changed in place, the rest of the header kept.
printf '/* limits */\r\n#define MAX_MEMOS\t41 /* memos */\r\n#define MAX_TEXT\t120\r\n' > "$work/limits.h"
Defshift "$work/limits.h" MAX_MEMOS 1 1 || fail "Defshift failed with status $?"
expected=$(printf '/* limits */\r\n#define MAX_MEMOS\t42 /* memos */\r\n#define MAX_TEXT\t120\r\n' | od -c)
[ "$(od -c < "$work/limits.h")" = "$expected" ] || fail "Defshift changed the header wrongly"
say "Defshift: MAX_MEMOS 41 -> 42, the rest of the header byte for byte"

# Installer: finds its stand-in through its own run path, which is not on
# the system's library path.
status=0
INSTAIDE_LOG=$work/calls.log INSTAIDE_RESULT=7 Installer 'C:\Palm\UserA' setup.prc || status=$?
[ "$status" -eq 7 ] || fail "Installer ended with $status, not the stand-in's 7"
[ "$(cat "$work/calls.log")" = $'C:\\Palm\\UserA\tsetup.prc' ] || fail "the stand-in logged: $(cat "$work/calls.log")"
if ldconfig -p | grep -q 'libINSTAIDE'; then fail "libINSTAIDE.so is on the system's library path"; fi
say "Installer: the stand-in answered 7 and logged the call; not on the system's library path"

# The manual pages, as man shows them.
for page in memotool Defshift Installer Quillet; do
  MANPAGER=cat MANWIDTH=80 man "$page" 2>/dev/null | grep -q "Quillet tools $version" ||
    fail "man $page does not show the page"
done
MANPAGER=cat MANWIDTH=80 man memotool | head -n 6
say "man memotool, Defshift, Installer and Quillet show their pages"

# memotool's bash completion, as bash-completion loads it.
if [ -f /usr/share/bash-completion/bash_completion ]; then
  completions=$(bash -c '
    . /usr/share/bash-completion/bash_completion
    __load_completion memotool || exit 1
    COMP_WORDS=(memotool dump --format ""); COMP_CWORD=3; COMP_LINE="memotool dump --format "
    COMP_POINT=${#COMP_LINE}; _memotool memotool "" --format; echo "${COMPREPLY[*]}"
    COMP_WORDS=(memotool ge); COMP_CWORD=1; COMP_LINE="memotool ge"; COMP_POINT=${#COMP_LINE}
    _memotool memotool ge memotool; echo "${COMPREPLY[*]}"')
  [ "$completions" = $'text json tsv\ngenerate' ] || fail "memotool's completion gave: $completions"
  say "bash completion: dump --format <tab> gives text json tsv; ge<tab> gives generate"
fi

# Quillet: started offscreen, still up after a while, closed by SIGTERM.
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
(cd "$work/run" && exec env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" \
   XDG_CONFIG_HOME="$work/config" Quillet >"$work/quillet.log" 2>&1) &
quillet_pid=$!
sleep 5
kill -0 "$quillet_pid" 2>/dev/null || fail "Quillet ended by itself: $(cat "$work/quillet.log")"
kill -TERM "$quillet_pid"
status=0
for _ in $(seq 1 20); do
  kill -0 "$quillet_pid" 2>/dev/null || break
  sleep 0.5
done
kill -0 "$quillet_pid" 2>/dev/null && fail "Quillet did not close within 10 s of SIGTERM"
wait "$quillet_pid" || status=$?
quillet_pid=
[ "$status" -eq 0 ] || fail "Quillet closed with status $status after SIGTERM: $(cat "$work/quillet.log")"
say "Quillet: up for 5 s offscreen, closed cleanly (status 0) by SIGTERM"

# --- Removed ---------------------------------------------------------------
step "apt-get remove quillet"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get remove -y --purge quillet
installed=0
left=()
while IFS= read -r file; do
  if [ -e "$file" ] || [ -L "$file" ]; then left+=("$file"); fi
done < "$work/files"
for dir in /usr/share/doc/quillet "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)/quillet"; do
  if [ -e "$dir" ]; then left+=("$dir"); fi
done
[ ${#left[@]} -eq 0 ] || fail "left after removing the package: ${left[*]}"
say "removed: none of its $(wc -l < "$work/files") files is left"
step_end
say "the Debian package installs, runs and removes cleanly"
