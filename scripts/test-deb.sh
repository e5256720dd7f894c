#!/usr/bin/env bash
# Installs the Debian package in a fresh Debian root and tries it there:
#   - debootstrap a minimal root of this machine's suite, from the mirror its apt sources name (the
#     base system is cached as a tarball in ~/.cache/vandrel/, and the packages apt downloads beside
#     it, so a second run needs the network only for the package lists)
#   - `apt-get install ./vandrel_*.deb` must resolve every dependency from Debian's archive
#   - the installed `vandrel-cli demo` writes a demo game, `vandrel-cli environment` finds it and
#     `vandrel --screenshots` (offscreen) draws every page
#   - `apt-get remove vandrel` must leave none of the package's files behind
# Needs root (debootstrap, chroot).
#
#   scripts/test-deb.sh [PACKAGE.deb]     (default: builds one with scripts/package-deb.sh)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ "$(id -u)" -eq 0 ] || { echo "test-deb: needs root (debootstrap and chroot)" >&2; exit 1; }
source "$root/scripts/common.sh"
vandrel_install_packages debootstrap
command -v debootstrap >/dev/null || { echo "test-deb: debootstrap is not installed" >&2; exit 1; }
start=$SECONDS

work="$(mktemp -d /tmp/vandrel-test-deb.XXXXXX)"
target="$work/root"
cleanup() {
  for m in proc dev/pts dev var/cache/apt/archives; do  # inner mounts first
    mountpoint -q "$target/$m" 2>/dev/null && umount -l "$target/$m" || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

if [ $# -ge 1 ]; then
  deb="$(realpath "$1")"
else
  "$root/scripts/package-deb.sh" "$root/build" "$work" >/dev/null
  deb="$(ls "$work"/vandrel_*.deb)"
fi
echo "== Package: $deb"

# This machine's suite and the first Debian mirror its apt sources name (one-line or deb822 form).
. /etc/os-release
suite="${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}"
mirror="$(
  { grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list | awk '{for(i=2;i<=NF;i++) if ($i ~ /^https?:/) {print $i; exit}}'
    grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}'
  } | grep -v -- '-security' | grep -m1 'debian' || true)"
mirror="${mirror:-http://deb.debian.org/debian}"
echo "== Debian $suite from $mirror"

cache="${XDG_CACHE_HOME:-$HOME/.cache}/vandrel"
tarball="$cache/debootstrap-$suite-$(dpkg --print-architecture).tgz"
archives="$cache/apt-archives-$suite"
mkdir -p "$cache" "$archives/partial"
if [ ! -f "$tarball" ]; then
  echo "== Making the base tarball $tarball (once)"
  debootstrap --variant=minbase --make-tarball="$tarball.tmp" "$suite" "$work/tarball" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -20 "$work/debootstrap.log"; exit 1; }
  mv "$tarball.tmp" "$tarball"
  rm -rf "$work/tarball"
fi
echo "== Unpacking a fresh root"
debootstrap --variant=minbase --unpack-tarball="$tarball" "$suite" "$target" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -20 "$work/debootstrap.log"; exit 1; }

mount -t proc proc "$target/proc"
mount --bind /dev "$target/dev"
mount --bind /dev/pts "$target/dev/pts"
mount --bind "$archives" "$target/var/cache/apt/archives"
cp /etc/resolv.conf "$target/etc/resolv.conf"
printf 'deb %s %s main\n' "$mirror" "$suite" >"$target/etc/apt/sources.list"
cp "$deb" "$target/tmp/"
in_root() { chroot "$target" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

echo "== apt-get install ./$(basename "$deb")"
in_root apt-get update -qq
in_root apt-get install -y -qq "./tmp/$(basename "$deb")" >"$work/install.log" 2>&1 || { tail -30 "$work/install.log"; exit 1; }
in_root dpkg -s vandrel | grep -E '^(Status|Version)'

echo "== The installed programs"
in_root sh -ec '
  export HOME=/tmp/home XDG_CONFIG_HOME=/tmp/home/.config QT_QPA_PLATFORM=offscreen
  mkdir -p $HOME
  vandrel-cli --help >/dev/null
  vandrel-cli demo /tmp/demo >/dev/null
  vandrel-cli --wine-prefix /tmp/demo environment | grep -q "User-data folder: *\(/tmp/demo\|.*EA Games\)"
  vandrel-cli --wine-prefix /tmp/demo neighborhoods
  vandrel --wine-prefix /tmp/demo --screenshots /tmp/shots >/dev/null 2>/tmp/screenshots.log
  n=$(ls /tmp/shots | wc -l); echo "screenshots: $n"; [ "$n" -gt 0 ]
  man -w vandrel >/dev/null 2>&1 || test -f /usr/share/man/man1/vandrel.1.gz
  test -f /usr/share/doc/vandrel/USER-GUIDE.md
' || { echo "test-deb: the installed programs failed"; cat "$target/tmp/screenshots.log" 2>/dev/null | tail -20; exit 1; }

echo "== apt-get remove vandrel"
files="$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$')"
in_root apt-get remove -y -qq vandrel >/dev/null
left=""
for f in $files; do
  if [ -e "$target$f" ] || [ -L "$target$f" ]; then left="$left $f"; fi
done
[ -z "$left" ] || { echo "test-deb: left behind after removal:$left" >&2; exit 1; }
echo "== Passed in $((SECONDS - start)) s"
