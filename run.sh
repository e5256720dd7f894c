#!/usr/bin/env bash
# Builds the editor and the command line tool (not the tests: ./test.sh builds and runs those) and
# opens the editor on the game it finds, or on the demo game folder (generated into build/demo-game)
# when no game is installed here. When no display is named, or the one named cannot be opened, it
# says why and shows the neighborhood through the command line instead.
# Extra arguments are passed to the program (for example --wine-prefix DIR).
source "$(dirname "$0")/scripts/common.sh"
vandrel_install_packages "${VANDREL_PACKAGES[@]}"
vandrel_build vandrel vandrel-cli
cli="$VANDREL_ROOT/build/tools/cli/vandrel-cli"
editor="$VANDREL_ROOT/build/bin/vandrel"

where=("$@")
if [ ${#where[@]} -eq 0 ] && ! "$cli" neighborhoods >/dev/null 2>&1; then
  demo="$VANDREL_ROOT/build/demo-game"
  if [ ! -f "$demo/system.reg" ]; then
    echo "No game found here; generating the demo game folder in $demo"
    rm -rf "$demo"
    "$cli" demo "$demo" >/dev/null
  fi
  where=(--wine-prefix "$demo")
fi

# Whether the window can open: the editor starts its window system before it reads its arguments,
# so `vandrel --help` fails exactly when the display cannot be opened. Sets `why` when it cannot.
why=""
if [ ! -x "$editor" ]; then
  why="the editor was not built (build/bin/vandrel is missing)"
elif [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  why="no display is named (DISPLAY and WAYLAND_DISPLAY are unset)"
else
  probe="$(timeout 30 "$editor" --help 2>&1 >/dev/null)" || {
    named="${WAYLAND_DISPLAY:+Wayland display $WAYLAND_DISPLAY}"
    [ -n "$named" ] || named="display ${DISPLAY:-}"
    reason="$(printf '%s\n' "$probe" | grep -m 1 -iE 'could not connect|cannot open|failed to|no qt platform' |
      sed -E 's/^qt\.[a-z.]+: //' || true)"
    why="the $named cannot be opened${reason:+ (${reason})}"
  }
fi

if [ -z "$why" ]; then
  echo "== Opening the editor (${where[*]:-the game found})"
  exec "$editor" "${where[@]}"
fi

echo "The editor window cannot open here: $why."
echo "Showing the neighborhood through the command line instead; with a display, ./run.sh opens the editor"
echo "(or try: xvfb-run -a build/bin/vandrel ${where[*]})."
echo
"$cli" "${where[@]}" environment
echo
"$cli" "${where[@]}" neighborhoods
# Open the first neighborhood of the catalogue, as the editor does after the selection dialog.
ngbd="$("$cli" "${where[@]}" neighborhoods | grep -E '^N[0-9]' | head -n 1 | cut -d' ' -f1)"
[ -n "$ngbd" ] || ngbd="$("$cli" "${where[@]}" neighborhoods | head -n 1 | cut -d' ' -f1)"
echo
exec "$cli" "${where[@]}" show "$ngbd"
