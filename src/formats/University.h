// The university catalogue: the twelve majors (`MajorId`, id text in stored byte order), the classes
// of each major in class order with their class hours, and the university year of each class
// position (`UniversityYear` holds the class position + 1).
//
// "Undeclared" has the single class "Not Enrolled" and no schedule. Every other major has eight
// classes. The course titles are known for Psychology only; a title that is not known is shown as
// a neutral "Class N" (N the class number, 1..8), never as a made-up course name.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vandrel {

inline constexpr std::string_view kUndeclaredMajorId = "1DBF978E";
inline constexpr std::string_view kNotEnrolledClass = "Not Enrolled";
inline constexpr std::size_t kClassesPerMajor = 8;
// Remaining class hours run 0..72.
inline constexpr int kClassHoursMaximum = 72;

struct Major {
  std::string_view Id;
  std::string_view Name;
  // The course titles in class order; empty where the title is not known.
  std::array<std::string_view, kClassesPerMajor> ClassTitles;
  // The class hours in class order, as stored.
  std::array<std::string_view, kClassesPerMajor> ClassHours;
};

// The majors in list order, "Undeclared" first.
std::span<const Major> Majors();
const Major* FindMajor(std::string_view majorId);
std::optional<std::size_t> MajorPosition(std::string_view majorId);

// The class list of a major: "Not Enrolled" for "Undeclared", the eight course titles (or
// "Class N" where unknown) for another major of the catalogue, nothing for an id it does not know.
std::vector<std::string> ClassEntries(std::string_view majorId);
// Whether the course title of `position` of this major is known.
bool ClassTitleKnown(const Major& major, std::size_t position);

// The year word of a class position: 0 and 1 "Freshman", 2 and 3 "Sophomore", 4 and 5 "Junior",
// 6 and 7 "Senior"; empty for any other position.
std::string_view UniversityYearWord(std::size_t position);

// The class hours text of a major's class position; nullopt for "Undeclared", an id the catalogue
// does not know, or a position outside 0..7.
std::optional<std::string_view> ClassHours(std::string_view majorId, std::size_t position);

}  // namespace vandrel
