#include "formats/Relationship.h"

#include <algorithm>

namespace vandrel {
namespace {

std::uint8_t Mask(const RelationFlagInfo& info) { return static_cast<std::uint8_t>(1u << info.bit); }

template <class List>
auto FindIn(List& list, std::uint16_t ownerId, std::uint16_t targetId) -> decltype(list.data()) {
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const Relationship& r) { return r.OwnerId == ownerId && r.TargetId == targetId; });
  return it == list.end() ? nullptr : &*it;
}

}  // namespace

const RelationFlagInfo& FlagInfo(RelationFlag flag) {
  for (const auto& info : kRelationFlags)
    if (info.flag == flag) return info;
  return kRelationFlags.front();  // unreachable: every enumerator has a row
}

bool HasFlag(const Relationship& entry, RelationFlag flag) {
  const auto& info = FlagInfo(flag);
  return ((info.inBitTwo ? entry.RelBitTwo : entry.RelBitOne) & Mask(info)) != 0;
}

void SetFlag(Relationship& entry, RelationFlag flag, bool on) {
  const auto& info = FlagInfo(flag);
  std::uint8_t& byte = info.inBitTwo ? entry.RelBitTwo : entry.RelBitOne;
  byte = on ? static_cast<std::uint8_t>(byte | Mask(info)) : static_cast<std::uint8_t>(byte & ~Mask(info));
}

std::optional<Relationship> ReadRelationship(std::uint32_t instance, ByteSpan record) {
  if (record.size() < kRelationshipFieldsEnd) return std::nullopt;
  Relationship r;
  r.OwnerId = RelationOwnerOf(instance);
  r.TargetId = RelationTargetOf(instance);
  r.ShortTerm = static_cast<std::int32_t>(LoadLE32(record.data() + kRelShortTermPos));
  r.RelBitOne = record[kRelBitOnePos];
  r.RelBitTwo = record[kRelBitTwoPos];
  r.LongTerm = static_cast<std::int32_t>(LoadLE32(record.data() + kRelLongTermPos));
  return r;
}

const Relationship* FindRelationship(const RelationList& list, std::uint16_t ownerId, std::uint16_t targetId) {
  return FindIn(list, ownerId, targetId);
}
Relationship* FindRelationship(RelationList& list, std::uint16_t ownerId, std::uint16_t targetId) {
  return FindIn(list, ownerId, targetId);
}
const Relationship* FindReverseRelationship(const RelationList& list, const Relationship& entry) {
  return FindIn(list, entry.TargetId, entry.OwnerId);
}
Relationship* FindReverseRelationship(RelationList& list, const Relationship& entry) {
  return FindIn(list, entry.TargetId, entry.OwnerId);
}

RelationshipSave AppendRelationship(const RelationList& list, std::uint32_t instance, ByteSpan stored, Bytes& out) {
  return AppendRelationship(FindRelationship(list, RelationOwnerOf(instance), RelationTargetOf(instance)), stored, out);
}

RelationshipSave AppendRelationship(const Relationship* entry, ByteSpan stored, Bytes& out) {
  if (stored.size() < kRelationshipFieldsEnd) {
    AppendBytes(out, stored);
    return RelationshipSave::CopiedUnchanged;
  }
  if (!entry) return RelationshipSave::Dropped;
  const std::size_t start = out.size();
  AppendBytes(out, stored);
  std::uint8_t* copy = out.data() + start;
  StoreLE32(copy + kRelShortTermPos, static_cast<std::uint32_t>(entry->ShortTerm));
  copy[kRelBitOnePos] = entry->RelBitOne;
  copy[kRelBitTwoPos] = entry->RelBitTwo;
  StoreLE32(copy + kRelLongTermPos, static_cast<std::uint32_t>(entry->LongTerm));
  return RelationshipSave::Written;
}

}  // namespace vandrel
