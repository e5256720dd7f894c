// The page catalogues other than the careers: life stages, zodiac, the slider rows, aspirations,
// schools, NPC types and the university.
#include <gtest/gtest.h>

#include <set>

#include "formats/Aspirations.h"
#include "formats/CharacterDescription.h"
#include "formats/LifeStages.h"
#include "formats/NpcTypes.h"
#include "formats/Schools.h"
#include "formats/Traits.h"
#include "formats/University.h"
#include "formats/Zodiac.h"

namespace vandrel {
namespace {

TEST(LifeStagesTest, SpeciesLabelsAndPropAge) {
  struct Case {
    bool pet;
    std::int16_t lifeStage, species;
    std::string_view label;
    // The place in the list for Sims or for pets. It depends on the life stage alone: a pet of
    // species 4 has no label, yet stage 19 still gives position 1.
    std::optional<std::size_t> position;
  };
  // For a Sim the species is not looked at, so species 3 still reads "Sim Adult"; for a pet the
  // same 19 and 3 give "Adult Cat".
  const Case cases[] = {
      {false, 1, 0, "Species: Sim Baby", 0},         {false, 16, 0, "Species: Sim Teen", 3},
      {false, 51, 0, "Species: Sim Elder", 5},       {false, 19, 3, "Species: Sim Adult", 4},
      {true, 19, 3, "Species: Adult Cat", 1},        {true, 1, 1, "Species: Large Puppy", 0},
      {true, 1, 2, "Species: Small Puppy", 0},       {true, 51, 2, "Species: Small Elder Dog", 2},
      {true, 51, 1, "Species: Large Elder Dog", 2},  {true, 1, 3, "Species: Kitten", 0},
      // Stages the list does not have: no label, no entry.
      {true, 16, 3, "", std::nullopt},               {false, 7, 0, "", std::nullopt},
      {true, 19, 4, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lifeStage) + "/" + std::to_string(c.species));
    EXPECT_EQ(SpeciesLabel(c.pet, c.lifeStage, c.species), c.label);
    EXPECT_EQ(LifeStagePosition(LifeStagesFor(c.pet), c.lifeStage), c.position);
  }
  // One bit for each stage, but not in list order: the first stage has the highest bit, 32, and
  // the others run from 1 up to 16.
  const std::int16_t simPropAges[] = {32, 1, 2, 4, 8, 16};
  for (std::size_t i = 0; i < SimLifeStages().size(); ++i) EXPECT_EQ(SimLifeStages()[i].PropAge, simPropAges[i]);
  EXPECT_EQ(SimLifeStages()[kSimAdultPosition].Name, "Adult");
  EXPECT_EQ(PetLifeStages()[0].Name, "Puppy/Kitten");
  EXPECT_EQ(PropGenderOf(kGenderMale), 2);
  EXPECT_EQ(PropGenderOf(kGenderFemale), 1);
  // 2 is a result for the male gender but not a gender value itself, so feeding a result back in
  // gives nothing.
  EXPECT_FALSE(PropGenderOf(2));
}

TEST(ZodiacTest, PresetsAndTexts) {
  ASSERT_EQ(ZodiacSigns().size(), 12u);
  // Signs are numbered from 1 to 12, and the numbers just outside, 0 and 13, give a null pointer.
  const ZodiacSign* leo = FindZodiacSign(5);
  ASSERT_TRUE(leo);
  EXPECT_EQ(leo->Name, "Leo");
  EXPECT_EQ((std::array<int, 5>{leo->Neat, leo->Outgoing, leo->Active, leo->Playful, leo->Nice}),
            (std::array<int, 5>{400, 1000, 400, 400, 300}));
  // The stored text doubles each ampersand and the shown text has single ones, so the two must not
  // be swapped. Lines are joined by CR LF, with none after the last.
  EXPECT_EQ(ZodiacStoredText(*leo),
            "Leo (Jul 23 - Aug 22)\r\nAttracted To - Sagittarius && Cancer\r\nRepelled By - Capricorn && Gemini");
  EXPECT_EQ(ZodiacShownText(*leo),
            "Leo (Jul 23 - Aug 22)\r\nAttracted To - Sagittarius & Cancer\r\nRepelled By - Capricorn & Gemini");
  EXPECT_EQ(FindZodiacSign(12)->Name, "Pisces");
  EXPECT_EQ(FindZodiacSign(10)->Active, 100);
  EXPECT_FALSE(FindZodiacSign(0));
  EXPECT_FALSE(FindZodiacSign(13));
  for (const ZodiacSign& sign : ZodiacSigns()) {
    // Cutting the first line to the length of the name makes this a "starts with" check.
    EXPECT_EQ(sign.Lines[0].substr(0, sign.Name.size()), sign.Name);
    EXPECT_EQ(ZodiacShownText(sign).find("&&"), std::string::npos) << sign.Name;
  }
}

// Every row names a field of the description table, in the table's stored order.
TEST(TraitsTest, RowsNameTheDescriptionFieldsInStoredOrder) {
  // EXPECT is used because ASSERT cannot return from a function that gives a value. An unknown
  // name therefore yields 0, which is none of the expected positions, and the caller's comparison
  // fails too.
  auto position = [](std::string_view name) {
    const DescriptionField* f = FindDescriptionField(name);
    EXPECT_TRUE(f) << name;
    return f ? f->Position : 0;
  };
  // The fields are 16-bit words stored side by side, so row i lies 2 * i bytes after the first:
  // the third interest is at 264.
  for (std::size_t i = 0; i < Interests().size(); ++i) EXPECT_EQ(position(Interests()[i].Field), 260 + 2 * i);
  for (std::size_t i = 0; i < Hobbies().size(); ++i) EXPECT_EQ(position(Hobbies()[i].Field), 420 + 2 * i);
  for (std::size_t i = 0; i < Needs().size(); ++i) EXPECT_EQ(position(Needs()[i].Field), 450 + 2 * i);
  // The skills have gaps between them, such as 36 to 42, so their positions are listed one by one.
  const std::size_t skills[] = {30, 32, 34, 36, 42, 46, 48};
  for (std::size_t i = 0; i < Skills().size(); ++i) EXPECT_EQ(position(Skills()[i].Field), skills[i]);
  // The rows follow neither position order, and current and birth values are ordered differently:
  // the first row is 26 and 106, the second 24 and 112. A shared offset between the two would not
  // work.
  const std::size_t current[] = {26, 24, 18, 22, 16}, birth[] = {106, 112, 110, 114, 108};
  for (std::size_t i = 0; i < PersonalityTraits().size(); ++i) {
    EXPECT_EQ(position(PersonalityTraits()[i].CurrentField), current[i]);
    EXPECT_EQ(position(PersonalityTraits()[i].BirthField), birth[i]);
  }
}

TEST(TraitsTest, PetInterestsAndTalentsAndNeedColumns) {
  std::vector<std::string_view> petCaptions;
  // An empty caption marks an interest that pets do not have, so nine rows remain.
  for (const InterestRow& row : Interests())
    if (!InterestCaption(row, true).empty()) petCaptions.push_back(InterestCaption(row, true));
  EXPECT_EQ(petCaptions, (std::vector<std::string_view>{"Pets:", "Scary Things:", "Food:", "Outside:", "Sleep:",
                                                         "Play:", "Weather:", "Toys:", "Animals:"}));
  EXPECT_EQ(InterestCaption(Interests()[kInterestSciFi], false), "Sci-Fi:");
  EXPECT_EQ(LevelLabel("Cuisine:", 500), "Cuisine:(500)");

  ASSERT_EQ(TalentEntries().size(), 11u);
  EXPECT_EQ(TalentEntries()[0], "-");
  EXPECT_EQ(TalentEntries()[10], "Music and Dance");
  // Talents 204 to 213 take positions 1 to 10, which is the value less 203. All else, including
  // the direct neighbours 203 and 214, falls back to position 0, the "-" entry.
  const std::pair<std::int16_t, std::size_t> talents[] = {{0, 0}, {204, 1}, {206, 3}, {213, 10},
                                                          {150, 0}, {203, 0}, {214, 0}, {-1, 0}};
  for (auto [talent, entry] : talents) EXPECT_EQ(TalentPosition(talent), entry) << talent;
  // Position 0 gives talent 0, so going there and back does not restore an unlisted value: 150
  // becomes position 0 and then 0.
  EXPECT_EQ(TalentValueAt(0), 0);
  EXPECT_EQ(TalentValueAt(1), 204);
  EXPECT_EQ(TalentValueAt(10), 213);
  EXPECT_FALSE(TalentValueAt(11));

  // The columns stand for 0, 12, 24 and 36, so 36 is column 3. Values that match none of them,
  // such as 5 or -12, show in column 0.
  const std::pair<std::int16_t, std::size_t> needs[] = {{0, 0}, {12, 1}, {24, 2}, {36, 3}, {5, 0}, {-12, 0}};
  for (auto [value, column] : needs) EXPECT_EQ(NeedDecayColumnOf(value), column) << value;
  EXPECT_EQ(NeedDecayColumns()[3].Caption, "Very Slow");
  // The name ends in the column's value, 36, and not in its index, 3.
  EXPECT_EQ(NeedButtonName(Needs()[kNeedHygiene], NeedDecayColumns()[3]), "rbHygiene36");
}

TEST(AspirationsTest, ListsByPackAndScoreMaxima) {
  const Packs none;
  Packs nightlife;
  nightlife.Nightlife = true;
  Packs freeTime;
  freeTime.FreeTime = true;
  ASSERT_EQ(AspirationEntries(none).size(), 8u);
  ASSERT_EQ(AspirationEntries(nightlife).size(), 10u);
  ASSERT_EQ(AspirationEntries(freeTime).size(), 10u);
  const auto entries = AspirationEntries(freeTime);
  // Entry p stands for bit p - 1; the first and the last entry have no bit and need their own
  // handling.
  for (std::size_t p = 1; p <= 8; ++p) EXPECT_EQ(entries[p].Bit, static_cast<int>(p - 1)) << entries[p].Name;
  EXPECT_EQ(entries[4].Name, "Unknown");
  EXPECT_EQ(entries[8].Name, "Pleasure");
  EXPECT_EQ(entries[9].Name, "Grilled Cheese");
  EXPECT_FALSE(entries[9].Bit);
  EXPECT_FALSE(entries[0].Bit);
  // Bit 7 is the ninth entry, which the list of eight does not reach, so a bit that is set may
  // have no position to select.
  EXPECT_EQ(AspirationPositionOfBit(none, 7), std::nullopt);
  EXPECT_EQ(AspirationPositionOfBit(nightlife, 7), 8u);

  const std::pair<std::int16_t, std::optional<int>> maxima[] = {
      {1, 12000}, {2, 3000}, {3, 6000}, {16, 9000}, {19, 12000}, {51, 15000}, {0, std::nullopt}, {20, std::nullopt}};
  for (auto [stage, maximum] : maxima) {
    EXPECT_EQ(AspirationScoreMaximum(none, stage), maximum) << stage;
    // With FreeTime the maximum is 100 for any stage, even for 0 and 20, which have none without
    // the pack.
    EXPECT_EQ(AspirationScoreMaximum(freeTime, stage), 100) << stage;
  }
}

TEST(SchoolsTest, SchoolsAndGrades) {
  ASSERT_EQ(Schools().size(), 2u);
  EXPECT_EQ(SchoolPosition("B58867D0"), 0u);
  EXPECT_EQ(SchoolPosition("114C8FCC"), 1u);
  EXPECT_FALSE(SchoolPosition("00000000"));
  ASSERT_EQ(Grades().size(), 13u);
  // The default is a grade number counted from 1, hence the minus 1 to index the list.
  // GradePosition makes the same step: grade 13 is position 12.
  EXPECT_EQ(Grades()[kDefaultSchoolGrade - 1], "B");
  EXPECT_EQ(GradePosition(1), 0u);
  EXPECT_EQ(GradePosition(13), 12u);
  EXPECT_FALSE(GradePosition(0));
  EXPECT_FALSE(GradePosition(14));
}

TEST(NpcTypesTest, ListByPacks) {
  const auto base = NpcTypeList(Packs{});
  ASSERT_EQ(base.size(), 20u);
  EXPECT_EQ(base.front().Code, 0);
  EXPECT_EQ(base.front().Name, "NA");
  EXPECT_EQ(base[2].Name, "Burgler");
  const auto all = NpcTypeList(Packs::All());
  // 53 types: the 20 that need no pack, then the counts the packs add.
  EXPECT_EQ(all.size(), 20u + 10u + 6u + 2u + 6u + 9u);
  EXPECT_EQ(all.back().Code, 60);
  EXPECT_EQ(all.back().Name, "Food Judge");
  std::set<std::int16_t> codes;
  // Inserting reports false for a code that is already there, so a repeated code fails with its
  // number.
  for (const NpcType& t : all) EXPECT_TRUE(codes.insert(t.Code).second) << t.Code;
  Packs pets;
  pets.Pets = true;
  const auto withPets = NpcTypeList(pets);
  // Pack types are appended behind the 20 base types whatever their code, so the list is not
  // sorted by code and a code must not be used as an index.
  EXPECT_EQ(withPets[20].Code, 3);
  EXPECT_EQ(withPets[20].Name, "Unknown ?");
  EXPECT_EQ(UnknownNpcText(61), "Unkown NPC:( 61 )");
}

TEST(UniversityTest, MajorsClassesYearsAndHours) {
  ASSERT_EQ(Majors().size(), 12u);
  EXPECT_EQ(Majors()[0].Name, "Undeclared");
  for (const Major& m : Majors()) EXPECT_TRUE(ParseIdText(m.Id)) << m.Name;
  // The undeclared major has a single placeholder entry, while an id that is no major has none at
  // all.
  EXPECT_EQ(ClassEntries(kUndeclaredMajorId), std::vector<std::string>{"Not Enrolled"});
  EXPECT_TRUE(ClassEntries("00000000").empty());
  const auto psychology = ClassEntries("7CF09CCE");
  ASSERT_EQ(psychology.size(), 8u);
  EXPECT_EQ(psychology[0], "Introduction To Psychology: We are too a science!");
  EXPECT_EQ(psychology[7], "Advanced Autonomy: Finding the Best Action");
  // Titles that were not given are neutral.
  const auto physics = ClassEntries("63F09CAE");
  ASSERT_EQ(physics.size(), 8u);
  // Neutral titles count from 1, so index 2 is "Class 3".
  EXPECT_EQ(physics[2], "Class 3");
  EXPECT_EQ(physics[7], "Class 8");
  std::size_t unknownTitles = 0;
  for (const Major& m : Majors())
    if (m.Id != kUndeclaredMajorId)
      for (std::size_t i = 0; i < kClassesPerMajor; ++i) unknownTitles += !ClassTitleKnown(m, i);
  // 11 majors with 8 classes make 88 titles, of which 8 are known. Filling in a title lowers this
  // number.
  EXPECT_EQ(unknownTitles, 80u);

  const std::string_view years[] = {"Freshman", "Freshman", "Sophomore", "Sophomore",
                                    "Junior",   "Junior",   "Senior",    "Senior"};
  // Two steps make a year, so the word changes at 2, 4 and 6; index 8 is past the last year and
  // gives an empty text.
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(UniversityYearWord(i), years[i]);
  EXPECT_EQ(UniversityYearWord(8), "");
  EXPECT_EQ(ClassHours("63F09CAE", 2), "5:00PM - 8:00PM (1700-2000)");
  EXPECT_EQ(ClassHours("7CF09CCE", 7), "6:00M - 8:00M (1800-2000)");
  EXPECT_EQ(ClassHours("07F09C2E", 7), "8:00AM - 10:00AM (0800-1000)");
  // The undeclared major gives no hours even for its placeholder entry. Index 8 is one past the
  // last class.
  EXPECT_FALSE(ClassHours(kUndeclaredMajorId, 0));
  EXPECT_FALSE(ClassHours("00000000", 0));
  EXPECT_FALSE(ClassHours("63F09CAE", 8));
  for (const Major& m : Majors()) {
    if (m.Id == kUndeclaredMajorId) continue;
    for (std::size_t i = 0; i < kClassesPerMajor; ++i) EXPECT_FALSE(m.ClassHours[i].empty()) << m.Name << i;
  }
}

}  // namespace
}  // namespace vandrel
