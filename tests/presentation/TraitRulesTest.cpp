#include <gtest/gtest.h>

#include <set>

#include "PageRulesFixture.h"
#include "formats/LifeStages.h"
#include "formats/Traits.h"
#include "presentation/TraitRules.h"

namespace vandrel::test {
namespace {

using TraitRulesTest = PageRulesTest;

Packs WithPets() {
  Packs p;
  p.Pets = true;
  return p;
}
Packs WithFreeTime() {
  Packs p;
  p.FreeTime = true;
  return p;
}

TEST_F(TraitRulesTest, PersonalityAndZodiac) {
  Stored("Ann").Zodiac = 5;
  PersonalityPageView leo = ViewPersonalityPage(editor(), Of("Ann"));
  EXPECT_EQ(leo.ZodiacSelected, 4u);
  EXPECT_NE(leo.ZodiacInfo.find("Sagittarius & Cancer"), std::string::npos);
  EXPECT_TRUE(leo.CurrentTraits.Enabled && leo.BirthTraits.Enabled && leo.Zodiac.Enabled);

  // No sign: nothing selected and no text (never another character's).
  Stored("Ann").Zodiac = 0;
  PersonalityPageView none = ViewPersonalityPage(editor(), Of("Ann"));
  EXPECT_FALSE(none.ZodiacSelected);
  EXPECT_EQ(none.ZodiacInfo, "");

  // A pet's sliders and buttons are disabled; its sign can be chosen, without the preset.
  Stored("Ann").Species = kSpeciesLargeDog;
  Install(WithPets());
  PersonalityPageView dog = ViewPersonalityPage(editor(), Of("Ann"));
  EXPECT_FALSE(dog.CurrentTraits.Enabled);
  EXPECT_FALSE(dog.BirthTraits.Enabled);
  EXPECT_TRUE(dog.Zodiac.Enabled && dog.Zodiac.Visible);
  EXPECT_FALSE(dog.ZodiacMovesTraits);
  // Without the Pets pack the same record is a person.
  Install(NoPacks());
  EXPECT_TRUE(ViewPersonalityPage(editor(), Of("Ann")).ZodiacMovesTraits);
  Install(WithPets());
  EXPECT_TRUE(MaxAllValues(editor(), Of("Ann"), SliderGroup::CurrentPersonality).empty());
  EXPECT_FALSE(Of("Ann").Modified);

  // Choosing Leo: Zodiac 5, and the preset for the ten sliders, birth first.
  ASSERT_TRUE(StoreZodiac(editor(), Key("Ann"), 4).ok());
  EXPECT_EQ(Of("Ann").Record.Zodiac, 5);
  const std::vector<FieldValue> preset = ZodiacPresetValues(4);
  ASSERT_EQ(preset.size(), 10u);
  EXPECT_EQ(preset[0], (FieldValue{"BirthNeat", 400}));
  EXPECT_EQ(preset[1], (FieldValue{"BirthOutgoing", 1000}));
  EXPECT_EQ(preset[9], (FieldValue{"Nice", 300}));
  EXPECT_TRUE(ZodiacPresetValues(12).empty());
  EXPECT_FALSE(StoreZodiac(editor(), Key("Ann"), 12).ok());
}

TEST_F(TraitRulesTest, MaxAllAndRandomCoverTheShownAndEnabledSlidersOnly) {
  // A person: every row of each group.
  const std::pair<SliderGroup, std::size_t> personRows[] = {{SliderGroup::CurrentPersonality, 5},
                                                            {SliderGroup::BirthPersonality, 5},
                                                            {SliderGroup::Skills, 7},
                                                            {SliderGroup::Interests, 18},
                                                            {SliderGroup::Hobbies, 10}};
  for (auto [group, rows] : personRows) {
    Install(WithFreeTime());
    const auto max = MaxAllValues(editor(), Of("Ann"), group);
    ASSERT_EQ(max.size(), rows);
    for (const FieldValue& v : max) EXPECT_EQ(v.Value, 1000);
  }
  Install(WithFreeTime());
  EXPECT_EQ(MaxAllValues(editor(), Of("Ann"), SliderGroup::Skills).front().Field, "SkillCleaning");
  // Hobbies: none without FreeTime, none for a description without them (Bob's is version 42).
  Install(NoPacks());
  EXPECT_TRUE(MaxAllValues(editor(), Of("Ann"), SliderGroup::Hobbies).empty());
  Install(WithFreeTime());
  EXPECT_TRUE(MaxAllValues(editor(), Of("Bob"), SliderGroup::Hobbies).empty());

  // A pet: no skills or personality; the nine pet interests only, the hidden ones are kept.
  Stored("Ann").Species = kSpeciesCat;
  Install(WithPets());
  EXPECT_TRUE(MaxAllValues(editor(), Of("Ann"), SliderGroup::Skills).empty());
  const auto petInterests = MaxAllValues(editor(), Of("Ann"), SliderGroup::Interests);
  ASSERT_EQ(petInterests.size(), 9u);
  EXPECT_EQ(petInterests.front().Field, "InterestPolitics");
  EXPECT_EQ(petInterests.back().Field, "InterestFashion");

  // Random: 0..998, from the caller's generator (the same seed gives the same values).
  LevelRandom first(7), second(7);
  const auto a = RandomValues(editor(), Of("Ann"), SliderGroup::Interests, first);
  const auto b = RandomValues(editor(), Of("Ann"), SliderGroup::Interests, second);
  EXPECT_EQ(a, b);
  ASSERT_EQ(a.size(), 9u);
  LevelRandom random = ClockSeededRandom();
  std::set<int> seen;
  for (int i = 0; i < 20000; ++i) {
    const int level = RandomLevel(random);
    ASSERT_GE(level, 0);
    ASSERT_LE(level, 998);
    seen.insert(level);
  }
  EXPECT_TRUE(seen.count(998));
  EXPECT_TRUE(seen.count(0));
}

TEST_F(TraitRulesTest, SkillsAndNeeds) {
  Stored("Ann").NeedDecay = {0, 12, 24, 36, 5, 0, 0};
  Install(WithFreeTime());
  SkillsPageView view = ViewSkillsPage(editor(), Of("Ann"));
  EXPECT_EQ(view.NeedColumns, (std::array<std::size_t, kNeedCount>{0, 1, 2, 3, 0, 0, 0}));
  EXPECT_TRUE(view.Needs.Enabled);
  EXPECT_TRUE(view.Skills.Enabled);
  Install(NoPacks());
  EXPECT_FALSE(ViewSkillsPage(editor(), Of("Ann")).Needs.Enabled);
  // Bob's version 42 description has no needs: disabled even with FreeTime, with the reason.
  Install(WithFreeTime());
  const SkillsPageView bob = ViewSkillsPage(editor(), Of("Bob"));
  EXPECT_FALSE(bob.Needs.Enabled);
  EXPECT_FALSE(bob.Needs.Reason.empty());
  EXPECT_FALSE(Of("Ann").Modified);

  // "Very Slow" for Hygiene stores 36; the 5 of Hygiene was kept until then.
  EXPECT_EQ(Of("Ann").Record.NeedDecay[kNeedHygiene], 5);
  ASSERT_TRUE(PickNeedDecay(editor(), Key("Ann"), kNeedHygiene, kNeedVerySlowColumn).ok());
  EXPECT_EQ(Of("Ann").Record.NeedDecay[kNeedHygiene], 36);
  EXPECT_FALSE(PickNeedDecay(editor(), Key("Ann"), kNeedCount, 0).ok());
  EXPECT_FALSE(PickNeedDecay(editor(), Key("Bob"), kNeedHunger, 1).ok());

  // "Lotsa Free Time": each row's "Very Slow" button; each changed button stores.
  for (std::size_t need = 0; need < kNeedCount; ++need)
    ASSERT_TRUE(PickNeedDecay(editor(), Key("Ann"), need, LotsaFreeTimeColumns()[need]).ok());
  for (std::int16_t value : Of("Ann").Record.NeedDecay) EXPECT_EQ(value, 36);

  Stored("Ann").Species = kSpeciesCat;
  Install(WithPets());
  EXPECT_FALSE(ViewSkillsPage(editor(), Of("Ann")).Skills.Enabled);
}

TEST_F(TraitRulesTest, InterestsForPeopleAndPets) {
  Install(WithPets());
  const InterestsPageView person = ViewInterestsPage(editor(), Of("Ann"));
  EXPECT_FALSE(person.Pet);
  EXPECT_EQ(person.Rows[kInterestPolitics].Caption, "Politics:");
  EXPECT_TRUE(person.Rows[kInterestSciFi].Visible);

  Stored("Ann").Species = kSpeciesSmallDog;
  const InterestsPageView dog = ViewInterestsPage(editor(), Of("Ann"));
  EXPECT_TRUE(dog.Pet);
  EXPECT_EQ(dog.Rows[kInterestPolitics].Caption, "Pets:");
  EXPECT_EQ(dog.Rows[kInterestFashion].Caption, "Animals:");
  int visible = 0;
  for (const InterestRowView& row : dog.Rows) visible += row.Visible;
  EXPECT_EQ(visible, 9);
  EXPECT_FALSE(dog.Rows[kInterestSports].Visible);
  EXPECT_TRUE(dog.Sliders.Enabled);

  // Every version holds the interests; a character whose description was not found has none to show.
  Install(NoPacks());
  EXPECT_TRUE(ViewInterestsPage(editor(), Of("Cid")).Known);
  PlanOf("Cid").description = false;
  const InterestsPageView lost = ViewInterestsPage(editor(), Of("Cid"));
  EXPECT_FALSE(lost.Known);
  EXPECT_FALSE(lost.Sliders.Enabled);
  EXPECT_TRUE(ActiveSliderFields(editor(), Of("Cid"), SliderGroup::Interests).empty());
}

TEST_F(TraitRulesTest, HobbiesAndTalent) {
  Stored("Ann").Talent = 150;
  Install(WithFreeTime());
  HobbiesPageView view = ViewHobbiesPage(editor(), Of("Ann"));
  EXPECT_TRUE(view.Hobbies.Visible && view.Hobbies.Enabled);
  EXPECT_TRUE(view.Talent.Visible && view.Talent.Enabled);
  EXPECT_EQ(view.TalentSelected, 0u);  // "-", and 150 stays stored
  EXPECT_TRUE(view.Known);
  EXPECT_EQ(Of("Ann").Record.Talent, 150);
  Stored("Ann").Talent = 206;
  EXPECT_EQ(ViewHobbiesPage(editor(), Of("Ann")).TalentSelected, 3u);

  Install(NoPacks());
  EXPECT_FALSE(ViewHobbiesPage(editor(), Of("Ann")).Hobbies.Visible);
  // Any species but a person hides them, with or without the Pets pack.
  Stored("Ann").Species = kSpeciesCat;
  Install(WithFreeTime());
  EXPECT_FALSE(ViewHobbiesPage(editor(), Of("Ann")).Hobbies.Visible);
  Stored("Ann").Species = kSpeciesSim;
  // Bob's version 42 description: shown, but disabled.
  const HobbiesPageView bob = ViewHobbiesPage(editor(), Of("Bob"));
  EXPECT_TRUE(bob.Hobbies.Visible);
  EXPECT_FALSE(bob.Hobbies.Enabled);
  EXPECT_FALSE(bob.Talent.Enabled);
  EXPECT_FALSE(bob.Known);  // no values to show
  EXPECT_FALSE(Of("Ann").Modified);

  ASSERT_TRUE(PickTalent(editor(), Key("Ann"), 10).ok());
  EXPECT_EQ(Of("Ann").Record.Talent, 213);
  ASSERT_TRUE(PickTalent(editor(), Key("Ann"), 0).ok());
  EXPECT_EQ(Of("Ann").Record.Talent, 0);
  EXPECT_FALSE(PickTalent(editor(), Key("Ann"), 11).ok());
  EXPECT_FALSE(PickTalent(editor(), Key("Bob"), 1).ok());
}

}  // namespace
}  // namespace vandrel::test
