# Sourced by the benchmark scripts that run builds of `casino` side by side: checks that every argument is an
# executable, makes a scratch folder "$work" (removed at exit) and starts one Xvfb of the given screen size
# for the whole run, on a display number it picks itself, exported as DISPLAY.
#   start_run SCREEN CASINO [CASINO...]
start_run()
{
    local screen="$1"
    shift
    for binary in "$@"; do
        [[ -x "$binary" ]] || { echo "not an executable: $binary" >&2; exit 2; }
    done
    work="$(mktemp -d)"
    xvfb_pid=""
    trap end_run EXIT
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local display=""
    for _ in $(seq 100); do
        display="$(head -1 "$work/display" 2>/dev/null || true)"
        [[ -n "$display" ]] && break
        sleep 0.1
    done
    [[ -n "$display" ]] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
    export DISPLAY=":$display"
}

end_run()
{
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}

# The median of the numbers on standard input, one a line.
median()
{
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
