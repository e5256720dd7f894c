/*
 * Checks reading and writing of character descriptions, binary records whose layout depends on a
 * version word. Most tests fill a record with repeatable noise, read it into a
 * CharacterDescription, change some members, write it into a copy of the same bytes and compare. A
 * read succeeds only for a known version, a sufficient length and the expected character id. A
 * write patches existing bytes: it goes by the version stored there, and whatever it does not own
 * has to stay unchanged. That is why the buffer passed to a write must already hold the original
 * record.
 */
#include <gtest/gtest.h>

#include <random>

#include "base/MessageSink.h"
#include "formats/CharacterDescription.h"

namespace vandrel {
namespace {

// The two ids differ in their last byte only, so a comparison that stopped early would take one
// for the other.
const Id4 kId{0x11, 0x22, 0x33, 0x44};
const Id4 kOtherId{0x11, 0x22, 0x33, 0x45};

// Where a version keeps the character id and how long its record must be.
struct VersionCase {
  std::int16_t version;
  std::size_t idPosition;
  std::size_t size;  // the shortest description of the version
};
// The size is always the id position plus 4, since the id is the last thing a record must contain:
// 354 + 4 = 358. Tests refer to rows by index, so new rows belong at the end.
const VersionCase kVersionCases[] = {
    {32, 354, 358}, {34, 372, 376}, {41, 404, 408}, {42, 412, 416}, {44, 414, 418},
    {46, 422, 426}, {47, 422, 426}, {51, 470, 474}, {54, 476, 480},
};

// A description of `size` bytes filled with noise, with the version word and the id in place.
Bytes MakeDescription(std::int16_t version, std::size_t idPosition, std::size_t size, const Id4& id,
                      unsigned seed = 7) {
  // The C++ standard fixes the output of this generator, so a seed gives the same bytes on every
  // platform and a failure can be repeated.
  std::mt19937 random(seed);
  Bytes data(size);
  for (auto& b : data) b = static_cast<std::uint8_t>(random());
  // The version and id go in after the noise, which would otherwise overwrite them.
  StoreLE16(data.data() + kDescriptionVersionPosition, static_cast<std::uint16_t>(version));
  std::copy(id.begin(), id.end(), data.begin() + static_cast<std::ptrdiff_t>(idPosition));
  return data;
}
Bytes MakeDescription(const VersionCase& c, unsigned seed = 7) {
  return MakeDescription(c.version, c.idPosition, c.size, kId, seed);
}

// Fields are signed, so the little-endian word is converted: the bytes FF FF give -1, not 65535.
std::int16_t At16(const Bytes& data, std::size_t position) {
  return static_cast<std::int16_t>(LoadLE16(data.data() + position));
}

TEST(CharacterDescription, EachVersionKeepsItsIdAtItsPositionAndNeedsItsLength) {
  for (const auto& c : kVersionCases) {
    SCOPED_TRACE(c.version);
    CollectingMessageSink messages;
    Bytes data = MakeDescription(c);
    CharacterDescription d;
    ASSERT_TRUE(ReadCharacterDescription(data, kId, d, messages));
    EXPECT_EQ(d.Version, c.version);
    EXPECT_EQ(d.CharacterIdCheck, kId);
    EXPECT_EQ(DescriptionCharacterId(data), kId);

    // A valid record of another character is refused without a message, as the last check of the
    // loop confirms.
    EXPECT_FALSE(ReadCharacterDescription(data, kOtherId, d, messages));

    // One byte short: treated as not matching, nothing read, no message.
    Bytes shortData(data.begin(), data.end() - 1);
    CharacterDescription untouched;
    // A marker that the noise does not supply: if it survives, the refused read left the record
    // alone.
    untouched.Nice = 555;
    EXPECT_FALSE(ReadCharacterDescription(shortData, kId, untouched, messages));
    EXPECT_EQ(untouched.Nice, 555);
    EXPECT_EQ(untouched.Version, 0);
    EXPECT_FALSE(DescriptionCharacterId(shortData));
    // The version word in the bytes is a known one here, so it is the length that makes the write
    // refuse.
    EXPECT_FALSE(WriteCharacterDescription(shortData, d));
    EXPECT_EQ(shortData, Bytes(data.begin(), data.end() - 1));
    EXPECT_TRUE(messages.messages.empty());
  }
}

TEST(CharacterDescription, UnknownVersionsAreRejectedWithTheirMessage) {
  // The numbers in the gaps between known versions and just outside both ends, so a range check
  // instead of a list would fail. -1 is stored as FF FF.
  for (std::int16_t version : {0, 31, 33, 40, 43, 45, 48, 50, 52, 53, 55, -1}) {
    SCOPED_TRACE(version);
    CollectingMessageSink messages;
    // 600 bytes are more than any known version needs, so the refusal can only come from the
    // version.
    Bytes data = MakeDescription(version, 470, 600, kId);
    const Bytes before = data;
    CharacterDescription d;
    d.SkillBody = 321;
    EXPECT_FALSE(ReadCharacterDescription(data, kId, d, messages));
    // Comparing the whole list also proves that the message appears once.
    EXPECT_EQ(messages.messages, std::vector<std::string>{"Unknown Character Format"});
    // The record keeps what it held before, including the version 0 it started with.
    EXPECT_EQ(d.SkillBody, 321);
    EXPECT_EQ(d.Version, 0);
    EXPECT_FALSE(WriteCharacterDescription(data, d));  // carried into the save unchanged
    EXPECT_EQ(data, before);
  }
  // Too short to hold a version at all: not a description, and nothing to say about it.
  CollectingMessageSink messages;
  CharacterDescription d;
  EXPECT_FALSE(ReadCharacterDescription(Bytes{1, 2, 3, 4, 32}, kId, d, messages));
  EXPECT_TRUE(messages.messages.empty());
}

// Positions of the stored fields, spelled out independently of the code's table.
struct Int16At {
  const char* name;
  std::size_t position;
  // A pointer to member, so that one loop can compare every row with its own field.
  std::int16_t CharacterDescription::*member;
};
// Holds the single 16-bit fields. Interests, hobbies, needs, ids and single bytes are compared
// separately in the test that uses it. Adding a field to the description calls for a row here too,
// as nothing checks that the table is complete.
const Int16At kInt16Positions[] = {
    {"Nice", 16, &CharacterDescription::Nice},
    {"Active", 18, &CharacterDescription::Active},
    {"ClassPerformance", 20, &CharacterDescription::ClassPerformance},
    {"Playful", 22, &CharacterDescription::Playful},
    {"Outgoing", 24, &CharacterDescription::Outgoing},
    {"Neat", 26, &CharacterDescription::Neat},
    {"SkillCleaning", 30, &CharacterDescription::SkillCleaning},
    {"SkillCooking", 32, &CharacterDescription::SkillCooking},
    {"SkillCharisma", 34, &CharacterDescription::SkillCharisma},
    {"SkillMechanical", 36, &CharacterDescription::SkillMechanical},
    {"SkillCreativity", 42, &CharacterDescription::SkillCreativity},
    {"SkillBody", 46, &CharacterDescription::SkillBody},
    {"SkillLogic", 48, &CharacterDescription::SkillLogic},
    {"MalePreference", 56, &CharacterDescription::MalePreference},
    {"FemalePreference", 58, &CharacterDescription::FemalePreference},
    {"JobData", 60, &CharacterDescription::JobData},
    {"AspirationFlags", 104, &CharacterDescription::AspirationFlags},
    {"BirthNeat", 106, &CharacterDescription::BirthNeat},
    {"BirthNice", 108, &CharacterDescription::BirthNice},
    {"BirthActive", 110, &CharacterDescription::BirthActive},
    {"BirthOutgoing", 112, &CharacterDescription::BirthOutgoing},
    {"BirthPlayful", 114, &CharacterDescription::BirthPlayful},
    {"SchoolGrade", 124, &CharacterDescription::SchoolGrade},
    {"JobLevel", 126, &CharacterDescription::JobLevel},
    {"LifeStage", 128, &CharacterDescription::LifeStage},
    {"FamilyNumber", 134, &CharacterDescription::FamilyNumber},
    {"JobPerformance", 138, &CharacterDescription::JobPerformance},
    {"Gender", 142, &CharacterDescription::Gender},
    {"LingeringNumber", 146, &CharacterDescription::LingeringNumber},
    {"GhostFlags", 148, &CharacterDescription::GhostFlags},
    {"VacationDays", 150, &CharacterDescription::VacationDays},
    {"Zodiac", 152, &CharacterDescription::Zodiac},
    {"Fatness", 176, &CharacterDescription::Fatness},
    {"Gpa", 178, &CharacterDescription::Gpa},
    {"DaysLeftInStage", 194, &CharacterDescription::DaysLeftInStage},
    {"DaysInPreviousStage", 196, &CharacterDescription::DaysInPreviousStage},
    {"Carried234", 234, &CharacterDescription::Carried234},
    {"LocoWeight0", 236, &CharacterDescription::LocoWeight0},
    {"LocoWeight1", 238, &CharacterDescription::LocoWeight1},
    {"FitnessPreference", 256, &CharacterDescription::FitnessPreference},
    {"Pension", 258, &CharacterDescription::Pension},
    {"NpcType", 322, &CharacterDescription::NpcType},
    {"AgeDuration", 324, &CharacterDescription::AgeDuration},
    {"AspirationScore", 332, &CharacterDescription::AspirationScore},
    {"AspirationRewardPoints", 334, &CharacterDescription::AspirationRewardPoints},
    {"AspirationLevel", 336, &CharacterDescription::AspirationLevel},
    {"Carried338", 338, &CharacterDescription::Carried338},
    {"RetiredJobLevel", 350, &CharacterDescription::RetiredJobLevel},
    {"RemainingClassHours", 356, &CharacterDescription::RemainingClassHours},
    {"Carried358", 358, &CharacterDescription::Carried358},
    {"UniversityYear", 360, &CharacterDescription::UniversityYear},
    {"AtUniversity", 362, &CharacterDescription::AtUniversity},
    {"InfluenceLevel", 364, &CharacterDescription::InfluenceLevel},
    {"InfluenceMinimum", 366, &CharacterDescription::InfluenceMinimum},
    {"InfluenceScore", 368, &CharacterDescription::InfluenceScore},
    {"Species", 384, &CharacterDescription::Species},
    {"LotJobValue1", 402, &CharacterDescription::LotJobValue1},
    {"LotJobValue2", 404, &CharacterDescription::LotJobValue2},
    {"Carried406", 406, &CharacterDescription::Carried406},
    {"Carried408", 408, &CharacterDescription::Carried408},
    {"Talent", 442, &CharacterDescription::Talent},
    {"LtaLevel", 444, &CharacterDescription::LtaLevel},
    {"LtaUnlocksTotal", 446, &CharacterDescription::LtaUnlocksTotal},
    {"LtaUnlocksUsed", 448, &CharacterDescription::LtaUnlocksUsed},
};

TEST(CharacterDescription, Version51ReadsEveryFieldFromItsPosition) {
  // Index 7 is version 51, whose 474 bytes reach past the last position compared here, the needs
  // at 450 to 463.
  const Bytes data = MakeDescription(kVersionCases[7]);
  CollectingMessageSink messages;
  CharacterDescription d;
  ASSERT_TRUE(ReadCharacterDescription(data, kId, d, messages));
  for (const auto& f : kInt16Positions) EXPECT_EQ(d.*f.member, At16(data, f.position)) << f.name;
  for (std::size_t i = 0; i < kInterestCount; ++i) EXPECT_EQ(d.Interests[i], At16(data, 260 + 2 * i)) << i;
  for (std::size_t i = 0; i < kHobbyCount; ++i) EXPECT_EQ(d.Hobbies[i], At16(data, 420 + 2 * i)) << i;
  for (std::size_t i = 0; i < kNeedCount; ++i) EXPECT_EQ(d.NeedDecay[i], At16(data, 450 + 2 * i)) << i;
  const auto idAt = [&](std::size_t p) { return Id4{data[p], data[p + 1], data[p + 2], data[p + 3]}; };
  EXPECT_EQ(d.CareerId, idAt(190));
  // Both ids come from the same four bytes on reading; the second keeps the loaded career when a
  // page changes the first.
  EXPECT_EQ(d.CareerIdAtLoad, idAt(190));
  EXPECT_EQ(d.SchoolId, idAt(226));
  EXPECT_EQ(d.OutfitSourceGUID, idAt(250));
  EXPECT_EQ(d.RetiredCareerId, idAt(346));
  EXPECT_EQ(d.MajorId, idAt(352));
  EXPECT_EQ(d.AttractionTraits, idAt(372));
  EXPECT_EQ(d.TurnOnBits, idAt(376));
  EXPECT_EQ(d.TurnOffBits, idAt(380));
  // 414 to 417 are four separate bytes, not two words, so At16 would mix each value with its
  // carried neighbour.
  EXPECT_EQ(d.TurnOnBits2, data[414]);
  EXPECT_EQ(d.Carried415, data[415]);
  EXPECT_EQ(d.TurnOffBits2, data[416]);
  EXPECT_EQ(d.Carried417, data[417]);
}

TEST(CharacterDescription, OlderVersionsReadOnlyTheirGroups) {
  // Version 32 of 358 bytes: nothing past 350 is read; a version 44 has no free-time fields.
  CharacterDescription d32;
  // Values set beforehand show that a read leaves fields the version lacks as they were. Reusing a
  // record for another character therefore keeps the old values in those fields; start from a new
  // one where that matters.
  d32.MajorId = {9, 9, 9, 9};
  d32.Carried358 = 77;
  NullMessageSink messages;
  ASSERT_TRUE(ReadCharacterDescription(MakeDescription(kVersionCases[0]), kId, d32, messages));
  EXPECT_EQ(d32.MajorId, (Id4{9, 9, 9, 9}));
  EXPECT_EQ(d32.Carried358, 77);

  CharacterDescription d44;
  d44.Talent = 205;
  // In version 44 the character id starts at 414, where later versions keep this byte. Reading it
  // anyway would give 0x11, the first byte of the id, instead of 3.
  d44.TurnOnBits2 = 3;
  ASSERT_TRUE(ReadCharacterDescription(MakeDescription(kVersionCases[4]), kId, d44, messages));
  EXPECT_EQ(d44.Talent, 205);
  EXPECT_EQ(d44.TurnOnBits2, 3);
}

// Every field set to a new in-range value, as the pages would.
void ChangeEveryField(CharacterDescription& d) {
  for (const auto& field : DescriptionFields()) {
    if (field.Kind == FieldKind::Id) {
      Id4& id = field.IdOf(d);
      // Adding 1 to each byte always changes the id; the cast lets 255 wrap to 0.
      for (auto& b : id) b = static_cast<std::uint8_t>(b + 1);
      continue;
    }
    // Fields without a range are kept between 0 and 200, which also suits the single-byte ones.
    const long long lo = field.Range ? field.Range->Min : 0;
    const long long hi = field.Range ? field.Range->Max : 200;
    const long long next = GetFieldNumber(d, field) + 1;
    // A step past the range starts again at the minimum: 1000 in Nice becomes 1001, which is not
    // allowed, and so 0. ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(SetFieldNumber(d, field, next >= lo && next <= hi ? next : lo)) << field.Name;
  }
}

TEST(CharacterDescription, WritingAnUnchangedRecordReproducesItAndChangesReadBack) {
  for (const auto& c : kVersionCases) {
    SCOPED_TRACE(c.version);
    NullMessageSink messages;
    const Bytes original = MakeDescription(c, 11);
    CharacterDescription d;
    ASSERT_TRUE(ReadCharacterDescription(original, kId, d, messages));
    Bytes copy = original;
    ASSERT_TRUE(WriteCharacterDescription(copy, d));
    // The noise holds values far outside the allowed ranges, and they must come back as they were:
    // ranges are enforced when a field is set by name, not when a record is written.
    EXPECT_EQ(copy, original);

    CharacterDescription changed = d;
    ChangeEveryField(changed);
    copy = original;
    // The career id has changed too, so a version with the lot job words has them cleared. The
    // write clears them in the record passed to it as well, which is why comparing with that
    // record afterwards still works.
    ASSERT_TRUE(WriteCharacterDescription(copy, changed));
    CharacterDescription again;
    ASSERT_TRUE(ReadCharacterDescription(copy, kId, again, messages));
    const DescriptionVersion& version = *FindDescriptionVersion(c.version);
    for (const auto& field : DescriptionFields()) {
      // Fields the version lacks were never stored, so the fresh record has no value to compare.
      if (!FieldPresent(field, version)) continue;
      // A field marked Kept ignores the change, so its stored value must still be the one first
      // read.
      const CharacterDescription& expected = field.Save == SaveRule::Kept ? d : changed;
      EXPECT_EQ(GetFieldText(again, field), GetFieldText(expected, field)) << field.Name;
    }
    // The id and everything outside the known fields stays as stored.
    EXPECT_EQ(again.CharacterIdCheck, kId);
    EXPECT_EQ(copy.size(), original.size());
  }
}

TEST(CharacterDescription, KeptPositionsAreNeverWritten) {
  // Version 51: the species, outfit source and the carried words at 358, 406, 408 keep their bytes,
  // and so do the bytes no field covers (384 for version 42, 412 for 44 and 47 among them).
  for (const auto& c : kVersionCases) {
    SCOPED_TRACE(c.version);
    NullMessageSink messages;
    const Bytes original = MakeDescription(c, 5);
    CharacterDescription d;
    ASSERT_TRUE(ReadCharacterDescription(original, kId, d, messages));
    // The layout has to come from the version in the bytes. 99 is no known version, so a write
    // that went by the record would fail or use wrong positions.
    d.Version = 99;
    d.Species = 3;
    d.OutfitSourceGUID = {1, 2, 3, 4};
    d.Carried358 = d.Carried406 = d.Carried408 = 1234;
    // A different id in the record neither stops the write nor reaches the bytes.
    d.CharacterIdCheck = kOtherId;
    Bytes copy = original;
    ASSERT_TRUE(WriteCharacterDescription(copy, d));
    EXPECT_EQ(copy, original);
  }
}

TEST(CharacterDescription, Version32WritesNothingPast350) {
  const Bytes original = MakeDescription(kVersionCases[0]);
  NullMessageSink messages;
  CharacterDescription d;
  ASSERT_TRUE(ReadCharacterDescription(original, kId, d, messages));
  ChangeEveryField(d);
  Bytes copy = original;
  ASSERT_TRUE(WriteCharacterDescription(copy, d));
  // 350 is the last word this version has. Its change proves that the write really happened, so
  // the check below does not pass merely because nothing was done.
  EXPECT_NE(At16(copy, 350), At16(original, 350));
  // Covers the two bytes no field uses, 352 and 353, and the id at 354.
  EXPECT_TRUE(std::equal(copy.begin() + 352, copy.end(), original.begin() + 352));
}

struct CareerCase {
  std::int16_t version;
  const char* newCareer;  // nullptr: unchanged
  // True when both the stored words at 402 and 404 and the two members of the record are expected
  // to be 0 after the write.
  bool lotValuesCleared;
};

TEST(CharacterDescription, CareerChangeRuleForLotJobValues) {
  const CareerCase cases[] = {
      {42, "0A408FD0", false},  // to the Lot Managed Job: kept
      {42, "12345678", true},   // to any other career: cleared
      {42, nullptr, false},     // unchanged: nothing written there
      {47, "12345678", true},
      {54, "0A408FD0", false},
      {41, "12345678", false},  // no lot job group: 402..405 are not fields (404 is the id)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << (c.newCareer ? c.newCareer : "unchanged"));
    // The result is used without an end check, so each version named in the cases needs a row in
    // kVersionCases.
    const VersionCase& vc = *std::find_if(std::begin(kVersionCases), std::end(kVersionCases),
                                          [&](const VersionCase& v) { return v.version == c.version; });
    Bytes original = MakeDescription(vc);
    StoreLE16(original.data() + 402, 7);
    // In version 41 the id starts at 404, and storing a word there would damage it and make the
    // read fail.
    if (c.version != 41) StoreLE16(original.data() + 404, 8);
    NullMessageSink messages;
    CharacterDescription d;
    ASSERT_TRUE(ReadCharacterDescription(original, kId, d, messages));
    if (c.newCareer) d.CareerId = *ParseIdText(c.newCareer);
    // These differ from the stored 7 and 8, so the outcome shows which was used: 0 means cleared,
    // 7 and 8 kept, and 70 and 80 would mean that the record's values were written.
    d.LotJobValue1 = 70;  // a page never edits these; the rule decides
    d.LotJobValue2 = 80;
    Bytes copy = original;
    ASSERT_TRUE(WriteCharacterDescription(copy, d));
    EXPECT_EQ(IdText({copy[190], copy[191], copy[192], copy[193]}), IdText(d.CareerId));
    if (c.lotValuesCleared) {
      EXPECT_EQ(At16(copy, 402), 0);
      EXPECT_EQ(At16(copy, 404), 0);
      // The write changes the record as well as the bytes, so a second write from the same record
      // starts from the cleared values.
      EXPECT_EQ(d.LotJobValue1, 0);
      EXPECT_EQ(d.LotJobValue2, 0);
    } else {
      // Six bytes are compared: the two lot job words and the carried word at 406, or for version
      // 41 two uncovered bytes and the id.
      EXPECT_TRUE(std::equal(copy.begin() + 402, copy.begin() + 408, original.begin() + 402));
      // Kept refers to the stored bytes. The record still says 70 while the file says 7, so the
      // two may differ after a write.
      EXPECT_EQ(d.LotJobValue1, 70);
    }
    if (c.version == 41) {
      CharacterDescription again;
      EXPECT_TRUE(ReadCharacterDescription(copy, kId, again, messages));  // the id survived
    }
  }
}

TEST(CharacterDescription, Version54KeepsLaterExpansionBytesAndHandlesFreeTime) {
  const Bytes original = MakeDescription(54, 476, 480, kId, 3);
  NullMessageSink messages;
  CharacterDescription d;
  ASSERT_TRUE(ReadCharacterDescription(original, kId, d, messages));
  // The id of version 51's position does not count for version 54.
  Bytes elsewhere = MakeDescription(54, 476, 480, kOtherId, 3);
  // The bytes now hold the wanted id at 470 and the other one at 476, so a read that used the
  // position of version 51 would accept them.
  std::copy(kId.begin(), kId.end(), elsewhere.begin() + 470);
  CharacterDescription unused;
  EXPECT_FALSE(ReadCharacterDescription(elsewhere, kId, unused, messages));
  EXPECT_EQ(d.Hobbies[kHobbyCuisine], At16(original, 420));
  EXPECT_EQ(d.Talent, At16(original, 442));
  EXPECT_EQ(d.LtaLevel, At16(original, 444));
  // The social need is the seventh, at 450 + 2 * 6 = 462, and the last field this version has.
  EXPECT_EQ(d.NeedDecay[kNeedSocial], At16(original, 462));

  d.Hobbies[kHobbyMusicAndDance] = 900;
  d.Talent = 213;
  d.LtaUnlocksUsed = 16;
  d.NeedDecay[kNeedHunger] = 36;
  Bytes copy = original;
  ASSERT_TRUE(WriteCharacterDescription(copy, d));
  // Music and dance is the tenth hobby: 420 + 2 * 9 = 438.
  EXPECT_EQ(At16(copy, 438), 900);
  EXPECT_EQ(At16(copy, 442), 213);
  EXPECT_EQ(At16(copy, 448), 16);
  EXPECT_EQ(At16(copy, 450), 36);
  // 464 is the first byte behind the last need, so all that follows must be identical.
  EXPECT_TRUE(std::equal(copy.begin() + 464, copy.end(), original.begin() + 464));  // 468..473 and the id
}

TEST(CharacterDescription, Version46HasTheAttractionExtension) {
  const Bytes original = MakeDescription(46, 422, 426, kId, 9);
  NullMessageSink messages;
  CharacterDescription d;
  ASSERT_TRUE(ReadCharacterDescription(original, kId, d, messages));
  EXPECT_EQ(d.TurnOnBits2, original[414]);
  EXPECT_EQ(d.TurnOffBits2, original[416]);
  EXPECT_EQ(d.Species, At16(original, 384));
  // Exclusive or with a value other than zero always changes the byte, whatever the noise put
  // there.
  d.TurnOnBits2 = static_cast<std::uint8_t>(original[414] ^ 0xFF);
  d.TurnOffBits2 = static_cast<std::uint8_t>(original[416] ^ 0x0F);
  Bytes copy = original;
  ASSERT_TRUE(WriteCharacterDescription(copy, d));
  EXPECT_EQ(copy[414], original[414] ^ 0xFF);
  EXPECT_EQ(copy[416], original[416] ^ 0x0F);
  // The carried byte lies between the two changed ones, so writing either as a 16-bit word would
  // show here.
  EXPECT_EQ(copy[415], original[415]);
  EXPECT_TRUE(std::equal(copy.begin() + 418, copy.end(), original.begin() + 418));
}

TEST(CharacterDescription, IdTextIsInStoredByteOrder) {
  EXPECT_EQ(IdText({0x0A, 0x40, 0x8F, 0xD0}), "0A408FD0");
  // Lower case is accepted on input, while IdText gives upper case; text compared with catalogue
  // ids should go through both.
  EXPECT_EQ(ParseIdText("0a408fd0"), (Id4{0x0A, 0x40, 0x8F, 0xD0}));
  // Besides wrong lengths and a letter that is no hex digit, the list has a sign and a 0x prefix.
  // Both have the right length and would be accepted by the usual number conversions of the C
  // library.
  for (const char* bad : {"", "0A408FD", "0A408FD00", "0A408FDG", "+A408FD0", "0x408FD0"})
    EXPECT_FALSE(ParseIdText(bad)) << bad;
}

TEST(CharacterDescription, FieldAccessByNameHonoursRanges) {
  CharacterDescription d;
  struct Case {
    const char* field;
    const char* text;
    bool accepted;
  };
  // JobData takes both the signed and the unsigned spelling of a 16-bit word, so it accepts 65535
  // and refuses 65536 and -32769. Other fields have narrower ranges, and "12x" shows that the
  // whole text must be a number.
  const Case cases[] = {
      {"Nice", "1000", true},      {"Nice", "1001", false},          {"Nice", "-1", false},
      {"MalePreference", "-1000", true}, {"JobPerformance", "-101", false}, {"Zodiac", "0", false},
      {"JobData", "65535", true},  {"JobData", "65536", false},      {"JobData", "-32769", false},
      {"TurnOnBits2", "255", true}, {"TurnOnBits2", "256", false},   {"CareerId", "0A408FD0", true},
      {"CareerId", "0A408F", false}, {"Nice", "12x", false},         {"NeedDecaySocial", "36", true},
  };
  for (const auto& c : cases) {
    const DescriptionField* field = FindDescriptionField(c.field);
    ASSERT_NE(field, nullptr) << c.field;
    const std::string before = GetFieldText(d, *field);
    EXPECT_EQ(SetFieldText(d, *field, c.text), c.accepted) << c.field << " " << c.text;
    // A refused text must leave the old value in place, not a default or the nearest allowed
    // number.
    if (!c.accepted) {
      EXPECT_EQ(GetFieldText(d, *field), before);
    }
  }
  EXPECT_EQ(d.JobData, -1);  // the low 16 bits of 65535
  EXPECT_EQ(d.CareerId, (Id4{0x0A, 0x40, 0x8F, 0xD0}));
  // An element of an array has a field name of its own, so NeedDecaySocial must reach this one.
  EXPECT_EQ(d.NeedDecay[kNeedSocial], 36);
  EXPECT_EQ(FindDescriptionField("NoSuchField"), nullptr);
}

}  // namespace
}  // namespace vandrel
