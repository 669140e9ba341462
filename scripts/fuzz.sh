#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan+UBSan) into build-fuzz/ and runs each for a bounded time.
#   scripts/fuzz.sh                 every target for 20 s
#   scripts/fuzz.sh 3600            every target for an hour (the long run)
#   scripts/fuzz.sh 600 LobbyInterpreterFuzz SixDiceInterpreterFuzz
# Each target grows its corpus in build-fuzz/corpus/TARGET (seeded from fuzz/corpus/TARGET) and writes what
# it finds to build-fuzz/findings/TARGET; the status is 1 when any target found something.
# Warnings do not stop this build (the warnings-as-errors builds judge them).
# Environment: CASINO_FUZZ_BUILD_DIR (build-fuzz), CASINO_FUZZ_JOBS (build jobs, 6), CASINO_FUZZ_PARALLEL
# (targets run at a time, 4).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CASINO_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-20}"
shift || true

bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DCASINO_FUZZ=ON -DCASINO_WERROR=OFF >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$root"/fuzz/*.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi
cmake --build "$build" -j "${CASINO_FUZZ_JOBS:-6}" --target "${targets[@]/#/fuzz_}"

# One target's run: its corpus and findings folders, its log, and its one-line result in $build/findings/TARGET.result.
run_target()
{
  local target="$1"
  local corpus="$build/corpus/$target"
  local findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  if [ -d "$root/fuzz/corpus/$target" ]; then
    cp -n "$root/fuzz/corpus/$target"/* "$corpus"/ 2>/dev/null || true
  fi
  # A target on the game world keeps that world between inputs; what it holds is not a leak.
  local leaks=1
  if grep -q 'support/FuzzWorld.h' "$root/fuzz/$target.cpp"; then leaks=0; fi
  local log="$build/findings/$target.log"
  local result="$build/findings/$target.result"
  if "$build/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=4096 \
      -detect_leaks="$leaks" -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1; then
    { grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" | tr '\n' ' '; echo; } >"$result"
  else
    {
      echo "FINDING in $target (input and report in $findings/, log $log):"
      grep -E 'ERROR|runtime error|fuzz: |SUMMARY|Test unit written' "$log" | head -10
    } >"$result"
    return 1
  fi
}

# Each target runs on one core: several at a time (CASINO_FUZZ_PARALLEL, 4 unless told), each for the
# whole time given; the results are printed in the targets' order once all have ended.
parallel="${CASINO_FUZZ_PARALLEL:-4}"
declare -A pids
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
    wait -n || true
  done
  run_target "$target" &
  pids[$target]=$!
done
status=0
for target in "${targets[@]}"; do
  wait "${pids[$target]}" || status=1
  echo "== $target: ${seconds}s"
  cat "$build/findings/$target.result"
done
exit $status
