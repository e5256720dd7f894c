/*
 * Checks the career catalogue: its ids, the titles of each level and the work schedules. An
 * eight-digit id text is the key that ties these together, and level 0 is the unemployed row of a
 * career. A lookup distinguishes a level with nothing to show, which gives an empty schedule, from
 * one without data, which gives no schedule at all. The totals in these tests depend on each
 * other, so a new career or schedule row changes several of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "formats/CharacterDescription.h"
#include "formats/Careers.h"

namespace vandrel {
namespace {

// Careers without a youth id add one entry instead of two; pushing the empty text would break both
// the count and the parse check.
std::vector<std::string_view> AllIds() {
  std::vector<std::string_view> ids;
  for (const Career& c : Careers()) {
    ids.push_back(c.AdultId);
    if (!c.YouthId.empty()) ids.push_back(c.YouthId);
  }
  for (const PetCareer& p : PetCareers()) ids.push_back(p.Id);
  ids.push_back(kLotManagedJobId);
  ids.push_back(kUnemployedCareerId);
  return ids;
}

TEST(CareersTest, EveryIdIsEightHexDigitsAndUnique) {
  const auto ids = AllIds();
  // 25 adult careers, 21 youth careers, 3 pet careers and the two special ids make 51.
  EXPECT_EQ(ids.size(), 25u + 21u + 3u + 2u);
  std::set<std::string_view> unique(ids.begin(), ids.end());
  EXPECT_EQ(unique.size(), ids.size());
  for (std::string_view id : ids) {
    const auto parsed = ParseIdText(id);
    ASSERT_TRUE(parsed) << id;
    // Formatting the parsed id must give the same text, which also proves that the catalogue
    // writes its ids in upper case.
    EXPECT_EQ(IdText(*parsed), id);  // stored byte order round-trips
  }
  EXPECT_EQ(IdText(Id4{0x0A, 0x40, 0x8F, 0xD0}), kLotManagedJobId);
}

TEST(CareersTest, CatalogueByPack) {
  std::map<CareerPack, int> count;
  for (const Career& c : Careers()) {
    ++count[c.Pack];
    // Holds in both directions: the University careers have no youth id and the careers of the
    // other packs must have one. That is why 25 adult careers go with 25 - 4 = 21 youth ids.
    EXPECT_EQ(c.YouthId.empty(), c.Pack == CareerPack::University) << c.Name;
  }
  // Indexing a map adds an absent pack with 0, so a pack without careers fails the comparison
  // instead of the lookup.
  EXPECT_EQ(count[CareerPack::Base], 10);
  EXPECT_EQ(count[CareerPack::Seasons], 6);
  EXPECT_EQ(count[CareerPack::FreeTime], 5);
  EXPECT_EQ(count[CareerPack::University], 4);
}

TEST(CareersTest, LevelTitles) {
  struct Case {
    std::string_view id;
    std::size_t count;  // level 0 included
    std::string_view first, level1, last;
  };
  const Case cases[] = {
      {"55651945", 11, "Unemployed", "Mailroom Technician", "Business Tycoon"},
      {"77051E4C", 4, "Unemployed", "Gofer", "Executive Assistant"},
      {"B0FF6FAE", 11, "Unemployed", "Screen Test Stand-In", "Icon"},
      {"0494E073", 11, "Unemployed", "Fish Chummer", "Hand of Poseidon"},
      {"2294E0D3", 11, "Unemployed", "Aerobics Instructor", "World Class Ballet Dancer"},
      // Teen/elder careers of later packs take the first three titles of their adult career.
      {"4394E013", 4, "Unemployed", "Fish Chummer", "Sea Lice Research Assistant"},
      {"35D240F2", 4, "Unemployed", "Ambassador's Intern", "Multiregional Sim of Some Question"},
      {"D2BB43B2", 4, "Unemployed", "Record Store Clerk", "Coffee Shop Sound Engineer"},
      {"00A488D1", 5, "Unemployed", "Snooper Deterrent", "Pet Corps"},
      {"2DCC75D1", 5, "Unemployed", "Extra", "Star"},
      {"0A408FD0", 3, "Unemployed ?", "Employee ?", "Manager ?"},
      {"00000000", 1, "Unemployed", "", "Unemployed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const auto titles = CareerLevelTitles(c.id);
    ASSERT_TRUE(titles);
    ASSERT_EQ(titles->size(), c.count);
    EXPECT_EQ(titles->front(), c.first);
    // "00000000" has just its level 0 row, so index 1 would be past the end of its titles.
    if (c.count > 1) {
      EXPECT_EQ((*titles)[1], c.level1);
    }
    EXPECT_EQ(titles->back(), c.last);
  }
  // Titles are spelled right; the careers keep their ids.
  const std::tuple<std::string_view, std::size_t, std::string_view> spelled[] = {
      {"B0FF6FAE", 4, "Commercial Actor(ess)"},    {"5FBD9EEC", 3, "Fast Food Shift Manager"},
      {"0C7BA04C", 3, "Fast Food Shift Manager"},  {"06C340F2", 8, "Real Time Strategizer"},
  };
  for (const auto& [id, level, title] : spelled) {
    SCOPED_TRACE(id);
    const auto titles = CareerLevelTitles(id);
    // The order matters: titles is tested before it is dereferenced, and the level is checked
    // before the indexing below.
    ASSERT_TRUE(titles && level < titles->size());
    EXPECT_EQ((*titles)[level], title);
  }
  EXPECT_FALSE(CareerLevelTitles("12345678"));
  // The lookup compares the text as it stands, unlike ParseIdText, which takes lower case too.
  // Pass it the output of IdText.
  EXPECT_FALSE(CareerLevelTitles("0a408fd0"));  // id texts are upper case
}

TEST(CareersTest, EveryCareerHasItsLevelCount) {
  for (const Career& c : Careers()) {
    // Level 0 counts as a title, so 11 titles are levels 0 to 10, 4 are levels 0 to 3 for youth
    // careers, and 5 are levels 0 to 4 for pets.
    EXPECT_EQ(CareerLevelTitles(c.AdultId)->size(), 11u) << c.Name;
    if (!c.YouthId.empty()) {
      EXPECT_EQ(CareerLevelTitles(c.YouthId)->size(), 4u) << c.Name;
    }
    // The name is checked through the adult id only; the fixed ids further down cover others.
    EXPECT_EQ(CareerName(c.AdultId), c.Name);
  }
  for (const PetCareer& p : PetCareers()) EXPECT_EQ(CareerLevelTitles(p.Id)->size(), 5u) << p.Name;
  EXPECT_EQ(CareerName("DC7BA06C"), "Slacker");
  EXPECT_EQ(CareerName("C1A488B1"), "Service");
  EXPECT_FALSE(CareerName("FFFFFFFF"));
}

TEST(CareersTest, WorkSchedule) {
  struct Case {
    std::string_view id;
    int level;
    // False means that no schedule comes back. True with empty texts and no days means a schedule
    // that is known to be empty, as for level 0.
    bool known;
    std::string_view hours, salary;
    std::uint8_t days;
  };
  const std::uint8_t monToThuSat = kMonday | kTuesday | kWednesday | kThursday | kSaturday;
  const Case cases[] = {
      {"55651945", 1, true, "9:00AM - 3:00PM (0900-1500)", "$168", monToThuSat},
      {"55651945", 8, true, "9:00AM - 4:00PM (0900-1600)", "$1400", kMonday | kWednesday | kThursday | kFriday},
      {"55651945", 10, true, "9:00AM - 4:00PM (0900-1600)", "$2100", kMonday | kTuesday | kWednesday | kThursday},
      {"77051E4C", 3, true, "3:00PM - 7:00PM (1500-1900)", "$98", kMondayToFriday},
      {"E3BC9EAC", 1, true, "8:00PM - 2:00AM (0800-1400)", "$336",
       kSunday | kTuesday | kWednesday | kThursday | kSaturday},
      {"00A488D1", 2, true, "5:00PM - 10:00AM (1700-0000)", "$200",
       kSunday | kMonday | kWednesday | kThursday | kSaturday},
      {"00A488D1", 4, true, "8:00AM - 1:00PM (0800-1300)", "$670", kMonday | kTuesday | kThursday},
      // The Lot Managed Job works at every level, level 0 included.
      {"0A408FD0", 0, true, "9:00AM - 5:00PM (0900-1700)", "$0", kMondayToFriday},
      {"0A408FD0", 2, true, "9:00AM - 5:00PM (0900-1700)", "$0", kMondayToFriday},
      // Level 0 and "Unemployed": nothing to show, and that is known.
      {"55651945", 0, true, "", "", 0},
      {"2DCC75D1", 0, true, "", "", 0},
      {"00000000", 0, true, "", "", 0},
      // Levels whose schedule was not given: no data.
      {"E3BC9EAC", 2, false, "", "", 0},
      {"0EBD9E6C", 1, false, "", "", 0},
      {"397BA06C", 3, false, "", "", 0},
      {"C1A488B1", 1, false, "", "", 0},
      // Levels and ids the catalogue does not have.
      {"55651945", 11, false, "", "", 0},
      {"0A408FD0", 3, false, "", "", 0},
      {"00000000", 1, false, "", "", 0},
      {"12345678", 0, false, "", "", 0},
      {"55651945", -1, false, "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " level " + std::to_string(c.level));
    const auto schedule = FindWorkSchedule(c.id, c.level);
    // Must come before the skip below: a row wrongly reported as unknown would otherwise pass
    // without a check.
    ASSERT_EQ(schedule.has_value(), c.known);
    if (!schedule) continue;
    EXPECT_EQ(schedule->Hours, c.hours);
    EXPECT_EQ(schedule->Salary, c.salary);
    EXPECT_EQ(schedule->Days, c.days);
  }
  const WorkSchedule business1 = *FindWorkSchedule("55651945", 1);
  EXPECT_FALSE(business1.WorksOn(0));  // Sunday
  EXPECT_TRUE(business1.WorksOn(6));   // Saturday
  // Days run from 0 to 6; a number outside the week is no working day rather than an error.
  EXPECT_FALSE(business1.WorksOn(7));
}

TEST(CareersTest, TheScheduleTableCoversEveryLevelAndKnowsOnlyTheGivenRows) {
  const auto all = AllCareerLevels();
  // 25 adult careers with 11 levels, 21 youth with 4, 3 pet with 5, the Lot Managed Job with 3 and
  // "Unemployed" with 1: 275 + 84 + 15 + 3 + 1 = 378.
  EXPECT_EQ(all.size(), 378u);
  const auto unknown = UnknownWorkSchedules();
  // Known: 49 level-0 rows, "Unemployed", Business 1..10, its teen career 1..3, Law Enforcement 1,
  // Security 1..4 and the Lot Managed Job 0..2.
  EXPECT_EQ(all.size() - unknown.size(), 49u + 1u + 10u + 3u + 1u + 4u + 3u);
  // 378 levels less the 71 known ones. Adding a schedule row lowers this number and raises the sum
  // above.
  EXPECT_EQ(unknown.size(), 307u);
  // Level 0 always has a schedule, if an empty one, so it may not turn up among the unknown
  // levels.
  for (const CareerLevelKey& key : unknown) EXPECT_NE(key.Level, 0) << key.CareerId;
  // Levels 1 and 2 of the same career lie on either side of the line, so the list must work by
  // level and not by career.
  EXPECT_NE(std::find(unknown.begin(), unknown.end(), CareerLevelKey{"E3BC9EAC", 2}), unknown.end());
  EXPECT_EQ(std::find(unknown.begin(), unknown.end(), CareerLevelKey{"E3BC9EAC", 1}), unknown.end());
}

}  // namespace
}  // namespace vandrel
