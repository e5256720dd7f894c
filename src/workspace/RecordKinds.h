// The kinds of record of the neighborhood package that the program reads and writes again: for each,
// its type, the walk of a load that reads it, what a load makes of it and how a save writes it. A
// load and a save both walk this one table; a record of a kind it does not list is never read and is
// carried through a save as stored.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "base/MessageSink.h"
#include "base/Result.h"
#include "base/Status.h"
#include "package/Package.h"
#include "package/PackageImage.h"
#include "workspace/NeighborhoodLoader.h"
#include "workspace/WorkspaceSaver.h"

namespace vandrel {

// What a load reads the neighborhood package into.
struct NeighborhoodReading {
  NeighborhoodData& data;
  Neighborhood& record;
  int gameLanguage;
  bool textSetFound = false;
  bool textSetDamaged = false;
  Household* named = nullptr;  // the household whose names the string table being read holds
};

// What a save writes the neighborhood package from: the job, the image being built, and the modified
// records found once for all the resources.
struct NeighborhoodRewrite {
  NeighborhoodRewrite(SaveJob& job, PackageImage& out);

  SaveJob& job;
  PackageImage& out;
  // The first relationship entry of an owner and a target, by the instance of their record
  // ((owner << 16) | target); nullptr when there is none.
  const Relationship* FirstRelation(std::uint32_t instance) const;
  // FirstRelation's table: open addressing over the instances, a power of two of slots, each the
  // position of an entry plus one (0: empty). One block for thousands of entries, where a map would
  // allocate each.
  std::vector<std::uint32_t> relationSlots;
  // Where `instance` is in the table: the slot holding its first entry, or the empty one where that
  // entry would go.
  std::size_t RelationSlot(std::uint32_t instance) const;
  // The characters whose descriptions are written, every one with the id, in the order their files
  // were read (so the sort setting never decides which of two with one id is written last).
  std::unordered_map<std::uint32_t, std::vector<Character*>> describedById;
  // The first modified character, gene set and household of each instance.
  std::unordered_map<std::uint32_t, const Character*> modifiedCharacter;
  std::unordered_map<std::uint32_t, const DNA*> modifiedDna;
  std::unordered_map<std::uint32_t, Household*> modifiedHousehold;
};

// What a save did with a record: wrote it into the image (the index is to list it) or left it out.
enum class RecordFate { Kept, Dropped };

struct RecordKind {
  std::uint32_t TypeId;
  // The walk of a load that reads it; records of kinds without Read are not read by the walks.
  LoadPhase Phase;
  // Only the first record of the kind is read.
  bool FirstOnly;
  // Whether a load reads this record, beyond its type (nullptr: every record of the type).
  bool (*Takes)(NeighborhoodReading&, const IndexEntry&);
  // What a load makes of the record: `bytes` holds its uncompressed bytes when `extracted` is Ok.
  void (*Read)(NeighborhoodReading&, const IndexEntry&, ExtractResult extracted, const Bytes& bytes);
  // Appends the record to the image as the save writes it, from its uncompressed bytes, or leaves it
  // out; nullptr: it is copied as stored. Fails when the record keeps the save from going ahead.
  Result<RecordFate> (*Rewrite)(NeighborhoodRewrite&, const IndexEntry&, ByteSpan stored);
};

// Every kind, in the order a load reads them within a walk.
std::span<const RecordKind> NeighborhoodRecordKinds();

// The kind of `type`, or nullptr.
const RecordKind* FindRecordKind(std::uint32_t type);

// What a save writes a character's package from.
struct CharacterRewrite {
  const Character& character;
  int gameLanguage;
  PackageImage& out;
  MessageSink& messages;
};

// The kinds of record of a character's package that the program reads and writes again; the same
// shape for the character's own package and, with a body clone, the records taken from the donor.
struct CharacterRecordKind {
  std::uint32_t TypeId;
  // Whether a load reads this record, beyond its type (nullptr: every record of the type).
  bool (*Takes)(const IndexEntry&);
  // Reads the record's uncompressed bytes into the character; false when they show the package is
  // damaged (it is then ignored). nullptr: a load does not read it.
  bool (*Read)(Character&, const Bytes& bytes, int gameLanguage);
  // Appends the record as the save writes it; nullptr: it is copied as stored.
  void (*Rewrite)(CharacterRewrite&, ByteSpan stored);
};

const CharacterRecordKind* FindCharacterRecordKind(std::uint32_t type);

// The walks of a load over the neighborhood index, in the order they run: a household's names need
// the household read before them.
inline constexpr LoadPhase kLoadWalks[] = {LoadPhase::Households, LoadPhase::HouseholdNames,
                                           LoadPhase::TiesAndGenes, LoadPhase::Relationships,
                                           LoadPhase::Texts};

}  // namespace vandrel
