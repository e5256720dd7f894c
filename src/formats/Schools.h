// The two schools (`SchoolId`, id text in stored byte order) and the thirteen school grades
// (`SchoolGrade` holds the grade's list position + 1: 1 is "F", 9 is "B", 13 is "A+").
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vandrel {

struct School {
  std::string_view Name;
  std::string_view Id;
};
// "Public School" "B58867D0", "Private School" "114C8FCC".
std::span<const School> Schools();
// The position of a school id in Schools(); nullopt for any other id.
std::optional<std::size_t> SchoolPosition(std::string_view schoolId);

// "F", "D-", "D", "D+", "C-", "C", "C+", "B-", "B", "B+", "A-", "A", "A+".
std::span<const std::string_view> Grades();
// The list position of a stored `SchoolGrade`; nullopt for a value outside 1..13.
std::optional<std::size_t> GradePosition(std::int16_t schoolGrade);
// The grade a school gets when none is stored: "B".
inline constexpr std::int16_t kDefaultSchoolGrade = 9;

}  // namespace vandrel
