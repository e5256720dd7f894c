#!/usr/bin/env bash
# Builds the program and runs its main job: shows the neighborhoods of the game it finds, or of the
# demo game folder (generated into build/demo-game) when no game is installed here.
# Extra arguments are passed to vandrel-cli before the command (for example --wine-prefix DIR).
source "$(dirname "$0")/scripts/common.sh"
vandrel_install_packages "${VANDREL_PACKAGES[@]}"
vandrel_build
cli="$VANDREL_ROOT/build/tools/cli/vandrel-cli"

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

"$cli" "${where[@]}" environment
echo
"$cli" "${where[@]}" neighborhoods
# Open the first neighborhood of the catalogue, as the editor does after the selection dialog.
ngbd="$("$cli" "${where[@]}" neighborhoods | grep -E '^N[0-9]' | head -n 1 | cut -d' ' -f1)"
[ -n "$ngbd" ] || ngbd="$("$cli" "${where[@]}" neighborhoods | head -n 1 | cut -d' ' -f1)"
echo
exec "$cli" "${where[@]}" show "$ngbd"
