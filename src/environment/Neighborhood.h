// One neighborhood of the game's neighborhoods folder, as the catalogue lists it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace vandrel {

inline constexpr std::size_t kFolderNameLimit = 8;    // FolderName holds at most 8 characters

struct Neighborhood {
  std::string FolderName;                // the folder inside the neighborhoods folder, e.g. "N001"
  std::filesystem::path PackagePath;     // <folder>/<FolderName>/<FolderName>_Neighborhood.package
  std::string Name;                      // stored bytes (UTF-8) of the text set's first entry
  std::string Description;               // stored bytes of its second entry
  std::string VersionText;               // "<0> - <1>" from the version information, or empty
  bool Modified = false;                 // name or description edited since the last load
};

// The text the neighborhood lists show: FolderName, " : " and the decoded, trimmed name.
std::string NeighborhoodItemText(const Neighborhood& neighborhood);

}  // namespace vandrel
