#!/usr/bin/env bash
# Packs the Windows build for players: a folder with the programs, the DLLs they load (Qt's, the
# compiler's runtime), Qt's plugins, the picture library and the user guide; a zip of that folder
# (the portable copy) and an installer made with NSIS.
#
#   scripts/windows-package.sh BUILD_DIR WINDOWS_PREFIX OUT_DIR
#
# BUILD_DIR is the Windows build (build-windows), WINDOWS_PREFIX the folder scripts/windows-qt.sh
# made. Writes OUT_DIR/Vandrel-<version>/, OUT_DIR/Vandrel-<version>-windows.zip and
# OUT_DIR/Vandrel-<version>-setup.exe, and prints the installer's path as its last line.
source "$(dirname "$0")/common.sh"

build=$(realpath "$1") prefix=$(realpath "$2") out=$(realpath -m "$3")
vandrel_install_packages nsis zip binutils-mingw-w64-x86-64
version="$(sed -nE 's/^project\(Vandrel VERSION ([0-9.]+).*/\1/p' "$VANDREL_ROOT/CMakeLists.txt")"
name="Vandrel-$version"
stage="$out/$name"
rm -rf "$stage" "$out/$name-windows.zip" "$out/$name-setup.exe"
mkdir -p "$stage"

for f in vandrel.exe vandrel-cli.exe Images.rcc; do
  [ -f "$build/bin/$f" ] || [ -f "$build/tools/cli/$f" ] || { echo "== $f is missing from $build"; exit 1; }
done
cp "$build/bin/vandrel.exe" "$build/bin/Images.rcc" "$stage/"
cp "$build/tools/cli/vandrel-cli.exe" "$stage/"
mkdir -p "$stage/docs"
cp "$VANDREL_ROOT/docs/USER-GUIDE.md" "$stage/docs/"
cp -r "$VANDREL_ROOT/docs/screenshots" "$stage/docs/"

# Qt's plugins the window needs: the Windows platform (and the off-screen one, for pictures of the
# pages without a screen), the Windows styles and the icon format. Qt reads only PNG pictures for the
# program (built into Qt itself); the characters' pictures are decoded by the program, so Qt's JPEG
# and GIF plugins are left out.
for plugin in platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll \
              imageformats/qico.dll; do
  if [ -f "$prefix/plugins/$plugin" ]; then
    mkdir -p "$stage/$(dirname "$plugin")"
    cp "$prefix/plugins/$plugin" "$stage/$plugin"
  fi
done
[ -f "$stage/platforms/qwindows.dll" ] || { echo "== Qt's Windows platform plugin is missing from $prefix"; exit 1; }

# Every DLL the programs and plugins load that is not part of Windows: Qt's and the compiler's
# runtime from the prefix's bin, else from the cross compiler's own folders.
libdirs=("$prefix/bin" /usr/x86_64-w64-mingw32/lib /usr/lib/gcc/x86_64-w64-mingw32/*-posix)
objdump=x86_64-w64-mingw32-objdump
pending=("$stage"/*.exe "$stage"/*/*.dll)
declare -A seen=()
while [ ${#pending[@]} -gt 0 ]; do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  while read -r dll; do
    key=${dll,,}
    [ -z "${seen[$key]:-}" ] || continue
    seen[$key]=1
    for d in "${libdirs[@]}"; do
      if [ -f "$d/$dll" ]; then
        cp "$d/$dll" "$stage/"
        pending+=("$stage/$dll")
        break
      fi
    done
  done < <("$objdump" -p "$file" | sed -nE 's/^\s*DLL Name: (.*)$/\1/p')
done

# Symbols are of no use to players: the programs and DLLs go out stripped.
find "$stage" -name '*.exe' -o -name '*.dll' | while read -r f; do x86_64-w64-mingw32-strip --strip-unneeded "$f"; done

# The NSIS file lists: one File per file, one Delete per file and one RMDir per folder, deepest first.
files="$out/$name.files.nsh"
{
  echo '!ifndef UNINSTALLING'
  (cd "$stage" && find . -type d | sort) | while read -r d; do
    rel=${d#./}; rel=${rel//\//\\}
    echo "  SetOutPath \"\$INSTDIR${rel:+\\$rel}\""
    (cd "$stage/$d" && find . -maxdepth 1 -type f | sort) | while read -r f; do
      echo "  File \"$stage/${d#./}/${f#./}\""
    done
  done
  echo '  SetOutPath "$INSTDIR"'
  echo '!else'
  (cd "$stage" && find . -type f | sort) | while read -r f; do
    rel=${f#./}; echo "  Delete \"\$INSTDIR\\${rel//\//\\}\""
  done
  echo '!endif'
} | sed 's#//#/#g' >"$files"
(cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r d; do
  rel=${d#./}; echo "  RMDir \"\$INSTDIR\\${rel//\//\\}\""
done >"$files.dirs"

size_kb=$(du -sk "$stage" | cut -f1)
icon=()
[ -f "$build/bin/vandrel.ico" ] && icon=(-DICON="$build/bin/vandrel.ico")
echo "== Making $name-setup.exe with NSIS"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DFILES="$files" -DSIZE_KB="$size_kb" "${icon[@]}" \
  -DOUTFILE="$out/$name-setup.exe" "$VANDREL_ROOT/packaging/windows/Vandrel.nsi"
(cd "$out" && zip -q -r -9 "$name-windows.zip" "$name")
echo "== $out/$name-setup.exe ($(du -k "$out/$name-setup.exe" | cut -f1) KB), $out/$name-windows.zip ($(du -k "$out/$name-windows.zip" | cut -f1) KB), unpacked $size_kb KB"
echo "$out/$name-setup.exe"
