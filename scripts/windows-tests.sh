#!/usr/bin/env bash
# The Windows side. Cross-builds Vandrel for 64-bit Windows (MinGW-w64) into build-windows and runs
# every test program under Wine, in a throwaway Wine prefix with a throwaway home folder; then
# checks discovery against the Linux build, packs the installer and the portable zip into dist/, and
# installs, runs and uninstalls it under Wine.
#
# The whole program needs Qt for Windows, which scripts/windows-qt.sh builds once per machine
# (about 50 CPU-minutes; on a 2-core machine most of an hour) and caches under ~/.cache/vandrel.
# The whole program is built into build-windows when that cache is there, or with
# VANDREL_WINDOWS_FULL=1 (which builds the cache first); otherwise, or with VANDREL_WINDOWS_FULL=0,
# only the layers below the picture libraries and their tests, into build-windows-core, and the
# script says how to get the rest.
#
# Installs the cross compiler, Wine and NSIS when they are missing; skips (and says so) when they
# cannot be had, or with VANDREL_SKIP_WINDOWS=1. Exits non-zero when a Windows test fails.
# Its last line is the tally, for test.sh: "windows tests: N passed, N failed, N skipped", counting
# test cases (each check of the installer and of discovery counts as one); a Windows part skipped
# whole counts as one skipped, a build that fails as one failed.
source "$(dirname "$0")/common.sh"

passed=0 failed=0 skipped=0
tally() { echo "windows tests: $passed passed, $failed failed, $skipped skipped"; }
check() { # name command...: one counted check
  local name=$1
  shift
  if "$@"; then
    echo "   ok: $name"
    passed=$((passed + 1))
  else
    echo "   FAILED: $name"
    failed=$((failed + 1))
  fi
}

if [ "${VANDREL_SKIP_WINDOWS:-0}" = 1 ]; then
  echo "== Windows tests skipped (VANDREL_SKIP_WINDOWS=1)"
  skipped=1; tally; exit 0
fi
( vandrel_install_packages "${VANDREL_WINDOWS_PACKAGES[@]}" ) || true
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || ! command -v wine >/dev/null 2>&1; then
  echo "== Windows tests skipped: the MinGW-w64 cross compiler or Wine is not installed"
  skipped=1; tally; exit 0
fi

started=$SECONDS
dir="$VANDREL_ROOT/build-windows"
prefix="$("$VANDREL_ROOT/scripts/windows-qt.sh" --path)"
full=0
want="${VANDREL_WINDOWS_FULL:-}"
if [ -z "$want" ]; then
  want=0
  [ -f "$prefix/.complete" ] && want=1 && echo "== Qt for Windows is built on this machine: the whole program is tested"
fi
if [ "$want" = 1 ]; then
  if "$VANDREL_ROOT/scripts/windows-qt.sh" | tee "$VANDREL_ROOT/build/windows-qt.log" | grep -v "^/"; then
    full=1
  else
    echo "== Qt for Windows could not be built (its log: $VANDREL_ROOT/build/windows-qt.log)"
    failed=$((failed + 1)); tally; exit 1
  fi
else
  echo "== Only the layers below the window are cross-built and tested for Windows here. For the whole"
  echo "   program, its installer and all its tests under Wine run VANDREL_WINDOWS_FULL=1 ./test.sh (or"
  echo "   scripts/windows-tests.sh with it); the first such run on a machine builds Qt for Windows once"
  echo "   (about 50 CPU-minutes) into $prefix."
  skipped=$((skipped + 1))
  dir="$VANDREL_ROOT/build-windows-core"
fi

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
options=(-DVANDREL_WINDOWS_PREFIX= -DVANDREL_LOWER_LAYERS_ONLY=ON)
if [ $full = 1 ]; then
  # The picture library is the same file on both platforms: the Linux build's.
  pictures="$VANDREL_ROOT/build/bin/Images.rcc"
  if [ ! -f "$pictures" ]; then
    vandrel_build vandrel_pictures >/dev/null || { echo "== The picture library did not build"; failed=1; tally; exit 1; }
  fi
  options=(-DVANDREL_WINDOWS_PREFIX="$prefix" -DVANDREL_LOWER_LAYERS_ONLY=OFF -DVANDREL_PICTURE_LIBRARY="$pictures")
  [ -f "$VANDREL_ROOT/build/bin/vandrel.ico" ] && options+=(-DVANDREL_WINDOWS_ICON="$VANDREL_ROOT/build/bin/vandrel.ico")
  echo "== Cross-building Vandrel for Windows in $dir"
else
  echo "== Cross-building base, platform and package for Windows in $dir"
fi
cmake -S "$VANDREL_ROOT" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$VANDREL_ROOT/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release "${options[@]}" "${launcher[@]}" >"$dir.configure.log" 2>&1 ||
  { tail -n 30 "$dir.configure.log"; failed=$((failed + 1)); tally; exit 1; }
if ! cmake --build "$dir" -j "$(nproc)" 2>&1 | tee "$dir/build.log" | vandrel_progress; then
  echo "== The Windows build failed; its last lines (all of it is in $dir/build.log):"
  tail -n 80 "$dir/build.log"
  failed=$((failed + 1)); tally; exit 1
fi
built=$SECONDS

# Everything Wine touches stays in one temporary folder: its prefix (registry included), the home
# folder its documents folder links to, and the trash that serves as its recycle bin.
vandrel_throwaway_wine
winpath() { echo "Z:${1//\//\\}"; }
if [ $full = 1 ]; then
  # Qt's DLLs and the compiler's runtime from the prefix; the window's tests draw off-screen with
  # the fonts of this machine.
  export WINEPATH="$(winpath "$prefix/bin")"
  export QT_PLUGIN_PATH="$(winpath "$prefix/plugins")"
  fonts="$work/fonts"
  mkdir -p "$fonts"
  find /usr/share/fonts -name '*.ttf' -exec cp {} "$fonts/" \; 2>/dev/null || true
  export QT_QPA_FONTDIR="$(winpath "$fonts")"
fi

echo "== Running the Windows tests under Wine ($(wine --version))"
wineboot --init >/dev/null 2>&1
wineserver -w
# The tests may write test keys into this prefix's registry and move its documents folder.
export VANDREL_DISPOSABLE_REGISTRY=1
status=0
log="$dir/tests.log"
ctest --test-dir "$dir" --verbose </dev/null >"$log" 2>&1 || status=$?
grep -E '^ *[0-9]+/[0-9]+ Test +#' "$log" || true
tested=$SECONDS
# Each test program runs its cases and closes with GoogleTest's summary (Qt Test's "Totals" line
# for the window's), every line of it prefixed with the program's test number. A program that
# fails without a summary of failures (a crash, a timeout) counts as one failed case.
counts="$(awk '
  /^[0-9]+: \[  PASSED  \] [0-9]+ tests?\./             { passed += $5 }
  /^[0-9]+: \[  SKIPPED \] [0-9]+ tests?, listed below/  { skipped += $5 }
  /^[0-9]+: \[  FAILED  \] [0-9]+ tests?, listed below/  { failed += $5; told[$1 + 0] = 1 }
  /^[0-9]+: Totals: [0-9]+ passed, [0-9]+ failed, [0-9]+ skipped/ {
    passed += $3; failed += $5; skipped += $7; if ($5 > 0) told[$1 + 0] = 1
  }
  /^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ && /\*\*\*/ {
    match($0, /#[0-9]+/)
    broken[substr($0, RSTART + 1, RLENGTH - 1) + 0] = 1
  }
  END {
    for (t in broken) if (!(t in told)) failed += 1
    printf "%d %d %d\n", passed, failed, skipped
  }' "$log")"
read -r p f s <<<"$counts"
passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
if [ "$status" -ne 0 ]; then
  echo "== Windows tests failed; the failing output (all of it is in $log):"
  grep -E '^[0-9]+: \[  FAILED  \]|^[0-9]+: .*(Failure|error|FAIL!)' "$log" | head -n 60 || true
  [ "$f" -gt 0 ] || failed=$((failed + 1))
fi

if [ $full = 1 ]; then
  # Discovery the Windows way agrees with the Linux build reading the same prefix from outside.
  if [ -x "$VANDREL_ROOT/scripts/windows-discovery.sh" ]; then
    check "discovery agrees with the Linux build" "$VANDREL_ROOT/scripts/windows-discovery.sh" "$dir" "$VANDREL_ROOT/build"
  fi
  echo "== Packing the installer and the portable zip into $VANDREL_ROOT/dist"
  # Its output goes through a file: a "tee /dev/stderr" would reopen (and empty) a log that standard
  # error is redirected to.
  setup=""
  "$VANDREL_ROOT/scripts/windows-package.sh" "$dir" "$prefix" "$VANDREL_ROOT/dist" >"$dir/package.log" 2>&1 || true
  cat "$dir/package.log"
  if setup="$(tail -n 1 "$dir/package.log")" && [ -f "$setup" ]; then
    passed=$((passed + 1))
    source "$VANDREL_ROOT/scripts/windows-install-checks.sh"
    windows_install_checks "$setup"
  else
    echo "   FAILED: the installer was not made"
    failed=$((failed + 1))
  fi
fi
echo "== Windows part: build $((built - started)) s, tests under Wine $((tested - built)) s, installer and its checks $((SECONDS - tested)) s (output in $log)"
tally
[ "$failed" -eq 0 ]
