// The Job/School page's rules: the career lists for the character's age, species and packs, the
// level list of a career and the selected level, the work schedule of the current level, the
// retired career of an elder, school and grade, performance, pension, vacation days and the NPC
// type. The university section is in UniversityRules.h.
//
// Filling the page (ViewJobPage) computes what to show and stores nothing: a stored level that
// the level list does not have shows no selection and stays as stored, an unknown school id shows
// no school, an unknown career id shows "Unknown". Defaults apply only when a person picks: a
// school chosen while no valid grade is stored gets grade "B"; a career chosen keeps the level
// position where the new career has it, else level 0.
//
// The lot job values follow the career by themselves (Save clears them when the career changed
// to anything but the Lot Managed Job); the page sets only the career a person chose.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/Careers.h"
#include "formats/NpcTypes.h"
#include "base/Result.h"
#include "presentation/PageRules.h"

namespace vandrel {

// A career list entry: the name shown and the id text it stands for.
struct CareerEntry {
  std::string Name;
  std::string Id;
  bool operator==(const CareerEntry&) const = default;
};

// `cbCareer`: "Unemployed", then the careers offered to this character (none for a life stage
// outside the six).
std::vector<CareerEntry> CareerList(const Character& character, const Packs& packs);
// `cbRetCareer`: the careers an adult or elder can have retired from, with the "Adult - " and
// "Elder - " names of the base game's careers.
std::vector<CareerEntry> RetiredCareerList(const Character& character, const Packs& packs);
// The entry that shows `careerId`: the last entry with that id, else entry 0; nullopt for an
// empty list.
std::optional<std::size_t> CareerSelection(const std::vector<CareerEntry>& list, std::string_view careerId);

// The level list of a career id ("Unknown" alone for an id the catalogue does not know).
std::vector<std::string> LevelEntries(std::string_view careerId);
// The text of the message shown when the page opens on a career the catalogue does not know.
std::string UnknownCareerMessage(std::string_view careerId, std::int16_t jobLevel);

// Hours, salary and day marks of the current level. Blank (and Known) for level 0, for
// "Unemployed" and for a career the list does not offer; blank and not Known when the level's
// schedule is not known.
struct ScheduleView {
  std::string Hours;
  std::string Salary;
  std::array<bool, kWeekDays> WorkDays{};  // Sunday .. Saturday
  bool Known = true;
};
// The day letters above the day marks, Sunday .. Saturday.
inline constexpr std::array<std::string_view, kWeekDays> kDayLetters = {"S", "M", "T", "W", "T", "F", "S"};
inline constexpr std::string_view kWorkDaysCaption = "Working Days:";

struct LevelsView {
  std::vector<std::string> Entries;
  std::optional<std::size_t> Selected;  // the stored level when the list has it
};

struct JobPageView {
  ControlState Career;         // `cbCareer`: teens, adults, elders
  ControlState Level;          // `cbJobs`
  ControlState Schedule;       // hours, salary, "Working Days:", day letters and marks
  ControlState RetiredCareer;  // `cbRetCareer`: elders
  ControlState RetiredLevel;   // `cbRetJobs`: elders
  ControlState School;         // `cbSchool`: children and teens
  ControlState Grade;          // `cbGrade`
  ControlState Performance;    // `trkPerformance` in `pnlPerformance`
  ControlState Pension;        // `edtPension`: life stages above teen
  ControlState Vacation;       // `edtPTO`: life stages above child
  ControlState Npc;            // `cbNPCType`: teens, adults, elders; enabled in Advanced mode only

  std::vector<CareerEntry> Careers;
  std::optional<std::size_t> CareerSelected;
  LevelsView Levels;
  ScheduleView CurrentSchedule;

  std::vector<CareerEntry> RetiredCareers;
  std::optional<std::size_t> RetiredCareerSelected;
  LevelsView RetiredLevels;

  std::vector<std::string_view> Schools;
  std::optional<std::size_t> SchoolSelected;  // nullopt for a school id that is neither school
  std::vector<std::string_view> Grades;       // empty unless a school is stored or the character is a child or teen
  std::optional<std::size_t> GradeSelected;

  std::string PerformanceLabel;  // "Performance: (40)"
  std::string PensionText;       // `Pension` as a decimal number
  std::string VacationText;      // `VacationDays` / 100 as the shortest decimal ("0.05", "1.5", "2")

  std::vector<NpcType> NpcTypes;
  std::optional<std::size_t> NpcTypeSelected;  // entry 0 "NA" for a code the list does not name
  std::string NpcTypeLabel;                    // "NPC Type:", or "Unkown NPC:( 61 )"

  // Messages to show once the page is filled (an unknown career, an unknown NPC type), each time
  // the page is filled for such a character.
  std::vector<std::string> Messages;
};
JobPageView ViewJobPage(const Editor& editor, const Character& character, bool advanced);

std::string PerformanceLabel(int position);  // "Performance: (-20)"
// The schedule of `level` of `careerId` as the page shows it.
ScheduleView ScheduleOf(std::string_view careerId, int level);

// ---- A person's choices -------------------------------------------------------------------------

// A career (current or retired) chosen from its list: the id is stored, the level list becomes the
// new career's, and the level keeps its position where the new list has it, else becomes 0.
struct CareerPick {
  LevelsView Levels;
  ScheduleView Schedule;  // of the new level (current career only)
};
Result<CareerPick> PickCareer(Editor& editor, const CharacterKey& key, std::size_t position);
Result<CareerPick> PickRetiredCareer(Editor& editor, const CharacterKey& key, std::size_t position);

// A level chosen from the level list of the stored career.
struct LevelPick {
  ScheduleView Schedule;  // current career only
};
Result<LevelPick> PickJobLevel(Editor& editor, const CharacterKey& key, std::size_t position);
Status PickRetiredLevel(Editor& editor, const CharacterKey& key, std::size_t position);

// A school chosen: its id is stored; the stored grade stays, or becomes "B" (9) when no valid grade
// (1..13) is stored.
Status PickSchool(Editor& editor, const CharacterKey& key, std::size_t position);
// A grade chosen: `SchoolGrade` = position + 1.
Status PickGrade(Editor& editor, const CharacterKey& key, std::size_t position);

// An NPC type chosen from the list of the packs: its code is stored.
Status PickNpcType(Editor& editor, const CharacterKey& key, std::size_t position);

// The pension box after a key release: digits only ("-12" shows "012" and stores 12), limited to
// 0..32767.
Result<DigitsEdit> EditPension(Editor& editor, const CharacterKey& key, std::string_view typed, std::size_t caret);

// The vacation days box after a key release: every character but digits and "." becomes "0"; a
// decimal with at most two places is stored exactly in hundredths ("1.15" -> 115, "1.5" -> 150),
// limited to 0..32767 (327.67 days). Any other text (empty, two points, more than two decimals)
// stores nothing and the box shows the stored value again.
struct VacationDaysEdit {
  std::string Text;
  std::size_t Caret = 0;
  bool TextReplaced = false;  // the box shows the stored value instead of what was typed
};
Result<VacationDaysEdit> EditVacationDays(Editor& editor, const CharacterKey& key, std::string_view typed,
                                          std::size_t caret);
std::string VacationDaysText(std::int16_t vacationDays);

}  // namespace vandrel
