#!/usr/bin/env bash
# Follows README.md's install steps as written, in a fresh build folder:
# the build command at its top (the programs), then every `cmake --install`
# command of its Install section and of its memotool section, each into a
# fresh prefix, checking that each installs its programs, manual pages,
# completion and menu entry, and that the installed programs run. The
# commands are read from README.md itself, so the README and this test
# cannot drift apart; only the folder names change (`build` becomes the
# fresh build folder, `~/.local` the fresh prefix). The Debian package's
# commands are left to tools/linux-package-check.sh.
#
#   tools/tests/readme-install-test.sh
#
# Needs what tools/install-deps.sh installs; builds Quillet and the console
# tools from nothing (a few minutes). Uses Ninja and every core, unless the
# environment chooses (CMAKE_GENERATOR, CMAKE_BUILD_PARALLEL_LEVEL).
set -euo pipefail
. "$(dirname "$0")/../script-usage.sh"
script_no_arguments "$@"
repo=$(cd "$(dirname "$0")/../.." && pwd)
readme=$repo/README.md
work=$(mktemp -d "${TMPDIR:-/tmp}/readme-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "readme-install: FAIL: $*" >&2
  exit 1
}
say() { echo "readme-install: $*"; }

# The README up to the Windows installer: its top and the Linux install.
linux=$(awk '/^### Windows: the installer/ { exit } { print }' "$readme")
mapfile -t builds < <(sed -n 's/^    \(cmake -S \. -B build .*\)$/\1/p' <<< "$linux")
mapfile -t installs < <(sed -n 's/^    \(cmake --install build .*\)$/\1/p' <<< "$linux")
# The memotool section names its own, inline.
mapfile -t -O "${#installs[@]}" installs < <(grep -o 'cmake --install build --component [^`]*' "$readme")
[ "${#builds[@]}" -eq 1 ] || fail "README.md shows ${#builds[@]} build commands at its top, not one"
[ "${#installs[@]}" -ge 2 ] || fail "README.md shows no install commands (${#installs[@]})"

fresh=$work/build
# The command as written, in the fresh folders ($2: the prefix).
as_written() {
  sed -e "s#\(-B\|--build\|--install\) build\b#\1 $fresh#g" -e "s#~/\.local#$2#g" <<< "$1"
}

export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
say "step: ${builds[0]}"
(cd "$repo" && bash -c "$(as_written "${builds[0]}" "")") > "$work/build.log" 2>&1 ||
  fail "the build step failed: $(tail -n 20 "$work/build.log")"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$fresh/CMakeCache.txt")

# What each component puts where, under the prefix. Installer and its
# stand-in live in a private folder (lib/<triplet>/quillet), which
# bin/Installer links to.
shopt -s globstar nullglob
files_quillet="bin/Quillet share/applications/quillet.desktop share/man/man1/Quillet.1.gz
  share/icons/hicolor/32x32/apps/quillet.png share/icons/hicolor/16x16/apps/quillet.png"
files_memotool="bin/memotool share/man/man1/memotool.1.gz share/bash-completion/completions/memotool"
files_defshift="bin/Defshift share/man/man1/Defshift.1.gz"
files_installer="bin/Installer lib/**/quillet/Installer lib/**/quillet/libINSTAIDE.so share/man/man1/Installer.1.gz"

n=0
for command in "${installs[@]}"; do
  n=$((n + 1))
  prefix=$work/prefix-$n
  say "step: $command"
  (cd "$repo" && bash -c "$(as_written "$command" "$prefix")") > "$work/install-$n.log" 2>&1 ||
    fail "'$command' failed after the build step: $(tail -n 5 "$work/install-$n.log")"
  component=$(sed -n 's/.*--component \([a-z]*\).*/\1/p' <<< "$command")
  if [ -n "$component" ]; then
    var=files_$component
    [ -n "${!var:-}" ] || fail "'$command': a component this test does not know: $component"
    expected=${!var}
  else
    expected="$files_quillet $files_memotool $files_defshift $files_installer"
  fi
  read -ra wanted <<< "$(tr "\n" " " <<< "$expected")"
  for file in "${wanted[@]}"; do
    # A pattern (lib/**/quillet) stands for the one folder it matches.
    matches=("$prefix"/$file)
    [ "${#matches[@]}" -eq 1 ] && [ -e "${matches[0]}" ] || fail "'$command' did not install $file"
  done
  # What it installed runs.
  case " $expected " in *" bin/memotool "*)
    [ "$("$prefix/bin/memotool" --version)" = "memotool $version" ] ||
      fail "the installed memotool does not run" ;;
  esac
  case " $expected " in *" bin/Quillet "*)
    [ "$("$prefix/bin/Quillet" --version)" = "Quillet $version" ] ||
      fail "the installed Quillet does not run" ;;
  esac
  case " $expected " in *" bin/Installer "*)
    status=0
    INSTAIDE_RESULT=7 "$prefix/bin/Installer" a b || status=$?
    [ "$status" -eq 7 ] || fail "the installed Installer does not find its library (status $status)" ;;
  esac
  say "  installed ${#wanted[@]} files and they run"
done
echo "readme-install: all ${#installs[@]} install commands of README.md work after its build step"
