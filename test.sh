#!/usr/bin/env bash
# Builds everything and runs every test. Installs the Debian packages it needs when they are missing.
source "$(dirname "$0")/scripts/common.sh"
vandrel_install_packages "${VANDREL_PACKAGES[@]}"
vandrel_build
cd "$VANDREL_ROOT/build"
echo "== Running the tests"
ctest --output-on-failure -j "$(nproc)" | tee ctest.log
summary="$(grep -E '^[0-9]+% tests passed' ctest.log | tail -n 1)"

# Short bounded fuzzing runs of every fuzz target, when clang and its fuzzer runtime are here.
if command -v clang++ >/dev/null 2>&1 && [ "${VANDREL_SKIP_FUZZ:-0}" != 1 ]; then
  fuzzdir="$VANDREL_ROOT/build-fuzz"
  echo "== Building the fuzz targets (clang, sanitizers)"
  if CXX=clang++ cmake -S "$VANDREL_ROOT" -B "$fuzzdir" -DVANDREL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
     cmake --build "$fuzzdir" -j "$(nproc)" >/dev/null; then
    for target in "$fuzzdir"/fuzz/fuzz_*; do
      [ -x "$target" ] || continue
      name="$(basename "$target")"
      seeds="$VANDREL_ROOT/fuzz/seeds/${name#fuzz_}"
      work="$(mktemp -d)"
      [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
      echo "fuzzing $name for 10 s"
      "$target" -max_total_time=10 -max_len=65536 -print_final_stats=1 "$work" 2>"$work.log" ||
        { tail -n 40 "$work.log"; echo "fuzz target $name found a fault"; exit 1; }
      grep -E '^stat::number_of_executed_units' "$work.log" || true
      rm -rf "$work" "$work.log"
    done
  else
    echo "fuzz targets not built (clang fuzzer runtime missing?); skipping fuzzing"
  fi
fi

# The Windows backends, cross-built and run under Wine (skips, saying so, without the tools).
"$VANDREL_ROOT/scripts/windows-tests.sh"

# The tests' tally, last, so it closes the output.
total="$(echo "$summary" | sed -E 's/.* out of ([0-9]+).*/\1/')"
failed="$(echo "$summary" | sed -E 's/.* ([0-9]+) tests failed.*/\1/')"
echo "tests: $((total - failed)) passed, $failed failed"
