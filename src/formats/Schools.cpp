#include "formats/Schools.h"

namespace vandrel {
namespace {

constexpr School kSchools[] = {
    {"Public School", "B58867D0"},
    {"Private School", "114C8FCC"},
};

constexpr std::string_view kGrades[] = {"F", "D-", "D", "D+", "C-", "C", "C+", "B-", "B", "B+", "A-", "A", "A+"};

}  // namespace

std::span<const School> Schools() { return kSchools; }

std::optional<std::size_t> SchoolPosition(std::string_view schoolId) {
  for (std::size_t i = 0; i < std::size(kSchools); ++i)
    if (kSchools[i].Id == schoolId) return i;
  return std::nullopt;
}

std::span<const std::string_view> Grades() { return kGrades; }

std::optional<std::size_t> GradePosition(std::int16_t schoolGrade) {
  if (schoolGrade < 1 || schoolGrade > static_cast<std::int16_t>(std::size(kGrades))) return std::nullopt;
  return static_cast<std::size_t>(schoolGrade - 1);
}

}  // namespace vandrel
