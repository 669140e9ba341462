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
exclude="${CASINO_TEST_EXCLUDE:-^$}"
start=$SECONDS
status=0
# Tests named *LobbyPort* own the fixed lobby port 4523. Where this machine lets a test have a network
# namespace of its own (root, or the rights to make one), every test gets one (scripts/test-launcher.sh) and
# the whole suite runs side by side; elsewhere the *LobbyPort* tests run on their own, one at a time, after
# the rest, so that no other test's client (a game manager that opens the lobby connection) can reach their
# scripted server.
if unshare -n sh -c 'ip link set lo up' 2>/dev/null; then
    echo "Each test runs in a network of its own"
    CASINO_TEST_OWN_NETWORK=1 ctest --output-on-failure -j "$jobs" -R "$only" -E "$exclude" "$@" || status=$?
else
    echo "No network namespaces here: the *LobbyPort* tests run one at a time after the rest"
    ctest --output-on-failure -j "$jobs" -R "$only" -E "LobbyPort|$exclude" "$@" || status=$?
    ctest --output-on-failure -R "($only).*LobbyPort|LobbyPort.*($only)" -E "$exclude" "$@" || status=$?
fi
echo "Test time: $((SECONDS - start)) s ($build)"
exit $status
