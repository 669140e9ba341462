#!/usr/bin/env bash
# Builds everything (game, tests, benchmarks) with warnings as errors in every CMake build type, with GCC and
# with Clang, one combination at a time, each in its own folder, and prints a line per combination.
#   scripts/build-matrix.sh                        all eight combinations
#   scripts/build-matrix.sh gcc-Debug clang-Release   only those
# CASINO_JOBS caps the parallel jobs (4); CASINO_MATRIX_DIR is where the folders go (build-matrix/);
# CASINO_MATRIX_KEEP=1 keeps a folder that built (by default it is deleted to free the disk; a failed one
# stays, with its log); CASINO_MATRIX_TEST=1 also runs the whole suite in each folder that built (its output
# goes to the log). The builds run at a low priority, so that they share the machine politely.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh" || exit 1
base="${CASINO_MATRIX_DIR:-$root/build-matrix}"
jobs="${CASINO_JOBS:-4}"
mkdir -p "$base/logs"

combinations=("$@")
if [ ${#combinations[@]} -eq 0 ]; then
  for compiler in gcc clang; do
    for type in Debug Release RelWithDebInfo MinSizeRel; do
      combinations+=("$compiler-$type")
    done
  done
fi

failed=0
results=()
for combination in "${combinations[@]}"; do
  compiler="${combination%%-*}"
  type="${combination#*-}"
  case "$compiler" in
    gcc) cc=gcc cxx=g++ ;;
    clang) cc=clang cxx=clang++ ;;
    *) echo "unknown compiler in '$combination' (gcc-TYPE or clang-TYPE)"; exit 2 ;;
  esac
  case "$type" in
    Debug | Release | RelWithDebInfo | MinSizeRel) ;;
    *) echo "unknown build type in '$combination' (Debug, Release, RelWithDebInfo, MinSizeRel)"; exit 2 ;;
  esac
  build="$base/$combination"
  log="$base/logs/$combination.log"
  start=$SECONDS
  if cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DCASINO_WERROR=ON \
       -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" >"$log" 2>&1 &&
     nice -n 10 cmake --build "$build" -j "$jobs" -- -k 0 >>"$log" 2>&1; then
    line="$(printf '%-22s built   %5d s' "$combination" $((SECONDS - start)))"
    tests_passed=1
    if [ "${CASINO_MATRIX_TEST:-0}" = 1 ]; then
      test_start=$SECONDS
      if CASINO_JOBS="$jobs" nice -n 10 bash "$root/scripts/run-suite.sh" "$build" >>"$log" 2>&1; then
        line="$line$(printf ', tests passed %5d s' $((SECONDS - test_start)))"
      else
        tests_passed=0
        failed=1
        line="$line$(printf ', tests FAILED %5d s  (%s)' $((SECONDS - test_start)) "$log")"
      fi
    fi
    if [ "${CASINO_MATRIX_KEEP:-0}" != 1 ] && [ "$tests_passed" = 1 ]; then rm -rf "$build"; fi
  else
    failed=1
    line="$(printf '%-22s FAILED  %5d s  (%s)' "$combination" $((SECONDS - start)) "$log")"
  fi
  echo "$line"
  results+=("$line")
done

if [ ${#results[@]} -gt 1 ]; then
  echo "---"
  printf '%s\n' "${results[@]}"
fi
exit $failed
