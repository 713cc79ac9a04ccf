#!/usr/bin/env bash
# Builds the shell's unit tests (fake backend, no GTK) under AddressSanitizer with
# UndefinedBehaviorSanitizer, and under ThreadSanitizer, and runs them; fails on any report.
# One build each in build/asan and build/tsan; `sanitize.sh asan` or `sanitize.sh tsan` runs one.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${SANITIZE_JOBS:-$(nproc)}

run() {
  local dir=$1 sanitizers=$2
  cmake -S apps/desktop -B "build/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVO_WITH_GTK=OFF \
    -DKALVO_SANITIZE="$sanitizers" >/dev/null
  cmake --build "build/$dir" -j "$jobs" --target kalvo_unit_tests >/dev/null
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    TSAN_OPTIONS=second_deadlock_stack=1 "build/$dir/kalvo_unit_tests" --gtest_brief=1
}

case "${1:-all}" in
  asan) run asan address,undefined ;;
  tsan) run tsan thread ;;
  all)
    run asan address,undefined
    run tsan thread
    ;;
  *) echo "usage: $0 [asan|tsan]" >&2 && exit 2 ;;
esac
