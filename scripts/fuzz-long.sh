#!/usr/bin/env bash
# Long fuzzing run of one target: scripts/fuzz-long.sh TARGET SECONDS
# Builds the fuzz targets into build-fuzz, waits for one of two machine-wide slots (so several
# fuzzers never starve the machine), runs at low priority and prints libFuzzer's final figures.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target="$1"; seconds="${2:-600}"
dir="$root/build-fuzz"
# One build at a time in the shared fuzz build folder.
(
  flock 8
  CXX=clang++ cmake -S "$root" -B "$dir" -DVANDREL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
    cmake --build "$dir" --target "$target" -j 2 >/dev/null
) 8>/tmp/vandrel-fuzz-build.lock || { echo "could not build $target"; exit 1; }
corpus="$root/fuzz-corpus/${target#fuzz_}"
mkdir -p "$corpus"
seeds="$root/fuzz/seeds/${target#fuzz_}"
[ -d "$seeds" ] && cp -rn "$seeds"/. "$corpus"/ 2>/dev/null || true
log="$root/fuzz-corpus/$target.log"
while true; do
  for slot in 1 2; do
    exec 9>"/tmp/vandrel-fuzz-slot$slot.lock"
    if flock -n 9; then
      echo "running $target for $seconds s in slot $slot (log: $log)"
      nice -n 19 "$dir/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$root/fuzz-corpus/$target-" "$corpus" >"$log" 2>&1
      rc=$?
      grep -E '^stat::(number_of_executed_units|average_exec_per_sec)|^Done|ERROR' "$log" || true
      echo "exit status $rc"
      exit $rc
    fi
  done
  sleep 20
done
