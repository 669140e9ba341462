#!/usr/bin/env bash
# Builds everything with warnings as errors and runs the whole test suite; arguments go to ctest.
# CASINO_TEST_REGEX runs only the tests whose name matches it (the thread-sanitizer run); CASINO_TEST_EXCLUDE
# leaves out the tests whose name matches it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CASINO_BUILD_DIR:-$root/build}"
export CASINO_BUILD_DIR="$build"
CASINO_CMAKE_ARGS="-DCASINO_WERROR=ON ${CASINO_CMAKE_ARGS:-}" bash "$root/scripts/build.sh"
cd "$build"
jobs="${CASINO_JOBS:-$(nproc)}"
only="${CASINO_TEST_REGEX:-.}"
skip="LobbyPort${CASINO_TEST_EXCLUDE:+|$CASINO_TEST_EXCLUDE}"
start=$SECONDS
# Tests named *LobbyPort* own the fixed lobby port 4523. They run on their own, after the rest, so that no
# other test's client (a game manager that opens the lobby connection) can reach their scripted server.
status=0
ctest --output-on-failure -j "$jobs" -R "$only" -E "$skip" "$@" || status=$?
ctest --output-on-failure -R "($only).*LobbyPort|LobbyPort.*($only)" -E "${CASINO_TEST_EXCLUDE:-^$}" "$@" || status=$?
echo "Test time: $((SECONDS - start)) s ($build)"
exit $status
