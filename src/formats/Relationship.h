// The relationship record (resource type CC364C2A of the neighborhood package): one direction of
// the relationship between two characters.
//
// The record's instance names the two characters: its high 16 bits are the owner (whose feelings
// the record holds), its low 16 bits the target. A character's id is the instance number of its
// character description taken as an unsigned 16-bit number.
//
// Stored layout (little-endian, offsets from the start of the record):
//    0   8  not interpreted; written back unchanged
//    8   4  short-term value, signed 32-bit
//   12   1  flag byte one (RelBitOne)
//   13   1  flag byte two (RelBitTwo)
//   14   2  not interpreted; written back unchanged
//   16   4  long-term value, signed 32-bit
//   20  ..  not interpreted; written back unchanged
// The record has no version field and its length never changes. A record shorter than the 20
// bytes holding the four fields is not loaded and is written back exactly as stored.
#pragma once

#include "formats/ResourceTypes.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/Bytes.h"

namespace vandrel {


inline constexpr std::size_t kRelShortTermPos = 8;
inline constexpr std::size_t kRelBitOnePos = 12;
inline constexpr std::size_t kRelBitTwoPos = 13;
inline constexpr std::size_t kRelLongTermPos = 16;
inline constexpr std::size_t kRelationshipFieldsEnd = 20;  // shortest record that holds all four fields

// The editor's range for both values; stored values outside it are carried unchanged.
inline constexpr int kRelationValueMin = -100;
inline constexpr int kRelationValueMax = 100;

struct Relationship {
  std::uint16_t OwnerId = 0;   // high half of the record's instance
  std::uint16_t TargetId = 0;  // low half of the record's instance
  std::int32_t ShortTerm = 0;  // stored bytes 8..11
  std::uint8_t RelBitOne = 0;  // stored byte 12
  std::uint8_t RelBitTwo = 0;  // stored byte 13
  std::int32_t LongTerm = 0;   // stored bytes 16..19
  bool Modified = false;       // set by the editor; the writer does not consult it
};

// One entry per loaded relationship record, in package index order.
using RelationList = std::vector<Relationship>;

inline std::uint16_t RelationOwnerOf(std::uint32_t instance) { return static_cast<std::uint16_t>(instance >> 16); }
inline std::uint16_t RelationTargetOf(std::uint32_t instance) { return static_cast<std::uint16_t>(instance); }
// The instance of the record of `owner`'s relationship to `target`.
inline std::uint32_t RelationInstanceOf(std::uint16_t owner, std::uint16_t target) {
  return (static_cast<std::uint32_t>(owner) << 16) | target;
}

// Whether a relationship or family tie id names the character whose description instance, taken
// as a number, is `instanceNumber`. Instance numbers of 0x10000 and above match no id.
inline bool IdMatchesInstance(std::uint16_t id, std::uint32_t instanceNumber) { return instanceNumber == id; }

// Named flags. RelBitTwo bits 0 to 5 are not interpreted and are written back as loaded.
enum class RelationFlag { Crush, Love, Engaged, Married, Friend, BestFriend, Steady, Enemy, UnAvailable, Acquaintance };

struct RelationFlagInfo {
  RelationFlag flag;
  bool inBitTwo;        // false: RelBitOne, true: RelBitTwo
  std::uint8_t bit;     // 0 = least significant
  const char* caption;  // caption on the Relationships page
};
inline constexpr std::array<RelationFlagInfo, 10> kRelationFlags{{
    {RelationFlag::Crush, false, 0, "Crush"},
    {RelationFlag::Love, false, 1, "Love"},
    {RelationFlag::Engaged, false, 2, "Engaged"},
    {RelationFlag::Married, false, 3, "Married"},
    {RelationFlag::Friend, false, 4, "Friend"},
    {RelationFlag::BestFriend, false, 5, "Best Friend"},
    {RelationFlag::Steady, false, 6, "Steady"},
    {RelationFlag::Enemy, false, 7, "Enemy"},
    {RelationFlag::UnAvailable, true, 6, "Unavailable"},
    {RelationFlag::Acquaintance, true, 7, "Acquaintance"},
}};

const RelationFlagInfo& FlagInfo(RelationFlag flag);
bool HasFlag(const Relationship& entry, RelationFlag flag);
// Sets or clears one bit, leaving the other bits of that byte as they are. Does not touch
// `Modified`; the editor marks the entry itself.
void SetFlag(Relationship& entry, RelationFlag flag, bool on);

// Builds the entry of one record: the ids from `instance`, the four fields from `record`.
// nullopt when the record is shorter than 20 bytes (such a record is skipped at load).
std::optional<Relationship> ReadRelationship(std::uint32_t instance, ByteSpan record);

// The first entry, in list order, with this owner and target; nullptr when there is none.
// The reverse entry of `e` is FindRelationship(list, e.TargetId, e.OwnerId).
const Relationship* FindRelationship(const RelationList& list, std::uint16_t ownerId, std::uint16_t targetId);
Relationship* FindRelationship(RelationList& list, std::uint16_t ownerId, std::uint16_t targetId);
const Relationship* FindReverseRelationship(const RelationList& list, const Relationship& entry);
Relationship* FindReverseRelationship(RelationList& list, const Relationship& entry);

// What Save did with one stored relationship record.
enum class RelationshipSave {
  Written,         // copied with the entry's four fields written over it; same size as stored
  CopiedUnchanged, // too short to hold the fields: copied exactly as stored; same size as stored
  Dropped,         // no entry has this owner and target: nothing appended, remove the index entry
};

// Appends the record for the index entry with `instance` and stored bytes `stored` to `out`,
// using the first list entry with that owner and target. The caller records out.size() as the
// entry's new offset before the call; the entry's size stays as it was unless it is dropped.
RelationshipSave AppendRelationship(const RelationList& list, std::uint32_t instance, ByteSpan stored, Bytes& out);
// The same with the entry already looked up (nullptr when the list has none), for callers that
// save many records and index the list once.
RelationshipSave AppendRelationship(const Relationship* entry, ByteSpan stored, Bytes& out);

}  // namespace vandrel
