#!/usr/bin/env bash
# Builds everything and runs every test: the suites here, short fuzzing runs when clang is present,
# and the Windows tests under Wine when the cross compiler and Wine are present. Installs the Debian
# packages it needs when they are missing. Its last line is the tally,
#   tests: N passed, N failed[, N skipped]
# and it exits non-zero when any test failed.
source "$(dirname "$0")/scripts/common.sh"
vandrel_install_packages "${VANDREL_PACKAGES[@]}"

# A whole Windows run (VANDREL_WINDOWS_FULL=1) on a machine that has not built Qt for Windows yet:
# that build starts now, in the background at the lowest priority, so it takes the processor time the
# build and the tests here leave idle; the Windows part waits for it. Its output goes to its own log.
qt_pid=""
qt_log="$VANDREL_ROOT/build/windows-qt.background.log"
if [ "${VANDREL_WINDOWS_FULL:-}" = 1 ] && [ "${VANDREL_SKIP_WINDOWS:-0}" != 1 ]; then
  # Every install first, one at a time (apt cannot install beside a running install); the cache's
  # name holds the cross compiler's version.
  ( vandrel_install_packages "${VANDREL_WINDOWS_PACKAGES[@]}" ) || true
  if command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 &&
     [ ! -f "$("$VANDREL_ROOT/scripts/windows-qt.sh" --path)/.complete" ]; then
    echo "== Building Qt for Windows in the background, at the lowest priority (its log: $qt_log)"
    mkdir -p "$VANDREL_ROOT/build"
    # A session of its own is a scheduling group of its own where the kernel groups by session: the
    # build gives its group the low priority too, from inside it.
    setsid bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null; exec nice -n 19 "$0"' \
      "$VANDREL_ROOT/scripts/windows-qt.sh" >"$qt_log" 2>&1 </dev/null &
    qt_pid=$!
    # Its own process group, ended with this script should this script end before it.
    trap 'kill -- -"$qt_pid" 2>/dev/null || true' EXIT
  fi
fi

if ! vandrel_build; then
  echo "tests: 0 passed, 1 failed"
  exit 1
fi
cd "$VANDREL_ROOT/build"
passed=0 failed=0 skipped=0

echo "== Running the tests"
ctest_status=0
ctest --output-on-failure -j "$(nproc)" 2>&1 | tee ctest.log || ctest_status=$?
# One line per test: "Passed", or "***Failed", "***Skipped", "***Not Run (Disabled)", ...
read -r p f s <<<"$(awk '
  /^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ {
    if ($0 ~ /\*\*\*Skipped|\*\*\*Not Run \(Disabled\)/) s++
    else if ($0 ~ /\*\*\*/) f++
    else if ($0 ~ / Passed /) p++
  }
  END { printf "%d %d %d\n", p, f, s }' ctest.log)"
passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
# ctest itself failing without a failed test (no tests found, a broken test list) is a failure too.
if [ "$ctest_status" -ne 0 ] && [ "$f" -eq 0 ] && ! grep -qE '^[0-9]+% tests passed, 0 tests failed' ctest.log; then
  failed=$((failed + 1))
fi

# Short bounded fuzzing runs of every fuzz target, when clang and its fuzzer runtime are here. Each
# target that runs counts as one test.
if [ "${VANDREL_SKIP_FUZZ:-0}" = 1 ]; then
  echo "== Fuzzing skipped: VANDREL_SKIP_FUZZ=1"
elif ! command -v clang++ >/dev/null 2>&1; then
  echo "== Fuzzing skipped: clang++ is not installed (the fuzz targets need clang's libFuzzer)"
else
  fuzzdir="$VANDREL_ROOT/build-fuzz"
  echo "== Building the fuzz targets (clang, sanitizers) in $fuzzdir"
  # The configure step checks that clang can link a fuzz target: without its fuzzer runtime the runs
  # are skipped. Once it can, a target that does not build is a failure like any other.
  if ! CXX=clang++ cmake -S "$VANDREL_ROOT" -B "$fuzzdir" -DVANDREL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
       >"$fuzzdir.configure.log" 2>&1; then
    echo "== Fuzzing skipped: clang cannot build fuzz targets here (is its fuzzer runtime installed?);"
    echo "   the last lines of $fuzzdir.configure.log:"
    tail -n 15 "$fuzzdir.configure.log" | sed 's/^/   /'
  elif ! cmake --build "$fuzzdir" -j "$(nproc)" >"$fuzzdir/build.log" 2>&1; then
    echo "== The fuzz targets do not build; counted as one failed. The errors in $fuzzdir/build.log:"
    grep -E 'error' "$fuzzdir/build.log" | head -n 20 | sed 's/^/   /'
    failed=$((failed + 1))
  else
    for target in "$fuzzdir"/fuzz/fuzz_*; do
      [ -x "$target" ] || continue
      name="$(basename "$target")"
      seeds="$VANDREL_ROOT/fuzz/seeds/${name#fuzz_}"
      work="$(mktemp -d)"
      [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
      echo "fuzzing $name for 10 s"
      if "$target" -max_total_time=10 -max_len=65536 -print_final_stats=1 "$work" 2>"$work.log"; then
        grep -E '^stat::number_of_executed_units' "$work.log" || true
        passed=$((passed + 1))
      else
        tail -n 40 "$work.log"
        echo "fuzz target $name found a fault"
        failed=$((failed + 1))
      fi
      rm -rf "$work" "$work.log"
    done
  fi
fi

# Windows: the program cross-built and its tests run under Wine, then its installer checked (the
# whole program once Qt for Windows is built on this machine, or with VANDREL_WINDOWS_FULL=1; the
# layers below the window otherwise; skipped, saying so, without the tools). Its last line is its
# own tally.
windows_full="${VANDREL_WINDOWS_FULL:-}"
if [ -n "$qt_pid" ]; then
  echo "== Waiting for the Qt for Windows build started at the beginning"
  qt_status=0
  wait "$qt_pid" || qt_status=$?
  trap - EXIT
  if [ "$qt_status" -eq 0 ]; then
    grep -E '^== Qt for Windows built' "$qt_log" || true
  else
    echo "== Qt for Windows could not be built; counted as one failed, and only the layers below the"
    echo "   window are tested for Windows. The last lines of $qt_log:"
    tail -n 30 "$qt_log" | sed 's/^/   /'
    failed=$((failed + 1))
    windows_full=0
  fi
fi
VANDREL_WINDOWS_FULL="$windows_full" "$VANDREL_ROOT/scripts/windows-tests.sh" 2>&1 | tee windows-tests.log || true
if read -r p f s < <(sed -nE 's/^windows tests: ([0-9]+) passed, ([0-9]+) failed, ([0-9]+) skipped$/\1 \2 \3/p' \
                       windows-tests.log | tail -n 1) && [ -n "${s:-}" ]; then
  passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
else
  echo "== The Windows tests gave no tally; counted as one failed"
  failed=$((failed + 1))
fi

# The tally, last, so it closes the output.
if [ "$skipped" -gt 0 ]; then
  echo "tests: $passed passed, $failed failed, $skipped skipped"
else
  echo "tests: $passed passed, $failed failed"
fi
[ "$failed" -eq 0 ]
