/*
 * Checks the university section of the character page: when it shows, what it is filled with, and
 * what picking a major or class stores. The tests put values straight into Ann's stored
 * description, install a set of packs, then ask for a view or make a pick. Views must leave the
 * character unmodified, while picks write to the record and return the refreshed class list. Cid
 * stands for a description too old to hold these fields.
 */
#include <gtest/gtest.h>

#include "PageRulesFixture.h"
#include "formats/LifeStages.h"
#include "presentation/UniversityRules.h"

namespace vandrel::test {
namespace {

using UniversityRulesTest = PageRulesTest;

Packs WithUniversity() {
  Packs p;
  p.University = true;
  return p;
}
// Writes the fields directly, without the pick functions, so a test can store years that no pick
// would give. The id text must parse, because the result is dereferenced at once.
void SetMajor(CharacterDescription& c, std::string_view id, std::int16_t year) {
  c.MajorId = *ParseIdText(id);
  c.UniversityYear = year;
}

TEST_F(UniversityRulesTest, WhoSeesTheSection) {
  struct Case {
    Packs packs;
    std::int16_t stage, species;
    bool shown;
  };
  Packs both = WithUniversity();
  both.Pets = true;
  // The species decides only together with the pets pack: species 3 hides the section when both
  // packs are present and shows it with the university pack alone.
  const Case cases[] = {
      {Packs{}, kLifeStageAdult, 0, false},        {WithUniversity(), kLifeStageChild, 0, false},
      {WithUniversity(), kLifeStageTeen, 0, true}, {WithUniversity(), kLifeStageElder, 0, true},
      {both, kLifeStageAdult, 3, false},           {WithUniversity(), kLifeStageAdult, 3, true},
  };
  for (const Case& c : cases) {
    Stored("Ann").LifeStage = c.stage;
    Stored("Ann").Species = c.species;
    EXPECT_EQ(UniversityShown(Of("Ann"), c.packs), c.shown) << c.stage << "/" << c.species;
    Install(c.packs);
    // The view has to agree with the bare rule once the same packs are installed.
    EXPECT_EQ(ViewUniversity(editor(), Of("Ann"), true).Major.Visible, c.shown);
  }
  // The sliders appear only for a character at university.
  Stored("Ann").LifeStage = kLifeStageAdult;
  Stored("Ann").Species = 0;
  Install(WithUniversity());
  EXPECT_FALSE(ViewUniversity(editor(), Of("Ann"), false).Gpa.Visible);
  Stored("Ann").AtUniversity = 1;
  const UniversityView student = ViewUniversity(editor(), Of("Ann"), false);
  EXPECT_TRUE(student.Gpa.Visible && student.ClassPerformance.Visible && student.RemainingHours.Visible);
  // Cid's version 32 description has no university fields.
  const UniversityView cid = ViewUniversity(editor(), Of("Cid"), true);
  EXPECT_TRUE(cid.Major.Visible);
  // The old description still gets a visible section, but its controls are disabled because there
  // is no field to store a choice in.
  EXPECT_FALSE(cid.Major.Enabled);
  EXPECT_FALSE(cid.Class.Enabled);
}

TEST_F(UniversityRulesTest, ClassListAdvancedRule) {
  // The list is off here when the flag is false, when every pack is present, and when there are no
  // packs. Taking one pack out of the full set turns it on again.
  EXPECT_FALSE(UniversityClassListEnabled(WithUniversity(), false));
  EXPECT_TRUE(UniversityClassListEnabled(WithUniversity(), true));
  EXPECT_FALSE(UniversityClassListEnabled(Packs::All(), true));
  Packs allButOne = Packs::All();
  allButOne.BonVoyage = false;
  EXPECT_TRUE(UniversityClassListEnabled(allButOne, true));
  EXPECT_FALSE(UniversityClassListEnabled(Packs{}, true));
}

TEST_F(UniversityRulesTest, FillingShowsTheStoredMajorAndClass) {
  SetMajor(Stored("Ann"), "63F09CAE", 3);
  Install(WithUniversity());
  UniversityView view = ViewUniversity(editor(), Of("Ann"), false);
  EXPECT_EQ(view.Majors[*view.MajorSelected], "Physics");
  ASSERT_EQ(view.Classes.Entries.size(), 8u);
  // Stored years count from 1 and list positions from 0, so year 3 selects position 2.
  EXPECT_EQ(view.Classes.Selected, 2u);
  EXPECT_EQ(view.Classes.Entries[2], "Class 3");
  EXPECT_EQ(view.Classes.YearWord, "Sophomore");
  EXPECT_EQ(view.Classes.ClassHours, "5:00PM - 8:00PM (1700-2000)");

  // "00000000": "Undeclared" shows, no classes, no year or hours.
  SetMajor(Stored("Ann"), "00000000", 1);
  view = ViewUniversity(editor(), Of("Ann"), false);
  EXPECT_EQ(view.MajorSelected, 0u);
  EXPECT_TRUE(view.Classes.Entries.empty());
  EXPECT_EQ(view.Classes.YearWord, "");

  // A year the list does not have shows no class and stays stored (0 and 9 alike).
  for (std::int16_t year : {0, 9}) {
    SetMajor(Stored("Ann"), "7CF09CCE", year);
    Install(WithUniversity());
    view = ViewUniversity(editor(), Of("Ann"), false);
    EXPECT_FALSE(view.Classes.Selected);
    EXPECT_EQ(view.Classes.ClassHours, "");
    EXPECT_EQ(Of("Ann").Record.UniversityYear, year);
  }
  // "Undeclared" has "Not Enrolled" and no schedule.
  SetMajor(Stored("Ann"), "1DBF978E", 1);
  Install(WithUniversity());
  view = ViewUniversity(editor(), Of("Ann"), false);
  EXPECT_EQ(view.Classes.Entries, std::vector<std::string>{"Not Enrolled"});
  EXPECT_EQ(view.Classes.Selected, 0u);
  EXPECT_EQ(view.Classes.YearWord, "");
  // Filling the view only reads, even when the stored year matches no class.
  EXPECT_FALSE(Of("Ann").Modified);
}

// The steps build on each other: each pick starts from the major and year the step before it left
// behind.
TEST_F(UniversityRulesTest, PickingMajorsAndClasses) {
  SetMajor(Stored("Ann"), "7CF09CCE", 8);
  Result<UniversityPick> pick = PickMajor(editor(), Key("Ann"), 3);  // Physics keeps class 8
  ASSERT_TRUE(pick.ok());
  EXPECT_EQ(IdText(Of("Ann").Record.MajorId), "63F09CAE");
  EXPECT_EQ(Of("Ann").Record.UniversityYear, 8);
  EXPECT_EQ(pick->Classes.YearWord, "Senior");
  EXPECT_EQ(pick->Classes.ClassHours, "10:00AM - 12:00PM (1000-1200)");
  EXPECT_TRUE(Of("Ann").Modified);

  // "Undeclared": the single class, year 1, blank year and hours.
  pick = PickMajor(editor(), Key("Ann"), 0);
  ASSERT_TRUE(pick.ok());
  EXPECT_EQ(Of("Ann").Record.UniversityYear, 1);
  EXPECT_EQ(pick->Classes.Entries, std::vector<std::string>{"Not Enrolled"});
  EXPECT_EQ(pick->Classes.YearWord, "");
  EXPECT_EQ(pick->Classes.ClassHours, "");

  // From "Not Enrolled" to a major: the first class.
  Stored("Ann").UniversityYear = 0;
  // The year was just set to 0, which matches no class, so this pick cannot keep it and has to
  // settle on 1. Without that, the 1 left by the previous pick would pass the check by itself.
  pick = PickMajor(editor(), Key("Ann"), 1);
  ASSERT_TRUE(pick.ok());
  EXPECT_EQ(Of("Ann").Record.UniversityYear, 1);
  EXPECT_EQ(pick->Classes.Entries[0], "Introduction To Psychology: We are too a science!");
  EXPECT_EQ(pick->Classes.YearWord, "Freshman");

  // Position 7 is the last of the eight classes and is stored as year 8; position 8 is refused
  // below.
  pick = PickClass(editor(), Key("Ann"), 7);
  ASSERT_TRUE(pick.ok());
  EXPECT_EQ(Of("Ann").Record.UniversityYear, 8);
  EXPECT_EQ(pick->Classes.ClassHours, "6:00M - 8:00M (1800-2000)");
  EXPECT_FALSE(PickClass(editor(), Key("Ann"), 8).ok());
  EXPECT_FALSE(PickMajor(editor(), Key("Ann"), 12).ok());
  // A refused pick must leave the record as it was, which the next check confirms for Cid.
  EXPECT_FALSE(PickMajor(editor(), Key("Cid"), 1).ok());
  EXPECT_EQ(IdText(Of("Cid").Record.MajorId), "00000000");
}

TEST_F(UniversityRulesTest, SliderLabels) {
  // One slider step is 0.004 of a grade point: 333 * 4 = 1332 thousandths, shown as 1.332.
  // Trailing zeros are dropped, so 875 gives 3500 thousandths and shows as 3.5.
  const std::pair<int, std::string_view> gpa[] = {
      {1000, "GPA: (4)"}, {875, "GPA: (3.5)"}, {0, "GPA: (0)"}, {333, "GPA: (1.332)"}, {1, "GPA: (0.004)"}};
  for (auto [value, label] : gpa) EXPECT_EQ(GpaLabel(value), label);
  EXPECT_EQ(ClassPerformanceLabel(500), "Class Performance: (500)");
  EXPECT_EQ(RemainingHoursLabel(24), "Remaining Hours: (24)");
}

}  // namespace
}  // namespace vandrel::test
