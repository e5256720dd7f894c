// Steam's text files and the game libraries they list.
//
// Steam keeps its settings in a nested key/value text: a key (a quoted or bare token) followed by
// either a value (another token) or a block in braces holding more pairs; "//" starts a comment.
// libraryfolders.vdf, in a Steam installation's steamapps (or config) folder, lists every library
// folder the player added:
//
//   "libraryfolders"
//   {
//     "0" { "path" "/home/me/.local/share/Steam"  "apps" { "228980" "0" } }
//     "1" { "path" "/mnt/games/SteamLibrary" }
//   }
//
// Older files give the path as the numbered key's value ("1" "/mnt/games/SteamLibrary"). The files
// are read as untrusted text: a damaged one yields whatever pairs were complete before the damage,
// and nesting is limited, so no file can exhaust the stack.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vandrel {

struct VdfNode {
  std::string Key;
  std::string Value;              // a pair's value; empty for a block
  std::vector<VdfNode> Children;  // a block's pairs, in file order
  bool IsBlock = false;

  // The first child with this key (compared without regard to case), or nullptr.
  const VdfNode* Find(std::string_view key) const;
};

// The deepest nesting of blocks read; deeper blocks end the reading as damage does.
inline constexpr int kVdfMaxDepth = 32;

// The pairs of a whole file, as the children of one block. Never throws on bad input.
VdfNode ParseVdf(std::string_view text);

// The library folders a libraryfolders.vdf text lists: the absolute host paths, in file order.
// Relative or Windows-style paths are left out.
std::vector<std::filesystem::path> LibraryFoldersOf(std::string_view libraryFoldersVdf);

// The library folders of one Steam installation: the installation itself, then the folders its
// libraryfolders.vdf (steamapps/ first, then config/) lists. Folders appearing twice (the same
// folder by another path, as ~/.steam/steam usually links to ~/.local/share/Steam) are listed once;
// folders that do not exist are left out.
std::vector<std::filesystem::path> SteamLibraryFolders(const std::filesystem::path& steamRoot);

}  // namespace vandrel
