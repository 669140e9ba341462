#!/usr/bin/env bash
# Takes every snapshot a player would look at: the scripted runs of this folder at 16:9 and at 4:3, and the
# pictures the layout tests write (a full online Six Dice and In Between table, the online lobby and the
# stake popup). Run it inside a network namespace of your own (the runs use the fixed local ports):
#   /work/wt/isolated.sh tests/snapshots/take.sh [OUT_DIR]
# It expects build/casino, build/tests_tables and build/tests_lobby to be built.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$(mkdir -p "${1:-$root/build/snapshots}" && cd "${1:-$root/build/snapshots}" && pwd)"
for size in 1920x1080 1440x1080; do
    dir="$out/$size"
    mkdir -p "$dir"
    for script in "$root"/tests/snapshots/*.script; do
        name="$(basename "$script" .script)"
        network=(--set network=off)
        if [[ "$name" == leave-after-play-offline ]]; then
            network=(--set lobby.host=127.0.0.1 --set network=on)
        fi
        data="$(mktemp -d)"
        (cd "$dir" && "$root/build/casino" --headless --fixed-step 0.02 --seed 7 "${network[@]}" --size "$size" \
            --data-dir "$data" --script "$script" --log "$dir/$name.log" >/dev/null)
        rm -rf "$data"
    done
done
CASINO_SNAPSHOT_DIR="$out" "$root/build/tests_tables" --gtest_filter='*SixDiceLayout*:*InBetweenLayout*' >/dev/null
CASINO_SNAPSHOT_DIR="$out" "$root/build/tests_lobby" --gtest_filter='*LobbyLooks*' >/dev/null
echo "snapshots in $out"
