// Small neighborhoods built in memory and written to a temporary neighborhoods folder: a neighborhood
// package with descriptions, households, string tables, relationships, family ties and gene sets,
// and one package per character.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "formats/Bitmap.h"
#include "formats/CharacterDescription.h"
#include "formats/Dna.h"
#include "formats/FamilyTies.h"
#include "formats/Household.h"
#include "package/Package.h"
#include "workspace/NeighborhoodLoader.h"
#include "workspace/Workspace.h"

namespace vandrel::test {

inline constexpr std::uint32_t kThumbnailTypeId = 0x856DDBAC;
inline constexpr std::uint32_t kCompressionDirectoryId = 0xE86B1EEF;

struct ThumbnailPlan {
  std::uint32_t instance = 1;
  int size = 128;
  std::uint8_t grey = 200;  // the picture's colour, to tell thumbnails apart
  bool jfif = true;         // false: stored as bytes that are not JFIF
};

struct CharacterPlan {
  std::string fileName;
  std::string first, last, bio;
  Id4 id{};
  std::uint32_t instance = 0;  // of its description in the neighborhood package
  std::int16_t version = 51;
  CharacterDescription fields;
  // Also write the fields the program's writer keeps as stored (the species, the carried values,
  // the outfit source); otherwise filler stays where they lie.
  bool keptFields = false;
  bool description = true;  // write a description for it
  bool body = true;
  std::vector<ThumbnailPlan> thumbnails{ThumbnailPlan{}};
  std::string skin = std::string(36, 's'), hair = std::string(36, 'h'), eye = std::string(36, 'e');
  std::uint32_t age = 19;  // the property set's age
  std::int32_t entrySize = 24;
  bool compressed = false;
};

struct HouseholdPlan {
  std::uint32_t instance = 1;
  std::int32_t version = 85;
  std::uint32_t lot = 5;
  std::int32_t cash = 20000;
  std::vector<Id4> members;
  std::optional<std::string> name;  // no string table when empty
  std::string description;
};

struct RelationshipPlan {
  std::uint16_t owner = 0, target = 0;
  std::int32_t shortTerm = 0, longTerm = 0;
  std::uint8_t bitOne = 0, bitTwo = 0;
  std::size_t size = 28;
};

struct NeighborhoodPlan {
  std::string folder = "N001";
  std::string name = "Pleasant Hills", description = "A quiet town";
  std::vector<CharacterPlan> characters;
  std::vector<HouseholdPlan> households;
  std::vector<RelationshipPlan> relationships;
  std::optional<FamilyTieList> ties;
  std::optional<Bytes> tiesRecord;  // stored as it is in place of `ties` (records that cannot be read whole)
  std::vector<std::pair<std::uint32_t, DnaGenes>> genes;
  std::vector<std::pair<std::uint32_t, Bytes>> extraDescriptions;  // added before the characters' own
  bool compressed = false;
  std::int32_t entrySize = 24;
};

// A description of `version` for `id`, with `fields` written by the program's writer, and with the
// fields that writer keeps as stored too when `keptFields` is set.
Bytes DescriptionBytes(std::int16_t version, const Id4& id, const CharacterDescription& fields,
                       bool keptFields = false);
// A character package for `plan`.
Bytes CharacterPackage(const CharacterPlan& plan);
// The neighborhood package for `plan`.
Bytes NeighborhoodPackage(const NeighborhoodPlan& plan);
// A 24-bit JPEG of one grey level.
Bytes JpegOf(int size, std::uint8_t grey);
// A binary property set with age, gender and the three colour texts.
Bytes CharacterPropertySet(std::uint32_t age, std::uint32_t gender, const std::string& skin, const std::string& hair,
                           const std::string& eye);

// Writes the neighborhood and its characters below `neighborhoodsFolder`; returns the package path.
std::filesystem::path WriteNeighborhood(const std::filesystem::path& neighborhoodsFolder, const NeighborhoodPlan& plan);

// A typical neighborhood: Ann Lee (N001_User00003) and Bob Stone in household 1 "Lee Family",
// Cid Marsh without household; relationships, ties and gene sets for them.
NeighborhoodPlan TypicalNeighborhood();

// Opens the catalogue of `neighborhoodsFolder` and loads `folder` into `workspace`.
LoadOutcome OpenAndLoad(Workspace& workspace, const std::filesystem::path& neighborhoodsFolder,
                        const std::string& folder, ImageLibrary& images, MessageSink& messages,
                        SortOrder sort = SortOrder::First, int gameLanguage = 1);

// The stored bytes of the first entry of `typeId` (and `instance` when given) in a package image.
std::optional<Bytes> StoredResource(ByteSpan package, std::uint32_t typeId,
                                    std::optional<std::uint32_t> instance = std::nullopt);
std::vector<IndexEntry> IndexOf(ByteSpan package);

Character* CharacterNamed(Workspace& workspace, const std::string& first);

}  // namespace vandrel::test
