#!/usr/bin/env bash
# Qt for Windows, built here once per machine from Debian's own source of the host's Qt, with the
# MinGW-w64 compiler of the posix thread model and the host's moc, rcc and uic as its host tools.
# Also cross-builds the picture libraries (libpng and libjpeg-turbo, from Debian's source too).
#
# Everything lands under ~/.cache/vandrel/ (or $VANDREL_CACHE), in a folder keyed by the Qt version,
# the compiler's version and a digest of the build's options (the lines between the two "build
# options" marks below), so a change of any of them builds afresh and an unchanged machine builds
# nothing. Prints the folder's path as its last line. Installs what it needs (the cross compiler,
# ninja, dpkg-dev) when missing.
#
#   scripts/windows-qt.sh            build when missing, print the folder
#   scripts/windows-qt.sh --path     print the folder it would use, build nothing
source "$(dirname "$0")/common.sh"

cache="${VANDREL_CACHE:-$HOME/.cache/vandrel}"
qt_version="$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)"
if [ -z "$qt_version" ]; then
  vandrel_install_packages qt6-base-dev qt6-base-dev-tools
  qt_version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
fi
cxx=x86_64-w64-mingw32-g++-posix
cc=x86_64-w64-mingw32-gcc-posix
compiler_version="$($cxx -dumpfullversion 2>/dev/null || echo none)"
digest="$(sed -n '/^# >>> build options/,/^# <<< build options/p' "$0" | sha256sum | cut -c1-12)"
prefix="$cache/qt-${qt_version//[^A-Za-z0-9.]/_}-mingw64-posix-${compiler_version}-${digest}"

if [ "${1:-}" = --path ]; then
  echo "$prefix"
  exit 0
fi
if [ -f "$prefix/.complete" ]; then
  echo "== Qt for Windows is cached in $prefix"
  echo "$prefix"
  exit 0
fi

vandrel_install_packages g++-mingw-w64-x86-64 libz-mingw-w64-dev ninja-build dpkg-dev cmake qt6-base-dev-tools
started=$SECONDS
work="$cache/work-$(basename "$prefix")"
rm -rf "$work" "$prefix"
mkdir -p "$work"
log="$work/build.log"
echo "== Building Qt $qt_version for Windows in $work (about 50 CPU-minutes; its log is $log)"

# Debian's source packages come from the archive the machine's apt sources already name: a
# deb-src entry for the same archive and suites is added beside them when there is none.
add_source_entry() {
  local sources=/etc/apt/sources.list.d/vandrel-sources
  [ ! -f "$sources.sources" ] && [ ! -f "$sources.list" ] || return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  # The Debian stanzas of deb822 files (main archive, updates and security alike), as source entries.
  local stanzas=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    stanzas+="$(awk 'BEGIN { RS = ""; ORS = "\n\n" } /URIs:[^\n]*debian\.org/ && /Types: deb(\n| )/ {
      sub(/Types: deb/, "Types: deb-src"); print }' "$f")"
  done
  if [ -n "$stanzas" ]; then
    printf '%s\n' "$stanzas" | "${sudo[@]}" tee "$sources.sources" >/dev/null
  else
    # The one-line format: every "deb" line of a Debian archive, as a "deb-src" line.
    grep -hE '^deb .*debian\.org' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      sed 's/^deb /deb-src /' | "${sudo[@]}" tee "$sources.list" >/dev/null
  fi
  "${sudo[@]}" apt-get update -q >>"$log" 2>&1
}

fetch_source() { # package version -> the unpacked folder's path
  local package=$1 version=$2 v
  # The installed version's source when the archive has it, else the archive's others, newest first
  # (security updates move on while the machine's own packages may lag, and a mirror may lack one).
  for v in "$version" $(apt-cache showsrc "$package" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -rV); do
    rm -rf "${work:?}/${package}"[-_]*
    if (cd "$work" && apt-get source -q "$package=$v" >>"$log" 2>&1); then
      find "$work" -maxdepth 1 -mindepth 1 -type d -name "${package}-*" | head -n1
      return 0
    fi
  done
  return 1
}

add_source_entry
# Installed straight into its cache folder, which counts only once ".complete" is written in it.
stage="$prefix"
mkdir -p "$stage"

# The toolchain Qt and the picture libraries are built with. The compiler's runtime stays in its
# DLLs (libstdc++, libgcc, winpthread), shared by Qt and the program, and shipped beside them.
cat >"$work/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $(command -v $cc))
set(CMAKE_CXX_COMPILER $(command -v $cxx))
set(CMAKE_RC_COMPILER $(command -v x86_64-w64-mingw32-windres))
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 $stage)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

jobs="$(nproc)"
run() { "$@" >>"$log" 2>&1 || { echo "== Failed: $*; the last lines of $log:"; tail -n 40 "$log"; exit 1; }; }

# >>> build options
# Only what the program uses: it reads PNG pictures through Qt (built in) and decodes the
# characters' pictures itself, so Qt's JPEG and GIF plugins are not built. Direct2D stays on although
# the program does not draw through it: this Qt builds its DirectWrite fonts, which the Windows
# platform plugin uses, only with it.
# libpng and libjpeg-turbo: the same decoders the Linux build uses, from the same Debian sources.
for lib in libpng1.6:libpng-dev libjpeg-turbo:libjpeg62-turbo-dev; do
  src_name=${lib%%:*}
  version="$(dpkg-query -W -f='${Version}' "${lib#*:}" 2>/dev/null || apt-cache policy "${lib#*:}" | awk '/Candidate/ {print $2}')"
  echo "== $src_name $version"
  dir="$(fetch_source "$src_name" "$version")" || { echo "== Could not fetch $src_name $version"; tail -n 20 "$log"; exit 1; }
  extra=()
  case $src_name in
    libpng1.6) extra=(-DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF
                      -DZLIB_ROOT=/usr/x86_64-w64-mingw32) ;;
    libjpeg-turbo) extra=(-DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF) ;;
  esac
  run cmake -S "$dir" -B "$work/build-$src_name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DCMAKE_INSTALL_PREFIX="$stage" "${extra[@]}"
  run cmake --build "$work/build-$src_name" -j "$jobs"
  run cmake --install "$work/build-$src_name"
done

echo "== qt6-base $qt_version: fetching the source"
qt_src="$(fetch_source qt6-base "$qt_version")" || { echo "== Could not fetch qt6-base $qt_version"; tail -n 20 "$log"; exit 1; }
echo "== qt6-base: configuring"
run cmake -S "$qt_src" -B "$work/build-qt" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DCMAKE_INSTALL_PREFIX="$stage" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DBUILD_SHARED_LIBS=ON \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
  -DFEATURE_xml=OFF -DFEATURE_tabletevent=OFF -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF \
  -DFEATURE_opengl=ON -DINPUT_opengl=desktop -DFEATURE_direct3d12=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
  -DFEATURE_freetype=ON -DFEATURE_harfbuzz=ON -DFEATURE_sql_sqlite=OFF \
  -DFEATURE_gif=OFF -DFEATURE_ico=ON -DFEATURE_jpeg=OFF -DFEATURE_png=ON \
  -DFEATURE_accessibility=ON -DFEATURE_style_windows=ON -DFEATURE_style_windowsvista=ON \
  -DFEATURE_style_fusion=ON
# <<< build options
echo "== qt6-base: building"
if ! ninja -C "$work/build-qt" -j "$jobs" 2>&1 | tee -a "$log" | grep --line-buffered -v 'warning:' | vandrel_progress; then
  echo "== The Qt build failed; the last lines of $log:"
  tail -n 60 "$log"
  exit 1
fi
run cmake --install "$work/build-qt"

# The compiler's runtime DLLs, beside Qt's own.
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  found="$($cxx -print-file-name="$dll")"
  [ -f "$found" ] || found="$(find /usr/lib/gcc/x86_64-w64-mingw32 /usr/x86_64-w64-mingw32 -name "$dll" -path '*posix*' 2>/dev/null | head -n1)"
  [ -f "$found" ] || found="$(find /usr/x86_64-w64-mingw32 -name "$dll" 2>/dev/null | head -n1)"
  [ -f "$found" ] || { echo "== The compiler's $dll was not found"; exit 1; }
  cp "$found" "$stage/bin/"
done

echo "built $(date -u '+%Y-%m-%d %H:%M:%S') in $((SECONDS - started)) s" >"$stage/.complete"
rm -rf "$work"
echo "== Qt for Windows built in $((SECONDS - started)) s: $prefix"
echo "$prefix"
