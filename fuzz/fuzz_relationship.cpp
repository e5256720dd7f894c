// Relationship record: the first 4 bytes are the instance, the rest the record. Loading and
// saving must stay inside the record, and an untouched entry must reproduce it exactly.
#include <cstdint>
#include <cstdlib>

#include "formats/Relationship.h"

using namespace vandrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::uint32_t instance = LoadLE32(data);
  const ByteSpan record(data + 4, size - 4);
  RelationList list;
  if (auto entry = ReadRelationship(instance, record)) list.push_back(*entry);

  Bytes out;
  const RelationshipSave saved = AppendRelationship(list, instance, record, out);
  // Unchanged entries and short records both come back byte for byte.
  if (saved == RelationshipSave::Dropped || out.size() != record.size() ||
      !std::equal(out.begin(), out.end(), record.begin()))
    std::abort();

  if (!list.empty()) {
    Relationship& e = list.front();
    for (const auto& info : kRelationFlags) SetFlag(e, info.flag, !HasFlag(e, info.flag));
    e.ShortTerm = ~e.ShortTerm;
    e.LongTerm ^= 0x5A5A5A5A;
    out.clear();
    if (AppendRelationship(list, instance, record, out) != RelationshipSave::Written || out.size() != record.size())
      std::abort();
    auto back = ReadRelationship(instance, out);
    if (!back || back->ShortTerm != e.ShortTerm || back->RelBitOne != e.RelBitOne || back->RelBitTwo != e.RelBitTwo ||
        back->LongTerm != e.LongTerm)
      std::abort();
    // Bytes 0..7, 14..15 and 20.. are never touched.
    for (std::size_t i = 0; i < out.size(); ++i) {
      const bool field = (i >= kRelShortTermPos && i <= kRelBitTwoPos) || (i >= kRelLongTermPos && i < kRelationshipFieldsEnd);
      if (!field && out[i] != record[i]) std::abort();
    }
  }
  return 0;
}
