#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CASINO_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
cd "$build"
# Tests named *LobbyPort* own the fixed lobby port 4523. They run on their own, after the rest, so that no
# other test's client (a game manager that opens the lobby connection) can reach their scripted server.
status=0
ctest --output-on-failure -j "$(nproc)" -E LobbyPort "$@" || status=$?
ctest --output-on-failure -R LobbyPort "$@" || status=$?
exit $status
