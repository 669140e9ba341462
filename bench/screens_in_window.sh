#!/usr/bin/env bash
# The cost of a frame and the peak resident memory of each screen as a player sees it: the real `casino`
# binary in a 1920x1080 window under Xvfb (on a 2100x1200 screen, so that the game's fitting of its window to
# the display leaves it at 1920x1080), offline, one or more builds side by side (run alternately, so that
# the machine's load falls on all alike).
#
#   bench/screens_in_window.sh [-n PAIRS] [-s SCREENS] CASINO [CASINO...]
#
# Frame: CPU time (user + system) of the whole process per frame while the screen is played, taken as the
# difference between two runs that reach the screen the same way and then play it for 4 s or 14 s of game
# time (600 frames more at 60 frames a second, each drawn and presented in the window), so that start
# and the way there cancel out; the median of PAIRS pairs (3 unless told). CPU time rather than wall time: the
# machine may be shared, and a loaded machine stretches wall time far more than it stretches CPU time.
# Memory: the kernel's high-water mark of resident memory (VmHWM) over 60 s of play of the screen, once.
# SCREENS is a comma list of lobby, sixdice, inbetween, slots, dicepoker (all unless told); Dice Poker has no
# offline table in the lobby, so its screen is the demonstration table the game starts with `--scene`. The load average is printed
# before and after.
set -euo pipefail

pairs=3
screens="lobby,sixdice,inbetween,slots,dicepoker"
while [[ "${1:-}" == -* ]]; do
    case "$1" in
    -n) pairs="$2"; shift 2 ;;
    -s) screens="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
if [[ $# -eq 0 ]]; then
    echo "usage: $0 [-n PAIRS] [-s SCREENS] CASINO [CASINO...]" >&2
    exit 2
fi
# shellcheck source=bench/run_setup.sh
source "$(dirname "$0")/run_setup.sh"
start_run 2100x1200 "$@"

# The way to each screen, and what keeps it busy once there (rounds, spins).
way_to()
{
    if [[ "$1" == dicepoker ]]; then
        echo 'waittext "Game Starts in " 30'
        return
    fi
    echo 'waitlog "EstablishConnection to MainMenu" 30'
    echo 'wait 1'
    case "$1" in
    lobby) ;;
    sixdice)
        echo 'click OfflineCanvas/OfflineGame/OfflineGamePar/SixDice'
        echo 'waitlog "<<Offline>> FinalAmount" 40'
        echo 'wait 0.5'
        echo 'toggle Canvas/SixDiceTable/Table/BetChips/10000 on'
        echo 'click Canvas/SixDiceTable/Table/Numbers/2'
        echo 'click Canvas/SixDiceTable/Table/Numbers/5'
        ;;
    inbetween)
        echo 'click Canvas/Lobby/GameList/Content/WidgetTwo/WidgetTwo'
        echo 'waitlog "Response : HighlightPayout#" 40'
        ;;
    slots)
        echo 'click Canvas/Lobby/GameList/Content/WidgetThree/WidgetThree'
        echo 'waitlog "Slots State: Enter --> Enter" 20'
        echo 'wait 1'
        echo 'hold Canvas/SlotsGameView/HUD/Footer/Right/SpinButton 1.2'
        ;;
    esac
}

# The options that start the game at a screen's first scene (none: the launch scene).
start_of()
{
    if [[ "$1" == dicepoker ]]; then
        echo "--scene DicePokerDemo"
    fi
}

script_for()
{
    local screen="$1" seconds="$2" file="$work/$1-$2.script"
    { way_to "$screen"; echo "wait $seconds"; echo 'quit'; } >"$file"
    echo "$file"
}

# "CPU-SECONDS PEAK-KB" of one windowed scripted run of a screen.
run_once()
{
    local binary="$1" screen="$2" script="$3" data="$work/data-$RANDOM$RANDOM"
    # shellcheck disable=SC2046 # the start options are a list of words
    /usr/bin/time -f "%U %S %M" -o "$work/time" "$binary" --fixed-step 0.0166667 --seed 7 --set network=off \
        --size 1920x1080 $(start_of "$screen") --data-dir "$data" --script "$script" >"$work/run.log" 2>&1 ||
        { echo "scripted run failed: $binary $script" >&2; tail -5 "$work/run.log" >&2; rm -rf "$data"; return 1; }
    rm -rf "$data"
    tail -1 "$work/time" | awk '{ printf "%.3f %d\n", $1 + $2, $3 }'
}

IFS=',' read -r -a wanted <<<"$screens"
declare -A frame peak
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for screen in "${wanted[@]}"; do
    short="$(script_for "$screen" 4)"
    long="$(script_for "$screen" 14)"
    minute="$(script_for "$screen" 60)"
    for ((pair = 0; pair < pairs; ++pair)); do
        for ((b = 1; b <= $#; ++b)); do
            binary="${!b}"
            read -r cpu_short _ < <(run_once "$binary" "$screen" "$short")
            read -r cpu_long _ < <(run_once "$binary" "$screen" "$long")
            # 10 s more of game time at 60 frames a second.
            frame[$b,$screen]+="$(awk -v a="$cpu_short" -v b="$cpu_long" 'BEGIN { printf "%.2f", (b - a) * 1000 / 600 }') "
        done
    done
    for ((b = 1; b <= $#; ++b)); do
        binary="${!b}"
        read -r _ kb < <(run_once "$binary" "$screen" "$minute")
        peak[$b,$screen]="$((kb / 1024))"
    done
done
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
for ((b = 1; b <= $#; ++b)); do
    echo "${!b}"
    for screen in "${wanted[@]}"; do
        frames="${frame[$b,$screen]:-}"
        printf '  %-10s frame %6s ms (%s)   peak %4s MiB\n' "$screen" \
            "$(tr ' ' '\n' <<<"$frames" | grep . | median)" "${frames% }" "${peak[$b,$screen]}"
    done
done
