#include <gtest/gtest.h>

#include "formats/Household.h"

namespace vandrel {
namespace {

Id4 Member(std::uint8_t n) { return {n, 0, 0, 0x80}; }

// A household record of `version`: marker, version, the header words of the version, the body, and
// `trailingWords` words after the ids (each header and trailing word holds a recognisable value).
Bytes MakeHousehold(std::int32_t version, std::int32_t cash, const std::vector<Id4>& members,
                    std::size_t trailingWords) {
  Bytes data;
  AppendLE32(data, 0x494D4146);
  AppendLE32(data, static_cast<std::uint32_t>(version));
  while (data.size() < HouseholdBodyStart(version)) AppendLE32(data, 0xA0A0A000 + static_cast<std::uint32_t>(data.size()));
  AppendLE32(data, 1234);        // lot instance
  AppendLE32(data, 0xBEEF0001);  // unnamed
  AppendLE32(data, static_cast<std::uint32_t>(cash));
  AppendLE32(data, 6);           // family friends
  AppendLE32(data, 0xBEEF0002);  // unnamed
  AppendLE32(data, static_cast<std::uint32_t>(members.size()));
  for (const auto& m : members) AppendBytes(data, m);
  for (std::size_t i = 0; i < trailingWords; ++i) AppendLE32(data, 0xC0C0C000 + static_cast<std::uint32_t>(i));
  return data;
}

TEST(Household, LayoutOfEachVersion) {
  struct Case {
    std::int32_t version;
    std::size_t bodyStart;
    std::size_t trailingWords;
  };
  for (const Case c : {Case{85, 20, 3}, Case{84, 16, 3}, Case{81, 16, 3}, Case{79, 12, 2}, Case{78, 12, 1},
                       Case{80, 12, 1}, Case{0, 12, 1}}) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(HouseholdBodyStart(c.version), c.bodyStart);
    EXPECT_EQ(HouseholdTrailingWords(c.version), c.trailingWords);

    const Bytes record = MakeHousehold(c.version, -250, {Member(1), Member(2)}, c.trailingWords);
    HouseholdRecord h;
    ASSERT_TRUE(ReadHousehold(record, h));
    EXPECT_EQ(h.Version, c.version);
    EXPECT_EQ(h.LotInstance, 1234u);
    EXPECT_EQ(h.Cash, -250);
    EXPECT_EQ(h.FamilyFriends, 6u);
    EXPECT_EQ(h.Members, (std::vector<Id4>{Member(1), Member(2)}));

    // Unchanged: reproduced byte for byte.
    Bytes out{0xEE};
    ASSERT_TRUE(WriteHousehold(record, h, out));
    EXPECT_EQ(Bytes(out.begin() + 1, out.end()), record);

    // Changed: read back as written, and the trailing words are the source's last words.
    h.Cash = 99;
    h.Members.push_back(Member(3));
    Bytes changed;
    ASSERT_TRUE(WriteHousehold(record, h, changed));
    EXPECT_EQ(changed.size(), record.size() + 4);
    HouseholdRecord again;
    ASSERT_TRUE(ReadHousehold(changed, again));
    EXPECT_EQ(again.Cash, 99);
    EXPECT_EQ(again.Members, h.Members);
    const std::size_t tail = 4 * c.trailingWords;
    EXPECT_TRUE(std::equal(changed.end() - static_cast<long>(tail), changed.end(), record.end() - static_cast<long>(tail)));
  }
}

TEST(Household, Version85WithOneMemberRemovedAndNewFunds) {
  const Bytes record = MakeHousehold(85, 20000, {Member(1), Member(2), Member(3)}, 3);
  HouseholdRecord h;
  ASSERT_TRUE(ReadHousehold(record, h));
  EXPECT_EQ(h.Cash, 20000);
  h.Cash = 50000;
  h.Members.erase(h.Members.begin() + 1);
  Bytes out;
  ASSERT_TRUE(WriteHousehold(record, h, out));
  ASSERT_EQ(out.size(), record.size() - 4);
  EXPECT_EQ(LoadLE32(out.data() + 28), 50000u);
  EXPECT_EQ(LoadLE32(out.data() + 40), 2u);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 28, record.begin()));       // up to the funds
  EXPECT_TRUE(std::equal(out.begin() + 32, out.begin() + 40, record.begin() + 32));  // friends, unnamed
  EXPECT_TRUE(std::equal(out.end() - 12, out.end(), record.end() - 12));
}

TEST(Household, NoMembers) {
  const Bytes record = MakeHousehold(84, 10, {}, 3);
  HouseholdRecord h;
  h.Members.push_back(Member(9));  // replaced, not appended to
  ASSERT_TRUE(ReadHousehold(record, h));
  EXPECT_TRUE(h.Members.empty());
  h.Members.clear();
  Bytes out;
  ASSERT_TRUE(WriteHousehold(record, h, out));
  EXPECT_EQ(out, record);
  EXPECT_EQ(LoadLE32(out.data() + 16 + 20), 0u);
}

TEST(Household, ShortRecordsAreNotRead) {
  const Bytes record = MakeHousehold(85, 1, {Member(1), Member(2), Member(3)}, 3);
  for (std::size_t size : {std::size_t{0}, std::size_t{7}, std::size_t{40}, std::size_t{44 + 11}}) {
    SCOPED_TRACE(size);
    const Bytes cut(record.begin(), record.begin() + static_cast<long>(size));
    HouseholdRecord h;
    h.Cash = 5;
    EXPECT_FALSE(ReadHousehold(cut, h));
    EXPECT_EQ(h.Cash, 5);
    Bytes out{1, 2};
    EXPECT_FALSE(WriteHousehold(cut, h, out));
    EXPECT_EQ(out, (Bytes{1, 2}));
  }
  Bytes huge = MakeHousehold(79, 1, {}, 2);
  StoreLE32(huge.data() + 12 + 20, 0xFFFFFFFF);
  HouseholdRecord h;
  EXPECT_FALSE(ReadHousehold(huge, h));
}

TEST(Household, BytesAfterTheMemberIdsAreCarriedWhateverTheirLength) {
  // A record ending right after its ids, and one with more than its version's trailing words: the
  // rebuilt record carries exactly the bytes the source has after its ids, never a part of the ids.
  for (std::size_t trailing : {std::size_t{0}, std::size_t{5}}) {
    SCOPED_TRACE(trailing);
    const Bytes record = MakeHousehold(85, 1, {Member(1), Member(2)}, trailing);
    HouseholdRecord h;
    ASSERT_TRUE(ReadHousehold(record, h));
    h.Members = {Member(7)};
    Bytes out;
    ASSERT_TRUE(WriteHousehold(record, h, out));
    EXPECT_EQ(out.size(), record.size() - 4);
    HouseholdRecord again;
    ASSERT_TRUE(ReadHousehold(out, again));
    EXPECT_EQ(again.Members, (std::vector<Id4>{Member(7)}));
    EXPECT_TRUE(std::equal(out.begin() + 48, out.end(), record.begin() + 52));
  }
}

}  // namespace
}  // namespace vandrel
