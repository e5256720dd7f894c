#include "formats/Relationship.h"

#include <gtest/gtest.h>

#include <numeric>

namespace vandrel {
namespace {

// A record of `size` bytes whose every byte differs from its neighbours, with the four fields set.
Bytes MakeRecord(std::size_t size, std::int32_t shortTerm, std::uint8_t bitOne, std::uint8_t bitTwo,
                 std::int32_t longTerm) {
  Bytes record(size);
  std::iota(record.begin(), record.end(), std::uint8_t{0x40});
  if (size >= kRelationshipFieldsEnd) {
    StoreLE32(record.data() + kRelShortTermPos, static_cast<std::uint32_t>(shortTerm));
    record[kRelBitOnePos] = bitOne;
    record[kRelBitTwoPos] = bitTwo;
    StoreLE32(record.data() + kRelLongTermPos, static_cast<std::uint32_t>(longTerm));
  }
  return record;
}

TEST(RelationshipRecord, LoadsIdsAndFieldsFromInstanceAndBytes) {
  struct Case {
    std::uint32_t instance;
    std::uint16_t owner, target;
    std::int32_t shortTerm, longTerm;
  };
  const Case cases[] = {
      {0x00010002, 1, 2, 50, -20},
      {0x80001234, 0x8000, 0x1234, 150, -100},  // owner id above 0x7FFF; value outside the editor's range
      {0xFFFFFFFE, 0xFFFF, 0xFFFE, -2147483647 - 1, 2147483647},
  };
  for (const auto& c : cases) {
    Bytes record = MakeRecord(32, c.shortTerm, 0xA5, 0x3F, c.longTerm);
    auto r = ReadRelationship(c.instance, record);
    ASSERT_TRUE(r) << std::hex << c.instance;
    EXPECT_EQ(r->OwnerId, c.owner);
    EXPECT_EQ(r->TargetId, c.target);
    EXPECT_EQ(r->ShortTerm, c.shortTerm);
    EXPECT_EQ(r->LongTerm, c.longTerm);
    EXPECT_EQ(r->RelBitOne, 0xA5);
    EXPECT_EQ(r->RelBitTwo, 0x3F);
    EXPECT_FALSE(r->Modified);
  }
}

TEST(RelationshipRecord, RecordsTooShortForTheFieldsAreSkippedAndWrittenBackAsStored) {
  RelationList list{{1, 2, 10, 0, 0, 20, false}};
  for (std::size_t size : {0u, 8u, 13u, 19u}) {
    Bytes record = MakeRecord(size, 0, 0, 0, 0);
    EXPECT_FALSE(ReadRelationship(0x00010002, record)) << size;
    // Even with an entry for the same owner and target, nothing is written into the short record.
    Bytes out{0xEE};
    EXPECT_EQ(AppendRelationship(list, 0x00010002, record, out), RelationshipSave::CopiedUnchanged) << size;
    Bytes expected{0xEE};
    AppendBytes(expected, record);
    EXPECT_EQ(out, expected) << size;
  }
  EXPECT_TRUE(ReadRelationship(0x00010002, MakeRecord(kRelationshipFieldsEnd, 0, 0, 0, 0)));
}

TEST(RelationshipRecord, UnchangedEntryReproducesTheRecordExactly) {
  for (std::size_t size : {20u, 21u, 64u}) {
    Bytes record = MakeRecord(size, 150, 0x81, 0x3F, -7);
    RelationList list{*ReadRelationship(0x00050009, record)};
    Bytes out{1, 2, 3};
    ASSERT_EQ(AppendRelationship(list, 0x00050009, record, out), RelationshipSave::Written);
    EXPECT_EQ(Bytes(out.begin() + 3, out.end()), record) << size;
    EXPECT_EQ(out[0], 1);
  }
}

TEST(RelationshipRecord, EditedEntryChangesOnlyItsFourFields) {
  Bytes record = MakeRecord(40, 10, 0x01, 0x2A, 20);  // RelBitTwo bits 0..5 hold 101010
  RelationList list{*ReadRelationship(0x00030004, record)};
  Relationship& e = list[0];
  e.ShortTerm = -100;
  e.LongTerm = 99;
  SetFlag(e, RelationFlag::Married, true);
  SetFlag(e, RelationFlag::Acquaintance, true);
  SetFlag(e, RelationFlag::Crush, false);

  Bytes out;
  ASSERT_EQ(AppendRelationship(list, 0x00030004, record, out), RelationshipSave::Written);
  ASSERT_EQ(out.size(), record.size());
  for (std::size_t i = 0; i < record.size(); ++i) {
    const bool field = (i >= kRelShortTermPos && i < kRelBitTwoPos + 1) || (i >= kRelLongTermPos && i < kRelationshipFieldsEnd);
    if (!field) {
      EXPECT_EQ(out[i], record[i]) << "byte " << i;
    }
  }
  auto back = ReadRelationship(0x00030004, out);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ShortTerm, -100);
  EXPECT_EQ(back->LongTerm, 99);
  EXPECT_EQ(back->RelBitOne, 0x08);
  EXPECT_EQ(back->RelBitTwo, 0xAA);  // bit 7 set, bits 0..5 as loaded
}

TEST(RelationshipRecord, RecordWithoutEntryIsDroppedAndDuplicatesTakeTheFirstEntry) {
  Bytes record = MakeRecord(24, 0, 0, 0, 0);
  RelationList list{{7, 8, 11, 0, 0, 12, false}, {7, 8, 55, 0, 0, 66, false}, {8, 7, 1, 0, 0, 2, false}};

  Bytes out{9};
  EXPECT_EQ(AppendRelationship(list, 0x00070009, record, out), RelationshipSave::Dropped);
  EXPECT_EQ(out, Bytes{9});

  // Two records with the same instance are both written with the values of the first entry.
  for (int i = 0; i < 2; ++i) {
    Bytes copy;
    ASSERT_EQ(AppendRelationship(list, 0x00070008, record, copy), RelationshipSave::Written);
    EXPECT_EQ(ReadRelationship(0x00070008, copy)->ShortTerm, 11);
    EXPECT_EQ(ReadRelationship(0x00070008, copy)->LongTerm, 12);
  }
}

TEST(RelationshipList, FindsForwardAndReverseEntriesInListOrder) {
  RelationList list{{1, 2, 10, 0, 0, 0, false}, {0x8001, 1, 30, 0, 0, 0, false}, {1, 2, 20, 0, 0, 0, false},
                    {2, 1, 40, 0, 0, 0, false}};
  const Relationship* forward = FindRelationship(list, 1, 2);
  ASSERT_EQ(forward, &list[0]);
  EXPECT_EQ(FindReverseRelationship(list, *forward), &list[3]);
  EXPECT_EQ(FindRelationship(list, 0x8001, 1), &list[1]);
  EXPECT_EQ(FindReverseRelationship(list, list[1]), nullptr);  // no reverse record
  EXPECT_EQ(FindRelationship(list, 1, 0x8001), nullptr);
  EXPECT_EQ(FindRelationship(RelationList{}, 1, 2), nullptr);
}

TEST(RelationshipIds, InstanceNumbersOfSixteenBitsOrMoreMatchNoId) {
  EXPECT_TRUE(IdMatchesInstance(0x8000, 0x8000));
  EXPECT_TRUE(IdMatchesInstance(0xFFFF, 0xFFFF));
  EXPECT_FALSE(IdMatchesInstance(0x0000, 0x10000));
  EXPECT_FALSE(IdMatchesInstance(0x0001, 0x10001));
}

TEST(RelationshipFlags, EachNamedFlagOwnsOneBitAndLeavesTheOthers) {
  struct Case {
    RelationFlag flag;
    bool inBitTwo;
    std::uint8_t mask;
  };
  const Case cases[] = {
      {RelationFlag::Crush, false, 0x01},    {RelationFlag::Love, false, 0x02},
      {RelationFlag::Engaged, false, 0x04},  {RelationFlag::Married, false, 0x08},
      {RelationFlag::Friend, false, 0x10},   {RelationFlag::BestFriend, false, 0x20},
      {RelationFlag::Steady, false, 0x40},   {RelationFlag::Enemy, false, 0x80},
      {RelationFlag::UnAvailable, true, 0x40}, {RelationFlag::Acquaintance, true, 0x80},
  };
  for (const auto& c : cases) {
    for (std::uint8_t start : {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x5A}}) {
      Relationship r;
      r.RelBitOne = start;
      r.RelBitTwo = static_cast<std::uint8_t>(~start);
      const Relationship before = r;
      SetFlag(r, c.flag, true);
      EXPECT_TRUE(HasFlag(r, c.flag));
      SetFlag(r, c.flag, true);  // setting twice keeps it set
      std::uint8_t& changed = c.inBitTwo ? r.RelBitTwo : r.RelBitOne;
      const std::uint8_t original = c.inBitTwo ? before.RelBitTwo : before.RelBitOne;
      EXPECT_EQ(changed, original | c.mask);
      SetFlag(r, c.flag, false);
      EXPECT_FALSE(HasFlag(r, c.flag));
      EXPECT_EQ(changed, original & ~c.mask);
      // The other byte is never touched.
      EXPECT_EQ(c.inBitTwo ? r.RelBitOne : r.RelBitTwo, c.inBitTwo ? before.RelBitOne : before.RelBitTwo);
      EXPECT_FALSE(r.Modified);
    }
  }
  EXPECT_STREQ(FlagInfo(RelationFlag::BestFriend).caption, "Best Friend");
  EXPECT_STREQ(FlagInfo(RelationFlag::UnAvailable).caption, "Unavailable");
}

}  // namespace
}  // namespace vandrel
