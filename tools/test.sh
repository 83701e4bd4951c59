#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
build=${QUENLARK_BUILD_DIR:-build}
# Unoptimised and without debug information: the quickest build for a test run.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
  -DQUENLARK_BUILD_TESTS=ON -DQUENLARK_BUILD_BENCH=ON
cmake --build "$build"
export QTWEBENGINE_DISABLE_SANDBOX=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
# Once more fourteen hours ahead of UTC, so that code taking local time for UTC fails. The
# fuzzers have nothing local to show and stay out of it.
TZ=Pacific/Kiritimati ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -LE Fuzz
