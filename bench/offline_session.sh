#!/usr/bin/env bash
# Wall time and CPU time of a 20-minute offline session of the real `casino` binary at a fixed step, for one
# or more builds side by side (run alternately, so that the machine's load falls on all alike).
#
#   bench/offline_session.sh [-n RUNS] [-s SECONDS] [-t STEP] CASINO [CASINO...]
#
# The session: headless, no network, from the launch scene to the offline lobby and onto the offline Six
# Dice table, whose simulator plays its rounds until the run's time limit (1200 s of play at 0.02 s a
# frame: 60,000 frames, unless told otherwise). Each run starts on a fresh data folder. Prints, per
# binary, every run's wall seconds and user+system seconds, then the median wall time. The load average is
# printed before and after.
set -euo pipefail

runs=3
seconds=1200
step=0.02
while [[ "${1:-}" == -* ]]; do
    case "$1" in
    -n) runs="$2"; shift 2 ;;
    -s) seconds="$2"; shift 2 ;;
    -t) step="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
if [[ $# -eq 0 ]]; then
    echo "usage: $0 [-n RUNS] [-s SECONDS] [-t STEP] CASINO [CASINO...]" >&2
    exit 2
fi
for binary in "$@"; do
    [[ -x "$binary" ]] || { echo "not an executable: $binary" >&2; exit 2; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat > "$work/script.txt" <<'SCRIPT'
waitlog "EstablishConnection to MainMenu" 30
wait 1
click OfflineCanvas/OfflineGame/OfflineGamePar/SixDice
SCRIPT

echo "load before: $(uptime)"
declare -A walls
for ((run = 1; run <= runs; run++)); do
    index=0
    for binary in "$@"; do
        index=$((index + 1))
        data="$work/data-$index-$run"
        /usr/bin/time -f "%e %U %S" -o "$work/time" "$binary" --headless --fixed-step "$step" --seconds "$seconds" \
            --seed 7 --set network=off --data-dir "$data" --script "$work/script.txt" > "$work/log" 2>&1 || {
            echo "run of $binary failed:" >&2
            tail -5 "$work/log" >&2
            exit 1
        }
        read -r wall user system < "$work/time"
        grep -q "<<Offline>>" "$work/log" || { echo "$binary never played at the offline table" >&2; exit 1; }
        printf '%s run %d: %s s wall, %.2f s user+system\n' "$binary" "$run" "$wall" "$(echo "$user + $system" | bc)"
        walls[$index]="${walls[$index]:-} $wall"
    done
done
index=0
for binary in "$@"; do
    index=$((index + 1))
    median=$(tr ' ' '\n' <<< "${walls[$index]}" | grep . | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}')
    echo "$binary: median $median s wall over $runs runs of $seconds s at $step s a frame"
done
echo "load after: $(uptime)"
