# Sourced by scripts/windows-tests.sh: the installer's checks under Wine, each counted by `check`.
# A fresh Wine prefix; a silent install; the installed programs run with nothing but what was
# installed (no build folder on the path); a silent uninstall that leaves the player's things alone.
windows_install_checks() {
  local setup=$1
  local saved_prefix=$WINEPREFIX saved_path=${WINEPATH:-} saved_plugins=${QT_PLUGIN_PATH:-}
  export WINEPREFIX="$work/install-prefix"
  unset WINEPATH QT_PLUGIN_PATH
  echo "== Installing $(basename "$setup") silently into a fresh Wine prefix"
  wineboot --init >/dev/null 2>&1
  wineserver -w
  local program="$WINEPREFIX/drive_c/Program Files/Vandrel"
  local menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vandrel.lnk"
  local key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vandrel'
  wine "$setup" /S >/dev/null 2>&1
  wineserver -w

  installed() {
    local f
    for f in vandrel.exe vandrel-cli.exe Images.rcc Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
             platforms/qwindows.dll docs/USER-GUIDE.md Uninstall.exe; do
      [ -f "$program/$f" ] || { echo "   missing: $f"; return 1; }
    done
  }
  check "the installer puts the program under Program Files" installed
  check "the installer makes a Start-menu entry" test -f "$menu"
  check "the installer registers its uninstaller" sh -c "wine reg query '$key' /v UninstallString 2>/dev/null | grep -q Uninstall.exe"

  # The installed command line writes the demo game and shows its first neighborhood, exactly as the
  # Linux build shows the same folder.
  local shown="$work/show-windows.txt" expected="$work/show-linux.txt"
  cli_demo_and_show() {
    wine "$program/vandrel-cli.exe" demo 'C:\demo-game' >/dev/null 2>&1 &&
      wine "$program/vandrel-cli.exe" --wine-prefix 'C:\demo-game' show N001 2>&1 | tr -d '\r' >"$shown" &&
      "$VANDREL_ROOT/build/tools/cli/vandrel-cli" --wine-prefix "$WINEPREFIX/drive_c/demo-game" show N001 >"$expected" 2>&1 &&
      [ -s "$shown" ] && diff -u "$expected" "$shown"
  }
  check "the installed vandrel-cli.exe writes the demo game and shows N001 as the Linux build does" cli_demo_and_show

  # The installed window draws every page in both schemes.
  local shots="$WINEPREFIX/drive_c/shots"
  screenshots() {
    local runner=()
    command -v xvfb-run >/dev/null 2>&1 && runner=(xvfb-run -a -s "-screen 0 1280x1024x24")
    "${runner[@]}" wine "$program/vandrel.exe" --wine-prefix 'C:\demo-game' --screenshots 'C:\shots' >/dev/null 2>&1
    local n=0 f
    for f in "$shots"/*.png; do
      [ -s "$f" ] || continue
      [ -f "$VANDREL_ROOT/docs/screenshots/$(basename "$f")" ] || { echo "   unexpected picture: $(basename "$f")"; return 1; }
      n=$((n + 1))
    done
    echo "   $n pictures"
    [ "$n" -ge 30 ]
  }
  check "the installed vandrel.exe writes a picture of every page in both schemes" screenshots

  # The player's settings, backups and saves outlive the program.
  wine reg add 'HKCU\Software\Orrindale\Vandrel' /v KeptByUninstall /t REG_SZ /d yes /f >/dev/null 2>&1
  wine "$program/Uninstall.exe" /S >/dev/null 2>&1
  wineserver -w
  sleep 2  # the uninstaller runs from a copy of itself in the temporary folder
  wineserver -w
  uninstalled() {
    if [ -e "$program" ]; then
      echo "   left behind:"; find "$program" | head -n 20 | sed 's/^/     /'
      return 1
    fi
    [ ! -e "$menu" ] || { echo "   the Start-menu entry is still there"; return 1; }
    ! wine reg query "$key" >/dev/null 2>&1 || { echo "   the uninstall entry is still registered"; return 1; }
  }
  check "the silent uninstall leaves no program file, menu entry or uninstall entry behind" uninstalled
  kept() {
    wine reg query 'HKCU\Software\Orrindale\Vandrel' /v KeptByUninstall 2>/dev/null | grep -q yes &&
      [ -f "$WINEPREFIX/drive_c/demo-game/system.reg" ] &&
      [ -n "$(find "$WINEPREFIX/drive_c/demo-game" -name '*.package' | head -n 1)" ]
  }
  check "uninstalling keeps the player's settings and saves" kept

  export WINEPREFIX=$saved_prefix
  [ -z "$saved_path" ] || export WINEPATH=$saved_path
  [ -z "$saved_plugins" ] || export QT_PLUGIN_PATH=$saved_plugins
}
