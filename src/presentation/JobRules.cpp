/*
 * Turns a character's stored job and school values into lists, selections and control states, and
 * turns a chosen list position back into a stored value. ViewJobPage does the first through a
 * const Editor. The Pick functions get only a key and a position, so they build the list again
 * with the same helpers that filled the page, check the position against it and store through the
 * Editor. A position therefore means the same entry only while the character and the installed
 * packs are as they were when the page was filled. No state is kept here between calls.
 */
#include "presentation/JobRules.h"

#include <algorithm>

#include "formats/CharacterDescription.h"
#include "formats/LifeStages.h"
#include "formats/Schools.h"
#include "workspace/Editor.h"

namespace vandrel {
namespace {

constexpr std::string_view kUnknownLevel = "Unknown";
constexpr std::string_view kAdultPrefix = "Adult - ";
constexpr std::string_view kElderPrefix = "Elder - ";

// Selects which of a career's two ids goes into a list. Youth ids serve elders as well as teens.
enum class Ids { Adult, Youth };

// The prefix changes only the name shown; the id stays bare, so lookups by id work for prefixed
// entries too.
void AddCareer(std::vector<CareerEntry>& list, std::string_view name, std::string_view id,
               std::string_view prefix = {}) {
  list.push_back({std::string(prefix) + std::string(name), std::string(id)});
}

bool PackInstalled(const Packs& packs, CareerPack pack) {
  switch (pack) {
    case CareerPack::Base: return true;
    case CareerPack::University: return packs.University;
    case CareerPack::Seasons: return packs.Seasons;
    case CareerPack::FreeTime: return packs.FreeTime;
  }
  // Reached only by a value that is none of the enumerators; its careers then count as not
  // installed.
  return false;
}

// People's careers of one pack with adult or teen/elder ids.
void AddPackCareers(std::vector<CareerEntry>& list, const Packs& packs, CareerPack pack, Ids ids,
                    std::string_view prefix = {}) {
  if (!PackInstalled(packs, pack)) return;
  for (const Career& c : Careers()) {
    if (c.Pack != pack) continue;
    const std::string_view id = ids == Ids::Adult ? c.AdultId : c.YouthId;
    // A career without an id for this age group is left out, since an entry has to stand for an id
    // that can be stored.
    if (!id.empty()) AddCareer(list, c.Name, id, prefix);
  }
}

// The careers offered to people: the Lot Managed Job, the base game's, University's (adult ids
// only), Seasons' and FreeTime's.
void AddPeopleCareers(std::vector<CareerEntry>& list, const Packs& packs, Ids ids,
                      std::string_view basePrefix = {}) {
  // This job has one id for both age groups, so it is added directly and never gets basePrefix,
  // which goes to the base game's careers alone.
  if (packs.Business) AddCareer(list, kLotManagedJobName, kLotManagedJobId);
  AddPackCareers(list, packs, CareerPack::Base, ids, basePrefix);
  if (ids == Ids::Adult) AddPackCareers(list, packs, CareerPack::University, ids);
  AddPackCareers(list, packs, CareerPack::Seasons, ids);
  AddPackCareers(list, packs, CareerPack::FreeTime, ids);
}

void AddPetCareers(std::vector<CareerEntry>& list) {
  for (const PetCareer& p : PetCareers()) AddCareer(list, p.Name, p.Id);
}

// With the Pets pack, a species other than a person or one of the three pets is offered nothing.
bool OtherSpecies(const Character& character, const Packs& packs) {
  // Without the Pets pack the answer is false whatever species is stored, so such a character goes
  // on to the people's careers.
  return packs.Pets && (character.Record.Species < kSpeciesSim || character.Record.Species > kSpeciesCat);
}

// A level outside the list leaves Selected empty instead of being moved into range. For an unknown
// career the list is the single entry "Unknown", so level 0 selects it and level 3 selects
// nothing.
LevelsView LevelsFor(std::string_view careerId, int level) {
  LevelsView view;
  view.Entries = LevelEntries(careerId);
  if (level >= 0 && static_cast<std::size_t>(level) < view.Entries.size())
    view.Selected = static_cast<std::size_t>(level);
  return view;
}

// CareerSelection answers entry 0 for an id that is not in the list, so its result cannot tell
// whether a career is offered. This search can.
bool Offered(const std::vector<CareerEntry>& list, std::string_view careerId) {
  return std::any_of(list.begin(), list.end(), [&](const CareerEntry& e) { return e.Id == careerId; });
}

// Writes to status only when the character is missing; callers return that status when they get
// null.
const Character* Find(const Editor& editor, const CharacterKey& key, Status& status) {
  const Character* c = editor.FindCharacter(key);
  if (!c) status = NoSuchCharacter(key);
  return c;
}

// Stores a career and its level as a pair. The position, the editability of both fields and the id
// text are checked before the first store, so a locked level field, for example, refuses the
// choice with the career still unchanged.
Result<CareerPick> PickFromList(Editor& editor, const CharacterKey& key, const std::vector<CareerEntry>& list,
                                std::size_t position, std::string_view careerField, std::string_view levelField,
                                std::int16_t storedLevel, bool current) {
  CareerPick pick;
  if (position >= list.size()) return Status::Refused("the career list has no entry " + std::to_string(position));
  for (std::string_view f : {careerField, levelField})
    if (Editability e = editor.CanEditField(key, f); !e) return Status::Refused(e.Reason);
  const CareerEntry& entry = list[position];
  const auto id = ParseIdText(entry.Id);
  const DescriptionField* field = FindDescriptionField(careerField);
  if (!id || !field) return Status::Refused("the career id " + entry.Id + " cannot be stored");
  pick.Levels = LevelsFor(entry.Id, storedLevel);
  // Stored level 7 stays 7 in a career with 10 level entries, but becomes 0 in one with 5, where
  // LevelsFor finds no entry 7.
  if (!pick.Levels.Selected) pick.Levels.Selected = 0;
  const auto level = static_cast<int>(*pick.Levels.Selected);
  // A retired career leaves the schedule at its default, blank and Known.
  if (current) pick.Schedule = ScheduleOf(entry.Id, level);
  if (Status s = editor.SetIdField(key, *field, *id); !s.ok()) return s;
  if (Status s = editor.SetField(key, levelField, level); !s.ok()) return s;
  return pick;
}

}  // namespace

// ---- Lists ----------------------------------------------------------------------------------------

namespace {

// The careers a character may be given, current or retired: "Unemployed" for every life stage; a
// teen's current career may be a youth one; a grown pet's a pet career; a grown person's current
// career one of its age, its retired career any adult one or, by the packs, a youth one.
std::vector<CareerEntry> CareersOf(const Character& character, const Packs& packs, bool retired) {
  std::vector<CareerEntry> list;
  const std::int16_t stage = character.Record.LifeStage;
  switch (stage) {
    case kLifeStageBaby:
    case kLifeStageToddler:
    case kLifeStageChild:
    case kLifeStageTeen:
    case kLifeStageAdult:
    case kLifeStageElder:
      break;
    default:
      // With an empty list CareerSelection returns nullopt and PickFromList refuses every
      // position.
      return list;
  }
  // Has to come first: CareerSelection falls back to entry 0, so a stored career that is not in
  // the list shows as this one.
  AddCareer(list, kUnemployedName, kUnemployedCareerId);
  if (stage == kLifeStageTeen && !retired) AddPeopleCareers(list, packs, Ids::Youth);
  // The three youngest stages and teens end here, so a teen's retired list holds nothing but the
  // entry for no career.
  if (stage != kLifeStageAdult && stage != kLifeStageElder) return list;
  // A grown pet gets the same careers in both lists, as retired is not looked at in this branch.
  if (IsPet(character, packs)) {
    AddPetCareers(list);
  } else if (OtherSpecies(character, packs)) {
    // no careers of their own
  } else if (!retired) {
    // Elders take the youth ids here, and with them get no University careers.
    AddPeopleCareers(list, packs, stage == kLifeStageAdult ? Ids::Adult : Ids::Youth);
  } else {
    // Base careers can appear twice in the retired list, once per id, and the prefix tells the two
    // apart. For a career X an elder sees "Adult - X" and "Elder - X", an adult "Adult - X" and
    // plain "X".
    AddPeopleCareers(list, packs, Ids::Adult, kAdultPrefix);
    const std::string_view youthPrefix = stage == kLifeStageElder ? kElderPrefix : std::string_view();
    // The youth careers are added pack by pack because AddPeopleCareers would put the Lot Managed
    // Job into the list a second time.
    AddPackCareers(list, packs, CareerPack::Base, Ids::Youth, youthPrefix);
    AddPackCareers(list, packs, CareerPack::Seasons, Ids::Youth);
    AddPackCareers(list, packs, CareerPack::FreeTime, Ids::Youth);
  }
  return list;
}

}  // namespace

std::vector<CareerEntry> CareerList(const Character& character, const Packs& packs) {
  return CareersOf(character, packs, /*retired=*/false);
}

std::vector<CareerEntry> RetiredCareerList(const Character& character, const Packs& packs) {
  return CareersOf(character, packs, /*retired=*/true);
}

// The loop runs to the end, so a later duplicate wins: with ids A, B, B, looking for B gives 2,
// while looking for C gives 0.
std::optional<std::size_t> CareerSelection(const std::vector<CareerEntry>& list, std::string_view careerId) {
  if (list.empty()) return std::nullopt;
  std::size_t selected = 0;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].Id == careerId) selected = i;
  return selected;
}

// An entry's index is the level number that gets stored, so the order of the titles matters.
std::vector<std::string> LevelEntries(std::string_view careerId) {
  const auto titles = CareerLevelTitles(careerId);
  if (!titles) return {std::string(kUnknownLevel)};
  return std::vector<std::string>(titles->begin(), titles->end());
}

std::string UnknownCareerMessage(std::string_view careerId, std::int16_t jobLevel) {
  return "Unknown Job/Career: " + std::string(careerId) + " Lvl=" + std::to_string(jobLevel);
}

std::string PerformanceLabel(int position) { return "Performance: (" + std::to_string(position) + ")"; }

// Known starts out true and is cleared only by a failed lookup here. A view for which no schedule
// was looked up therefore stays blank without counting as unknown.
ScheduleView ScheduleOf(std::string_view careerId, int level) {
  ScheduleView view;
  const auto schedule = FindWorkSchedule(careerId, level);
  if (!schedule) {
    view.Known = false;
    return view;
  }
  view.Hours = std::string(schedule->Hours);
  view.Salary = std::string(schedule->Salary);
  for (int day = 0; day < kWeekDays; ++day) view.WorkDays[static_cast<std::size_t>(day)] = schedule->WorksOn(day);
  return view;
}

// The stored number counts hundredths of a day, so 150 gives "1.5".
std::string VacationDaysText(std::int16_t vacationDays) { return FixedDecimalText(vacationDays, 2); }

// ---- The page -------------------------------------------------------------------------------------

JobPageView ViewJobPage(const Editor& editor, const Character& character, bool advanced) {
  const Packs packs = editor.InstalledPacks();
  JobPageView view;
  auto field = [&](std::string_view name) { return FieldEditability(editor, character, name); };
  const std::int16_t stage = character.Record.LifeStage;
  const bool schoolAge = stage == kLifeStageChild || stage == kLifeStageTeen;
  const bool working = stage == kLifeStageTeen || stage == kLifeStageAdult || stage == kLifeStageElder;
  const bool elder = stage == kLifeStageElder;
  // Children have a performance value although they hold no career, so this is wider than working.
  const bool performance = stage == kLifeStageChild || working;

  view.Career = MakeControl(working, true, field("CareerId"));
  view.Level = MakeControl(working, true, field("JobLevel"));
  // The schedule is looked up from career and level and is not a stored field, so no field's
  // editability is passed.
  view.Schedule = MakeControl(working, true);
  view.RetiredCareer = MakeControl(elder, true, field("RetiredCareerId"));
  view.RetiredLevel = MakeControl(elder, true, field("RetiredJobLevel"));
  view.School = MakeControl(schoolAge, true, field("SchoolId"));
  view.Grade = MakeControl(schoolAge, true, field("SchoolGrade"));
  view.Performance = MakeControl(performance, true, field("JobPerformance"));
  // This and the vacation test compare by order, so they rely on the life stage constants rising
  // with age.
  view.Pension = MakeControl(stage > kLifeStageTeen, true, field("Pension"));
  view.Vacation = MakeControl(stage > kLifeStageChild, true, field("VacationDays"));
  // The only control here that depends on advanced.
  view.Npc = MakeControl(working, advanced, field("NpcType"));

  // The current career and level.
  const std::string careerId = IdText(character.Record.CareerId);
  view.Careers = CareerList(character, packs);
  view.CareerSelected = CareerSelection(view.Careers, careerId);
  view.Levels = LevelsFor(careerId, character.Record.JobLevel);
  // Asks the catalogue, not the offered list. A known career that this character is not offered
  // gives no message, even though the list then shows entry 0.
  if (!CareerLevelTitles(careerId)) view.Messages.push_back(UnknownCareerMessage(careerId, character.Record.JobLevel));
  // Both conditions are needed: the selected entry may be only the fallback, and a stored level
  // beyond the list has no schedule to look up. In either case the schedule stays blank and Known.
  if (Offered(view.Careers, careerId) && view.Levels.Selected)
    view.CurrentSchedule = ScheduleOf(careerId, character.Record.JobLevel);

  // The retired career and level.
  const std::string retiredId = IdText(character.Record.RetiredCareerId);
  view.RetiredCareers = RetiredCareerList(character, packs);
  view.RetiredCareerSelected = CareerSelection(view.RetiredCareers, retiredId);
  view.RetiredLevels = LevelsFor(retiredId, character.Record.RetiredJobLevel);

  // School and grade.
  for (const School& s : Schools()) view.Schools.push_back(s.Name);
  view.SchoolSelected = SchoolPosition(IdText(character.Record.SchoolId));
  // An adult with a known school still stored gets the grade entries too, though the school and
  // grade controls follow age alone.
  if (view.SchoolSelected || schoolAge) {
    const auto grades = Grades();
    view.Grades.assign(grades.begin(), grades.end());
    view.GradeSelected = GradePosition(character.Record.SchoolGrade);
  }

  view.PerformanceLabel = PerformanceLabel(character.Record.JobPerformance);
  view.PensionText = std::to_string(character.Record.Pension);
  view.VacationText = VacationDaysText(character.Record.VacationDays);

  // The NPC type.
  view.NpcTypes = NpcTypeList(packs);
  view.NpcTypeLabel = std::string(kNpcTypeCaption);
  for (std::size_t i = 0; i < view.NpcTypes.size(); ++i)
    if (view.NpcTypes[i].Code == character.Record.NpcType) view.NpcTypeSelected = i;
  // The list falls back to entry 0, so the label and the message are what reveal the stored code,
  // which is itself left alone.
  if (!view.NpcTypeSelected) {
    view.NpcTypeSelected = 0;
    view.NpcTypeLabel = UnknownNpcText(character.Record.NpcType);
    view.Messages.push_back(view.NpcTypeLabel);
  }
  return view;
}

// ---- A person's choices -------------------------------------------------------------------------

namespace {
// A career chosen from the character's current career list, or from its retired one.
Result<CareerPick> PickFromCareerList(Editor& editor, const CharacterKey& key, std::size_t position, bool current) {
  Status status;
  const Character* c = Find(editor, key, status);
  if (!c) return status;
  const Packs packs = editor.InstalledPacks();
  // The flag picks the list, the pair of fields and the stored level together; these must stay
  // matched, or a retired choice would overwrite the current job.
  if (current) return PickFromList(editor, key, CareerList(*c, packs), position, "CareerId", "JobLevel", c->Record.JobLevel, true);
  return PickFromList(editor, key, RetiredCareerList(*c, packs), position, "RetiredCareerId", "RetiredJobLevel",
                      c->Record.RetiredJobLevel, false);
}
}  // namespace

Result<CareerPick> PickCareer(Editor& editor, const CharacterKey& key, std::size_t position) {
  return PickFromCareerList(editor, key, position, true);
}

Result<CareerPick> PickRetiredCareer(Editor& editor, const CharacterKey& key, std::size_t position) {
  return PickFromCareerList(editor, key, position, false);
}

Result<LevelPick> PickJobLevel(Editor& editor, const CharacterKey& key, std::size_t position) {
  const Packs packs = editor.InstalledPacks();
  Status status;
  const Character* c = Find(editor, key, status);
  if (!c) return status;
  const std::string careerId = IdText(c->Record.CareerId);
  // The list is that of the stored career. For a career the catalogue does not know it has one
  // entry, so only position 0 is accepted.
  if (position >= LevelEntries(careerId).size())
    return Status::Refused("the level list has no entry " + std::to_string(position));
  // Settled before the store, so nothing is read through c after SetField.
  const bool offered = Offered(CareerList(*c, packs), careerId);
  if (Status s = editor.SetField(key, "JobLevel", static_cast<long long>(position)); !s.ok()) return s;
  LevelPick pick;
  // Same rule as in ViewJobPage: a career that is not offered keeps a blank schedule.
  if (offered) pick.Schedule = ScheduleOf(careerId, static_cast<int>(position));
  return pick;
}

Status PickRetiredLevel(Editor& editor, const CharacterKey& key, std::size_t position) {
  Status status;
  const Character* c = Find(editor, key, status);
  if (!c) return status;
  if (position >= LevelEntries(IdText(c->Record.RetiredCareerId)).size())
    return Status::Refused("the retired level list has no entry " + std::to_string(position));
  return editor.SetField(key, "RetiredJobLevel", static_cast<long long>(position));
}

Status PickSchool(Editor& editor, const CharacterKey& key, std::size_t position) {
  Status status;
  const Character* c = Find(editor, key, status);
  if (!c) return status;
  const auto schools = Schools();
  if (position >= schools.size()) return Status::Refused("the school list has no entry " + std::to_string(position));
  // The grade field is checked even when the grade will not be written, so a locked grade refuses
  // the school as well.
  for (std::string_view f : {"SchoolId", "SchoolGrade"})
    if (Editability e = editor.CanEditField(key, f); !e) return Status::Refused(e.Reason);
  // Stored grade 4 has a position and is kept; grade 0 has none, so the default is stored after
  // the school id.
  const bool gradeStored = GradePosition(c->Record.SchoolGrade).has_value();
  if (Status s = editor.SetIdField(key, *FindDescriptionField("SchoolId"), *ParseIdText(schools[position].Id)); !s.ok())
    return s;
  if (!gradeStored) return editor.SetField(key, "SchoolGrade", kDefaultSchoolGrade);
  return Status::Ok();
}

Status PickGrade(Editor& editor, const CharacterKey& key, std::size_t position) {
  if (position >= Grades().size()) return Status::Refused("the grade list has no entry " + std::to_string(position));
  // List positions start at 0 and stored grades at 1, so position 8 stores 9.
  return editor.SetField(key, "SchoolGrade", static_cast<long long>(position) + 1);
}

Status PickNpcType(Editor& editor, const CharacterKey& key, std::size_t position) {
  const Packs packs = editor.InstalledPacks();
  const std::vector<NpcType> list = NpcTypeList(packs);
  if (position >= list.size()) return Status::Refused("the NPC type list has no entry " + std::to_string(position));
  // The code is stored, not the position, because the list and so its positions depend on the
  // installed packs.
  return editor.SetField(key, "NpcType", list[position].Code);
}

Result<DigitsEdit> EditPension(Editor& editor, const CharacterKey& key, std::string_view typed, std::size_t caret) {
  return EditDigitsField(editor, key, "Pension", typed, caret);
}

Result<VacationDaysEdit> EditVacationDays(Editor& editor, const CharacterKey& key, std::string_view typed,
                                          std::size_t caret) {
  VacationDaysEdit edit;
  Status status;
  const Character* c = Find(editor, key, status);
  if (!c) return status;
  CleanedText cleaned = CleanDecimal(typed, caret);
  edit.Text = std::move(cleaned.Text);
  edit.Caret = cleaned.Caret;
  const auto hundredths = ParseHundredths(edit.Text);
  if (!hundredths) {
    // Not a number of hundredths: the stored value stays and the box shows it again.
    edit.Text = VacationDaysText(c->Record.VacationDays);
    // The stored text can be shorter than the typed one. With "1.234" typed, the caret at 5 and
    // "2" stored, the caret moves to 1.
    edit.Caret = std::min(edit.Caret, edit.Text.size());
    edit.TextReplaced = true;
    // Returned as a success, so the caller receives the text to put back into the box.
    return edit;
  }
  long long value = *hundredths;
  // Only the upper end is tested, because cleaning leaves no minus sign. Typing "400" parses to
  // 40000, which becomes 32767, and the box shows "327.67".
  if (value > kInt16Maximum) {
    value = kInt16Maximum;
    edit.Text = VacationDaysText(static_cast<std::int16_t>(value));
    edit.Caret = std::min(edit.Caret, edit.Text.size());
    edit.TextReplaced = true;
  }
  // Runs after the limit is applied, so the box text and the stored value agree.
  if (Status s = editor.SetField(key, "VacationDays", value); !s.ok()) return s;
  return edit;
}

}  // namespace vandrel
