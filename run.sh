#!/usr/bin/env bash
# Builds the program and opens the editor on the game it finds, or on the demo game folder
# (generated into build/demo-game) when no game is installed here. Without a display it says so and
# shows the neighborhood through the command line instead.
# Extra arguments are passed to the program (for example --wine-prefix DIR).
source "$(dirname "$0")/scripts/common.sh"
vandrel_install_packages "${VANDREL_PACKAGES[@]}"
vandrel_build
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

if [ -x "$editor" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  echo "== Opening the editor (${where[*]:-the game found})"
  exec "$editor" "${where[@]}"
fi

echo "No display here (DISPLAY and WAYLAND_DISPLAY are unset), so the editor window cannot open."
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
