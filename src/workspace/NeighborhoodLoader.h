// Loading a neighborhood into the workspace: one Character per character package, the households
// and their names, the family ties, the gene sets, the relationships and the neighborhood's own
// texts, from the neighborhood package and the packages of its Characters folder.
#pragma once

#include <cstddef>
#include <functional>

#include "base/MessageSink.h"
#include "base/Status.h"
#include "platform/ImageLibrary.h"
#include "workspace/CharacterList.h"
#include "workspace/Workspace.h"

namespace vandrel {

// The phases the progress bar moves through: the character files, then one walk over the
// neighborhood index for each other phase (households, household names, family ties and gene sets,
// relationships, the neighborhood's version and texts).
enum class LoadPhase { CharacterFiles, Households, HouseholdNames, TiesAndGenes, Relationships, Texts };

// Called between files and entries: `position` of `maximum`, as the progress bar shows them. The
// maximum stays the same through a load and the position only grows (the character files, then
// each walk over the index); a last call with position 0 clears the bar.
using LoadProgress = std::function<void(LoadPhase phase, std::size_t position, std::size_t maximum)>;

struct LoadOptions {
  ImageLibrary& images;
  MessageSink& messages;
  SortOrder sort = SortOrder::First;  // the "Sort" setting
  LoadProgress progress;              // may be empty
};

enum class LoadResult {
  Loaded,         // the neighborhood is open
  NoPackage,      // the neighborhood package does not exist: nothing was loaded, nothing shown
  IndexError,     // the package's index is unusable: its message was shown, nothing was loaded
  Unreadable,     // the package could not be read: `status` says why
};

struct LoadOutcome {
  LoadResult result = LoadResult::Loaded;
  Status status;  // why, for Unreadable
};

// What a load needs, copied, so that it can run on any thread while the open neighborhood stays as
// it is.
struct LoadRequest {
  Neighborhood Record;  // the catalogue record of the neighborhood to load (its PackagePath)
  int GameLanguage = 1;
  SortOrder Sort = SortOrder::First;  // the "Sort" setting
};

// A neighborhood as loading built it, not yet open.
struct LoadedNeighborhood {
  LoadOutcome Outcome;
  Neighborhood Record;    // the request's record with its name, description and version text read
  NeighborhoodData Data;  // the open neighborhood (only OpenPackage when nothing could be loaded)
};

// Loads the neighborhood of `request`. Touches nothing but its own result, the library's pictures
// and `options.messages`, so it may run off the window's thread. Messages go to options.messages
// with the texts the user knows ("An Index Error was found in ...", "An Data Error was found in
// ...", "Bad DLL Load", "Decompression Error", "Unknown Character Format"). options.sort is not
// used; the request carries the order.
LoadedNeighborhood LoadNeighborhood(const LoadRequest& request, const LoadOptions& options);

// Makes a loaded neighborhood the open one: the previous one is released and the catalogue's record
// of the same package takes the loaded texts (a record the catalogue lacks is added in its place).
void AdoptNeighborhood(Workspace& workspace, LoadedNeighborhood&& loaded);

// Both in one: loads the catalogue's neighborhood in folder `folderName` and opens it; NoPackage,
// with nothing changed, when the catalogue does not list it.
LoadOutcome LoadNeighborhood(Workspace& workspace, std::string_view folderName, const LoadOptions& options);

// The messages of loading, as shown.
std::string NeighborhoodIndexErrorMessage(const std::string& folderName);
std::string CharacterIndexErrorMessage(const std::string& fileName);
std::string CharacterDataErrorMessage(const std::string& fileName);

// The picture the loader gives a character before its thumbnail: the library's placeholder,
// or null after showing "Bad DLL Load" when the library cannot be loaded.
std::shared_ptr<const Bitmap> LoadPlaceholderPicture(ImageLibrary& images, MessageSink& messages);
// A library picture as a bitmap; nullptr when its size and pixels disagree.
std::shared_ptr<const Bitmap> ToBitmap(const LibraryPicture& picture);

}  // namespace vandrel
