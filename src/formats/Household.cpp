#include "formats/Household.h"

#include <algorithm>

namespace vandrel {
namespace {

constexpr std::int32_t kVersion79 = 79;
constexpr std::int32_t kVersion81 = 81;
constexpr std::int32_t kVersion84 = 84;
constexpr std::int32_t kVersion85 = 85;

// Offsets from the body start S.
constexpr std::size_t kLotInstanceOffset = 0;
constexpr std::size_t kCashOffset = 8;
constexpr std::size_t kFamilyFriendsOffset = 12;
constexpr std::size_t kAfterCashCarried = 8;  // family friends and the second unnamed word
constexpr std::size_t kMemberCountOffset = 20;
constexpr std::size_t kFirstMemberOffset = 24;
constexpr std::size_t kWordSize = 4;

}  // namespace

std::size_t HouseholdBodyStart(std::int32_t version) {
  if (version == kVersion85) return 20;
  if (version == kVersion81 || version == kVersion84) return 16;
  return 12;
}

std::size_t HouseholdTrailingWords(std::int32_t version) {
  if (version == kVersion81 || version == kVersion84 || version == kVersion85) return 3;
  if (version == kVersion79) return 2;
  return 1;
}

bool ReadHousehold(ByteSpan record, HouseholdRecord& out) {
  ByteReader reader(record);
  reader.Seek(kHouseholdVersionPosition);
  HouseholdRecord h;
  h.Version = reader.I32();
  const std::size_t start = HouseholdBodyStart(h.Version);
  reader.Seek(start + kLotInstanceOffset);
  h.LotInstance = reader.U32();
  reader.Seek(start + kCashOffset);
  h.Cash = reader.I32();
  h.FamilyFriends = reader.U32();
  reader.Seek(start + kMemberCountOffset);
  const std::uint32_t count = reader.U32();
  if (!reader || count > reader.remaining() / kWordSize) return false;
  h.Members.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    Id4 id{};
    ByteSpan bytes = reader.Block(kWordSize);
    std::copy(bytes.begin(), bytes.end(), id.begin());
    h.Members.push_back(id);
  }
  if (!reader) return false;
  out = std::move(h);
  return true;
}

bool WriteHousehold(ByteSpan source, const HouseholdRecord& household, Bytes& out) {
  // The source must read as a household record: everything before the funds, the funds, the carried
  // words, the count and its member ids.
  HouseholdRecord stored;
  if (!ReadHousehold(source, stored)) return false;
  const std::size_t start = HouseholdBodyStart(stored.Version);
  const std::size_t tail = start + kFirstMemberOffset + stored.Members.size() * kWordSize;

  out.reserve(out.size() + tail + household.Members.size() * kWordSize + (source.size() - tail));
  AppendBytes(out, source.first(start + kCashOffset));
  AppendLE32(out, static_cast<std::uint32_t>(household.Cash));
  AppendBytes(out, source.subspan(start + kFamilyFriendsOffset, kAfterCashCarried));
  AppendLE32(out, static_cast<std::uint32_t>(household.Members.size()));
  for (const Id4& id : household.Members) AppendBytes(out, id);
  // Everything after the stored member ids (the trailing words) is carried as it stands.
  AppendBytes(out, source.subspan(tail));
  return true;
}

}  // namespace vandrel
