/*
 * Answers questions about majors and their classes from one constant table keyed by the major's id
 * text. Most lookups go through FindMajor and then index the row's titles or hours by a class
 * position counted from 0. The undeclared id is a real row in the table, yet the class list and
 * the class hours treat it separately before any search. Unknown ids and positions out of range
 * come back as null, nullopt or an empty result, so callers must test for these.
 */
#include "formats/University.h"

namespace vandrel {
namespace {

// Titles and hours are parallel arrays: the same position in both describes the same class. An
// empty {} gives eight empty views, which is how a row says that its titles are not known. Row
// order is the list order that MajorPosition reports, so moving a row changes the positions
// callers see.
constexpr Major kMajors[] = {
    {kUndeclaredMajorId, "Undeclared", {}, {}},
    {"7CF09CCE",
     "Psychology",
     {"Introduction To Psychology: We are too a science!", "Animal Behavior: Of Mazes And Cheeses",
      "Abnormal Psychology: A Guide to Misdiagnosing Your Friends",
      "The Prefrontal Lobe And Other Optional Brain Parts",
      "Cognitive Dissonance: Recognizing How Broken Your Brain Is", "Emotions: Don't Fear the Amygdala",
      "Negative Interactions: What Happened to Deviance?", "Advanced Autonomy: Finding the Best Action"},
     {"4:00PM - 6:00PM (1600-1800)", "9:00AM - 11:00AM (0900-1100)", "12:00PM - 2:00PM (1200-1400)",
      "7:00PM - 10:00PM (1900-2200)", "2:00PM - 4:00PM (1400-1600)", "4:00PM - 7:00PM (1600-1900)",
      "11:00AM - 1:00PM (1100-1300)", "6:00M - 8:00M (1800-2000)"}},
    {"6DF09C4E",
     "Politics",
     {},
     {"8:00AM - 10:00AM (0800-1000)", "6:00PM - 8:00PM (1800-2000)", "9:00AM - 11:00AM (0900-1100)",
      "7:00PM - 10:00PM (1900-2200)", "5:00PM - 8:00PM (1700-2000)", "12:00PM - 2:00PM (1200-1400)",
      "5:00PM - 7:00PM (1700-1900)", "10:00AM - 12:00PM (1000-1200)"}},
    {"63F09CAE",
     "Physics",
     {},
     {"9:00AM - 11:00AM (0900-1100)", "1:00PM - 3:00PM (1300-1500)", "5:00PM - 8:00PM (1700-2000)",
      "7:00PM - 10:00PM (1900-2200)", "8:00AM - 10:00AM (0800-1000)", "7:00PM - 9:00PM (1900-2100)",
      "11:00AM - 1:00PM (1100-1300)", "10:00AM - 12:00PM (1000-1200)"}},
    {"57F09C2E",
     "Philosophy",
     {},
     {"10:00AM - 12:00PM (1000-1200)", "6:00PM - 8:00PM (1800-2000)", "12:00PM - 2:00PM (1200-1400)",
      "4:00PM - 6:00PM (1600-1800)", "9:00AM - 12:00PM (0900-1200)", "11:00AM - 2:00PM (1100-1400)",
      "4:00PM - 6:00PM (1600-1800)", "10:00AM - 12:00PM (1000-1200)"}},
    {"8DF09CEE",
     "Mathematics",
     {},
     {"1:00PM - 3:00PM (1300-1500)", "3:00PM - 6:00PM (1500-1800)", "11:00AM - 1:00PM (1100-1300)",
      "6:00PM - 8:00PM (1800-2000)", "3:00PM - 6:00PM (1500-1800)", "7:00PM - 9:00PM (1900-2100)",
      "11:00AM - 1:00PM (1100-1300)", "1:00PM - 3:00PM (1300-1500)"}},
    {"85F09CCE",
     "Literature",
     {},
     {"1:00PM - 3:00PM (1300-1500)", "12:00PM - 3:00PM (1200-1500)", "2:00PM - 4:00PM (1400-1600)",
      "11:00AM - 1:00PM (1100-1300)", "2:00PM - 4:00PM (1400-1600)", "9:00AM - 11:00AM (0900-1100)",
      "2:00PM - 5:00PM (1400-1700)", "3:00PM - 5:00PM (1500-1700)"}},
    {"74F09C2E",
     "History",
     {},
     {"8:00PM - 10:00PM (2000-2200)", "3:00PM - 5:00PM (1500-1700)", "4:00PM - 6:00PM (1600-1800)",
      "12:00PM - 2:00PM (1200-1400)", "1:00PM - 3:00PM (1300-1500)", "3:00PM - 6:00PM (1500-1800)",
      "5:00PM - 7:00PM (1700-1900)", "1:00PM - 3:00PM (1300-1500)"}},
    {"44F09CEE",
     "Economics",
     {},
     {"5:00PM - 7:00PM (1700-1900)", "6:00PM - 8:00PM (1800-2000)", "4:00PM - 6:00PM (1600-1800)",
      "12:00PM - 3:00PM (1200-1500)", "2:00PM - 4:00PM (1400-1600)", "8:00PM - 10:00PM (2000-2200)",
      "12:00PM - 2:00PM (1200-1400)", "2:00PM - 4:00PM (1400-1600)"}},
    {"4DF09C4E",
     "Drama",
     {},
     {"10:00AM - 12:00PM (1000-1200)", "7:00PM - 9:00PM (1900-2100)", "11:00AM - 1:00PM (1100-1300)",
      "2:00PM - 4:00PM (1400-1600)", "6:00PM - 9:00PM (1800-2100)", "5:00PM - 7:00PM (1700-1900)",
      "11:00AM - 2:00PM (1100-1400)", "3:00PM - 5:00PM (1500-1700)"}},
    {"2BF09C4E",
     "Biology",
     {},
     {"5:00PM - 7:00PM (1700-1900)", "4:00PM - 7:00PM (1600-1900)", "9:00AM - 11:00AM (0900-1100)",
      "10:00AM - 12:00PM (1000-1200)", "3:00PM - 6:00PM (1500-1800)", "6:00PM - 8:00PM (1800-2000)",
      "8:00PM - 10:00PM (2000-2200)", "3:00PM - 5:00PM (1500-1700)"}},
    {"07F09C2E",
     "Art",
     {},
     {"2:00PM - 4:00PM (1400-1600)", "5:00PM - 7:00PM (1700-1900)", "10:00AM - 1:00PM (1000-1300)",
      "7:00PM - 9:00PM (1900-2100)", "4:00PM - 6:00PM (1600-1800)", "9:00AM - 11:00AM (0900-1100)",
      "7:00PM - 10:00PM (1900-2200)", "8:00AM - 10:00AM (0800-1000)"}},
};

// Two class positions share each year, so a word is listed twice and the class position can index
// the array directly.
constexpr std::string_view kYearWords[kClassesPerMajor] = {"Freshman", "Freshman", "Sophomore", "Sophomore",
                                                           "Junior",   "Junior",   "Senior",    "Senior"};

}  // namespace

std::span<const Major> Majors() { return kMajors; }

// The id must match exactly, letter case included. The pointer refers to the constant table, so it
// stays valid for the whole run and the caller must not delete it.
const Major* FindMajor(std::string_view majorId) {
  for (const Major& m : kMajors)
    if (m.Id == majorId) return &m;
  return nullptr;
}

// The undeclared major gives position 0, which is a valid answer. Test whether the optional holds
// a value, not whether the number is nonzero.
std::optional<std::size_t> MajorPosition(std::string_view majorId) {
  for (std::size_t i = 0; i < std::size(kMajors); ++i)
    if (kMajors[i].Id == majorId) return i;
  return std::nullopt;
}

// The range test must come first: it stops the && before the array is read with a position of 8 or
// more.
bool ClassTitleKnown(const Major& major, std::size_t position) {
  return position < kClassesPerMajor && !major.ClassTitles[position].empty();
}

std::vector<std::string> ClassEntries(std::string_view majorId) {
  // This must come before the general path. The undeclared row has no titles, so the loop below
  // would turn it into eight "Class N" entries instead of the single one.
  if (majorId == kUndeclaredMajorId) return {std::string(kNotEnrolledClass)};
  const Major* major = FindMajor(majorId);
  // An unknown id gives an empty list, which differs from the one-entry list of the undeclared
  // major.
  if (!major) return {};
  std::vector<std::string> entries;
  // The choice is made for each class, so a row with only some titles filled in would mix real
  // titles and numbers. The number shown is the position plus one: position 2 of Physics, which
  // has no titles, becomes "Class 3".
  for (std::size_t i = 0; i < kClassesPerMajor; ++i)
    entries.push_back(ClassTitleKnown(*major, i) ? std::string(major->ClassTitles[i])
                                                 : "Class " + std::to_string(i + 1));
  return entries;
}

// Position 5 gives "Junior", and position 8 gives an empty view instead of reading past the array.
std::string_view UniversityYearWord(std::size_t position) {
  return position < std::size(kYearWords) ? kYearWords[position] : std::string_view();
}

std::optional<std::string_view> ClassHours(std::string_view majorId, std::size_t position) {
  // The undeclared row does exist, but its hours are empty views. Without this test the caller
  // would get an empty text that looks like a valid schedule entry.
  if (majorId == kUndeclaredMajorId || position >= kClassesPerMajor) return std::nullopt;
  const Major* major = FindMajor(majorId);
  if (!major) return std::nullopt;
  // The range was checked above, so the index is valid here. The view points into the constant
  // table and needs no copy to outlive the call.
  return major->ClassHours[position];
}

}  // namespace vandrel
