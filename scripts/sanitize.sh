#!/usr/bin/env bash
# Builds with sanitizers and runs the tests under them; any report fails the run.
#   scripts/sanitize.sh           both runs below
#   scripts/sanitize.sh address   AddressSanitizer with UndefinedBehaviorSanitizer, the whole suite (build-asan/)
#   scripts/sanitize.sh thread    ThreadSanitizer, the whole suite (build-tsan/): every test that starts a thread
#                                 (connections, picture downloads, the developer listener, the window)
# Arguments after the first go to ctest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
which="${1:-all}"
shift || true
supp="$root/scripts/sanitizers"
compilers="-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++"
status=0

if [ "$which" = all ] || [ "$which" = address ]; then
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:strict_init_order=1"
  export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  build="${CASINO_ASAN_BUILD_DIR:-$root/build-asan}"
  # The window test's graphics driver is unloaded before the process ends, so what it leaks has no name a
  # suppression could match: that test runs with every check but the leak check.
  window="RenderWindow"
  CASINO_BUILD_DIR="$build" CASINO_TEST_EXCLUDE="$window" \
    CASINO_CMAKE_ARGS="$compilers -DCASINO_SANITIZE=address,undefined" \
    bash "$root/scripts/test.sh" "$@" || status=$?
  (cd "$build" && ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" ctest --output-on-failure -R "$window" "$@") || status=$?
fi

if [ "$which" = all ] || [ "$which" = thread ]; then
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp"
  CASINO_BUILD_DIR="${CASINO_TSAN_BUILD_DIR:-$root/build-tsan}" \
    CASINO_CMAKE_ARGS="$compilers -DCASINO_SANITIZE=thread" \
    bash "$root/scripts/test.sh" "$@" || status=$?
fi
exit $status
