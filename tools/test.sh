#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
build=${QUENLARK_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DQUENLARK_BUILD_TESTS=ON -DQUENLARK_BUILD_BENCH=ON
cmake --build "$build"
export QTWEBENGINE_DISABLE_SANDBOX=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
