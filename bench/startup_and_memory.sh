#!/usr/bin/env bash
# Time to the first frame and peak resident memory of the real `casino` binary, headless and windowed
# under Xvfb, for one or more builds side by side (old and new run alternately, so that the machine's load
# falls on both alike).
#
#   bench/startup_and_memory.sh [-n RUNS] [-f | -m] CASINO [CASINO...]
#
# First frame: wall time from launch until the run says it stopped after one frame (`--frames 1`), which
# takes the first scene's load, the first game step and, windowed, the first drawn and presented frame.
# Peak memory: the kernel's high-water mark of resident memory (VmHWM, as `time` reports it) over ten
# offline Six Dice rounds played from the lobby's offline panel, and in the lobby alone.
# First-frame times are medians over RUNS runs (3 unless told); the memory runs, which take minutes windowed,
# are made once per binary (the figures hardly move). -f measures the first frames only, -m the memory
# only. The load average is printed before and after.
set -euo pipefail

runs=3
first_frames=1
memory=1
while [[ "${1:-}" == -* ]]; do
    case "$1" in
    -n) runs="$2"; shift 2 ;;
    -f) memory=0; shift ;;
    -m) first_frames=0; runs=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
if [[ $# -eq 0 ]]; then
    echo "usage: $0 [-n RUNS] [-f | -m] CASINO [CASINO...]" >&2
    exit 2
fi
# shellcheck source=bench/run_setup.sh
source "$(dirname "$0")/run_setup.sh"
start_run 1920x1080 "$@"

ten_rounds="$work/ten-rounds.script"
{
    echo 'waitlog "EstablishConnection to MainMenu" 30'
    echo 'wait 1'
    echo 'click OfflineCanvas/OfflineGame/OfflineGamePar/SixDice'
    for _ in $(seq 10); do
        echo 'waitlog "<<Offline>> FinalAmount" 40'
        echo 'wait 0.5'
        echo 'toggle Canvas/SixDiceTable/Table/BetChips/10000 on'
        echo 'click Canvas/SixDiceTable/Table/Numbers/2'
        echo 'click Canvas/SixDiceTable/Table/Numbers/5'
        echo 'waitlog "<<Offline>> ResultEnd" 40'
    done
    echo 'quit'
} >"$ten_rounds"
lobby="$work/lobby.script"
printf '%s\n' 'waitlog "EstablishConnection to MainMenu" 30' 'wait 3' 'quit' >"$lobby"

# Milliseconds from launch until the "Stopped at the frame limit" line of a one-frame run; a build that does
# not print that line is timed to its exit instead (which adds its shutdown), and its figure is marked "~".
first_frame_ms()
{
    local binary="$1" mode="$2" data="$work/data-$RANDOM$RANDOM"
    local start stop="" mark=""
    start=$EPOCHREALTIME
    while IFS= read -r line; do
        if [[ -z "$stop" && "$line" == *"Stopped at the frame limit"* ]]; then
            stop=$EPOCHREALTIME
        fi
    done < <("$binary" $mode --frames 1 --set network=off --data-dir "$data" 2>&1)
    if [[ -z "$stop" ]]; then
        stop=$EPOCHREALTIME
        mark="~"
    fi
    rm -rf "$data"
    echo "$(( (${stop/./} - ${start/./}) / 1000 ))$mark"
}

# Peak resident memory in MB of a scripted run.
peak_mb()
{
    local binary="$1" mode="$2" script="$3" data="$work/data-$RANDOM$RANDOM"
    /usr/bin/time -f "%M" -o "$work/rss" "$binary" $mode --fixed-step 0.02 --seed 7 --set network=off \
        --data-dir "$data" --script "$script" >"$work/run.log" 2>&1 ||
        { echo "scripted run failed: $binary $mode $script" >&2; tail -5 "$work/run.log" >&2; rm -rf "$data"; return 1; }
    rm -rf "$data"
    echo "$(( $(tail -1 "$work/rss") / 1024 ))"
}

measures=(ff_headless ff_window mem_lobby_headless mem_lobby_window mem_rounds_headless mem_rounds_window)
declare -A samples
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((run = 0; run < runs; ++run)); do
    for ((b = 1; b <= $#; ++b)); do
        binary="${!b}"
        if ((first_frames)); then
            samples[$b,ff_headless]+="$(first_frame_ms "$binary" --headless) "
            samples[$b,ff_window]+="$(first_frame_ms "$binary" "") "
        fi
        if ((run > 0 || !memory)); then
            continue
        fi
        samples[$b,mem_lobby_headless]+="$(peak_mb "$binary" --headless "$lobby") "
        samples[$b,mem_lobby_window]+="$(peak_mb "$binary" "" "$lobby") "
        samples[$b,mem_rounds_headless]+="$(peak_mb "$binary" --headless "$ten_rounds") "
        samples[$b,mem_rounds_window]+="$(peak_mb "$binary" "" "$ten_rounds") "
    done
done
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
if [[ "${samples[*]}" == *"~"* ]]; then
    echo "(~: the build never said where it stopped, so that run was timed to its exit)"
fi
for ((b = 1; b <= $#; ++b)); do
    echo "${!b}"
    for m in "${measures[@]}"; do
        [[ -n "${samples[$b,$m]:-}" ]] || continue
        unit="MB"
        [[ "$m" == ff_* ]] && unit="ms"
        printf '  %-20s %6s %s   (%s)\n' "$m" "$(tr ' ' '\n' <<<"${samples[$b,$m]//\~/}" | grep . | median)" "$unit" \
            "${samples[$b,$m]% }"
    done
done
