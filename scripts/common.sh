# Shared by run.sh and test.sh: install missing Debian packages, then configure and build.
set -euo pipefail

VANDREL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VANDREL_PACKAGES=(cmake g++ make pkg-config libjpeg62-turbo-dev libpng-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev)
# The Windows cross build and the Wine that runs its tests (scripts/windows-tests.sh).
VANDREL_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64 googletest wine wine64)

vandrel_install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

vandrel_build() {
  local dir="$VANDREL_ROOT/build"
  cmake -S "$VANDREL_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
