#!/usr/bin/env bash
# Pictures of the Windows build under Wine for the user guide: the demo game in a throwaway Wine
# prefix, the window drawn by Qt's Windows platform on a virtual display (Wine's own fonts and
# dialogs), a few pages in both schemes copied to docs/screenshots/windows-*.png.
#
#   scripts/windows-screenshots.sh      (after scripts/windows-tests.sh made build-windows)
source "$(dirname "$0")/common.sh"
vandrel_install_packages xvfb xauth
build="$VANDREL_ROOT/build-windows"
prefix="$("$VANDREL_ROOT/scripts/windows-qt.sh" --path)"
[ -f "$build/bin/vandrel.exe" ] && [ -f "$build/tools/cli/vandrel-cli.exe" ] ||
  { echo "== No Windows build in $build: run scripts/windows-tests.sh first"; exit 1; }
vandrel_throwaway_wine
export WINEPATH="Z:${prefix//\//\\}\\bin" QT_PLUGIN_PATH="Z:${prefix//\//\\}\\plugins"
unset QT_QPA_PLATFORM
wineboot --init >/dev/null 2>&1
wineserver -w
wine "$build/tools/cli/vandrel-cli.exe" demo 'C:\demo-game' >/dev/null
xvfb-run -a -s "-screen 0 1280x1024x24" \
  wine "$build/bin/vandrel.exe" --wine-prefix 'C:\demo-game' --screenshots 'C:\shots' >/dev/null
shots="$WINEPREFIX/drive_c/shots"
for page in select-neighborhood character skills family-tree; do
  for scheme in light dark; do
    cp "$shots/$page-$scheme.png" "$VANDREL_ROOT/docs/screenshots/windows-$page-$scheme.png"
    echo "docs/screenshots/windows-$page-$scheme.png"
  done
done
