#!/usr/bin/env bash
# Configures and builds everything into build/ (or $CASINO_BUILD_DIR).
# CASINO_CMAKE_ARGS adds configure options (a compiler, a sanitizer); CASINO_JOBS caps the parallel jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CASINO_BUILD_DIR:-$root/build}"
bash "$root/scripts/deps.sh"
# shellcheck disable=SC2086 # the extra options are a list of words
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CASINO_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "${CASINO_JOBS:-$(nproc)}"
