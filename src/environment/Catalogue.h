// The catalogue of saved neighborhoods: every neighborhood folder of the game's neighborhoods
// folder whose package can be read, listed in the order of their texts. Also the folder search
// routines the backups and the genetics page share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/MessageSink.h"
#include "environment/Neighborhood.h"

namespace vandrel {

inline constexpr const char* kNeighborhoodsUnreadableMessage =
    "Unable to access game neighborhood files. Please close the game or any applications that may currently be "
    "using them and then restart this program.";
inline constexpr const char* kUserDataNotFoundMessage = "Unable to continue, Game User Data Not Found.";
inline constexpr const char* kNeighborhoodPackageSuffix = "_Neighborhood.package";
inline constexpr const char* kNeighborhoodPictureSuffix = "_Neighborhood.png";

// "An Index Error was found in " + F + "_Neighborhood.package" + CR LF + "This neighborhood will be ignored."
std::string IndexErrorMessage(std::string_view folderName);

// The package of neighborhood folder `folderName`: folder/F/F_Neighborhood.package.
std::filesystem::path NeighborhoodPackagePath(const std::filesystem::path& neighborhoodsFolder,
                                              std::string_view folderName);

enum class NeighborhoodRead {
  Listed,      // `out` holds the record
  NoPackage,   // the folder has no neighborhood package: skipped without a message
  IndexError,  // the package's index is unusable: skipped, the index error message was shown
  Unreadable,  // the package exists but cannot be read (permissions, a folder, ...): skipped, its
               // message shown
};

// "N001: the neighborhood package cannot be read: " + why.
std::string UnreadableNeighborhoodMessage(std::string_view folderName, std::string_view why);

// Builds the record of neighborhood folder `folderName`: the version text from the version
// information, FolderName, PackagePath, Name and Description from the text set (in `gameLanguage`
// by the two-pass rule). A package without text set gives a record with those fields empty.
// When the package cannot be used, `why` (if given) receives the reason.
NeighborhoodRead ReadNeighborhood(const std::filesystem::path& neighborhoodsFolder, std::string_view folderName,
                                  std::uint32_t gameLanguage, MessageSink& messages, Neighborhood& out,
                                  std::string* why = nullptr);

// A neighborhood folder with a package that was left out of the catalogue, and why.
struct SkippedNeighborhood {
  std::string FolderName;
  NeighborhoodRead Read = NeighborhoodRead::Unreadable;
  std::string Reason;  // "the neighborhood package cannot be read: ..."
};

struct Catalogue {
  std::vector<Neighborhood> Items;  // in the order of their item texts
  bool Unreadable = false;          // the neighborhoods folder could not be read: the program must end
  // Neighborhoods whose package is there but unusable (damaged or unreadable); each costs only itself.
  std::vector<SkippedNeighborhood> Skipped;

  // The item whose FolderName equals `folderName`, or nullptr.
  const Neighborhood* Find(std::string_view folderName) const;
  // The skipped neighborhood of that folder, or nullptr.
  const SkippedNeighborhood* FindSkipped(std::string_view folderName) const;
  // Adds an item at its place in the text order (after items of an equal text).
  void Insert(Neighborhood neighborhood);
};

// Lists the neighborhoods: folders matching "N*", "G*" and "F*" in that order. An empty or missing
// folder gives an empty catalogue.
Catalogue ScanCatalogue(const std::filesystem::path& neighborhoodsFolder, std::uint32_t gameLanguage,
                        MessageSink& messages);

// Whether the program can go on with this catalogue; otherwise shows why it ends ("Unable to
// access ..." for an unreadable folder, "Unable to continue, Game User Data Not Found." for an
// empty catalogue).
bool CatalogueUsable(const Catalogue& catalogue, MessageSink& messages);

// Whether two item texts are in list order (compared as a sorted list box does: without regard
// to case first).
bool ItemTextLess(std::string_view a, std::string_view b);

// A name matches a mask of "*" (any run) and "?" (any one character), compared without regard to
// case; "*.*" matches every name.
bool MatchesMask(std::string_view name, std::string_view mask);

// The names in `folder` matching `mask` (files and folders, "." and ".." never), in the order the
// file system gives them. nullopt when the folder exists but cannot be read; empty when it is
// missing.
std::optional<std::vector<std::string>> FindEntries(const std::filesystem::path& folder, std::string_view mask);

// `name` inside `folder`.
std::filesystem::path PathJoin(const std::filesystem::path& folder, std::string_view name);

// Adds PathJoin(folder, name) for every plain file of `folder` matching `mask`, in the file
// system's order; then, with `recurse`, does the same in every subfolder.
void FindFiles(const std::filesystem::path& folder, std::string_view mask, std::vector<std::filesystem::path>& list,
               bool recurse);

}  // namespace vandrel
