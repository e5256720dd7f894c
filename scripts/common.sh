# Shared by run.sh and test.sh: install missing Debian packages, then configure and build.
set -euo pipefail

VANDREL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# What building and testing need. desktop-file-utils and appstream hold the validators the package
# tests run over the desktop entry and the AppStream metainfo; ccache makes rebuilds quick.
VANDREL_PACKAGES=(cmake g++ make pkg-config ccache libjpeg62-turbo-dev libpng-dev zlib1g-dev libgtest-dev libgmock-dev
  libbenchmark-dev qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev fonts-liberation2 fonts-dejavu-core
  desktop-file-utils appstream)
# The Windows cross build (Qt for Windows is built from Debian's sources with ninja and dpkg-dev),
# the Wine that runs its tests, NSIS and zip for the installer and the portable copy, and a virtual
# display for the installed window (scripts/windows-tests.sh).
VANDREL_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64 libz-mingw-w64-dev googletest wine wine64 ninja-build dpkg-dev
  nsis zip xvfb xauth)

# Installs the packages of "$@" that are missing. apt's own output goes to build/install.log; the
# terminal gets one line per stage, and the log's last lines when the install fails.
vandrel_install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  local log="$VANDREL_ROOT/build/install.log"
  mkdir -p "$VANDREL_ROOT/build"
  echo "== Installing: ${missing[*]} (apt's output goes to $log)"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  {
    echo "== $(date -u '+%Y-%m-%d %H:%M:%S') installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q &&
      "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
  } >>"$log" 2>&1 </dev/null || {
    echo "== The install failed; the last lines of $log:"
    tail -n 30 "$log"
    return 1
  }
  echo "== Installed"
}

# Configures build/ and builds the targets named in "$@", or everything when none is named.
vandrel_build() {
  local dir="$VANDREL_ROOT/build"
  local launcher=()
  local targets=()
  [ $# -eq 0 ] || targets=(--target "$@")
  # A compiler cache, when this machine has one, makes rebuilds after small changes quick.
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  echo "== Configuring the build in $dir"
  cmake -S "$VANDREL_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
  if [ $# -eq 0 ]; then
    echo "== Building everything (this takes a few minutes the first time)"
  else
    echo "== Building $* (this takes a few minutes the first time)"
  fi
  if ! cmake --build "$dir" -j "$(nproc)" "${targets[@]}" 2>&1 | tee "$dir/build.log" | vandrel_progress; then
    echo "== The build failed; its last lines (all of it is in $dir/build.log):"
    tail -n 80 "$dir/build.log"
    return 1
  fi
}

# Shows the build's progress as one line per tenth of the way, instead of every compiler line.
vandrel_progress() {
  local last=-1
  while IFS= read -r line; do
    case "$line" in
      *warning:*) echo "$line" ;;
    esac
    local p=-1
    if [[ "$line" =~ ^\[\ *([0-9]+)%\] ]]; then
      p=$((BASH_REMATCH[1] / 10 * 10))
    elif [[ "$line" =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      p=$((BASH_REMATCH[1] * 10 / BASH_REMATCH[2] * 10))
    fi
    if [ "$p" -ge 0 ]; then
      if [ "$p" -gt "$last" ]; then
        echo "   ${p}% built"
        last=$p
      fi
    fi
  done
}

# A throwaway Wine world for the Windows scripts: one temporary folder ($work) holding the home
# folder, the XDG folders (the host's trash there is Wine's recycle bin) and the Wine prefix, all
# removed again (and Wine's server stopped) when the script ends.
vandrel_throwaway_wine() {
  work="$(mktemp -d)"
  export HOME="$work/home" WINEPREFIX="$work/prefix"
  export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
  unset DISPLAY WAYLAND_DISPLAY
  mkdir -p "$HOME"
  trap 'wineserver -k >/dev/null 2>&1 || true; wineserver -w >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
}
