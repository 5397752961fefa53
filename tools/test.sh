#!/usr/bin/env bash
# Builds the normal configuration and runs every test under CTest.
#
# The build folder may have been configured by tools/run-quillet.sh, which
# builds Quillet alone without tests: the options below turn every part, the
# tests and the benchmarks back on.
#
# Warnings are errors here, as in every CI build; TOOLS_WERROR=OFF in the
# environment keeps them warnings (a newer compiler's new warning, say).
set -euo pipefail
. "$(dirname "$0")/script-usage.sh"
script_no_arguments "$@"
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_TESTING=ON -DTOOLS_BENCH=ON -UTOOLS_PARTS -DTOOLS_WERROR="${TOOLS_WERROR:-ON}"
cmake --build build
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure
