// Builders for the records the program reads but never creates. Where the program has a writer for
// a record (texts, gene sets, family ties, the description's fields, households) the builders lay
// down only what that writer expects to find and let the writer fill the rest.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Bytes.h"
#include "formats/CharacterDescription.h"
#include "formats/Household.h"
#include "formats/ResourceTypes.h"
#include "formats/Texts.h"

namespace vandrel::demo {

// Resource types are those of formats/ResourceTypes.h.

// An object definition's size; the character id lies at kObjectDefinitionIdPosition (Workspace.h).
inline constexpr std::size_t kObjectDefinitionSize = 208;
inline constexpr std::size_t kObjectDefinitionNameSize = 64;

// An object definition: the object's name in the first 64 bytes, the character id at 92, and a few
// invented words elsewhere.
Bytes ObjectDefinition(std::string_view name, const Id4& characterId);

// A version information set: string "0", and string "1" when `second` is given.
Bytes VersionInformation(std::string_view first, const std::string* second);

// A text resource with exactly these entries (the program's writers always write their own sets of
// entries; custom genes and multi-language texts need others). `nameArea` fills the first 64 bytes.
Bytes TextResource(std::string_view nameArea, std::span<const TextEntry> entries);

// The bytes of a stored character description of `version` for `characterId`, with `fields`
// written by the program's own description writer. Kept fields (species, outfit source) and the lot
// job values, which the writer never writes on a fresh record, are laid down here.
Bytes CharacterDescriptionRecord(const DescriptionVersion& version, const Id4& characterId,
                                 const CharacterDescription& fields);

// A household record of `version` with the given values, built around an empty skeleton by the
// program's household writer. `headerSeed` draws the header and unnamed words the version has.
Bytes HouseholdRecordBytes(std::int32_t version, const HouseholdRecord& household, std::uint32_t headerSeed);

// A relationship record: 8 leading bytes (a marker word and the number of value words), then the
// value words: short-term, the flag word (RelBitOne, RelBitTwo, 2 bytes), long-term and `extra`.
Bytes RelationshipRecord(std::int32_t shortTerm, std::uint8_t bitOne, std::uint8_t bitTwo, std::int32_t longTerm,
                         std::span<const std::uint32_t> extra);

// An invented body resource of `typeId`: a short label, then deterministic bytes drawn from
// `seed`, repetitive enough to compress. AC598EAC and EBCF3E27 are property sets and are built by
// the callers instead.
Bytes BodyResource(std::uint32_t typeId, std::uint32_t seed, std::string_view label);

// A small deterministic generator (xorshift) for invented bytes and values.
class DemoRandom {
 public:
  explicit DemoRandom(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  int Between(int low, int high) { return low + static_cast<int>(Next() % static_cast<std::uint32_t>(high - low + 1)); }

 private:
  std::uint32_t state_;
};

}  // namespace vandrel::demo
