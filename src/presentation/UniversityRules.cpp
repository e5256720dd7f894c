/*
 * Works out what the university section shows and stores the major or class a person picks.
 * ViewUniversity combines pack and life-stage rules with each field's editability into control
 * states, then fills lists and labels without storing. ClassesOf is the shared step: it builds a
 * major's class list, selects the stored year where the list has it, and derives the year word and
 * hours from that selection. PickMajor and PickClass use it as well, so what they return matches
 * what a later fill would show.
 */
#include "presentation/UniversityRules.h"

#include "formats/CharacterDescription.h"
#include "formats/LifeStages.h"
#include "formats/University.h"
#include "workspace/Editor.h"

namespace vandrel {
namespace {

// Stored GPA units per grade point: 875 / 250 is 3.5.
constexpr int kGpaScale = 250;

// The year word and hours of a selected class of a major in the schedule.
void FillYearAndHours(ClassesView& view, std::string_view majorId) {
  // Both texts are cleared first because PickMajor calls this a second time on a view that is
  // already filled; without a class, or without hours for it, they stay empty together.
  view.YearWord.clear();
  view.ClassHours.clear();
  if (!view.Selected) return;
  const auto hours = ClassHours(majorId, *view.Selected);
  if (!hours) return;
  view.ClassHours = std::string(*hours);
  view.YearWord = std::string(UniversityYearWord(*view.Selected));
}

}  // namespace

bool UniversityShown(const Character& character, const Packs& packs) {
  // A character of another species passes only while the Pets pack is absent.
  return packs.University && character.Record.LifeStage > kLifeStageChild &&
         (character.Record.Species == kSpeciesSim || !packs.Pets);
}

bool UniversityClassListEnabled(const Packs& packs, bool advanced) {
  const bool everyLaterPack = packs.Nightlife && packs.Pets && packs.Seasons && packs.BonVoyage && packs.FreeTime;
  return advanced && packs.University && !everyLaterPack;
}

ClassesView ClassesOf(std::string_view majorId, int universityYear) {
  ClassesView view;
  view.Entries = ClassEntries(majorId);
  // Years count from 1 and list positions from 0: year 3 selects entry 2. The lower bound is
  // tested first, so the cast to an unsigned size never sees a negative year.
  if (universityYear >= 1 && static_cast<std::size_t>(universityYear) <= view.Entries.size())
    view.Selected = static_cast<std::size_t>(universityYear - 1);
  FillYearAndHours(view, majorId);
  return view;
}

std::string ClassPerformanceLabel(int position) { return "Class Performance: (" + std::to_string(position) + ")"; }

// 875 becomes 875 * 1000 / 250 = 3500 thousandths, shown as "3.5". Widening to long long first
// keeps the multiplication from overflowing an int.
std::string GpaLabel(int gpa) {
  // gpa / 250 = gpa * 4 / 1000: exact in thousandths.
  return "GPA: (" + FixedDecimalText(static_cast<long long>(gpa) * 1000 / kGpaScale, 3) + ")";
}

std::string RemainingHoursLabel(int hours) { return "Remaining Hours: (" + std::to_string(hours) + ")"; }

UniversityView ViewUniversity(const Editor& editor, const Character& character, bool advanced) {
  const Packs packs = editor.InstalledPacks();
  UniversityView view;
  auto field = [&](std::string_view name) { return FieldEditability(editor, character, name); };
  const bool shown = UniversityShown(character, packs);
  // Depends on `shown`, so the three student panels disappear with the section even when the
  // record says the character is at university.
  const bool student = shown && character.Record.AtUniversity == 1;
  view.Major = MakeControl(shown, true, field("MajorId"));
  view.Class = MakeControl(shown, UniversityClassListEnabled(packs, advanced), field("UniversityYear"));
  view.YearAndHours = MakeControl(shown, true);
  view.ClassPerformance = MakeControl(student, true, field("ClassPerformance"));
  view.Gpa = MakeControl(student, true, field("Gpa"));
  view.RemainingHours = MakeControl(student, true, field("RemainingClassHours"));

  for (const Major& m : Majors()) view.Majors.push_back(m.Name);
  const std::string majorId = IdText(character.Record.MajorId);
  // A major the list does not know shows entry 0, while the classes below are still looked up by
  // the stored id.
  view.MajorSelected = MajorPosition(majorId).value_or(0);
  view.Classes = ClassesOf(majorId, character.Record.UniversityYear);
  view.ClassPerformanceLabel = ClassPerformanceLabel(character.Record.ClassPerformance);
  view.GpaLabel = GpaLabel(character.Record.Gpa);
  view.RemainingHoursLabel = RemainingHoursLabel(character.Record.RemainingClassHours);
  return view;
}

Result<UniversityPick> PickMajor(Editor& editor, const CharacterKey& key, std::size_t position) {
  UniversityPick pick;
  const Character* c = editor.FindCharacter(key);
  if (!c) return NoSuchCharacter(key);
  const auto majors = Majors();
  if (position >= majors.size()) return Status::Refused("the major list has no entry " + std::to_string(position));
  // Both fields are checked before either is stored, so a locked year does not leave a new major
  // paired with the old class position.
  for (std::string_view f : {"MajorId", "UniversityYear"})
    if (Editability e = editor.CanEditField(key, f); !e) return Status::Refused(e.Reason);
  const std::string_view majorId = majors[position].Id;
  pick.Classes = ClassesOf(majorId, c->Record.UniversityYear);
  // The old position does not exist in the new list, so the first class is taken and its word and
  // hours are filled again. A major with an empty list keeps no selection.
  if (!pick.Classes.Selected && !pick.Classes.Entries.empty()) {
    pick.Classes.Selected = 0;
    FillYearAndHours(pick.Classes, majorId);
  }
  // Back to the stored count from 1: entry 0 is stored as 1, and 0 stands for no class.
  const long long year = pick.Classes.Selected ? static_cast<long long>(*pick.Classes.Selected) + 1 : 0;
  if (Status s = editor.SetIdField(key, *FindDescriptionField("MajorId"), *ParseIdText(majorId)); !s.ok()) return s;
  if (Status s = editor.SetField(key, "UniversityYear", year); !s.ok()) return s;
  return pick;
}

Result<UniversityPick> PickClass(Editor& editor, const CharacterKey& key, std::size_t position) {
  UniversityPick pick;
  const Character* c = editor.FindCharacter(key);
  if (!c) return NoSuchCharacter(key);
  const std::string majorId = IdText(c->Record.MajorId);
  // ClassesOf does the range check: a position past the end of the list leaves nothing selected
  // and is refused before anything is stored.
  pick.Classes = ClassesOf(majorId, static_cast<int>(position) + 1);
  if (!pick.Classes.Selected) return Status::Refused("the class list has no entry " + std::to_string(position));
  if (Status s = editor.SetField(key, "UniversityYear", static_cast<long long>(position) + 1); !s.ok()) return s;
  return pick;
}

}  // namespace vandrel
