/*
 * Answers questions about careers from constant tables joined by the career id text: which careers
 * exist, what their levels are called and when each level works. CareerLevelTitles is the centre:
 * it turns an id into a list whose positions are the levels, and FindWorkSchedule uses that list
 * to tell a real level from one out of range. AllCareerLevels expands the ids in catalogue order
 * through the same list, and UnknownWorkSchedules keeps the levels for which FindWorkSchedule has
 * nothing. Ids are compared as exact text, in upper-case hex.
 */
#include "formats/Careers.h"

#include <algorithm>

namespace vandrel {
namespace {

using Titles = std::span<const std::string_view>;

// The row order is the catalogue order that Careers and AllCareerIds hand out, so moving a row
// changes their results. A new row needs its AdultId in kTitles, and a Base row its YouthId too,
// because AllCareerLevels uses the level list of each id without testing it. The pack decides
// where teen/elder titles come from: Base careers have arrays of their own, the others borrow from
// the adult career.
constexpr Career kCareers[] = {
    {"Business", "55651945", "77051E4C", CareerPack::Base},
    {"Law Enforcement", "E3BC9EAC", "397BA06C", CareerPack::Base},
    {"Criminal", "0EBD9E6C", "CD7AA0AC", CareerPack::Base},
    {"Medicine", "FD61770C", "18E989AC", CareerPack::Base},
    {"Military", "32BD9E6C", "667BA0CC", CareerPack::Base},
    {"Politics", "145B942C", "8D7BA0CC", CareerPack::Base},
    {"Athletics", "5FE9892C", "47E989AC", CareerPack::Base},
    {"Science", "47BD9E0C", "B07BA0EC", CareerPack::Base},
    {"Culinary", "5FBD9EEC", "0C7BA04C", CareerPack::Base},
    {"Slacker", "0B6277EC", "DC7BA06C", CareerPack::Base},
    {"Adventurer", "A5CB4032", "35D240F2", CareerPack::Seasons},
    {"Education", "308B4272", "ECBB43D2", CareerPack::Seasons},
    {"Gamer", "06C340F2", "62C94012", CareerPack::Seasons},
    {"Journalism", "44D94072", "12E24052", CareerPack::Seasons},
    {"Law", "198B4212", "DEBB4312", CareerPack::Seasons},
    {"Music", "0C8B42B2", "D2BB43B2", CareerPack::Seasons},
    {"Oceanography", "0494E073", "4394E013", CareerPack::FreeTime},
    {"Intelligence", "0E94E033", "C094E093", CareerPack::FreeTime},
    {"Entertainment", "1794E0B3", "9494E053", CareerPack::FreeTime},
    {"Dance", "2294E0D3", "A594E0D3", CareerPack::FreeTime},
    {"Architecture", "01C3E1F3", "0FC3E153", CareerPack::FreeTime},
    {"Artist", "BCFF6F4E", "", CareerPack::University},
    {"Natural Scientist", "1C0070EE", "", CareerPack::University},
    {"Paranormal", "87FF6F2E", "", CareerPack::University},
    {"Show Business", "B0FF6FAE", "", CareerPack::University},
};

// TitlesOf finds pet careers only through kTitles, so each id here must have a row there.
constexpr PetCareer kPetCareers[] = {
    {"Security", "00A488D1"},
    {"Service", "C1A488B1"},
    {"ShowBiz", "2DCC75D1"},
};

// ---- Level titles of levels 1 upward ----

constexpr std::string_view kBusiness[] = {"Mailroom Technician", "Executive Assistant", "Field Sales Rep",
                                          "Junior Executive", "Executive", "Senior Manager", "Vice President",
                                          "President", "CEO", "Business Tycoon"};
// A title does not identify a level by itself: "Security Guard" is level 1 here and level 3 in
// kYouthLawEnforcement. Lookups therefore go by id and level.
constexpr std::string_view kLawEnforcement[] = {"Security Guard", "Cadet", "Patrol Officer", "Desk Sergeant",
                                                "Vice Squad", "Detective", "Lieutenant", "SWAT Team",
                                                "Police Chief", "Captain Hero"};
constexpr std::string_view kCriminal[] = {"Pickpocket", "Bagman", "Bookie", "Con Artist", "Getaway Driver",
                                          "Bank Robber", "Cat Burglar", "Counterfeiter", "Smuggler",
                                          "Criminal Mastermind"};
// Titles also repeat between careers: "Intern" is level 4 here and level 2 in kPolitics, and
// "General" is level 6 here and level 10 in kMilitary.
constexpr std::string_view kMedicine[] = {"Emergency Medical Technician", "Paramedic", "Nurse", "Intern",
                                          "Resident", "General", "Specialist", "Surgeon", "Medical Researcher",
                                          "Chief Of Staff"};
constexpr std::string_view kMilitary[] = {"Recruit", "Elite Forces", "Drill Instructor", "Junior Officer",
                                          "Counter Intelligence", "Flight Officer", "Senior Officer", "Commander",
                                          "Astronaut", "General"};
constexpr std::string_view kPolitics[] = {"Campaign Worker", "Intern", "Lobbyist", "Campaign Manager",
                                          "City Council Member", "State Assembly Person", "Congress Person",
                                          "Judge", "Senator", "Mayor"};
constexpr std::string_view kAthletics[] = {"Team Mascot", "Minor Leaguer", "Rookie", "Starter", "All Star",
                                           "MVP", "Superstar", "Assistant Coach", "Coach", "Hall of Famer"};
constexpr std::string_view kScience[] = {"Test Subject", "Lab Assistant", "Field Researcher", "Science Teacher",
                                         "Project Leader", "Inventor", "Scholar", "Top Secret Researcher",
                                         "Theorist", "Mad Scientist"};
constexpr std::string_view kCulinary[] = {"Dishwasher", "Drive Through Clerk", "Fast Food Shift Manager",
                                          "Host/Hostess", "Waiter/Waitress", "Prep Cook", "Sous Chef",
                                          "Executive Chef", "Restauranteur", "Celebrity Chef"};
constexpr std::string_view kSlacker[] = {"Golf Caddy", "Gas Station Attendant", "Convenience Store Clerk",
                                         "Record Store Clerk", "Party D.J.", "Projectionist", "Home Video Editor",
                                         "Freelance Photographer", "Freelance Web Designer",
                                         "Professional Party Guest"};
constexpr std::string_view kArtist[] = {"Canvas Stretcher", "Street Caricaturist", "Souvenir Whittler",
                                        "Comic Book Penciller", "Wedding Photographer", "Art Forger",
                                        "Fashion Photographer", "Acclaimed Muralist", "Conceptual Artist",
                                        "Visionary"};
constexpr std::string_view kNaturalScientist[] = {"Rat Keeper", "Algae Hunter", "Clam Wrangler", "Scatmaster",
                                                  "Soil Identifier", "Rogue Botanist", "Animal Linguist",
                                                  "Unnatural Crossbreeder", "Dinosaur Cloner", "Ecological Guru"};
constexpr std::string_view kParanormal[] = {"Psychic Phone Pal", "Conspiracy Theorist", "Tarot Card Reader",
                                            "Hypnotist", "Medium", "Douser", "Police Psychic", "UFO Investigator",
                                            "Exorcist", "Cult Leader"};
constexpr std::string_view kShowBusiness[] = {"Screen Test Stand-In", "Body Double", "Bit Player",
                                              "Commercial Actor(ess)", "Cartoon Voice", "Supporting Player",
                                              "Broadway Star", "Leading Man/Lady", "Blockbuster Director", "Icon"};
// The first three titles also serve the teen/elder Adventurer career, through the borrowing step
// of TitlesOf, so a change to them shows in both. The same holds for the other Seasons and
// FreeTime careers.
constexpr std::string_view kAdventurer[] = {"Ambassador's Intern", "Spelunker", "Multiregional Sim of Some Question",
                                            "Deep Sea Excavator", "Relic Liberator", "Dread Pirate",
                                            "Warhead Disarmer", "Hostage Negotiator", "International Sim of Mystery",
                                            "Space Pirate"};
constexpr std::string_view kEducation[] = {"Playground Monitor", "Teacher's Aide", "Substitute Teacher",
                                           "Elementary School Teacher", "High School Teacher",
                                           "University Guest Lecturer", "High School Principal",
                                           "College Senior Professor", "College Dean of Students",
                                           "Education Minister"};
constexpr std::string_view kGamer[] = {"Noob", "Button Masher", "Trash Talker", "Gold Farmer", "Flag Capturer",
                                       "Platform Jumper", "Power Leveler", "Real Time Strategizer", "Guild Leader",
                                       "Game Designer"};
constexpr std::string_view kJournalism[] = {"Yearbook Club Supervisor", "Blog Writer", "Internet Movie Critic",
                                            "Fact Checker", "Obituary Writer", "Horoscope Writer",
                                            "Sports Columnist", "Investigatory Journalist", "Magazine Editor",
                                            "Media Magnate"};
constexpr std::string_view kLaw[] = {"File Clerk", "Law Firm Receptionist", "Legal Secretary", "Legal Biller",
                                     "Paralegal", "Personal Injury Attorney", "Family Law Attorney",
                                     "International Corporate Lawyer", "Entertainment Attorney", "The Law"};
constexpr std::string_view kMusic[] = {"Record Store Clerk", "Piano Tuner", "Coffee Shop Sound Engineer",
                                       "Summer Camp Music Teacher", "Battle of the Bands Judge", "Roadie",
                                       "Studio Musician", "Concert Pianist", "Symphony Conductor", "Rock God"};
constexpr std::string_view kOceanography[] = {"Fish Chummer", "Dolphin Tank Cleaner", "Sea Lice Research Assistant",
                                              "Dive Master", "Underwater Demolitionist", "Marine Biologist",
                                              "Whale Tracker", "Deep Sea Fisherman", "Protector of Whales",
                                              "Hand of Poseidon"};
constexpr std::string_view kIntelligence[] = {"Gumshoe", "Private Eye", "Crime Scene Investigator",
                                              "Surveillance Operator", "Reconnaissance Communicator",
                                              "Rookie Field Agent", "Field Agent", "Double Agent",
                                              "Elite Operative", "Head of SCIA"};
constexpr std::string_view kEntertainment[] = {"Stand Up Comedian", "Birthday Party Mascot", "Mime",
                                               "Lounge Singer", "Ventriloquist", "Round Table Knight", "Juggler",
                                               "Master of Ceremonies", "Headliner", "Prestidigitator"};
constexpr std::string_view kDance[] = {"Aerobics Instructor", "Backup Dancer", "SimJazzer Instructor",
                                       "Pop 'n Lock Performer", "Dance Video Star", "Interpretive Dancer",
                                       "Tap Dancer", "Ballroom Dancer", "Flamenco Dancer",
                                       "World Class Ballet Dancer"};
constexpr std::string_view kArchitecture[] = {"Cement Mixer", "Brick Layer", "Foreman", "Head of Construction",
                                              "Architect's Apprentice", "Draftsman", "Architect",
                                              "Architectural Partner", "Master Architect", "City Planner"};

// Teen/elder careers of the base game have titles of their own.
constexpr std::string_view kYouthBusiness[] = {"Gofer", "Mailroom Technician", "Executive Assistant"};
constexpr std::string_view kYouthLawEnforcement[] = {"School Crossing Guard", "Parking Lot Attendant",
                                                     "Security Guard"};
constexpr std::string_view kYouthCriminal[] = {"Street Hawker", "Numbers Runner", "Pickpocket"};
constexpr std::string_view kYouthMedicine[] = {"Nursing Home Attendant", "Orderly", "Emergency Medical Technician"};
constexpr std::string_view kYouthMilitary[] = {"Paintball Attendant", "Recruit Training Corps", "Recruit"};
constexpr std::string_view kYouthPolitics[] = {"Door To Door Poller", "Campaign Worker", "Intern"};
constexpr std::string_view kYouthAthletics[] = {"Waterperson", "Locker Room Attendant", "Team Mascot"};
constexpr std::string_view kYouthScience[] = {"Lab Glass Scrubber", "Test Subject", "Lab Assistant"};
// These are also the first three titles of kCulinary, yet the career needs this array, because
// TitlesOf does not borrow adult titles for a Base career.
constexpr std::string_view kYouthCulinary[] = {"Dishwasher", "Drive Through Clerk", "Fast Food Shift Manager"};
constexpr std::string_view kYouthSlacker[] = {"Golf Caddy", "Gas Station Attendant", "Convenience Store Clerk"};

// Four titles, so with level 0 in front a pet career's list has five entries and its highest level
// is 4.
constexpr std::string_view kSecurity[] = {"Snooper Deterrent", "Guard Pet", "Contraband Sniffer", "Pet Corps"};
constexpr std::string_view kService[] = {"Vermin Chaser", "Therapy Pet", "Seeing Eye Pet", "Rescue Pet"};
constexpr std::string_view kShowBiz[] = {"Extra", "Understudy", "Stunt Double", "Star"};

// The Lot Managed Job's level list starts at level 0 with a title of its own.
constexpr std::string_view kLotManagedJobLevels[] = {"Unemployed ?", "Employee ?", "Manager ?"};

// How many titles a borrowed list takes. An adult array that is borrowed from must be at least
// this long, since taking `first` of a shorter span is undefined.
constexpr std::size_t kYouthLevels = 3;

// Ties an id to its titles. The span takes its length from the array, so lists of 10, 4 or 3
// titles need no separate count, and a title added to an array becomes a further level of the
// career.
struct TitledCareer {
  std::string_view Id;
  Titles LevelTitles;  // levels 1 upward; a teen/elder career of a later pack takes its adult's first three
};

// The ids that have titles of their own: the adult careers, the teen/elder careers of the base
// game and the pet careers. The teen/elder ids of Seasons and FreeTime are not here, which is what
// sends TitlesOf on to its second loop.
constexpr TitledCareer kTitles[] = {
    {"55651945", kBusiness},         {"E3BC9EAC", kLawEnforcement},     {"0EBD9E6C", kCriminal},
    {"FD61770C", kMedicine},         {"32BD9E6C", kMilitary},           {"145B942C", kPolitics},
    {"5FE9892C", kAthletics},        {"47BD9E0C", kScience},            {"5FBD9EEC", kCulinary},
    {"0B6277EC", kSlacker},          {"A5CB4032", kAdventurer},         {"308B4272", kEducation},
    {"06C340F2", kGamer},            {"44D94072", kJournalism},         {"198B4212", kLaw},
    {"0C8B42B2", kMusic},            {"0494E073", kOceanography},       {"0E94E033", kIntelligence},
    {"1794E0B3", kEntertainment},    {"2294E0D3", kDance},              {"01C3E1F3", kArchitecture},
    {"BCFF6F4E", kArtist},           {"1C0070EE", kNaturalScientist},   {"87FF6F2E", kParanormal},
    {"B0FF6FAE", kShowBusiness},     {"77051E4C", kYouthBusiness},      {"397BA06C", kYouthLawEnforcement},
    {"CD7AA0AC", kYouthCriminal},    {"18E989AC", kYouthMedicine},      {"667BA0CC", kYouthMilitary},
    {"8D7BA0CC", kYouthPolitics},    {"47E989AC", kYouthAthletics},     {"B07BA0EC", kYouthScience},
    {"0C7BA04C", kYouthCulinary},    {"DC7BA06C", kYouthSlacker},       {"00A488D1", kSecurity},
    {"C1A488B1", kService},          {"2DCC75D1", kShowBiz},
};

// Titles of levels 1 upward; nullopt for an id without its own or borrowed titles.
std::optional<Titles> TitlesOf(std::string_view id) {
  // A row of its own settles the matter; the second loop is reached only by ids that have none.
  for (const TitledCareer& t : kTitles)
    if (t.Id == id) return t.LevelTitles;
  // The teen/elder careers of Seasons and FreeTime: the first three titles of their adult career.
  for (const Career& c : kCareers) {
    // Base careers are passed over because their teen/elder ids have rows in kTitles. The test for
    // an empty YouthId keeps an empty search text from matching a career that has no such id.
    if (c.Pack == CareerPack::Base || c.YouthId.empty() || c.YouthId != id) continue;
    // For "35D240F2" the career is Adventurer, its adult id is "A5CB4032", and the result is
    // "Ambassador's Intern", "Spelunker" and "Multiregional Sim of Some Question" for levels 1 to
    // 3.
    for (const TitledCareer& t : kTitles)
      if (t.Id == c.AdultId) return t.LevelTitles.first(kYouthLevels);
  }
  // The Lot Managed Job and Unemployed would end here too; CareerLevelTitles answers them before
  // it calls this function.
  return std::nullopt;
}

// ---- Work schedule ----

struct ScheduleRow {
  // Id and Level together are the key. FindWorkSchedule takes the first row that matches, so a
  // second row for the same pair would go unseen.
  std::string_view Id;
  // Counted as in CareerLevelTitles, so 1 is the career's first title. Only the Lot Managed Job
  // has a row for level 0.
  int Level;
  WorkSchedule Schedule;
};

constexpr std::uint8_t kSunToThuAndSat = kSunday | kTuesday | kWednesday | kThursday | kSaturday;

// The levels whose schedule is known. Texts are quoted as stored.
constexpr ScheduleRow kSchedules[] = {
    {"55651945", 1, {"9:00AM - 3:00PM (0900-1500)", "$168", kMonday | kTuesday | kWednesday | kThursday | kSaturday}},
    {"55651945", 2, {"9:00AM - 4:00PM (0900-1600)", "$252", kSunday | kTuesday | kWednesday | kThursday | kFriday}},
    {"55651945", 3, {"9:00AM - 4:00PM (0900-1600)", "$350", kSunday | kMonday | kWednesday | kFriday | kSaturday}},
    {"55651945", 4, {"9:00AM - 4:00PM (0900-1600)", "$448", kMonday | kTuesday | kThursday | kFriday | kSaturday}},
    {"55651945", 5, {"9:00AM - 3:00PM (0900-1500)", "$560", kMondayToFriday}},
    {"55651945", 6, {"8:00AM - 5:00PM (0800-1700)", "$728", kMondayToFriday}},
    {"55651945", 7, {"8:00AM - 4:00PM (0800-1600)", "$924", kMondayToFriday}},
    {"55651945", 8, {"9:00AM - 4:00PM (0900-1600)", "$1400", kMonday | kWednesday | kThursday | kFriday}},
    {"55651945", 9, {"9:00AM - 4:00PM (0900-1600)", "$1663", kMonday | kTuesday | kThursday | kFriday}},
    {"55651945", 10, {"9:00AM - 4:00PM (0900-1600)", "$2100", kMonday | kTuesday | kWednesday | kThursday}},
    {"77051E4C", 1, {"3:00PM - 6:00PM (1500-1800)", "$52", kMonday | kTuesday | kWednesday | kThursday | kSaturday}},
    {"77051E4C", 2, {"3:00PM - 6:00PM (1500-1800)", "$76", kSunday | kTuesday | kWednesday | kThursday | kFriday}},
    {"77051E4C", 3, {"3:00PM - 7:00PM (1500-1900)", "$98", kMondayToFriday}},
    {"E3BC9EAC", 1, {"8:00PM - 2:00AM (0800-1400)", "$336", kSunToThuAndSat}},
    {"00A488D1", 1, {"7:00PM - 2:00AM (1900-0200)", "$113", kSunToThuAndSat}},
    {"00A488D1", 2, {"5:00PM - 10:00AM (1700-0000)", "$200", kSunday | kMonday | kWednesday | kThursday | kSaturday}},
    {"00A488D1", 3, {"12:00PM - 6:00PM (1200-1800)", "$353", kSunday | kThursday | kFriday | kSaturday}},
    {"00A488D1", 4, {"8:00AM - 1:00PM (0800-1300)", "$670", kMonday | kTuesday | kThursday}},
    {"0A408FD0", 0, {"9:00AM - 5:00PM (0900-1700)", "$0", kMondayToFriday}},
    {"0A408FD0", 1, {"9:00AM - 5:00PM (0900-1700)", "$0", kMondayToFriday}},
    {"0A408FD0", 2, {"9:00AM - 5:00PM (0900-1700)", "$0", kMondayToFriday}},
};

// Every career id in catalogue order: people's adult ids, their teen/elder ids, the pet careers,
// the Lot Managed Job and "Unemployed".
std::vector<std::string_view> AllCareerIds() {
  // The adult ids form one block and the teen/elder ids a second, so the two ids of one career are
  // not neighbours: "77051E4C" comes right after the last University id. With the present tables
  // the list holds 25 + 21 + 3 + 2 = 51 ids.
  std::vector<std::string_view> ids;
  for (const Career& c : kCareers) ids.push_back(c.AdultId);
  // Careers without a teen/elder id are left out, since CareerLevelTitles has no list for an empty
  // id and AllCareerLevels relies on getting one.
  for (const Career& c : kCareers)
    if (!c.YouthId.empty()) ids.push_back(c.YouthId);
  for (const PetCareer& p : kPetCareers) ids.push_back(p.Id);
  ids.push_back(kLotManagedJobId);
  ids.push_back(kUnemployedCareerId);
  return ids;
}

}  // namespace

// The span looks at the constant table itself, so nothing is copied and it stays valid for the
// life of the program.
std::span<const Career> Careers() { return kCareers; }
std::span<const PetCareer> PetCareers() { return kPetCareers; }

// Builds a new list on each call, while the texts in it are views of constants and may be kept.
// The two special ids are settled first because neither has a row in kTitles.
std::optional<std::vector<std::string_view>> CareerLevelTitles(std::string_view careerId) {
  if (careerId == kUnemployedCareerId) return std::vector<std::string_view>{kUnemployedName};
  // This list is taken whole, since its first entry already stands for level 0. Putting
  // kUnemployedName in front would move each title up by one level.
  if (careerId == kLotManagedJobId)
    return std::vector<std::string_view>(std::begin(kLotManagedJobLevels), std::end(kLotManagedJobLevels));
  const auto titles = TitlesOf(careerId);
  if (!titles) return std::nullopt;
  // The leading entry makes position and level agree: for "55651945" entry 1 is "Mailroom
  // Technician", and the list has 11 entries for levels 0 to 10.
  std::vector<std::string_view> levels{kUnemployedName};
  levels.insert(levels.end(), titles->begin(), titles->end());
  return levels;
}

std::optional<std::string_view> CareerName(std::string_view careerId) {
  if (careerId == kUnemployedCareerId) return kUnemployedName;
  if (careerId == kLotManagedJobId) return kLotManagedJobName;
  // Both ids of a career give the same name, so a name cannot be turned back into a single id. The
  // test for an empty YouthId stops an empty id from being named after a University career.
  for (const Career& c : kCareers)
    if (c.AdultId == careerId || (!c.YouthId.empty() && c.YouthId == careerId)) return c.Name;
  for (const PetCareer& p : kPetCareers)
    if (p.Id == careerId) return p.Name;
  return std::nullopt;
}

// Callers must tell three results apart: nullopt means no data, an empty WorkSchedule means no
// work, and a table row gives hours, salary and days. For "E3BC9EAC" level 2 gives the first,
// level 0 the second and level 1 the third.
std::optional<WorkSchedule> FindWorkSchedule(std::string_view careerId, int level) {
  const auto levels = CareerLevelTitles(careerId);
  // The sign is tested before the cast, since a negative level would turn into a huge unsigned
  // number. For the Business career level 10 passes and level 11 does not.
  if (!levels || level < 0 || static_cast<std::size_t>(level) >= levels->size()) return std::nullopt;
  // The table is searched before the rule for level 0, so a row given for some career's level 0
  // would win over the empty schedule.
  for (const ScheduleRow& row : kSchedules)
    if (row.Id == careerId && row.Level == level) return row.Schedule;
  // Level 0 is not working: nothing to show. The Lot Managed Job's level 0 is in the table.
  if (level == 0 && careerId != kLotManagedJobId) return WorkSchedule{};
  // Reached by levels that exist but have no row in kSchedules, for example level 1 of "0EBD9E6C".
  return std::nullopt;
}

// With the present tables this gives 378 keys: 25 adult careers of 11 levels, 21 teen/elder
// careers of 4, three pet careers of 5, three levels of the Lot Managed Job and one of Unemployed.
std::vector<CareerLevelKey> AllCareerLevels() {
  std::vector<CareerLevelKey> keys;
  for (std::string_view id : AllCareerIds()) {
    const auto levels = CareerLevelTitles(id);
    // The list is used without a test for nullopt. That holds as long as each id from AllCareerIds
    // has titles; a career added to the catalogue without them would break this loop.
    for (std::size_t level = 0; level < levels->size(); ++level)
      keys.push_back({std::string(id), static_cast<int>(level)});
  }
  return keys;
}

// Each check builds a level list and scans kSchedules, and this runs over the whole catalogue, so
// a caller who needs the result often does better to keep it.
std::vector<CareerLevelKey> UnknownWorkSchedules() {
  std::vector<CareerLevelKey> unknown;
  // The references point into a temporary vector that lives until the loop ends, so an unknown key
  // can be moved out instead of copied. FindWorkSchedule has finished with the id text before the
  // move happens.
  for (CareerLevelKey& key : AllCareerLevels())
    if (!FindWorkSchedule(key.CareerId, key.Level)) unknown.push_back(std::move(key));
  return unknown;
}

}  // namespace vandrel
