#!/usr/bin/env bash
# Builds the Debian package vandrel_<version>_amd64.deb: both programs, the picture library, the
# desktop entry, icon, AppStream metainfo, manual pages and user guide, as `cmake --install` lays
# them out under /usr (see packaging/CMakeLists.txt). The dependencies are computed by
# dpkg-shlibdeps from the programs' linked libraries.
#
#   scripts/package-deb.sh [BUILD_DIR [OUT_DIR]]     (defaults: build/ and the current folder)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/common.sh"
# dpkg-shlibdeps.
vandrel_install_packages dpkg-dev
build="$(realpath -m "${1:-$root/build}")"
out="$(realpath -m "${2:-$PWD}")"

version="$(sed -n 's/^project(Vandrel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
[ -n "$version" ] || { echo "package-deb: no version in CMakeLists.txt" >&2; exit 1; }
arch="$(dpkg --print-architecture)"
package="vandrel_${version}_${arch}.deb"

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
fi
echo "== Building the programs, the picture library and the icons in $build"
cmake --build "$build" -j "$(nproc)" --target vandrel vandrel-cli vandrel_pictures vandrel_icons >/dev/null

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
pkg="$stage/pkg"
echo "== Installing into the package root"
DESTDIR="$pkg" cmake --install "$build" --prefix /usr --strip >/dev/null
# Manual pages are compressed, as Debian keeps them; file times do not change the package's bytes.
find "$pkg/usr/share/man" -name '*.1' -exec gzip -9n {} +
[ -x "$pkg/usr/lib/vandrel/vandrel" ] && [ -x "$pkg/usr/lib/vandrel/vandrel-cli" ] &&
  [ -f "$pkg/usr/lib/vandrel/Images.rcc" ] || { echo "package-deb: the install is incomplete" >&2; exit 1; }

echo "== Computing the dependencies (dpkg-shlibdeps)"
mkdir -p "$stage/src/debian"
printf 'Source: vandrel\n\nPackage: vandrel\nArchitecture: any\n' >"$stage/src/debian/control"
depends="$(cd "$stage/src" && dpkg-shlibdeps -O -e"$pkg/usr/lib/vandrel/vandrel" -e"$pkg/usr/lib/vandrel/vandrel-cli" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')"
[ -n "$depends" ] || { echo "package-deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
# Qt's window-system plugins are loaded at run time, not linked: libqt6gui6 recommends them, and
# apt installs recommendations by default.

mkdir -p "$pkg/DEBIAN"
size="$(du -sk --exclude=DEBIAN "$pkg" | cut -f1)"
cat >"$pkg/DEBIAN/control" <<CONTROL
Package: vandrel
Version: $version
Architecture: $arch
Maintainer: Vandrel maintainers <maintainers@users.noreply.c-seed-6408e7ae.example>
Installed-Size: $size
Depends: $depends
Section: games
Priority: optional
Description: editor for the saved neighborhoods of The Sims 2
 Vandrel edits the households and characters of the game's saved
 neighborhoods: personality, skills, interests, aspirations, careers,
 relationships, family ties and genetics, with backups of every neighborhood.
 It finds the game in Wine prefixes of Steam's Proton, Bottles, Lutris and
 plain Wine. Both the window (vandrel) and the command line (vandrel-cli).
CONTROL
(cd "$pkg" && find usr -type f -printf '%P\n' | sort | sed 's|^|usr/|' | xargs md5sum) >"$pkg/DEBIAN/md5sums"
find "$pkg" -type d -exec chmod 0755 {} +
mkdir -p "$out"
dpkg-deb --root-owner-group --build "$pkg" "$out/$package" >/dev/null
echo "== $out/$package ($(du -h "$out/$package" | cut -f1))"
dpkg-deb -f "$out/$package" Depends
