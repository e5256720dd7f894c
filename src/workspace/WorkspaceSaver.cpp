#include "workspace/WorkspaceSaver.h"

#include <algorithm>
#include <unordered_map>

#include "formats/PropertySet.h"
#include "formats/Texts.h"
#include "package/PackageImage.h"
#include "package/PackageWriter.h"
#include "platform/FileIo.h"
#include "workspace/NeighborhoodLoader.h"

namespace vandrel {
namespace fs = std::filesystem;

namespace {

// A body clone takes the donor's body resources (its thumbnail and compression directory are not
// taken) and removes from the character's own package those, its thumbnail and its compression
// directory.
bool TakenFromCloneDonor(std::uint32_t type) { return IsBodyResourceType(type); }
bool ReplacedByClone(std::uint32_t type) {
  return IsBodyResourceType(type) || type == kThumbnailType || type == kCompressionDirectoryType;
}

// The stored bytes of an entry of a flattened image; false when the entry points outside it.
bool StoredBytes(ByteSpan image, const IndexEntry& entry, ByteSpan& stored) {
  if (entry.Offset > image.size() || entry.Size > image.size() - entry.Offset) return false;
  stored = image.subspan(entry.Offset, entry.Size);
  return true;
}

// The uncompressed form of a package, with its index. A package that holds nothing compressed and
// no compression directory is its own uncompressed form and is used as it stands; any other is
// flattened in memory.
struct Flattened {
  Status status;
  Bytes owned;  // the flattened image, when flattening was needed
  ByteSpan image;
  std::vector<IndexEntry> entries;
  std::int32_t entrySize = 0;
};

bool AlreadyFlat(ByteSpan file, const std::vector<IndexEntry>& entries) {
  for (const IndexEntry& e : entries) {
    if (e.Offset > file.size() || e.Size > file.size() - e.Offset) return false;
    if (e.TypeId == kCompressionDirectoryType || IsCompressed(file, e)) return false;
  }
  return true;
}

Flattened Flatten(ByteSpan file, MessageSink& messages) {
  Flattened result;
  if (file.size() < kPackageHeaderSize) {
    result.status = Status::Damaged("the file is too short to be a package");
    return result;
  }
  // A damaged index is never written from: every resource it fails to list would be lost.
  PackageIndex index = ReadPackageIndex(file);
  if (!index.writable() || !index.usable()) {
    result.status = index.writable() ? Status::Damaged("its index is unusable") : index.WriteStatus();
    return result;
  }
  result.entrySize = index.entrySize;
  result.entries = std::move(index.entries);
  if (AlreadyFlat(file, result.entries)) {
    result.image = file;
    return result;
  }
  FlattenOutcome flat = FlattenImage(file, messages);
  if (!flat.status.ok()) {
    result.status = flat.status;
  } else if (flat.entrySize != kIndexEntrySize20 && flat.entrySize != kIndexEntrySize24) {
    result.status = Status::Damaged("its index is unusable");
  } else if (flat.image.size() < kPackageHeaderSize) {
    result.status = Status::Damaged("its flattened image is too short");
  }
  result.owned = std::move(flat.image);
  result.image = result.owned;
  result.entries = std::move(flat.entries);
  result.entrySize = flat.entrySize;
  return result;
}

std::string Describe(const Status& status) { return status.message().empty() ? "unknown error" : status.message(); }

}  // namespace

bool SaveOutcome::ok() const {
  return std::all_of(packages.begin(), packages.end(), [](const PackageSave& p) { return p.status.ok(); });
}

std::string SaveFailedMessage(const fs::path& path, const std::string& reason) {
  return "Unable to save " + path.string() + ": " + reason + ". The file was left as it was.";
}

RebuildResult RebuildNeighborhoodPackage(Workspace& workspace, ByteSpan file, MessageSink& messages) {
  Flattened source = Flatten(file, messages);
  if (!source.status.ok()) return {source.status, {}};
  const ByteSpan image = source.image;
  const Neighborhood* neighborhood = workspace.Current();
  const int language = workspace.GameLanguage;
  PackageImage out(image, image.size() + image.size() / 8);

  // The first relationship entry of each owner and target, so that each record finds its entry
  // without a walk through the whole list.
  std::unordered_map<std::uint32_t, std::size_t> firstRelation;
  firstRelation.reserve(workspace.Relations.size());
  for (std::size_t i = 0; i < workspace.Relations.size(); ++i) {
    const Relationship& r = workspace.Relations[i];
    firstRelation.emplace((static_cast<std::uint32_t>(r.OwnerId) << 16) | r.TargetId, i);
  }

  for (const IndexEntry& entry : source.entries) {
    ByteSpan stored;
    if (!StoredBytes(image, entry, stored))
      return {Status::Damaged("resource " + TypeText(entry.TypeId) + " lies outside the file"), {}};
    const std::uint32_t type = entry.TypeId;
    const std::size_t offset = out.size();

    if (type == kTextSetType) {
      out.Append(WriteNeighborhoodTexts(neighborhood ? neighborhood->Name : std::string(),
                                        neighborhood ? neighborhood->Description : std::string(), language));
    } else if (type == kCharacterDescriptionType) {
      out.Copy(stored);
      if (auto id = DescriptionCharacterId(stored)) {
        for (Character& character : workspace.Characters) {
          // A character whose description was never found keeps its initial block; writing it would
          // overwrite a description with zeros.
          if (!character.Modified || !character.DescriptionFound || character.CharacterId != *id) continue;
          std::span<std::uint8_t> copy(out.out().data() + offset, stored.size());
          WriteCharacterDescription(copy, character);
        }
      }
    } else if (type == kRelationshipType) {
      auto found = firstRelation.find(entry.InstanceId);
      const Relationship* relation = found != firstRelation.end() ? &workspace.Relations[found->second] : nullptr;
      if (AppendRelationship(relation, stored, out.out()) == RelationshipSave::Dropped) continue;
    } else if (type == kHouseholdType || type == kStringTableType) {
      auto household = std::find_if(workspace.Households.begin(), workspace.Households.end(), [&](const Household& h) {
        return h.InstanceId == entry.InstanceId && h.Modified;
      });
      const bool rebuild = household != workspace.Households.end();
      if (!rebuild) {
        out.Copy(stored);
      } else if (type == kHouseholdType) {
        if (!WriteHousehold(stored, *household, out.out())) out.Copy(stored);
      } else {
        out.Append(WriteHouseholdTexts(household->Name, household->Description, language));
      }
    } else if (type == kGenePropertySetType) {
      auto character = std::find_if(workspace.Characters.begin(), workspace.Characters.end(), [&](const Character& c) {
        return c.InstanceId == entry.InstanceId && c.Modified;
      });
      auto dna = std::find_if(workspace.Dna.begin(), workspace.Dna.end(),
                              [&](const DNA& d) { return d.InstanceId == entry.InstanceId && d.Modified; });
      if (character != workspace.Characters.end() && dna != workspace.Dna.end())
        out.Append(WriteDna(*dna));
      else
        out.Copy(stored);
    } else if (type == kFamilyTiesType) {
      // A record that could not be read whole is kept as stored, so that no tie is lost.
      if (workspace.TiesState == FamilyTiesState::Incomplete)
        out.Copy(stored);
      else
        AppendFamilyTies(workspace.FamilyTies, out.out());
    } else {
      out.Copy(stored);
    }
    out.Keep(entry, offset);
  }
  if (Status fits = out.Check(); !fits) return {fits, {}};
  return {Status::Ok(), out.Finish(source.entrySize)};
}

RebuildResult RebuildCharacterPackage(Workspace& workspace, const Character& character, ByteSpan file,
                                      MessageSink& messages) {
  Flattened source = Flatten(file, messages);
  if (!source.status.ok()) return {source.status, {}};
  const ByteSpan image = source.image;

  std::optional<Bytes> donorFile;
  Flattened donor;
  if (!character.CloneSource.empty()) {
    donorFile = ReadWholeFile(character.CloneSource);
    if (!donorFile) return {Status::Io("the clone source " + character.CloneSource + " cannot be read"), {}};
    donor = Flatten(*donorFile, messages);
    if (!donor.status.ok())
      return {Status::Io("the clone source " + character.CloneSource + ": " + Describe(donor.status)), {}};
  }

  std::vector<IndexEntry> entries;
  for (const IndexEntry& entry : source.entries) {
    const std::uint32_t type = entry.TypeId;
    if (donorFile && ReplacedByClone(type)) continue;
    if (character.ThumbnailStale && type == kThumbnailType) continue;
    entries.push_back(entry);
  }

  PackageImage out(image, image.size() + (donorFile ? donor.image.size() : 0) + 8192);
  auto patchColors = [&](std::size_t offset, std::size_t size) {
    std::span<std::uint8_t> copy(out.out().data() + offset, size);
    if (IsBinaryPropertySet(copy))
      PatchColorTexts(copy, character.PropSkinColor, character.PropHairColor, character.PropEyeColor, messages);
  };
  for (const IndexEntry& entry : entries) {
    ByteSpan stored;
    if (!StoredBytes(image, entry, stored))
      return {Status::Damaged("resource " + TypeText(entry.TypeId) + " lies outside the file"), {}};
    const std::uint32_t type = entry.TypeId;
    const std::size_t offset = out.size();
    if (type == kTextSetType) {
      out.Append(WriteCharacterTexts(character.FirstName, character.Description, character.LastName,
                                     workspace.GameLanguage));
    } else if (type == kCharacterPropertiesType) {
      out.Copy(stored);
      patchColors(offset, stored.size());
    } else {
      out.Copy(stored);
    }
    out.Keep(entry, offset);
  }
  if (donorFile) {
    const ByteSpan donorImage = donor.image;
    for (const IndexEntry& entry : donor.entries) {
      const std::uint32_t type = entry.TypeId;
      if (!TakenFromCloneDonor(type)) continue;
      ByteSpan stored;
      if (!StoredBytes(donorImage, entry, stored))
        return {Status::Damaged("a resource of the clone source lies outside its file"), {}};
      const std::size_t offset = out.size();
      out.Copy(stored);
      if (type == kCharacterPropertiesType) patchColors(offset, stored.size());
      out.Keep(entry, offset);
    }
  }
  if (Status fits = out.Check(); !fits) return {fits, {}};
  return {Status::Ok(), out.Finish(source.entrySize)};
}

SaveOutcome SaveWorkspace(Workspace& workspace, const SaveOptions& options) {
  SaveOutcome outcome;
  MessageSink& messages = options.messages;
  Neighborhood* neighborhood = workspace.Current();
  if (!neighborhood) return outcome;

  auto savePackage = [&](const fs::path& path, auto&& rebuild) -> bool {
    PackageSave result{path, Status::Ok()};
    auto file = ReadWholeFile(path);
    if (!file) {
      result.status = Status::Io("the file cannot be read");
    } else {
      RebuildResult rebuilt = rebuild(ByteSpan(*file));
      if (!rebuilt.status.ok()) {
        result.status = rebuilt.status;
      } else if (Status written = WriteFileAtomic(path, rebuilt.image); !written.ok()) {
        result.status = written;
      }
    }
    if (!result.status.ok()) messages.Show(SaveFailedMessage(path, Describe(result.status)));
    outcome.packages.push_back(result);
    return result.status.ok();
  };

  const bool neighborhoodSaved = savePackage(neighborhood->PackagePath, [&](ByteSpan file) {
    return RebuildNeighborhoodPackage(workspace, file, messages);
  });
  if (neighborhoodSaved) {
    neighborhood->Modified = false;
    for (Household& h : workspace.Households) h.Modified = false;
    for (Relationship& r : workspace.Relations) r.Modified = false;
    for (DNA& d : workspace.Dna) d.Modified = false;
  }

  for (Character& character : workspace.Characters) {
    if (!character.Modified) continue;
    const fs::path path = workspace.CharactersFolder / character.FileName;
    const bool saved = savePackage(
        path, [&](ByteSpan file) { return RebuildCharacterPackage(workspace, character, file, messages); });
    if (!saved) continue;
    if (!character.CloneSource.empty() || character.ThumbnailStale) {
      if (auto placeholder = LoadPlaceholderPicture(options.images, messages)) character.Picture = std::move(placeholder);
    }
    character.ThumbnailStale = false;
    character.ClonePending = false;
    character.CloneSource.clear();
    // The description lives in the neighborhood package: the edit stays marked until that is saved.
    if (neighborhoodSaved) character.Modified = false;
  }
  return outcome;
}

}  // namespace vandrel
