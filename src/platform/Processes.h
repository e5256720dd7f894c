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

// Sets up this process, once at start before any thread is started:
// - a file write fails with an error instead of ending the program (the signals for exceeding the
//   file-size limit and for writing to a closed pipe are ignored);
// - memory given back by a load or a save stays with the process for the next one. Each of them
//   works in buffers the size of a neighborhood package; handed back to the system and asked for
//   again, every page of them is faulted in afresh, which on a virtual machine can cost more than
//   the work done in them.
void PrepareProcess();

}  // namespace vandrel
