#include "formats/FamilyTies.h"

#include <unordered_map>

namespace vandrel {
namespace {

constexpr std::size_t kBlockCountPos = 4;  // after the unread leading word

}  // namespace

const char* TieKindName(std::uint32_t kind) {
  switch (kind) {
    case kTieFirstParent: return "First Parent";
    case kTieSecondParent: return "Second Parent";
    case kTieSpouse: return "Spouse";
    case kTieSibling: return "Sibling";
    case kTieChild: return "Child";
    default: return "";
  }
}

FamilyTiesReadResult ReadFamilyTies(ByteSpan record) {
  FamilyTiesReadResult result;
  ByteReader reader(record);
  reader.Seek(kBlockCountPos);
  std::uint32_t blockCount = reader.U32();
  // The counts are trusted only as far as the bytes go: every loop ends as soon as a read fails,
  // so a count that overstates the record costs nothing.
  for (std::uint32_t block = 0; reader && block < blockCount; ++block) {
    std::uint16_t ownerId = reader.U16();
    reader.Skip(4);
    std::uint32_t tieCount = reader.U32();
    for (std::uint32_t tie = 0; reader && tie < tieCount; ++tie) {
      std::uint32_t kind = reader.U32();
      std::uint16_t otherId = reader.U16();
      if (reader) result.ties.push_back({ownerId, kind, otherId});
    }
  }
  result.complete = reader.ok();
  if (result.complete) result.end = reader.position();
  return result;
}

ByteSpan FamilyTiesTail(ByteSpan record) {
  const FamilyTiesReadResult read = ReadFamilyTies(record);
  if (!read.complete) return {};
  return record.subspan(read.end);
}

void AppendFamilyTies(const FamilyTieList& ties, Bytes& out, ByteSpan tail) {
  // Owners in the order each first occurs, each with its ties in list order.
  std::unordered_map<std::uint16_t, std::size_t> groupOf;
  std::vector<std::vector<const FamilyTie*>> groups;
  for (const auto& tie : ties) {
    auto [it, added] = groupOf.try_emplace(tie.OwnerId, groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(&tie);
  }

  AppendLE32(out, kFamilyTiesUnreadValue);
  AppendLE32(out, static_cast<std::uint32_t>(groups.size()));
  for (const auto& group : groups) {
    AppendLE16(out, group.front()->OwnerId);
    AppendLE32(out, kFamilyTiesUnreadValue);
    AppendLE32(out, static_cast<std::uint32_t>(group.size()));
    for (const FamilyTie* tie : group) {
      AppendLE32(out, tie->TieKind);
      AppendLE16(out, tie->OtherId);
    }
  }
  AppendBytes(out, tail);
}

Bytes WriteFamilyTies(const FamilyTieList& ties, ByteSpan tail) {
  Bytes out;
  AppendFamilyTies(ties, out, tail);
  return out;
}

}  // namespace vandrel
