// The named rows of the slider pages: the five personality traits, the seven skills, the eighteen
// interests (nine of which a pet reads under other names), the ten hobbies with their talents, and
// the seven needs with their decay speeds. Each row names the description field it edits (the
// names of DescriptionFields()) and the window control that shows it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/CharacterDescription.h"

namespace vandrel {

// Every level slider of these pages runs 0..1000; "Random" draws 0..998.
inline constexpr int kLevelMaximum = 1000;
inline constexpr int kRandomLevelMaximum = 998;

// The label of a level slider: the caption followed by the position in parentheses ("Cleaning:(500)").
std::string LevelLabel(std::string_view caption, int position);

// ---- Personality --------------------------------------------------------------------------------

struct PersonalityTrait {
  std::string_view Name;           // "Neat"
  std::string_view LowEndLabel;    // "Sloppy"
  std::string_view CurrentSlider;  // "trkNeat"
  std::string_view CurrentField;   // "Neat"
  std::string_view BirthSlider;    // "trkOrgNeat"
  std::string_view BirthField;     // "BirthNeat"
};
// In page order, which is also the order "Max All", "Random" and the zodiac preset move them:
// Neat, Outgoing, Active, Playful, Nice.
std::span<const PersonalityTrait> PersonalityTraits();

// ---- Skills -------------------------------------------------------------------------------------

struct SkillRow {
  std::string_view Slider;   // "trkCleaning"
  std::string_view Caption;  // "Cleaning:"
  std::string_view Field;    // "SkillCleaning"
};
// Cleaning, Cooking, Charisma, Mechanical, Creativity, Body, Logic.
std::span<const SkillRow> Skills();

// ---- Interests ----------------------------------------------------------------------------------

struct InterestRow {
  std::string_view Slider;      // "trkPolitics"
  std::string_view SimCaption;  // "Politics:"
  std::string_view PetCaption;  // "Pets:"; empty: the row is hidden for a pet
  std::string_view Field;       // "InterestPolitics"
};
// The eighteen interests in stored order (Interest enum order).
std::span<const InterestRow> Interests();
// The caption a row shows for a person or a pet; empty when the row is hidden for a pet.
std::string_view InterestCaption(const InterestRow& row, bool pet);

// ---- Hobbies and talents ------------------------------------------------------------------------

struct HobbyRow {
  std::string_view Slider;      // "trkCuisine"
  std::string_view Caption;     // "Cuisine:"
  std::string_view TalentName;  // "Cuisine", the talent list's entry
  std::int16_t TalentValue;     // 204..213
  std::string_view Field;       // "HobbyCuisine"
};
// The ten hobbies in stored order (Hobby enum order).
std::span<const HobbyRow> Hobbies();

// The talent list: "-" (`Talent` 0) followed by the ten hobbies' talents.
inline constexpr std::string_view kNoTalentEntry = "-";
inline constexpr std::int16_t kNoTalent = 0;
std::span<const std::string_view> TalentEntries();
// The entry that shows a stored `Talent`: 204..213 their hobby's entry, any other value "-" (0).
std::size_t TalentPosition(std::int16_t talent);
// What choosing entry `position` stores; nullopt for a position the list does not have.
std::optional<std::int16_t> TalentValueAt(std::size_t position);

// ---- Needs --------------------------------------------------------------------------------------

struct NeedRow {
  std::string_view Caption;       // "Hunger:"
  std::string_view ButtonPrefix;  // "rbHunger": the row's buttons are rbHunger0, rbHunger12, ...
  std::string_view Field;         // "NeedDecayHunger"
};
// Hunger, Comfort, Bladder, Energy, Hygiene, Fun, Social.
std::span<const NeedRow> Needs();

struct NeedDecayColumn {
  std::string_view Caption;  // "Normal"
  std::int16_t Value;        // 0
};
// "Normal" 0, "Slow" 12, "Slower" 24, "Very Slow" 36.
std::span<const NeedDecayColumn> NeedDecayColumns();
inline constexpr std::size_t kNeedNormalColumn = 0;
inline constexpr std::size_t kNeedVerySlowColumn = 3;
// The column that shows a stored decay value; a value that is none of the four shows "Normal".
std::size_t NeedDecayColumnOf(std::int16_t value);
// The name of one of a row's buttons ("rbHygiene36").
std::string NeedButtonName(const NeedRow& row, const NeedDecayColumn& column);

}  // namespace vandrel
