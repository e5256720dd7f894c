#!/usr/bin/env bash
# The Windows side: cross-builds base, platform and package with their tests for 64-bit Windows
# (MinGW-w64) into build-windows, and runs the tests under Wine in a throwaway Wine prefix with a
# throwaway home folder. Exits non-zero when a Windows test fails. Installs the cross compiler and
# Wine when they are missing; skips (and says so) when they cannot be had, or with
# VANDREL_SKIP_WINDOWS=1.
# Its last line is the tally, for test.sh: "windows tests: N passed, N failed, N skipped", counting
# test cases; a Windows part skipped whole counts as one skipped, a build that fails as one failed.
source "$(dirname "$0")/common.sh"

tally() { echo "windows tests: $1 passed, $2 failed, $3 skipped"; }

if [ "${VANDREL_SKIP_WINDOWS:-0}" = 1 ]; then
  echo "== Windows tests skipped (VANDREL_SKIP_WINDOWS=1)"
  tally 0 0 1
  exit 0
fi
( vandrel_install_packages "${VANDREL_WINDOWS_PACKAGES[@]}" ) || true
if ! command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1 || ! command -v wine >/dev/null 2>&1; then
  echo "== Windows tests skipped: the MinGW-w64 cross compiler or Wine is not installed"
  tally 0 0 1
  exit 0
fi

started=$SECONDS
dir="$VANDREL_ROOT/build-windows"
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
echo "== Cross-building base, platform and package for Windows in $dir"
cmake -S "$VANDREL_ROOT" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$VANDREL_ROOT/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
if ! cmake --build "$dir" -j "$(nproc)" 2>&1 | tee "$dir/build.log" | vandrel_progress; then
  echo "== The Windows build failed; its last lines (all of it is in $dir/build.log):"
  tail -n 80 "$dir/build.log"
  tally 0 1 0
  exit 1
fi
built=$SECONDS

# Everything Wine touches stays in one temporary folder: its prefix (registry included), the home
# folder its documents folder links to, and the trash that serves as its recycle bin.
work="$(mktemp -d)"
export HOME="$work/home" WINEPREFIX="$work/prefix"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"
finish() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap finish EXIT

echo "== Running the Windows tests under Wine ($(wine --version))"
wineboot --init >/dev/null 2>&1
wineserver -w
# The tests may write test keys into this prefix's registry and move its documents folder.
export VANDREL_DISPOSABLE_REGISTRY=1
status=0
log="$dir/tests.log"
ctest --test-dir "$dir" --verbose </dev/null >"$log" 2>&1 || status=$?
grep -E '^ *[0-9]+/[0-9]+ Test +#' "$log" || true
echo "== Windows part: build $((built - started)) s, Wine prefix and tests $((SECONDS - built)) s (output in $log)"
# Each test program runs its cases and closes with GoogleTest's summary, every line of it prefixed
# with the program's test number. A program that fails without a summary of failures (a crash, a
# timeout) counts as one failed case.
counts="$(awk '
  /^[0-9]+: \[  PASSED  \] [0-9]+ tests?\./             { passed += $5 }
  /^[0-9]+: \[  SKIPPED \] [0-9]+ tests?, listed below/  { skipped += $5 }
  /^[0-9]+: \[  FAILED  \] [0-9]+ tests?, listed below/  { failed += $5; told[$1 + 0] = 1 }
  /^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ && /\*\*\*/ {
    match($0, /#[0-9]+/)
    broken[substr($0, RSTART + 1, RLENGTH - 1) + 0] = 1
  }
  END {
    for (t in broken) if (!(t in told)) failed += 1
    printf "%d %d %d\n", passed, failed, skipped
  }' "$log")"
read -r passed failed skipped <<<"$counts"
if [ "$status" -ne 0 ]; then
  echo "== Windows tests failed; the failing output (all of it is in $log):"
  grep -E '^[0-9]+: \[  FAILED  \]|^[0-9]+: .*(Failure|error)' "$log" | head -n 60 || true
  [ "$failed" -gt 0 ] || failed=1
fi
tally "$passed" "$failed" "$skipped"
exit $status
