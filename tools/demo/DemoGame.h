// The demo game: a complete, deterministic Wine prefix holding an installed game's registry keys
// and a user-data folder with invented neighborhoods, characters, custom genes, a Bodyshop package
// and a clone file. Everything is written through the program's own package writer, compressor and
// record writers, so the program reads it the way it reads the game's files.
//
// Layout, relative to the prefix folder:
//   system.reg, user.reg                       the game's keys (HKLM under Wow6432Node, HKCU), the
//                                              expansion packs, the language, the documents folder
//   drive_c/users/player/Documents/
//     EA Games/The Sims 2/                     the user-data folder
//       Neighborhoods/N001, N002, G001, F001/  neighborhood packages, pictures, Characters/: N001
//                                              (Harrowmere) shows every pack and fills every page,
//                                              F001 ("Newer Game Data") holds what the program
//                                              cannot show
//       Downloads/                             custom hair, skin and eye genes (some faulty)
//       SavedSims/                             a Bodyshop package with the nine body types
//     Orrindale/Clones/                        a clone file
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "base/Status.h"

namespace vandrel::demo {

inline constexpr const char* kDemoWindowsUser = "player";
inline constexpr const char* kDemoDisplayName = "The Sims 2";

struct DemoFile {
  std::filesystem::path path;  // relative to the prefix
  Bytes data;
};

// Every file of the demo game, in a fixed order. The same bytes on every call.
std::vector<DemoFile> BuildDemoGame();

// The documents folder and the user-data folder, relative to the prefix.
std::filesystem::path DemoDocumentsFolder();
std::filesystem::path DemoUserDataFolder();

struct DemoWriteResult {
  std::filesystem::path userDataFolder;  // absolute
  std::size_t fileCount = 0;
  std::uintmax_t byteCount = 0;
};

// Writes the demo game so that `prefix` becomes a Wine prefix holding it. `prefix` must not exist
// or be an empty folder. The files are first written into a temporary folder beside `prefix`, each
// through the atomic file replace, and the folder is renamed to `prefix` at the end; on any failure
// nothing is left behind and the status says why.
Status WriteDemoGame(const std::filesystem::path& prefix, DemoWriteResult* result = nullptr);

}  // namespace vandrel::demo
