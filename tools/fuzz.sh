#!/usr/bin/env bash
# Builds the fuzzers of the readers of outside data with clang and runs each for a bounded
# time, the given seconds shared evenly between them.
# Usage: tools/fuzz.sh [build folder] [seconds] [fuzzer names...]
# With FUZZ_SEED set, each fuzzer starts from its seeds alone with that random seed, so that a
# run repeats the inputs of the last one (on a slower machine, a first part of them): the test
# run uses it, and a long run without it explores further from the inputs found before.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=${1:-"$root/build-fuzz"}
seconds=${2:-300}
shift $(($# < 2 ? $# : 2))
fuzzers=("$@")
[ ${#fuzzers[@]} -gt 0 ] || fuzzers=(api_decoders html_text links sign_in stored_state reader_pipeline image_decoder page_charset
  web_highlights player_markup showcase_tiles single_instance)
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= >/dev/null
cmake --build "$build"
# A small quarantine: the readers allocate a lot, and fresh pages for every allocation make the
# runs several times slower.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16:malloc_context_size=10}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/sanitize-leaks.supp:print_suppressions=0}
share=$((seconds / ${#fuzzers[@]}))
for name in "${fuzzers[@]}"; do
  options=(-max_total_time="$((share > 0 ? share : 1))" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$build/$name-")
  if [ -n "${FUZZ_SEED:-}" ]; then
    corpus="$build/seeded-corpus/$name"
    rm -rf "$corpus"
    options+=(-seed="$FUZZ_SEED")
  else
    corpus="$build/corpus/$name"
  fi
  mkdir -p "$corpus"
  [ ! -f "$root/fuzz/$name.dict" ] || options+=(-dict="$root/fuzz/$name.dict")
  # The preview-text engine's memory is freed by its garbage collector, long after a run, and
  # its leak reports lack the frames a suppression could match; the reader's text layout fills
  # Qt's font and glyph caches, which live as long as the process: no leak checks there.
  # tools/sanitize.sh checks those readers' leaks through the tests.
  leaks=1
  case "$name" in html_text | reader_pipeline) leaks=0 ;; esac
  echo "== $name"
  # Found inputs stay in the build folder and make the next run start further on.
  ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=$leaks" "$build/${name}_fuzzer" "${options[@]}" "$corpus" "$root/fuzz/seeds/$name"
done
