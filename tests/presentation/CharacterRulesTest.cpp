/*
 * Checks the rules behind the character page and the households page without drawing any control.
 * Each test sets up stored values and, where it matters, packs, then calls a view function or an
 * edit function and reads the outcome. Views are judged by which controls are visible, enabled and
 * selected; edits by the record, the Prop values and the Modified and ThumbnailStale marks that Of
 * reads back. Values set through Stored or PlanOf must be in place before the call meant to see
 * them; Install is needed only when the packs change.
 */
#include <gtest/gtest.h>

#include "PageRulesFixture.h"
#include "environment/Catalogue.h"
#include "formats/LifeStages.h"
#include "presentation/CharacterRules.h"
#include "presentation/HouseholdRules.h"

namespace vandrel::test {
namespace {

using CharacterRulesTest = PageRulesTest;

TEST_F(CharacterRulesTest, PersonViewByPacksAndAdvancedMode) {
  Packs university;
  university.University = true;
  // Set while no University pack is installed, so the hidden young-adult box below follows from
  // the pack and not from the value. The same 1 is what ticks the box once the pack is there.
  Stored("Ann").AtUniversity = 1;

  CharacterPageView plain = ViewCharacterPage(editor(), Of("Ann"), false);
  EXPECT_FALSE(plain.Pet);
  EXPECT_EQ(plain.LifeStageEntries,
            (std::vector<std::string_view>{"Baby", "Toddler", "Child", "Teen", "Adult", "Elder"}));
  // Selections count from 0, so 4 is "Adult" in the six entries; the label below gives the stored
  // number 19, not the position.
  EXPECT_EQ(plain.LifeStageSelected, 4u);
  EXPECT_EQ(plain.SpeciesLabel, "Species: Sim Adult");
  EXPECT_EQ(plain.LifeStageLabel, "Life Stage: 19");
  EXPECT_EQ(plain.GenderSelected, kGenderFemale);
  EXPECT_FALSE(plain.LifeStage.Enabled);
  EXPECT_FALSE(plain.Gender.Enabled);
  EXPECT_FALSE(plain.FitnessPreference.Visible);
  EXPECT_FALSE(plain.SanityBalance.Visible);
  EXPECT_FALSE(plain.YoungAdult.Visible);  // no University pack
  EXPECT_TRUE(plain.Preferences.Visible && plain.Preferences.Enabled);
  EXPECT_FALSE(plain.DaysInPrevious.Enabled);
  // The reference labels give ids in stored byte order.
  Stored("Ann").OutfitSourceGUID = {0x0A, 0x40, 0x8F, 0xD0};
  const CharacterPageView ids = ViewCharacterPage(editor(), Of("Ann"), false);
  EXPECT_EQ(ids.IdText, "11223344");
  EXPECT_EQ(ids.OutfitSourceLabel, "OutfitSourceGUID1: 0A408FD0");
  EXPECT_EQ(ids.FileLabel, "N001_User00003.package");

  Install(university);
  CharacterPageView advanced = ViewCharacterPage(editor(), Of("Ann"), true);
  EXPECT_TRUE(advanced.LifeStage.Enabled);
  EXPECT_TRUE(advanced.Gender.Enabled);
  EXPECT_TRUE(advanced.FitnessPreference.Visible && advanced.FitnessPreference.Enabled);
  EXPECT_TRUE(advanced.SanityBalance.Visible && advanced.SanityBalance.Enabled);
  EXPECT_TRUE(advanced.YoungAdult.Visible && advanced.YoungAdult.Enabled);
  EXPECT_TRUE(advanced.YoungAdultTicked);

  // A teen does not show the young-adult box; a gender value of neither kind selects no button.
  Stored("Ann").LifeStage = kLifeStageTeen;
  Stored("Ann").Gender = 7;
  CharacterPageView teen = ViewCharacterPage(editor(), Of("Ann"), true);
  // The pack and Advanced mode are unchanged from the adult case, so the stage alone hides the
  // box.
  EXPECT_FALSE(teen.YoungAdult.Visible);
  EXPECT_FALSE(teen.GenderSelected);
  EXPECT_FALSE(Of("Ann").Modified);  // filling stores nothing
}

TEST_F(CharacterRulesTest, PetView) {
  Packs pets;
  pets.Pets = true;
  // University is installed as well and the view is Advanced, so the controls found hidden below
  // are hidden because the character is a pet.
  pets.University = true;
  Stored("Ann").Species = kSpeciesCat;
  Install(pets);
  CharacterPageView cat = ViewCharacterPage(editor(), Of("Ann"), true);
  EXPECT_TRUE(cat.Pet);
  EXPECT_EQ(cat.LifeStageEntries, (std::vector<std::string_view>{"Puppy/Kitten", "Adult", "Elder"}));
  // "Adult" is position 1 among the three pet entries but 4 in the people's list, so a position
  // means nothing without knowing which list it came from.
  EXPECT_EQ(cat.LifeStageSelected, 1u);
  EXPECT_EQ(cat.SpeciesLabel, "Species: Adult Cat");
  for (const ControlState* hidden : {&cat.Preferences, &cat.Fatness, &cat.SanityBalance, &cat.FitnessPreference,
                                     &cat.YoungAdult})
    EXPECT_FALSE(hidden->Visible);

  // A pet stage the pets' list lacks selects nothing and shows no label (not another table's).
  Stored("Ann").LifeStage = kLifeStageTeen;
  CharacterPageView odd = ViewCharacterPage(editor(), Of("Ann"), true);
  EXPECT_FALSE(odd.LifeStageSelected);
  EXPECT_EQ(odd.SpeciesLabel, "");

  // Without the Pets pack the same character is a person.
  Stored("Ann").LifeStage = kLifeStageAdult;
  Install(NoPacks());
  CharacterPageView person = ViewCharacterPage(editor(), Of("Ann"), true);
  EXPECT_FALSE(person.Pet);
  EXPECT_EQ(person.SpeciesLabel, "Species: Sim Adult");
}

TEST_F(CharacterRulesTest, ControlsFollowTheDescription) {
  Packs university;
  university.University = true;
  // Cid's version 32 description has no university group.
  Install(university);
  CharacterPageView cid = ViewCharacterPage(editor(), Of("Cid"), true);
  EXPECT_TRUE(cid.YoungAdult.Visible);
  // Visibility follows packs and stage, while enabling also needs the field in the description;
  // the reason names the version so the user can see why the box is dead.
  EXPECT_FALSE(cid.YoungAdult.Enabled);
  EXPECT_NE(cid.YoungAdult.Reason.find("version 32"), std::string::npos) << cid.YoungAdult.Reason;
  EXPECT_TRUE(cid.LifeStage.Enabled);

  // A character whose description was not found: no description control, but the names.
  PlanOf("Bob").description = false;
  CharacterPageView bob = ViewCharacterPage(editor(), Of("Bob"), true);
  for (const ControlState* c : {&bob.LifeStage, &bob.Gender, &bob.Preferences, &bob.Fatness, &bob.DaysLeft,
                                &bob.AgeDuration, &bob.FitnessPreference, &bob.SanityBalance, &bob.YoungAdult}) {
    EXPECT_FALSE(c->Enabled);
    EXPECT_FALSE(c->Reason.empty());
  }
  EXPECT_TRUE(bob.Names.Enabled);
  EXPECT_TRUE(bob.Bio.Enabled);
  // Position 3 is a valid entry, so the refusal comes from the absent description. The edit
  // function checks this itself and does not rely on the page having disabled the list.
  EXPECT_FALSE(PickLifeStage(editor(), Key("Bob"), 3).ok());
  EXPECT_FALSE(Of("Bob").Modified);
}

TEST_F(CharacterRulesTest, FixThumbnailEnabling) {
  EXPECT_TRUE(ViewCharacterPage(editor(), Of("Ann"), false).FixThumbnail.Enabled);
  EXPECT_FALSE(FixThumbnailEnabled(Of("Cid")));  // no household
  // A copy, so clearing the picture leaves the loaded Bob as he was.
  Character pictureless = Of("Bob");  // as loaded without the picture library
  pictureless.Picture = nullptr;
  EXPECT_FALSE(FixThumbnailEnabled(pictureless));
  // Ann's button was enabled at the start of the test, so the stale mark alone turns it off.
  ASSERT_TRUE(editor().MarkThumbnailStale(Key("Ann")).ok());
  EXPECT_FALSE(FixThumbnailEnabled(Of("Ann")));
}

TEST_F(CharacterRulesTest, PickingALifeStage) {
  Packs university;
  university.University = true;
  Stored("Ann").AtUniversity = 1;

  // Teen ends the young-adult state.
  Install(university);
  // One pick reaches several values: position 3 stores the teen stage, sets PropAge to 4, clears
  // AtUniversity from 1 to 0 and marks the thumbnail stale.
  ASSERT_TRUE(PickLifeStage(editor(), Key("Ann"), 3).ok());
  EXPECT_EQ(Of("Ann").Record.LifeStage, kLifeStageTeen);
  EXPECT_EQ(Of("Ann").PropAge, 4);
  EXPECT_EQ(Of("Ann").Record.AtUniversity, 0);
  EXPECT_TRUE(Of("Ann").ThumbnailStale);
  EXPECT_TRUE(Of("Ann").Modified);

  // Adult for a character at university: PropAge 64.
  Stored("Ann").AtUniversity = 1;
  ASSERT_TRUE(PickLifeStage(editor(), Key("Ann"), kSimAdultPosition).ok());
  EXPECT_EQ(Of("Ann").Record.LifeStage, kLifeStageAdult);
  EXPECT_EQ(Of("Ann").PropAge, kPropAgeYoungAdult);
  EXPECT_EQ(Of("Ann").Record.AtUniversity, 1);

  // Choosing the stage already stored changes nothing and keeps the thumbnail.
  PlanOf("Bob").age = 8;
  ASSERT_TRUE(PickLifeStage(editor(), Key("Bob"), kSimAdultPosition).ok());
  EXPECT_FALSE(Of("Bob").Modified);
  EXPECT_FALSE(Of("Bob").ThumbnailStale);

  // A pet maps through the pets' list.
  Packs pets;
  pets.Pets = true;
  Stored("Ann").Species = kSpeciesSmallDog;
  Install(pets);
  // Position 0 is "Puppy/Kitten", stored as the baby stage with PropAge 32. Position 3, "Teen" for
  // people, lies past the end of the three pet entries and is refused.
  ASSERT_TRUE(PickLifeStage(editor(), Key("Ann"), 0).ok());
  EXPECT_EQ(Of("Ann").Record.LifeStage, kLifeStageBaby);
  EXPECT_EQ(Of("Ann").PropAge, 32);
  EXPECT_EQ(PickLifeStage(editor(), Key("Ann"), 3).kind(), StatusKind::Refused);

  // Cid's description has no AtUniversity: the stage is stored all the same.
  Stored("Cid").AtUniversity = 1;
  Install(university);
  ASSERT_TRUE(PickLifeStage(editor(), Key("Cid"), 5).ok());
  EXPECT_EQ(Of("Cid").Record.LifeStage, kLifeStageElder);
  EXPECT_EQ(Of("Cid").PropAge, 16);
}

TEST_F(CharacterRulesTest, YoungAdultGenderAndSanity) {
  // No pack is installed here: the edit depends on the description holding AtUniversity, which is
  // why Cid is refused below.
  ASSERT_TRUE(SetYoungAdult(editor(), Key("Ann"), true).ok());
  EXPECT_EQ(Of("Ann").Record.AtUniversity, 1);
  EXPECT_EQ(Of("Ann").PropAge, kPropAgeYoungAdult);
  ASSERT_TRUE(SetYoungAdult(editor(), Key("Ann"), false).ok());
  EXPECT_EQ(Of("Ann").Record.AtUniversity, 0);
  EXPECT_EQ(Of("Ann").PropAge, kPropAgeYoungAdult);  // clearing leaves PropAge
  EXPECT_FALSE(SetYoungAdult(editor(), Key("Cid"), true).ok());

  // The record and the Prop value number the genders differently: male is 0 and 2, female is 1 and
  // 1. Both have to be written by the same pick or they would disagree.
  ASSERT_TRUE(PickGender(editor(), Key("Ann"), kGenderMale).ok());
  EXPECT_EQ(Of("Ann").Record.Gender, 0);
  EXPECT_EQ(Of("Ann").PropGender, 2);
  ASSERT_TRUE(PickGender(editor(), Key("Ann"), kGenderFemale).ok());
  EXPECT_EQ(Of("Ann").Record.Gender, 1);
  EXPECT_EQ(Of("Ann").PropGender, 1);
  EXPECT_FALSE(PickGender(editor(), Key("Ann"), 2).ok());

  // The two weights share 100, so 30 leaves 70 for the second. 101 would leave -1; it is refused
  // and the stored 30 stays.
  ASSERT_TRUE(SetSanityBalance(editor(), Key("Ann"), 30).ok());
  EXPECT_EQ(Of("Ann").Record.LocoWeight0, 30);
  EXPECT_EQ(Of("Ann").Record.LocoWeight1, 70);
  EXPECT_EQ(LocoWeight1Label(30), "70");
  EXPECT_FALSE(SetSanityBalance(editor(), Key("Ann"), 101).ok());
  EXPECT_EQ(Of("Ann").Record.LocoWeight0, 30);
  EXPECT_EQ(MalePreferenceLabel(-200), "Male Preference: -200");
}

TEST_F(CharacterRulesTest, DigitsBoxesAndCash) {
  // A character that is not a digit becomes 0 instead of being dropped: "12a4" turns into "1204",
  // the length holds and the caret stays at 3.
  Result<DigitsEdit> duration = EditDigitsField(editor(), Key("Ann"), "AgeDuration", "12a4", 3);
  ASSERT_TRUE(duration.ok());
  EXPECT_EQ(duration->Text, "1204");
  EXPECT_EQ(duration->Caret, 3u);
  EXPECT_EQ(Of("Ann").Record.AgeDuration, 1204);
  EXPECT_TRUE(Of("Ann").Modified);

  // 70000 does not fit a signed 16-bit field and is limited to 32767; plain wrapping would have
  // stored 4464.
  Result<DigitsEdit> days = EditDigitsField(editor(), Key("Bob"), "DaysLeftInStage", "70000", 5);
  ASSERT_TRUE(days.ok());
  EXPECT_EQ(days->Text, "32767");
  EXPECT_EQ(Of("Bob").Record.DaysLeftInStage, 32767);

  Result<DigitsEdit> cash = EditCash(editor(), 1, "1a5", 2);
  ASSERT_TRUE(cash.ok());
  EXPECT_EQ(cash->Text, "105");
  EXPECT_EQ(editor().Model().HouseholdWithInstance(1)->Record.Cash, 105);
  // Cash has a wider field, so its limit is the largest signed 32-bit number.
  Result<DigitsEdit> rich = EditCash(editor(), 1, "9999999999", 10);
  ASSERT_TRUE(rich.ok());
  EXPECT_EQ(rich->Text, "2147483647");
  EXPECT_EQ(editor().Model().HouseholdWithInstance(1)->Record.Cash, 2147483647);
}

// The households page lists every household by its text, joins a household's members to the
// loaded characters, and shows the texts only of a household someone loaded belongs to.
TEST_F(CharacterRulesTest, HouseholdViewJoinsTheLoadedMembers) {
  HouseholdPlan empty;
  empty.instance = 7;
  empty.lot = 42;
  empty.name = "Aardvark Family";
  empty.members = {Id4{9, 9, 9, 9}};  // nobody loaded
  Plan().households.push_back(empty);
  Plan().households.front().members.push_back(Id4{8, 8, 8, 8});

  const std::vector<HouseholdItem> list = HouseholdList(editor());
  ASSERT_EQ(list.size(), editor().Model().Households.size());
  EXPECT_TRUE(std::any_of(list.begin(), list.end(),
                          [](const HouseholdItem& h) { return h.Instance == 7 && h.Text == "Aardvark Family"; }));
  // Asks that no item sort before its predecessor, which lets households with equal texts stand
  // side by side.
  for (std::size_t i = 1; i < list.size(); ++i) EXPECT_FALSE(ItemTextLess(list[i].Text, list[i - 1].Text));

  const HouseholdPageView ann = ViewHousehold(editor(), 1, &Of("Ann"));
  ASSERT_TRUE(ann.Found);
  // Ann and Bob are loaded; the member nobody loaded is left out.
  ASSERT_EQ(ann.Members.size(), 2u);
  EXPECT_EQ(ann.Members[0].Key, Key("Ann"));
  EXPECT_EQ(ann.Members[0].Text, "Ann Lee");
  EXPECT_EQ(ann.Members[1].Text, "Bob Stone");
  EXPECT_TRUE(ann.CurrentIsMember);
  EXPECT_FALSE(ann.LotLabel.empty());
  EXPECT_FALSE(ViewHousehold(editor(), 1, &Of("Cid")).CurrentIsMember);

  // Household 7 has a name and a lot in the plan, and the list shows that name, yet its page stays
  // blank because its one member is not loaded. Found is still true, unlike for the unknown
  // instance 99.
  const HouseholdPageView nobody = ViewHousehold(editor(), 7, &Of("Ann"));
  EXPECT_TRUE(nobody.Found && nobody.Members.empty());
  EXPECT_TRUE(nobody.Name.empty() && nobody.CashText.empty() && nobody.LotLabel.empty());
  EXPECT_FALSE(ViewHousehold(editor(), 99, nullptr).Found);
}

}  // namespace
}  // namespace vandrel::test
