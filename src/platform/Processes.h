// Whether the game is running: its programs among the running processes. The game keeps a
// neighborhood in memory while it is played and writes it back when it saves, so a save made
// meanwhile may be lost, or overwrite the game's.
//
// Linux (the game under Wine, Proton and the like): every process of the process folder
// (/proc) is looked at by its short name (comm) and by each argument of its command line, with
// Windows or Unix folders before the program name. Windows: the process snapshot.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vandrel {

// Whether `name` (a file name, without its folder) names one of the game's programs: Sims2.exe,
// Sims2EP<n>.exe or Sims2SP<n>.exe, in any case.
bool IsGameProgramName(std::string_view name);

// The game's programs that are running, by name as found, each once. `processRoot` is the
// process folder of the Linux backend (a fake one in tests); Windows ignores it.
std::vector<std::string> RunningGamePrograms(const std::filesystem::path& processRoot = "/proc");

}  // namespace vandrel
