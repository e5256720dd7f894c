/*
 * Exercises the rules behind the job page: which careers a character may hold or retire from,
 * which controls show, and how career, level, school, grade, NPC type, pension and vacation
 * choices are shown and stored. Most tests set Ann's stored fields, look at the page through
 * ViewJobPage, then make choices with the Pick and Edit functions and read the record back.
 * Stored() and a change of packs drop the open editor, so earlier edits vanish at that point,
 * while picks made in a row build on each other. Choices are passed as list positions, which must
 * come from a list built for the same life stage and packs.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PageRulesFixture.h"
#include "formats/LifeStages.h"
#include "presentation/JobRules.h"

namespace vandrel::test {
namespace {

using JobRulesTest = PageRulesTest;

// Keeps the list order, so comparing the result checks both which careers are offered and their
// sequence.
std::vector<std::string> Names(const std::vector<CareerEntry>& list) {
  std::vector<std::string> names;
  for (const CareerEntry& e : list) names.push_back(e.Name);
  return names;
}
// Returns list.size() when no entry has the name. The tests rely on that both to show that a
// career is missing and as a position the pick functions refuse.
std::size_t IndexOf(const std::vector<CareerEntry>& list, std::string_view name) {
  return static_cast<std::size_t>(
      std::find_if(list.begin(), list.end(), [&](const CareerEntry& e) { return e.Name == name; }) - list.begin());
}
// The id text must parse, as the result is dereferenced unchecked. The level is stored as given,
// even one the career does not have.
void SetCareer(CharacterDescription& c, std::string_view id, std::int16_t level) {
  c.CareerId = *ParseIdText(id);
  c.JobLevel = level;
}

TEST_F(JobRulesTest, CareerListsByAgeSpeciesAndPacks) {
  // A copy, so the species and life stages set below never reach the editor. The list functions
  // work from the record and packs passed to them.
  Character ann = Of("Ann");
  Packs pets;
  pets.Pets = true;

  ann.Record.Species = kSpeciesLargeDog;
  EXPECT_EQ(Names(CareerList(ann, pets)), (std::vector<std::string>{"Unemployed", "Security", "Service", "ShowBiz"}));
  EXPECT_EQ(CareerList(ann, NoPacks()).size(), 11u);  // without Pets: the base game's careers
  ann.Record.Species = 5;  // with Pets, a species that is neither a person nor a pet gets nothing
  EXPECT_EQ(Names(CareerList(ann, pets)), std::vector<std::string>{"Unemployed"});
  EXPECT_EQ(Names(RetiredCareerList(ann, pets)), std::vector<std::string>{"Unemployed"});
  ann.Record.Species = kSpeciesSim;

  ann.Record.LifeStage = kLifeStageTeen;
  const auto teen = CareerList(ann, Packs::All());
  // The terms follow the list order: "Unemployed", the Lot Managed Job, the ten base careers, then
  // two groups of six and five that need packs. The assertion ends the test on a wrong size,
  // before the fixed positions below are read.
  ASSERT_EQ(teen.size(), 1u + 1u + 10u + 6u + 5u);
  EXPECT_EQ(teen[1], (CareerEntry{"Lot Managed Job", "0A408FD0"}));
  EXPECT_EQ(teen[2], (CareerEntry{"Business", "77051E4C"}));
  EXPECT_EQ(teen.back(), (CareerEntry{"Architecture", "0FC3E153"}));
  EXPECT_EQ(IndexOf(teen, "Artist"), teen.size());  // no University career for teens

  ann.Record.LifeStage = kLifeStageElder;
  const auto retired = RetiredCareerList(ann, Packs::All());
  // An elder's list holds both sets of careers. The adult ones fill 2 to 26 (ten, four University,
  // six, five), so the elder ones start at 1 + 1 + 10 + 4 + 6 + 5 = 27, and the tenth of them is
  // at 36.
  ASSERT_EQ(retired.size(), 1u + 1u + 10u + 4u + 6u + 5u + 10u + 6u + 5u);
  EXPECT_EQ(retired[0].Name, "Unemployed");
  EXPECT_EQ(retired[1].Name, "Lot Managed Job");
  EXPECT_EQ(retired[2], (CareerEntry{"Adult - Business", "55651945"}));
  EXPECT_EQ(retired[11].Name, "Adult - Slacker");
  EXPECT_EQ(retired[12], (CareerEntry{"Artist", "BCFF6F4E"}));
  EXPECT_EQ(retired[27], (CareerEntry{"Elder - Business", "77051E4C"}));
  EXPECT_EQ(retired[36].Name, "Elder - Slacker");
  const auto elderCareers = CareerList(ann, Packs::All());
  EXPECT_EQ(elderCareers[2], (CareerEntry{"Business", "77051E4C"}));  // an elder works a teen/elder career
  EXPECT_EQ(IndexOf(elderCareers, "Artist"), elderCareers.size());

  ann.Record.LifeStage = kLifeStageAdult;
  const auto adultRetired = RetiredCareerList(ann, NoPacks());
  // "Unemployed", ten adult careers and ten teen/elder ones. The second ten therefore begin at
  // position 11, where the id is the teen/elder Business.
  ASSERT_EQ(adultRetired.size(), 21u);
  EXPECT_EQ(adultRetired[11], (CareerEntry{"Business", "77051E4C"}));  // plain name in an adult's list

  for (std::int16_t stage : {kLifeStageBaby, kLifeStageToddler, kLifeStageChild}) {
    ann.Record.LifeStage = stage;
    EXPECT_EQ(Names(CareerList(ann, Packs::All())), std::vector<std::string>{"Unemployed"});
  }
  ann.Record.LifeStage = 7;
  // An unlisted life stage does not even get "Unemployed", so there is no first entry to fall back
  // on and CareerSelection gives no position.
  EXPECT_TRUE(CareerList(ann, Packs::All()).empty());
  EXPECT_FALSE(CareerSelection(CareerList(ann, Packs::All()), "00000000"));
}

TEST_F(JobRulesTest, ControlsByLifeStage) {
  struct Case {
    std::int16_t stage;
    bool career, school, performance, pension, vacation, retired;
  };
  const Case cases[] = {
      {kLifeStageBaby, false, false, false, false, false, false},
      {kLifeStageToddler, false, false, false, false, false, false},
      {kLifeStageChild, false, true, true, false, false, false},
      {kLifeStageTeen, true, true, true, false, true, false},
      {kLifeStageAdult, true, false, true, true, true, false},
      {kLifeStageElder, true, false, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    // Changes the plan rather than the open record. The next call to editor() writes and opens the
    // neighborhood again with this life stage.
    Stored("Ann").LifeStage = c.stage;
    Install(NoPacks());
    const JobPageView view = ViewJobPage(editor(), Of("Ann"), false);
    EXPECT_EQ(view.Career.Visible, c.career);
    EXPECT_EQ(view.Level.Visible, c.career);
    EXPECT_EQ(view.Schedule.Visible, c.career);
    EXPECT_EQ(view.Npc.Visible, c.career);
    EXPECT_FALSE(view.Npc.Enabled);  // Advanced mode only
    EXPECT_EQ(view.School.Visible, c.school);
    EXPECT_EQ(view.Grade.Visible, c.school);
    EXPECT_EQ(view.Performance.Visible, c.performance);
    EXPECT_EQ(view.Pension.Visible, c.pension);
    EXPECT_EQ(view.Vacation.Visible, c.vacation);
    EXPECT_EQ(view.RetiredCareer.Visible, c.retired);
  }
  Install(NoPacks());
  EXPECT_TRUE(ViewJobPage(editor(), Of("Ann"), true).Npc.Enabled);
  // Building the view, in Advanced mode too, must not count as an edit.
  EXPECT_FALSE(Of("Ann").Modified);
}

TEST_F(JobRulesTest, CurrentCareerLevelAndSchedule) {
  SetCareer(Stored("Ann"), "55651945", 1);
  JobPageView view = ViewJobPage(editor(), Of("Ann"), false);
  EXPECT_EQ(view.Careers[*view.CareerSelected].Name, "Business");
  // Position 0 stands for level 0 and the other ten for levels 1 to 10, so a position in this list
  // is the level itself.
  ASSERT_EQ(view.Levels.Entries.size(), 11u);
  EXPECT_EQ(view.Levels.Selected, 1u);
  EXPECT_EQ(view.CurrentSchedule.Hours, "9:00AM - 3:00PM (0900-1500)");
  EXPECT_EQ(view.CurrentSchedule.Salary, "$168");
  EXPECT_EQ(view.CurrentSchedule.WorkDays, (std::array<bool, 7>{false, true, true, true, true, false, true}));
  EXPECT_TRUE(view.Messages.empty());

  // A level whose schedule was not given: blank, and known to be no data.
  SetCareer(Stored("Ann"), "E3BC9EAC", 2);
  view = ViewJobPage(editor(), Of("Ann"), false);
  EXPECT_EQ(view.Levels.Entries[2], "Cadet");
  // Known tells two kinds of blank apart. Here the hours are missing from the data; where Known
  // stays true, as for the teen below or level 0 of Business, there are simply no hours to show.
  EXPECT_FALSE(view.CurrentSchedule.Known);
  EXPECT_EQ(view.CurrentSchedule.Hours, "");
  EXPECT_EQ(view.CurrentSchedule.WorkDays, (std::array<bool, 7>{}));

  // A stored level beyond the list: nothing selected, and the level stays as stored.
  SetCareer(Stored("Ann"), "55651945", 12);
  view = ViewJobPage(editor(), Of("Ann"), false);
  EXPECT_FALSE(view.Levels.Selected);
  EXPECT_EQ(Of("Ann").Record.JobLevel, 12);

  // A career the list does not offer (an adult career on a teen): "Unemployed" shows, the levels
  // are the stored career's, the schedule is blank.
  Stored("Ann").LifeStage = kLifeStageTeen;
  SetCareer(Stored("Ann"), "55651945", 1);
  view = ViewJobPage(editor(), Of("Ann"), false);
  // Position 0 is a fallback for display. The levels still come from the stored id, so the career
  // box and the level list can describe different careers.
  EXPECT_EQ(view.CareerSelected, 0u);
  EXPECT_EQ(view.Levels.Entries[1], "Mailroom Technician");
  EXPECT_EQ(view.CurrentSchedule.Hours, "");
  EXPECT_TRUE(view.CurrentSchedule.Known);

  // An id the catalogue does not know: "Unknown" and the message.
  SetCareer(Stored("Ann"), "01020304", 3);
  view = ViewJobPage(editor(), Of("Ann"), false);
  EXPECT_EQ(view.Levels.Entries, std::vector<std::string>{"Unknown"});
  EXPECT_FALSE(view.Levels.Selected);
  EXPECT_EQ(view.Messages, std::vector<std::string>{"Unknown Job/Career: 01020304 Lvl=3"});
  EXPECT_FALSE(Of("Ann").Modified);

  // The Lot Managed Job works at level 0.
  Stored("Ann").LifeStage = kLifeStageAdult;
  SetCareer(Stored("Ann"), "0A408FD0", 0);
  Packs business;
  business.Business = true;
  Install(business);
  view = ViewJobPage(editor(), Of("Ann"), false);
  EXPECT_EQ(view.Levels.Entries[0], "Unemployed ?");
  EXPECT_EQ(view.CurrentSchedule.Hours, "9:00AM - 5:00PM (0900-1700)");
  EXPECT_EQ(view.CurrentSchedule.Salary, "$0");
}

TEST_F(JobRulesTest, PickingCareersAndLevels) {
  SetCareer(Stored("Ann"), "55651945", 5);
  const auto careers = CareerList(Of("Ann"), NoPacks());

  // A new career keeps the level position.
  Result<CareerPick> pick = PickCareer(editor(), Key("Ann"), IndexOf(careers, "Law Enforcement"));
  ASSERT_TRUE(pick.ok());
  EXPECT_EQ(IdText(Of("Ann").Record.CareerId), "E3BC9EAC");
  EXPECT_EQ(Of("Ann").Record.JobLevel, 5);
  EXPECT_EQ(pick->Levels.Selected, 5u);
  EXPECT_EQ(pick->Levels.Entries[5], "Vice Squad");
  EXPECT_FALSE(pick->Schedule.Known);
  EXPECT_TRUE(Of("Ann").Modified);
  EXPECT_EQ(IdText(Of("Ann").Record.CareerIdAtLoad), "55651945");  // the stored career, which Save compares against

  // Where the new career has no such level: level 0.
  Stored("Ann").JobLevel = 12;
  pick = PickCareer(editor(), Key("Ann"), IndexOf(careers, "Business"));
  ASSERT_TRUE(pick.ok());
  EXPECT_EQ(Of("Ann").Record.JobLevel, 0);
  EXPECT_EQ(pick->Levels.Selected, 0u);
  EXPECT_EQ(pick->Schedule.Hours, "");
  EXPECT_TRUE(pick->Schedule.Known);

  Result<LevelPick> level = PickJobLevel(editor(), Key("Ann"), 10);
  ASSERT_TRUE(level.ok());
  EXPECT_EQ(Of("Ann").Record.JobLevel, 10);
  EXPECT_EQ(level->Schedule.Salary, "$2100");
  // With eleven entries the last position is 10, so 11 is the first one refused. The size of the
  // career list is refused in the same way.
  EXPECT_FALSE(PickJobLevel(editor(), Key("Ann"), 11).ok());
  EXPECT_FALSE(PickCareer(editor(), Key("Ann"), careers.size()).ok());

  // Retired: an elder's University career shows its titles when opened and after choosing it.
  Stored("Ann").LifeStage = kLifeStageElder;
  Packs university;
  university.University = true;
  const auto retired = RetiredCareerList(Of("Ann"), university);
  // The list above was built with University passed in directly. The editor needs the same pack
  // before the pick, or the position of "Artist" would not mean the same career.
  Install(university);
  pick = PickRetiredCareer(editor(), Key("Ann"), IndexOf(retired, "Artist"));
  ASSERT_TRUE(pick.ok());
  EXPECT_EQ(IdText(Of("Ann").Record.RetiredCareerId), "BCFF6F4E");
  EXPECT_EQ(pick->Levels.Entries[1], "Canvas Stretcher");
  ASSERT_TRUE(PickRetiredLevel(editor(), Key("Ann"), 10).ok());
  EXPECT_EQ(Of("Ann").Record.RetiredJobLevel, 10);
  // No Stored() or change of packs since the picks, so this view reads the edited record.
  const JobPageView view = ViewJobPage(editor(), Of("Ann"), false);
  EXPECT_EQ(view.RetiredCareers[*view.RetiredCareerSelected].Name, "Artist");
  EXPECT_EQ(view.RetiredLevels.Entries[10], "Visionary");
  EXPECT_EQ(view.RetiredLevels.Selected, 10u);
}

TEST_F(JobRulesTest, SchoolAndGrade) {
  // A child with an id of neither school: no school shown, nothing stored by filling.
  Stored("Ann").LifeStage = kLifeStageChild;
  Stored("Ann").SchoolId = {0, 0, 0, 0};
  Stored("Ann").SchoolGrade = 0;
  JobPageView view = ViewJobPage(editor(), Of("Ann"), false);
  EXPECT_EQ(view.Schools, (std::vector<std::string_view>{"Public School", "Private School"}));
  EXPECT_FALSE(view.SchoolSelected);
  EXPECT_EQ(view.Grades.size(), 13u);
  EXPECT_FALSE(view.GradeSelected);
  EXPECT_EQ(IdText(Of("Ann").Record.SchoolId), "00000000");
  EXPECT_FALSE(Of("Ann").Modified);

  // Choosing a school with no valid grade stored gives grade "B".
  ASSERT_TRUE(PickSchool(editor(), Key("Ann"), 0).ok());
  EXPECT_EQ(IdText(Of("Ann").Record.SchoolId), "B58867D0");
  // Grades are stored as position plus one: "B" at position 8 is stored as 9, and position 12
  // below becomes 13, "A+". A stored 0 thus matches no position.
  EXPECT_EQ(Of("Ann").Record.SchoolGrade, 9);
  // Another school keeps the grade.
  ASSERT_TRUE(PickGrade(editor(), Key("Ann"), 12).ok());
  ASSERT_TRUE(PickSchool(editor(), Key("Ann"), 1).ok());
  EXPECT_EQ(IdText(Of("Ann").Record.SchoolId), "114C8FCC");
  EXPECT_EQ(Of("Ann").Record.SchoolGrade, 13);
  view = ViewJobPage(editor(), Of("Ann"), false);
  EXPECT_EQ(view.SchoolSelected, 1u);
  EXPECT_EQ(view.Grades[*view.GradeSelected], "A+");
  EXPECT_FALSE(PickSchool(editor(), Key("Ann"), 2).ok());
  EXPECT_FALSE(PickGrade(editor(), Key("Ann"), 13).ok());
}

TEST_F(JobRulesTest, NpcType) {
  Stored("Ann").NpcType = 9;
  JobPageView view = ViewJobPage(editor(), Of("Ann"), true);
  EXPECT_EQ(view.NpcTypes[*view.NpcTypeSelected].Name, "Police Officer");
  EXPECT_EQ(view.NpcTypeLabel, "NPC Type:");

  // A code the list does not name (here a Pets code without the Pets pack).
  Stored("Ann").NpcType = 43;
  view = ViewJobPage(editor(), Of("Ann"), true);
  // Row 0 is selected as a fallback while the stored code stays 43, so the label and message are
  // what reveal the real value.
  EXPECT_EQ(view.NpcTypeSelected, 0u);
  EXPECT_EQ(view.NpcTypeLabel, "Unkown NPC:( 43 )");
  EXPECT_NE(std::find(view.Messages.begin(), view.Messages.end(), "Unkown NPC:( 43 )"), view.Messages.end());
  EXPECT_EQ(Of("Ann").Record.NpcType, 43);
  Packs pets;
  pets.Pets = true;
  Install(pets);
  view = ViewJobPage(editor(), Of("Ann"), true);
  EXPECT_EQ(view.NpcTypes[*view.NpcTypeSelected].Name, "Wolf");

  Install(NoPacks());
  ASSERT_TRUE(PickNpcType(editor(), Key("Ann"), 1).ok());
  // Rows and codes differ: row 1 stores code 2. Storing the row number would pick another type.
  EXPECT_EQ(Of("Ann").Record.NpcType, 2);  // "Bartender"
  EXPECT_FALSE(PickNpcType(editor(), Key("Ann"), 20).ok());
}

TEST_F(JobRulesTest, PensionAndVacationDays) {
  Result<DigitsEdit> pension = EditPension(editor(), Key("Ann"), "-12", 3);
  ASSERT_TRUE(pension.ok());
  // A character that is not a digit becomes "0" instead of being dropped, so "-12" turns into
  // "012" and is stored as 12.
  EXPECT_EQ(pension->Text, "012");
  EXPECT_EQ(Of("Ann").Record.Pension, 12);
  pension = EditPension(editor(), Key("Ann"), "99999", 5);
  ASSERT_TRUE(pension.ok());
  // The field is a signed 16-bit number, so larger input is held at 32767 and the shown text
  // follows.
  EXPECT_EQ(pension->Text, "32767");
  EXPECT_EQ(Of("Ann").Record.Pension, 32767);

  Stored("Ann").VacationDays = 5;
  // Vacation is stored in hundredths of a day, so 5 reads as 0.05 and "1.5" below is stored as
  // 150.
  EXPECT_EQ(ViewJobPage(editor(), Of("Ann"), false).VacationText, "0.05");

  struct Case {
    std::string_view typed;
    std::string_view shown;
    std::int16_t stored;
    bool replaced;
  };
  // Text that is no number with at most two decimals goes back to the stored value. "999" would be
  // 99900, so it is held at 32767 and shown as "327.67". The comma in "1,5" becomes "0", giving
  // 105 days or 10500. Swapping a character for "0" does not set TextReplaced, as "abc" shows.
  const Case cases[] = {
      {"1.5", "1.5", 150, false},    {"1.15", "1.15", 115, false}, {"abc", "000", 0, false},
      {"2", "2", 200, false},        {"1.2.3", "2", 200, true},    {"", "2", 200, true},
      {"1.234", "2", 200, true},     {"999", "327.67", 32767, true}, {"1,5", "105", 10500, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const Result<VacationDaysEdit> edit = EditVacationDays(editor(), Key("Ann"), c.typed, c.typed.size());
    ASSERT_TRUE(edit.ok());
    EXPECT_EQ(edit->Text, c.shown);
    EXPECT_EQ(edit->TextReplaced, c.replaced);
    EXPECT_EQ(Of("Ann").Record.VacationDays, c.stored);
    // Puts the record back to 2 days (200) for the next case. The rows expecting "2" after
    // rejected text depend on this value being stored beforehand.
    if (edit->Text != "2") {
      ASSERT_TRUE(EditVacationDays(editor(), Key("Ann"), "2", 1).ok());
    }
  }
}

}  // namespace
}  // namespace vandrel::test
