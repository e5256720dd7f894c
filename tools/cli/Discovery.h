// The global options as discovery options: --user-data and --wine-prefix as given, and
// --language N as the game's own "/l N" argument (it changes the language, not the font).
#pragma once

#include "Cli.h"
#include "environment/GameInstall.h"

namespace vandrel::cli {

DiscoveryOptions DiscoveryOptionsOf(const Context& ctx);

// Settles the work a run that was killed left half-done (a save, a restore, a move of backups) and
// tells what was finished or undone. Called once before every command.
void RecoverStoppedWork(Context& ctx);

}  // namespace vandrel::cli
