#!/usr/bin/env bash
# Builds the client and runs it; every argument goes to casino (try --headless --seconds 10).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CASINO_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh" >&2
exec "$build/casino" "$@"
