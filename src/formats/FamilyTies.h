// The family ties record (resource type 8C870743 of the neighborhood package): every character's
// parents, spouse, siblings and children.
//
// Stored layout (little-endian):
//   record:  u32 not read (written as 1) | u32 block count | blocks
//   block:   u16 owner id | u32 not read (written as 1) | u32 tie count | ties
//   tie:     u32 kind | u16 other id
// Bytes after the last block are not read; a rewrite keeps them after its blocks.
// Ids are the characters' description instance numbers as unsigned 16-bit values (see
// IdMatchesInstance in Relationship.h). Kinds other than the five named ones are carried through.
#pragma once

#include "formats/ResourceTypes.h"
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Bytes.h"

namespace vandrel {


inline constexpr std::uint32_t kTieFirstParent = 0;
inline constexpr std::uint32_t kTieSecondParent = 1;
inline constexpr std::uint32_t kTieSpouse = 2;
inline constexpr std::uint32_t kTieSibling = 3;
inline constexpr std::uint32_t kTieChild = 4;

// The value written into both fields the reader skips.
inline constexpr std::uint32_t kFamilyTiesUnreadValue = 1;

struct FamilyTie {
  std::uint16_t OwnerId = 0;
  std::uint32_t TieKind = 0;
  std::uint16_t OtherId = 0;
  bool operator==(const FamilyTie&) const = default;
};

// Flat: one entry per stored tie, block by block and tie by tie.
using FamilyTieList = std::vector<FamilyTie>;

// "First Parent", "Second Parent", "Spouse", "Sibling", "Child"; empty for any other kind.
const char* TieKindName(std::uint32_t kind);

struct FamilyTiesReadResult {
  FamilyTieList ties;
  // False when a count ran past the end of the bytes: reading stopped there and `ties` holds
  // every whole tie read before that point.
  bool complete = true;
  // Where the last block ends (meaningful when complete): the bytes from here on are the tail.
  std::size_t end = 0;
};

// Reads a record. Never reads outside `record`.
FamilyTiesReadResult ReadFamilyTies(ByteSpan record);
// The bytes after the last block of a record that reads whole; empty for one that does not.
ByteSpan FamilyTiesTail(ByteSpan record);

// Appends a new record built from `ties`: owners grouped in the order each first occurs, each
// with its ties in list order; 1 in both unread fields. An empty list gives the eight bytes
// 1, 0; then `tail` unchanged. The caller records out.size() before as the entry's offset and the
// growth as its size.
void AppendFamilyTies(const FamilyTieList& ties, Bytes& out, ByteSpan tail = {});
Bytes WriteFamilyTies(const FamilyTieList& ties, ByteSpan tail = {});

}  // namespace vandrel
