/*
 * Checks the binary record of family ties against the flat list used in memory. Record builds the
 * bytes by hand from Block values, independently of WriteFamilyTies, so reader and writer are each
 * compared with a known layout. Reading flattens the blocks in stored order, and writing groups
 * the list by owner again. A record that ends early is reported as incomplete but still yields the
 * ties read up to that point.
 */
#include "formats/FamilyTies.h"

#include <gtest/gtest.h>

namespace vandrel {
namespace {

// One owner with its ties: a 10-byte header of owner, unread field and tie count, then 6 bytes for
// each tie, kind before other id.
struct Block {
  std::uint16_t owner;
  std::uint32_t unread;
  std::vector<std::pair<std::uint32_t, std::uint16_t>> ties;
  std::uint32_t statedCount = UINT32_MAX;  // the tie count written; the real count when left
};

// UINT32_MAX means "use the real count" and so cannot be written as a false one; the huge counts
// below use 0xFFFFFFFE instead.
Bytes Record(std::uint32_t unread, const std::vector<Block>& blocks, std::uint32_t statedBlocks = UINT32_MAX) {
  Bytes out;
  AppendLE32(out, unread);
  AppendLE32(out, statedBlocks == UINT32_MAX ? static_cast<std::uint32_t>(blocks.size()) : statedBlocks);
  for (const auto& b : blocks) {
    AppendLE16(out, b.owner);
    AppendLE32(out, b.unread);
    AppendLE32(out, b.statedCount == UINT32_MAX ? static_cast<std::uint32_t>(b.ties.size()) : b.statedCount);
    for (auto [kind, other] : b.ties) {
      AppendLE32(out, kind);
      AppendLE16(out, other);
    }
  }
  return out;
}

TEST(FamilyTiesRecord, LoadsFlatListInStoredOrder) {
  // The block of owner 3 has no ties and leaves no trace in the flat list.
  Bytes record = Record(1, {{0x8001, 1, {{kTieFirstParent, 2}, {kTieSpouse, 0xFFFF}}},
                            {2, 1, {{kTieChild, 0x8001}}},
                            {3, 1, {}}});
  auto result = ReadFamilyTies(record);
  EXPECT_TRUE(result.complete);
  const FamilyTieList expected{{0x8001, kTieFirstParent, 2}, {0x8001, kTieSpouse, 0xFFFF}, {2, kTieChild, 0x8001}};
  EXPECT_EQ(result.ties, expected);
}

TEST(FamilyTiesRecord, UnchangedRecordIsReproducedExactly) {
  // Ids above 0x7FFF and a tie kind outside the five named ones survive unchanged.
  Bytes record = Record(1, {{5, 1, {{kTieSibling, 6}, {7, 0x9000}}}, {0x9000, 1, {{kTieChild, 5}}}});
  auto result = ReadFamilyTies(record);
  ASSERT_TRUE(result.complete);
  // Byte equality holds because this record has 1 in its unread fields and a single, non-empty
  // block for each owner.
  EXPECT_EQ(WriteFamilyTies(result.ties), record);
  EXPECT_EQ(ReadFamilyTies(WriteFamilyTies(result.ties)).ties, result.ties);
}

TEST(FamilyTiesRecord, SavingGroupsOwnersInFirstOccurrenceOrderWithOneInUnreadFields) {
  // Two blocks of owner 5 (and odd unread values) come back as one block holding both, in list order.
  Bytes record = Record(0xDEAD, {{5, 0xBEEF, {{kTieFirstParent, 1}}}, {6, 0, {{kTieSibling, 5}}},
                                 {5, 77, {{kTieSibling, 6}, {kTieChild, 9}}}});
  auto result = ReadFamilyTies(record);
  ASSERT_TRUE(result.complete);
  ASSERT_EQ(result.ties.size(), 4u);
  // The list runs 5, 6, 5, 5 by owner. Owner 5 appears first, so its block leads and takes in the
  // two later ties, and 0xDEAD, 0xBEEF, 0 and 77 all become 1.
  Bytes expected = Record(1, {{5, 1, {{kTieFirstParent, 1}, {kTieSibling, 6}, {kTieChild, 9}}}, {6, 1, {{kTieSibling, 5}}}});
  EXPECT_EQ(WriteFamilyTies(result.ties), expected);

  // Ties appended at the end by an edit join their owner's block.
  FamilyTieList edited = result.ties;
  edited.push_back({6, kTieFirstParent, 5});
  edited.push_back({8, kTieChild, 6});
  EXPECT_EQ(WriteFamilyTies(edited),
            Record(1, {{5, 1, {{kTieFirstParent, 1}, {kTieSibling, 6}, {kTieChild, 9}}},
                       {6, 1, {{kTieSibling, 5}, {kTieFirstParent, 5}}},
                       {8, 1, {{kTieChild, 6}}}}));
}

TEST(FamilyTiesRecord, EmptyListIsEightBytes) {
  EXPECT_EQ(WriteFamilyTies({}), (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
  Bytes out{0xAA};
  AppendFamilyTies({{1, kTieSpouse, 2}}, out);
  EXPECT_EQ(out.front(), 0xAA);
  // The byte already there, the record header, one block header and one tie: 25 bytes, so
  // appending leaves earlier content in place.
  EXPECT_EQ(out.size(), 1u + 8u + 10u + 6u);
}

TEST(FamilyTiesRecord, CountsPastTheEndStopThereAndKeepWhatWasRead) {
  const Bytes full = Record(1, {{1, 1, {{kTieFirstParent, 2}, {kTieSecondParent, 3}}}, {4, 1, {{kTieChild, 1}}}});
  const FamilyTie t1{1, kTieFirstParent, 2}, t2{1, kTieSecondParent, 3}, t3{4, kTieChild, 1};
  struct Case {
    const char* what;
    Bytes record;
    FamilyTieList expected;
  };
  // The full record has 46 bytes: 8, then 10 + 12 for owner 1 and 10 + 6 for owner 4. A cut at 27
  // leaves three bytes of the second tie, which is dropped while the first is kept. False counts
  // must end at the last byte, not cause an error that loses the ties.
  const Case cases[] = {
      {"empty record", {}, {}},
      {"no block count", Bytes(full.begin(), full.begin() + 6), {}},
      {"block count without blocks", Record(1, {}, 3), {}},
      {"huge block count", Record(1, {{1, 1, {{kTieFirstParent, 2}}}}, 0xFFFFFFFE), {t1}},
      {"huge tie count", Record(1, {{1, 1, {{kTieFirstParent, 2}}, 0xFFFFFFFE}}), {t1}},
      {"cut inside the second tie", Bytes(full.begin(), full.begin() + 8 + 10 + 6 + 3), {t1}},
      {"cut inside the second block header", Bytes(full.begin(), full.begin() + 8 + 10 + 12 + 5), {t1, t2}},
      {"cut inside the last other id", Bytes(full.begin(), full.end() - 1), {t1, t2}},
  };
  for (const auto& c : cases) {
    auto result = ReadFamilyTies(c.record);
    EXPECT_FALSE(result.complete) << c.what;
    EXPECT_EQ(result.ties, c.expected) << c.what;
  }
  auto whole = ReadFamilyTies(full);
  EXPECT_TRUE(whole.complete);
  EXPECT_EQ(whole.ties, (FamilyTieList{t1, t2, t3}));
}

TEST(FamilyTiesRecord, KindNames) {
  EXPECT_STREQ(TieKindName(kTieFirstParent), "First Parent");
  EXPECT_STREQ(TieKindName(kTieSecondParent), "Second Parent");
  EXPECT_STREQ(TieKindName(kTieSpouse), "Spouse");
  EXPECT_STREQ(TieKindName(kTieSibling), "Sibling");
  EXPECT_STREQ(TieKindName(kTieChild), "Child");
  // An unnamed kind gives an empty string, not null, which EXPECT_STREQ would tell apart.
  EXPECT_STREQ(TieKindName(7), "");
}

}  // namespace
}  // namespace vandrel
