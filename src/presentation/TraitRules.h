// The rules of the slider pages: Personality (with the zodiac), Skills/Needs, Interests and
// Hobbies/Talents.
//
// "Max All" and "Random" return values for the sliders that are shown and enabled only (a pet's
// hidden interests are left as they are); the page moves those sliders and the sliders' own
// handlers store. Filling a page (View...) stores nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/CharacterDescription.h"
#include "presentation/PageRules.h"

namespace vandrel {

// ---- Personality and zodiac -----------------------------------------------------------------------

struct PersonalityPageView {
  std::optional<std::size_t> ZodiacSelected;  // `Zodiac` - 1; nullopt for a value outside 1..12
  std::string ZodiacInfo;                     // the sign's text as the label shows it; empty without a sign
  ControlState Zodiac;                        // `cbZodiac`, a pet's too
  bool ZodiacMovesTraits = true;              // a sign sets the ten traits to its preset (not a pet's)
  ControlState CurrentTraits;                 // the five current sliders and their two buttons
  ControlState BirthTraits;                   // the five birth sliders and their two buttons
};
PersonalityPageView ViewPersonalityPage(const Editor& editor, const Character& character);

// Choosing sign `position` of the zodiac list stores `Zodiac` = position + 1.
Status StoreZodiac(Editor& editor, const CharacterKey& key, std::size_t position);
// The preset of sign `position` for the ten sliders, in the order they are moved: birth Neat,
// Outgoing, Active, Playful, Nice, then current Neat, Outgoing, Active, Playful, Nice. Empty for a
// position outside the list.
std::vector<FieldValue> ZodiacPresetValues(std::size_t position);

// ---- Slider groups --------------------------------------------------------------------------------

enum class SliderGroup { CurrentPersonality, BirthPersonality, Skills, Interests, Hobbies };

// The fields of the group's sliders that are shown and enabled for this character, in the order
// the buttons move them.
std::vector<std::string_view> ActiveSliderFields(const Editor& editor, const Character& character,
                                                 SliderGroup group);
// "Max All": 1000 for each active slider of the group.
std::vector<FieldValue> MaxAllValues(const Editor& editor, const Character& character,
                                     SliderGroup group);
// "Random": an independent number 0..998 for each active slider of the group, drawn from `random`.
std::vector<FieldValue> RandomValues(const Editor& editor, const Character& character,
                                     SliderGroup group, LevelRandom& random);

// ---- Skills and needs -----------------------------------------------------------------------------

struct SkillsPageView {
  ControlState Skills;  // the seven skill sliders, "Max All" and "Random"; disabled for a pet
  ControlState Needs;   // the 28 need buttons and "Lotsa Free Time": FreeTime pack, description version 51
  // The column selected in each need's row (NeedDecayColumns()); a stored value that is none of
  // the four shows "Normal" and is kept.
  std::array<std::size_t, kNeedCount> NeedColumns{};
};
SkillsPageView ViewSkillsPage(const Editor& editor, const Character& character);

// One need button: stores the column's value (0, 12, 24, 36) in the need's field.
Status PickNeedDecay(Editor& editor, const CharacterKey& key, std::size_t need, std::size_t column);
// "Lotsa Free Time": the column to select in each need's row, in row order ("Very Slow" for all
// seven); the buttons' own handlers store.
std::array<std::size_t, kNeedCount> LotsaFreeTimeColumns();

// ---- Interests ------------------------------------------------------------------------------------

struct InterestRowView {
  std::string_view Caption;  // the person's or the pet's name of the row
  bool Visible = true;       // rows without a pet name are hidden for a pet
};
struct InterestsPageView {
  bool Pet = false;
  std::array<InterestRowView, kInterestCount> Rows{};
  ControlState Sliders;  // the sliders, "Max All" and "Random"
  bool Known = true;     // the description holds the interests (false: no values to show)
};
InterestsPageView ViewInterestsPage(const Editor& editor, const Character& character);

// ---- Hobbies and talents --------------------------------------------------------------------------

struct HobbiesPageView {
  ControlState Hobbies;  // the ten hobby rows, "Max All" and "Random": FreeTime pack and a person
  ControlState Talent;   // `cbTalent` and its label
  std::size_t TalentSelected = 0;  // TalentEntries() position; any stored value but 204..213 shows "-"
  // The description holds the hobbies and the talent (version 51); otherwise there are no values to
  // show: the rows carry no numbers and the talent list selects nothing.
  bool Known = true;
};
HobbiesPageView ViewHobbiesPage(const Editor& editor, const Character& character);

// Choosing entry `position` of the talent list stores 0 ("-") or 204..213.
Status PickTalent(Editor& editor, const CharacterKey& key, std::size_t position);

}  // namespace vandrel
