#!/usr/bin/env bash
# Runs the whole test suite of a build folder that is already built; arguments after the folder go to ctest.
#   scripts/run-suite.sh BUILD_DIR [CTEST_ARGS...]
# CASINO_TEST_REGEX runs only the tests whose name matches it; CASINO_TEST_EXCLUDE leaves out the tests whose
# name matches it; CASINO_JOBS caps the parallel tests (all cores).
set -uo pipefail
build="$1"
shift
cd "$build" || exit 1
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
