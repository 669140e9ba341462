#!/usr/bin/env bash
# Builds the game alone (no tests, no benchmarks) and runs it; every argument goes to casino
# (try --headless --seconds 10).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CASINO_BUILD_DIR:-$root/build}"
bash "$root/scripts/deps.sh" >&2
# shellcheck disable=SC2086 # the extra options are a list of words
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CASINO_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "${CASINO_JOBS:-$(nproc)}" --target casino >&2
exec "$build/casino" "$@"
