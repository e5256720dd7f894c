// The Character page's rules: the life stage list and the species label, gender, the young-adult
// state, the sanity balance, the digits boxes, and which controls are shown and enabled.
//
// Filling the page (ViewCharacterPage) stores nothing. A person's choice goes through the Pick...
// and Set... functions, which store through the Editor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "presentation/PageRules.h"

namespace vandrel {

inline constexpr std::string_view kFitnessNote =
    "Note: Changes to character fitness will not take effect until they eat or work out.";

struct CharacterPageView {
  bool Pet = false;
  // `cbAges`: the six people's stages, or the three pets' stages.
  std::vector<std::string_view> LifeStageEntries;
  // The entry of the stored `LifeStage`; nullopt when the list has no such stage.
  std::optional<std::size_t> LifeStageSelected;
  std::string SpeciesLabel;    // "Species: Sim Teen"; empty when the stage is in no table
  std::string LifeStageLabel;  // "Life Stage: 16"
  // The gender button to select: kGenderMale, kGenderFemale, or nullopt (neither) for another value.
  std::optional<std::int16_t> GenderSelected;
  bool YoungAdultTicked = false;

  ControlState Names;              // first and last name boxes
  ControlState Bio;
  ControlState LifeStage;          // `cbAges`: Advanced mode only
  ControlState Gender;             // `rbMale`, `rbFemale`: Advanced mode only
  ControlState Preferences;        // the male and female preference sliders
  ControlState Fatness;            // the fatness slider and the fitness note
  ControlState DaysLeft;           // `edtAgeDaysLeft`
  ControlState DaysInPrevious;     // `edtDaysPrevAge`: shown, never enabled
  ControlState AgeDuration;        // `edtAgeDuration`
  ControlState FitnessPreference;  // Advanced mode only, never for a pet
  ControlState SanityBalance;      // `pnlLocoBalance`: Advanced mode only, never for a pet
  ControlState YoungAdult;         // `ckYoungAdult`: University, an adult, not a pet
  ControlState FixThumbnail;       // `btnFixThumbs`

  // The hidden reference labels.
  std::string VersionLabel;        // "Character Version : " and the version text
  std::string FileLabel;           // the package file name
  std::string IdText;              // `CharacterId` as 8 hex digits in stored byte order
  std::string OutfitSourceLabel;   // "OutfitSourceGUID1: " and 8 hex digits in stored byte order
};

CharacterPageView ViewCharacterPage(const Editor& editor, const Character& character,
                                    bool advanced);

// Labels.
std::string LifeStageLabel(std::int16_t lifeStage);           // "Life Stage: 19"
std::string MalePreferenceLabel(int position);                 // "Male Preference: -200"
std::string FemalePreferenceLabel(int position);               // "Female Preference: 300"
// The sanity balance's two labels: the slider position and 100 minus it.
std::string LocoWeight0Label(int position);                    // "30"
std::string LocoWeight1Label(int position);                    // "70"

// "Fix Thumbnail" is enabled when the thumbnail is not already marked stale, the character has a
// picture, and it belongs to a household.
bool FixThumbnailEnabled(const Character& character);

// Choosing entry `position` of the life stage list (people's or pets' list, as the page shows
// it): stores `LifeStage` and `PropAge` (64 for a people's Adult who is at university); any stage
// but a people's Adult ends the young-adult state (`AtUniversity` 0). A change of stage marks the
// thumbnail stale.
Status PickLifeStage(Editor& editor, const CharacterKey& key, std::size_t position);

// Ticking or clearing "Young Adult:": `AtUniversity` 1 or 0; ticking it for an Adult also sets
// `PropAge` 64 (clearing it leaves `PropAge` as it is).
Status SetYoungAdult(Editor& editor, const CharacterKey& key, bool ticked);

// A gender button: `Gender` 0 with `PropGender` 2, or `Gender` 1 with `PropGender` 1.
Status PickGender(Editor& editor, const CharacterKey& key, std::int16_t gender);

// The sanity slider: `LocoWeight0` = position, `LocoWeight1` = 100 - position (0..100).
inline constexpr int kSanityMaximum = 100;
Status SetSanityBalance(Editor& editor, const CharacterKey& key, int position);

}  // namespace vandrel
