/*
 * Keeps the slider pages' rows in constant tables and hands them out as spans, with small lookups
 * that turn stored numbers into list or column positions and back. The tables have static storage,
 * so the spans and the text views inside them stay valid for the whole run. Talents tie two tables
 * together: the hobby rows carry the stored values, while the list entries sit one position
 * further on because of the leading "-". The lookups keep no state and can be called in any order.
 */
#include "formats/Traits.h"

namespace vandrel {
namespace {

constexpr PersonalityTrait kTraits[] = {
    {"Neat", "Sloppy", "trkNeat", "Neat", "trkOrgNeat", "BirthNeat"},
    {"Outgoing", "Shy", "trkOutgoing", "Outgoing", "trkOrgOutgoing", "BirthOutgoing"},
    {"Active", "Lazy", "trkActive", "Active", "trkOrgActive", "BirthActive"},
    {"Playful", "Serious", "trkPlayful", "Playful", "trkOrgPlayful", "BirthPlayful"},
    {"Nice", "Grouchy", "trkNice", "Nice", "trkOrgNice", "BirthNice"},
};

constexpr SkillRow kSkills[] = {
    {"trkCleaning", "Cleaning:", "SkillCleaning"},
    {"trkCooking", "Cooking:", "SkillCooking"},
    {"trkCharisma", "Charisma:", "SkillCharisma"},
    {"trkMechanical", "Mechanical:", "SkillMechanical"},
    {"trkCreativity", "Creativity:", "SkillCreativity"},
    {"trkBody", "Body:", "SkillBody"},
    {"trkLogic", "Logic:", "SkillLogic"},
};

// The first nine rows carry a pet caption and the rest leave it empty. Captions are not unique:
// "Food:" is the pet caption of the environment row and the sim caption of the food row, so
// identify a row by its field or slider.
constexpr InterestRow kInterests[kInterestCount] = {
    {"trkPolitics", "Politics:", "Pets:", "InterestPolitics"},
    {"trkMoney", "Money:", "Scary Things:", "InterestMoney"},
    {"trkEnvironment", "Environment:", "Food:", "InterestEnvironment"},
    {"trkCrime", "Crime:", "Outside:", "InterestCrime"},
    {"trkEntertainment", "Entertainment:", "Sleep:", "InterestEntertainment"},
    {"trkCulture", "Culture:", "Play:", "InterestCulture"},
    {"trkFood", "Food:", "Weather:", "InterestFood"},
    {"trkHealth", "Health:", "Toys:", "InterestHealth"},
    {"trkFashion", "Fashion:", "Animals:", "InterestFashion"},
    {"trkSports", "Sports:", "", "InterestSports"},
    {"trkParanormal", "Paranormal:", "", "InterestParanormal"},
    {"trkTravel", "Travel:", "", "InterestTravel"},
    {"trkWork", "Work:", "", "InterestWork"},
    {"trkWeather", "Weather:", "", "InterestWeather"},
    {"trkAnimals", "Animals:", "", "InterestAnimals"},
    {"trkSchool", "School:", "", "InterestSchool"},
    {"trkToys", "Toys:", "", "InterestToys"},
    {"trkSciFi", "Sci-Fi:", "", "InterestSciFi"},
};

// Talent values must stay unique, because TalentPosition stops at the first match. The sports
// slider here is "trkSportsHB", as "trkSports" already belongs to the interest row.
constexpr HobbyRow kHobbies[kHobbyCount] = {
    {"trkCuisine", "Cuisine:", "Cuisine", 204, "HobbyCuisine"},
    {"trkArtsCrafts", "Arts and Crafts:", "Arts and Crafts", 205, "HobbyArtsAndCrafts"},
    {"trkFilmsLiterature", "Films/Literature:", "Films and Literature", 206, "HobbyFilmsAndLiterature"},
    {"trkSportsHB", "Sports:", "Sports", 207, "HobbySports"},
    {"trkGames", "Games:", "Games", 208, "HobbyGames"},
    {"trkNature", "Nature:", "Nature", 209, "HobbyNature"},
    {"trkTinkering", "Tinkering:", "Tinkering", 210, "HobbyTinkering"},
    {"trkFitness", "Fitness:", "Fitness", 211, "HobbyFitness"},
    {"trkScience", "Science:", "Science", 212, "HobbyScience"},
    {"trkMusicDance", "Music/Dance:", "Music and Dance", 213, "HobbyMusicAndDance"},
};

// Entry i + 1 must name the talent of kHobbies[i]. Both talent lookups count positions in
// kHobbies, so reordering one table alone would pair a name with another hobby's value.
constexpr std::string_view kTalentEntries[kHobbyCount + 1] = {
    kNoTalentEntry, "Cuisine", "Arts and Crafts", "Films and Literature", "Sports", "Games",
    "Nature",       "Tinkering", "Fitness", "Science", "Music and Dance",
};

constexpr NeedRow kNeeds[kNeedCount] = {
    {"Hunger:", "rbHunger", "NeedDecayHunger"},    {"Comfort:", "rbComfort", "NeedDecayComfort"},
    {"Bladder:", "rbBladder", "NeedDecayBladder"}, {"Energy:", "rbEnergy", "NeedDecayEnergy"},
    {"Hygiene:", "rbHygiene", "NeedDecayHygiene"}, {"Fun:", "rbFun", "NeedDecayFun"},
    {"Social:", "rbSocial", "NeedDecaySocial"},
};

// kNeedNormalColumn and kNeedVerySlowColumn are positions in this array, so the order here must
// agree with them.
constexpr NeedDecayColumn kNeedColumns[] = {
    {"Normal", 0},
    {"Slow", 12},
    {"Slower", 24},
    {"Very Slow", 36},
};

}  // namespace

std::string LevelLabel(std::string_view caption, int position) {
  return std::string(caption) + "(" + std::to_string(position) + ")";
}

std::span<const PersonalityTrait> PersonalityTraits() { return kTraits; }
std::span<const SkillRow> Skills() { return kSkills; }
std::span<const InterestRow> Interests() { return kInterests; }

std::string_view InterestCaption(const InterestRow& row, bool pet) { return pet ? row.PetCaption : row.SimCaption; }

std::span<const HobbyRow> Hobbies() { return kHobbies; }
std::span<const std::string_view> TalentEntries() { return kTalentEntries; }

// A match at index i gives i + 1, to step over the "-" entry: 207 is found at index 3 and gives 4,
// "Sports".
std::size_t TalentPosition(std::int16_t talent) {
  for (std::size_t i = 0; i < std::size(kHobbies); ++i)
    if (kHobbies[i].TalentValue == talent) return i + 1;
  return 0;
}

// Position 0 has to be answered first, since position - 1 would wrap around for an unsigned 0.
// Position 10 reads kHobbies[9] and gives 213; position 11 gives nullopt.
std::optional<std::int16_t> TalentValueAt(std::size_t position) {
  if (position == 0) return kNoTalent;
  if (position > std::size(kHobbies)) return std::nullopt;
  return kHobbies[position - 1].TalentValue;
}

std::span<const NeedRow> Needs() { return kNeeds; }
std::span<const NeedDecayColumn> NeedDecayColumns() { return kNeedColumns; }

// 24 gives column 2, while an unlisted 5 gives column 0, so the result alone cannot tell an
// unlisted value from a real 0.
std::size_t NeedDecayColumnOf(std::int16_t value) {
  for (std::size_t i = 0; i < std::size(kNeedColumns); ++i)
    if (kNeedColumns[i].Value == value) return i;
  return kNeedNormalColumn;
}

// The suffix is the decay value, not the column index, so changing a Value in kNeedColumns also
// changes the button names built here.
std::string NeedButtonName(const NeedRow& row, const NeedDecayColumn& column) {
  return std::string(row.ButtonPrefix) + std::to_string(column.Value);
}

}  // namespace vandrel
