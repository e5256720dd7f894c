#include "workspace/NeighborhoodLoader.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "environment/Catalogue.h"
#include "platform/FileIo.h"
#include "workspace/RecordKinds.h"

namespace vandrel {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kCharacterPackageMask = "*.package";
// Far above any neighborhood package the game writes; a larger one is refused before it is read,
// so a damaged or hostile file cannot make the program take all memory.
constexpr std::uint64_t kLargestNeighborhoodPackage = std::uint64_t{512} << 20;

// The descriptions of the neighborhood package, each extracted and examined once. A character's
// description is the first slot, in index order, whose version is known and whose trailing id is
// the character's id. The slots met before it are replayed for their messages, so the user sees
// what a search through every description would show, without extracting each one per character.
class DescriptionIndex {
 public:
  DescriptionIndex(ByteSpan file, const std::vector<IndexEntry>& index) {
    for (const IndexEntry& entry : index) {
      if (entry.TypeId != kCharacterDescriptionType) continue;
      Slot slot;
      slot.instance = entry.InstanceId;
      CollectingMessageSink extractMessages;
      slot.extracted = ExtractResource(file, entry, slot.data, extractMessages) == ExtractResult::Ok;
      for (auto& m : extractMessages.messages) events_.push_back({slots_.size(), std::move(m)});
      if (slot.extracted) {
        lastExtracted_ = slot.instance;
        ByteReader reader(slot.data);
        reader.Seek(kDescriptionVersionPosition);
        std::int16_t version = reader.I16();
        if (reader.ok() && !FindDescriptionVersion(version)) {
          events_.push_back({slots_.size(), kUnknownCharacterFormatMessage});
        } else if (auto id = DescriptionCharacterId(slot.data)) {
          firstWithId_.emplace(*id, slots_.size());
        }
      }
      if (!slot.extracted) slot.data.clear();
      slots_.push_back(std::move(slot));
    }
  }

  // Finds the character's description, shows the messages of the descriptions met on the way,
  // fills the character's description block and InstanceId. False when none matches; InstanceId
  // then holds the instance of the last description extracted.
  bool Match(Character& character, MessageSink& messages) const {
    auto found = firstWithId_.find(character.CharacterId);
    std::size_t stop = found == firstWithId_.end() ? slots_.size() : found->second;
    for (const auto& event : events_) {
      if (event.slot >= stop) break;
      messages.Show(event.text);
    }
    if (found == firstWithId_.end()) {
      if (lastExtracted_) character.InstanceId = *lastExtracted_;
      return false;
    }
    const Slot& slot = slots_[stop];
    character.InstanceId = slot.instance;
    return ReadCharacterDescription(slot.data, character.CharacterId, character.Record, messages);
  }

 private:
  struct Slot {
    std::uint32_t instance = 0;
    bool extracted = false;
    Bytes data;
  };
  struct Event {
    std::size_t slot;
    std::string text;
  };
  std::vector<Slot> slots_;
  std::vector<Event> events_;  // in slot order
  std::map<Id4, std::size_t> firstWithId_;
  std::optional<std::uint32_t> lastExtracted_;
};

// The library's picture as a bitmap. One load makes the bitmap once and shares it, so every
// character without a thumbnail holds the same placeholder. A library that cannot be loaded is
// reported once per load, not once per character.
class PlaceholderCache {
 public:
  std::shared_ptr<const Bitmap> Get(ImageLibrary& images, MessageSink& messages) {
    auto picture = images.Picture(kPlaceholderPictureName);
    if (!picture) {
      if (!libraryMissingShown_) messages.Show(kBadLibraryLoadMessage);
      libraryMissingShown_ = true;
      return nullptr;
    }
    if (!bitmap_ || picture_ != picture) {
      picture_ = picture;
      bitmap_ = ToBitmap(*picture);
    }
    return bitmap_;
  }

 private:
  std::shared_ptr<const LibraryPicture> picture_;
  std::shared_ptr<const Bitmap> bitmap_;
  bool libraryMissingShown_ = false;
};

// Reads one character package into `character`. False when the package is damaged part way (a
// resource that does not decode, an object definition too short for its id, texts that do not
// read): the package is then ignored with the data error message. A resource whose size does not
// come out right is passed over ("Decompression Error" was shown).
bool ReadCharacterPackage(ByteSpan file, const std::vector<IndexEntry>& entries, Character& character,
                          const LoadOptions& options, int gameLanguage, Bytes& stream) {
  for (const IndexEntry& entry : entries) {
    // A body is only noted: its bytes are not read.
    if (entry.TypeId == kBodyType) character.HasBody = true;
    const CharacterRecordKind* kind = FindCharacterRecordKind(entry.TypeId);
    if (!kind || !kind->Read || (kind->Takes && !kind->Takes(entry))) continue;
    stream.clear();
    switch (ExtractResource(file, entry, stream, options.messages)) {
      case ExtractResult::Ok: break;
      case ExtractResult::SizeMismatch: continue;
      case ExtractResult::DataError: return false;
    }
    if (!kind->Read(character, stream, gameLanguage)) return false;
  }
  return true;
}

// The character package names in the order of the folder search; none when the folder is missing
// or unreadable.
std::vector<std::string> CharacterPackageNames(const fs::path& folder) {
  return FindEntries(folder, kCharacterPackageMask).value_or(std::vector<std::string>{});
}

void Report(const LoadOptions& options, LoadPhase phase, std::size_t position, std::size_t maximum) {
  if (options.progress) options.progress(phase, position, maximum);
}

}  // namespace

std::string NeighborhoodIndexErrorMessage(const std::string& folderName) {
  return "An Index Error was found in " + folderName + kNeighborhoodPackageSuffix + kCrLf +
         "This Neighborhood will be ignored.";
}

std::string CharacterIndexErrorMessage(const std::string& fileName) {
  return "An Index Error was found in " + fileName + kCrLf + "This Character will be ignored.";
}

std::string CharacterDataErrorMessage(const std::string& fileName) {
  return "An Data Error was found in " + fileName + kCrLf + "This Character will be ignored.";
}

std::shared_ptr<const Bitmap> LoadPlaceholderPicture(ImageLibrary& images, MessageSink& messages) {
  return PlaceholderCache().Get(images, messages);
}

std::shared_ptr<const Bitmap> ToBitmap(const LibraryPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height * kBitmapChannels)
    return nullptr;
  auto bitmap = std::make_shared<Bitmap>();
  bitmap->Width = picture.width;
  bitmap->Height = picture.height;
  bitmap->Pixels = picture.pixels;
  return bitmap;
}

LoadedNeighborhood LoadNeighborhood(const LoadRequest& request, const LoadOptions& options) {
  LoadedNeighborhood loaded;
  loaded.Record = request.Record;
  Neighborhood& neighborhood = loaded.Record;
  NeighborhoodData& workspace = loaded.Data;
  workspace.OpenPackage = neighborhood.PackagePath;
  workspace.Sort = request.Sort;
  const int gameLanguage = request.GameLanguage;
  MessageSink& messages = options.messages;
  auto finish = [&](LoadResult result, Status error = {}) {
    loaded.Outcome = {result, std::move(error)};
    return std::move(loaded);
  };

  std::error_code ec;
  const fs::path packagePath = neighborhood.PackagePath;
  if (packagePath.empty() || !fs::exists(packagePath, ec)) return finish(LoadResult::NoPackage);
  // Each file is recorded as it was read: its size and time taken before the read, its digest made
  // from the very bytes the load is built on. A change made by another program after the read (or
  // during it) then never matches, so a save never writes over it unasked.
  workspace.Files = FileSnapshot(packagePath, packagePath.parent_path() / "Characters");
  const FileState packageSeen = SizeAndTimeOf(packagePath);
  Result<Bytes> read = ReadFileBytes(packagePath, kLargestNeighborhoodPackage);
  if (!read) {
    workspace.Files.Record(packagePath, StateOfFile(packagePath));
    return finish(LoadResult::Unreadable, UnableToRead(packagePath, read.status()));
  }
  workspace.Files.Record(packagePath, StateOfContents(packageSeen, *read));
  const std::optional<Bytes> file = std::move(read).value();
  // An index read in neither entry size is an index error rather than an empty package.
  PackageIndex nbhIndex = ReadPackageIndex(*file);
  if (!nbhIndex.usable()) {
    workspace.NeighborhoodIndex.clear();
    messages.Show(NeighborhoodIndexErrorMessage(neighborhood.FolderName));
    return finish(LoadResult::IndexError);
  }
  workspace.NeighborhoodIndex = std::move(nbhIndex.entries);
  const ByteSpan nbh(*file);
  const std::vector<IndexEntry>& index = workspace.NeighborhoodIndex;

  // Characters.
  // The Characters folder beside the package: the neighborhood's own folder, whatever the length
  // of its name (FolderName keeps at most 8 characters).
  workspace.CharactersFolder = packagePath.parent_path() / "Characters";
  const std::vector<std::string> names = CharacterPackageNames(workspace.CharactersFolder);
  std::optional<DescriptionIndex> descriptions;
  PlaceholderCache placeholder;
  Bytes stream;
  std::vector<IndexEntry> entries;
  const std::size_t total = names.size() + std::size(kLoadWalks) * workspace.NeighborhoodIndex.size();
  std::size_t position = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    Report(options, LoadPhase::CharacterFiles, ++position, total);
    const std::string& name = names[i];
    const fs::path path = workspace.CharactersFolder / name;
    const FileState seen = SizeAndTimeOf(path);
    auto package = ReadWholeFile(path);
    workspace.Files.Record(path, package ? StateOfContents(seen, *package) : StateOfFile(path));
    if (!package) {
      // A name the search listed that is gone by now, or that is no file at all (a folder called
      // X.package), is passed over silently; a file that cannot be read is a damaged character.
      if (fs::is_regular_file(path, ec)) messages.Show(CharacterDataErrorMessage(name));
      continue;
    }
    PackageIndex characterIndex = ReadPackageIndex(*package);
    if (!characterIndex.usable()) {
      messages.Show(characterIndex.error.ok() ? CharacterIndexErrorMessage(name) : CharacterDataErrorMessage(name));
      continue;
    }
    entries = std::move(characterIndex.entries);
    Character character;
    character.FileName = name;
    character.Picture = placeholder.Get(options.images, messages);
    if (!ReadCharacterPackage(*package, entries, character, options, gameLanguage, stream)) {
      messages.Show(CharacterDataErrorMessage(name));
      continue;
    }
    if (!descriptions) descriptions.emplace(nbh, index);
    character.DescriptionFound = descriptions->Match(character, messages);
    character.Modified = false;
    workspace.Characters.push_back(std::move(character));
  }
  ArrangeCharacterList(workspace, request.Sort);

  // The index is walked once for each pass, after the character files: the bar moves forward
  // only, over files and walks alike.
  const std::size_t count = index.size();
  NeighborhoodReading reading{workspace, neighborhood, gameLanguage};
  const std::span<const RecordKind> kinds = NeighborhoodRecordKinds();
  for (const LoadPhase walk : kLoadWalks) {
    std::vector<bool> taken(kinds.size(), false);  // a kind read only once has been
    for (std::size_t i = 0; i < count; ++i) {
      Report(options, walk, position++, total);
      const IndexEntry& entry = index[i];
      const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const RecordKind& k) {
        return k.TypeId == entry.TypeId && k.Phase == walk && k.Read;
      });
      if (kind == kinds.end()) continue;
      const std::size_t k = static_cast<std::size_t>(kind - kinds.begin());
      if (taken[k] || (kind->Takes && !kind->Takes(reading, entry))) continue;
      stream.clear();
      const ExtractResult extracted = ExtractResource(nbh, entry, stream, messages);
      kind->Read(reading, entry, extracted, stream);
      taken[k] = kind->FirstOnly;
    }
  }
  workspace.TextsReadWhole = reading.textSetFound && !reading.textSetDamaged;
  neighborhood.Modified = false;
  // Done: the bar is cleared.
  Report(options, LoadPhase::Texts, 0, 100);
  return finish(LoadResult::Loaded);
}

void AdoptNeighborhood(Workspace& workspace, LoadedNeighborhood&& loaded) {
  static_cast<NeighborhoodData&>(workspace) = std::move(loaded.Data);
  for (Neighborhood& n : workspace.Neighborhoods) {
    if (n.PackagePath != loaded.Record.PackagePath) continue;
    n = std::move(loaded.Record);
    return;
  }
  // A neighborhood the catalogue does not list (it was scanned before the folder appeared) is
  // listed now, in its place, so that the open neighborhood always has its record.
  const std::string text = NeighborhoodItemText(loaded.Record);
  auto at = std::upper_bound(workspace.Neighborhoods.begin(), workspace.Neighborhoods.end(), text,
                             [](const std::string& t, const Neighborhood& item) {
                               return ItemTextLess(t, NeighborhoodItemText(item));
                             });
  workspace.Neighborhoods.insert(at, std::move(loaded.Record));
}

LoadOutcome LoadNeighborhood(Workspace& workspace, std::string_view folderName, const LoadOptions& options) {
  const Neighborhood* record = workspace.NeighborhoodNamed(folderName);
  if (!record) return {LoadResult::NoPackage, Status::NotFound("the catalogue does not list " + std::string(folderName))};
  LoadRequest request{*record, workspace.GameLanguage, options.sort};
  LoadedNeighborhood loaded = LoadNeighborhood(request, options);
  LoadOutcome outcome = loaded.Outcome;
  AdoptNeighborhood(workspace, std::move(loaded));
  return outcome;
}

}  // namespace vandrel
