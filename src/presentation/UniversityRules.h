// The university section of the Job/School page: shown with the University pack for characters
// past childhood (and not for pets); the major and class lists, the year word and class hours of
// the class, and for a young adult at university the class performance, GPA and remaining class
// hours.
//
// Filling (ViewUniversity) stores nothing: a stored class position the list does not have (a year
// of 0 or above 8, a major the catalogue does not know) shows no class and stays as stored. Picking
// a major stores it and the class position (kept where the new list has it, else the first class).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "presentation/PageRules.h"

namespace vandrel {

struct ClassesView {
  std::vector<std::string> Entries;     // the class list of the stored major
  std::optional<std::size_t> Selected;  // `UniversityYear` - 1 when the list has it
  std::string YearWord;                 // "Sophomore"; empty for "Undeclared" or without a class
  std::string ClassHours;               // "5:00PM - 8:00PM (1700-2000)"; empty likewise
};

struct UniversityView {
  ControlState Major;            // `cbUniversityMajor` and its label
  ControlState Class;            // `cbUniversityClass`: enabled only by the Advanced rule
  ControlState YearAndHours;     // `lblUniversityYear`, `lblClassHours`
  ControlState ClassPerformance; // `pnlClassPerformance`: only for a young adult at university
  ControlState Gpa;              // `pnlGPA`
  ControlState RemainingHours;   // `pnlGradePeriod`
  std::vector<std::string_view> Majors;
  std::optional<std::size_t> MajorSelected;  // the stored major, else "Undeclared" (entry 0)
  ClassesView Classes;
  std::string ClassPerformanceLabel;  // "Class Performance: (500)"
  std::string GpaLabel;               // "GPA: (3.5)"
  std::string RemainingHoursLabel;    // "Remaining Hours: (24)"
};
UniversityView ViewUniversity(const Editor& editor, const Character& character, bool advanced);

// Whether the section is shown: University pack, a life stage above child, and a person (a
// character whose species is not 0 counts only when the Pets pack is not installed).
bool UniversityShown(const Character& character, const Packs& packs);
// The Advanced rule for the class list: Advanced mode, the University pack, and at least one of
// Nightlife, Pets, Seasons, Bon Voyage and FreeTime not installed.
bool UniversityClassListEnabled(const Packs& packs, bool advanced);

// The classes of `majorId` with the class at `universityYear` - 1 selected where the list has it.
ClassesView ClassesOf(std::string_view majorId, int universityYear);

std::string ClassPerformanceLabel(int position);  // "Class Performance: (500)"
std::string GpaLabel(int gpa);                    // "GPA: (" gpa / 250 as the shortest decimal ")"
std::string RemainingHoursLabel(int hours);       // "Remaining Hours: (24)"

struct UniversityPick {
  ClassesView Classes;  // what the class list, year and hours show afterwards
};
// A major chosen: `MajorId` is stored, and `UniversityYear` becomes the class position kept (or the
// first class) + 1.
Result<UniversityPick> PickMajor(Editor& editor, const CharacterKey& key, std::size_t position);
// A class chosen from the stored major's list: `UniversityYear` = position + 1.
Result<UniversityPick> PickClass(Editor& editor, const CharacterKey& key, std::size_t position);

}  // namespace vandrel
