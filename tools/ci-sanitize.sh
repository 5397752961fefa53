#!/usr/bin/env bash
# Builds everything with AddressSanitizer, LeakSanitizer and UBSan and runs the
# tests there. Benchmarks are left out: their numbers mean nothing under ASan.
set -euo pipefail
. "$(dirname "$0")/script-usage.sh"
script_no_arguments "$@"
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTOOLS_SANITIZE=ON -DTOOLS_BENCH=OFF -DTOOLS_WERROR="${TOOLS_WERROR:-ON}"
cmake --build build-asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure
