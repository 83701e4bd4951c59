#!/usr/bin/env bash
# Builds the decoder fuzzer with clang and runs it for a bounded time.
# Usage: tools/fuzz.sh [build folder] [seconds]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=${1:-"$root/build-fuzz"}
seconds=${2:-60}
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= >/dev/null
cmake --build "$build"
corpus="$build/corpus"
mkdir -p "$corpus"
# Found inputs stay in the build folder and make the next run start further on.
"$build/api_decoders_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -dict="$root/fuzz/service.dict" -artifact_prefix="$build/" "$corpus" "$root/fuzz/seeds"
