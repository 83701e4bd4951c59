#!/usr/bin/env bash
# Builds the application and its tests with AddressSanitizer and UndefinedBehaviorSanitizer in
# a folder of their own and runs every test under them. Any report fails the run.
# Usage: tools/sanitize.sh [build folder] [ctest arguments...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=${1:-"$root/build-sanitize"}
shift || true
bash "$root/tools/setup.sh"

# GCC: clang 14 cannot compile our coroutines with the sanitizers. Unoptimised, with line
# tables for readable reports.
flags="-O0 -g1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DQUENLARK_BUILD_TESTS=ON -DQUENLARK_BUILD_BENCH=OFF >/dev/null

# The same options for the test discovery during the build as for the run. QtWebEngine
# destroys its pages' adapters with a size that is not their allocation's, and ASan cannot
# suppress that kind of report by library: the tests that make web pages turn that one check
# off for themselves (tests/CMakeLists.txt). The slow unwinder records whole allocation stacks
# through Qt's libraries, which are built without frame pointers: with the fast one a leak's
# stack ends in the first of them (a string's allocation in QtCore), and no suppression can tell
# whose the leak is.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1:fast_unwind_on_malloc=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The leak checker's scan of threads' dynamic TLS crashes on an image plugin's (GCC 12's runtime
# with glibc 2.36), so TLS is not taken as roots: that can only add reports, of memory that
# other libraries keep per thread, which the suppressions name. Options of the caller's
# LSAN_OPTIONS come last and win (print_suppressions=1 with ctest -V lists which suppressions
# each suite needed).
export LSAN_OPTIONS="suppressions=$root/tools/sanitize-leaks.supp:print_suppressions=0:use_tls=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Qt's own event dispatcher rather than GLib's: under GLib's, every slot, timer and coroutine
# of ours runs below GLib's frames, where a suppression of GLib's memory would hide our leaks
# too. GLib's own allocations are suppressed by its allocating functions only.
export QT_NO_GLIB=1
cmake --build "$build" -j "${QUENLARK_BUILD_JOBS:-$(nproc)}"

export QTWEBENGINE_DISABLE_SANDBOX=1
# The tests draw off screen. Given a display, the offscreen platform would make GL contexts
# through it, and the web engine would draw with them: with Mesa's software GL (llvmpipe), whose
# generated code's frames are registered under libgcc's lock, the slow unwinder above, waiting
# on that lock inside an allocation, deadlocks. Without one the engine draws in software.
unset DISPLAY WAYLAND_DISPLAY
# The fuzzers run with these sanitizers already (tools/fuzz.sh). The one test that needs a real X
# server (the window kept when the first web page shows) draws with that GL by design, so it
# stays out too; the same case runs off screen in tests_UI.
ctest --test-dir "$build" --output-on-failure -LE Fuzz -E '^MainWindowOnX11$' -j "$(nproc)" "$@"
