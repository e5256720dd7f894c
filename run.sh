#!/usr/bin/env bash
# Builds the program and runs its main job on the game it finds.
source "$(dirname "$0")/scripts/common.sh"
vandrel_install_packages "${VANDREL_PACKAGES[@]}"
vandrel_build
cli="$VANDREL_ROOT/build/tools/cli/vandrel-cli"
# Until the editor lands: verify the packages of the real-package corpus through the container layer.
corpus="$VANDREL_ROOT/../shared/real-packages"
status=0
for f in "$corpus"/*.package; do
  [ -e "$f" ] || continue
  "$cli" package info "$f" || status=1
  "$cli" package verify "$f" || status=1
done
exit $status
