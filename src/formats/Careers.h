// The career catalogue: every career the program knows, by id text (the 4 stored bytes as 8 hex
// digits in stored order, see IdText), with its name, its pack, the ages it is offered to, the
// titles of its levels and the work schedule of each level.
//
// People's careers come in two ids: the adult career, and the teen/elder career of the same name
// (the University careers have only the adult one). Besides these: "Unemployed" ("00000000", in
// every list), the "Lot Managed Job" (Open For Business; teens, adults and elders) and three pet
// careers (Pets; adult and elder pets).
//
// The work schedule is known only for some levels. A level whose hours, salary and work days are
// not known yields no data (nullopt), and the page shows blank hours, salary and no day marks:
// never an hour, salary or day that was not given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vandrel {

inline constexpr std::string_view kUnemployedCareerId = "00000000";
inline constexpr std::string_view kUnemployedName = "Unemployed";
inline constexpr std::string_view kLotManagedJobId = "0A408FD0";
inline constexpr std::string_view kLotManagedJobName = "Lot Managed Job";

enum class CareerPack : std::uint8_t { Base, University, Seasons, FreeTime };

struct Career {
  std::string_view Name;
  std::string_view AdultId;
  std::string_view YouthId;  // the teen/elder career; empty for the University careers
  CareerPack Pack;
};
// People's careers in catalogue order: the ten base-game careers, the six Seasons careers, the
// five FreeTime careers, the four University careers.
std::span<const Career> Careers();

struct PetCareer {
  std::string_view Name;
  std::string_view Id;
};
// "Security", "Service", "ShowBiz".
std::span<const PetCareer> PetCareers();

// The level list of a career: the entry for level 0 ("Unemployed" for every career but the Lot
// Managed Job), then the titles of levels 1 upward; the position is the level. nullopt for an id
// the catalogue does not know.
std::optional<std::vector<std::string_view>> CareerLevelTitles(std::string_view careerId);

// The name of a career id ("Business", "Lot Managed Job", "Security", "Unemployed"); nullopt for an
// id the catalogue does not know.
std::optional<std::string_view> CareerName(std::string_view careerId);

// ---- Work schedule ----------------------------------------------------------------------------

// Work days as bits: bit 0 Sunday ... bit 6 Saturday.
inline constexpr std::uint8_t kSunday = 1u << 0;
inline constexpr std::uint8_t kMonday = 1u << 1;
inline constexpr std::uint8_t kTuesday = 1u << 2;
inline constexpr std::uint8_t kWednesday = 1u << 3;
inline constexpr std::uint8_t kThursday = 1u << 4;
inline constexpr std::uint8_t kFriday = 1u << 5;
inline constexpr std::uint8_t kSaturday = 1u << 6;
inline constexpr std::uint8_t kMondayToFriday = kMonday | kTuesday | kWednesday | kThursday | kFriday;
inline constexpr int kWeekDays = 7;

struct WorkSchedule {
  std::string_view Hours;   // "9:00AM - 3:00PM (0900-1500)", as stored; empty when none
  std::string_view Salary;  // "$168"; empty when none
  std::uint8_t Days = 0;    // day bits
  bool WorksOn(int day) const { return day >= 0 && day < kWeekDays && (Days & (1u << day)) != 0; }
};

// The schedule of a career level. Level 0 of every career but the Lot Managed Job, and
// "Unemployed", have an empty schedule (no hours, no salary, no days). nullopt ("no data") for a
// level whose schedule is not known, and for an id or level the catalogue does not have.
std::optional<WorkSchedule> FindWorkSchedule(std::string_view careerId, int level);

struct CareerLevelKey {
  std::string CareerId;
  int Level;
  bool operator==(const CareerLevelKey&) const = default;
};
// Every level of every career in the catalogue (level 0 included), in catalogue order.
std::vector<CareerLevelKey> AllCareerLevels();
// The levels whose work schedule is not known, in catalogue order.
std::vector<CareerLevelKey> UnknownWorkSchedules();

}  // namespace vandrel
