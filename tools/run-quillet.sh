#!/usr/bin/env bash
# Builds everything. The Quillet window is not there yet, so this only builds.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
echo "Built. The Quillet window is not part of this build yet."
