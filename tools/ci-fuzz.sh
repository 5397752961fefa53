#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on a
# copy of its seed corpus. A crasher is left in fuzz/crashers/ to be kept as a
# regression case, and the run fails.
set -euo pipefail
. "$(dirname "$0")/script-usage.sh"
script_no_arguments "$@"
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTOOLS_FUZZ=ON -DTOOLS_BENCH=OFF -DBUILD_TESTING=OFF -DTOOLS_PARTS=fuzz \
  -DTOOLS_WERROR="${TOOLS_WERROR:-ON}"
cmake --build build-fuzz
mkdir -p fuzz/crashers
status=0
for target in build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  work=$(mktemp -d)
  if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$work/"; fi
  echo "== $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -artifact_prefix="fuzz/crashers/$name-" "$work"; then
    echo "$name: found a crasher, kept under fuzz/crashers/"
    status=1
  fi
  rm -rf "$work"
done
exit $status
