#!/usr/bin/env bash
# Builds everything with warnings as errors and runs the whole test suite; arguments go to ctest.
# CASINO_TEST_REGEX runs only the tests whose name matches it (the thread-sanitizer run); CASINO_TEST_EXCLUDE
# leaves out the tests whose name matches it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CASINO_BUILD_DIR:-$root/build}"
export CASINO_BUILD_DIR="$build"
CASINO_CMAKE_ARGS="-DCASINO_WERROR=ON ${CASINO_CMAKE_ARGS:-}" bash "$root/scripts/build.sh"
exec bash "$root/scripts/run-suite.sh" "$build" "$@"
