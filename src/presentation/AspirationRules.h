// The Aspiration/Influence page's rules: the aspiration lists and which entries show the stored
// bits, what an aspiration change stores, the score slider's maximum, the reward points box, the
// long-term aspiration unlocks, influence, and which controls the packs and Advanced mode enable.
//
// An aspiration change rebuilds only the aspiration bits 0..7 of `AspirationFlags` from the two
// lists; bits 8..15 are kept as stored. Filling the page (ViewAspirationPage) stores nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "presentation/PageRules.h"

namespace vandrel {

inline constexpr std::string_view kAspirationNote =
    "Aspiration Level is the displayed aspiration level while the Aspiration Score affects how long the "
    "Aspiration Level remains effective.";
inline constexpr std::string_view kSecondaryAspirationWarning =
    "Warning: Do not change the secondary aspiration for a character. If there isn't one do not add one.  Before "
    "changing the primary aspiration you will need to first determine which of the aspirations below is the "
    "secondary one in the game. ";
inline constexpr std::string_view kSecondaryAspirationWarning2 =
    "If you inadvertantly do change the secondary one then go into the game and determine what it is (mouse over "
    "the secondary aspiration meter) and then return here and use one of the boxes below to add it back in.";

struct LtaUnlocksView {
  std::vector<std::string> Entries;      // "0" .. 16 - used; none when more than 16 are used
  std::optional<std::size_t> Selected;   // total - used, when the list has that entry
  std::string UsedLabel;                 // "(3 of 16 Used)"
};
LtaUnlocksView ViewLtaUnlocks(std::int16_t used, std::int16_t total);

struct AspirationPageView {
  // Both lists' entries (AspirationEntries of the packs).
  std::vector<std::string_view> Entries;
  // The lowest set aspiration bit is the primary, the next the secondary; 0 ("-") when there is
  // none. nullopt: the stored bit has no entry in these lists (Pleasure without Nightlife or
  // FreeTime), so nothing is selected.
  std::optional<std::size_t> PrimarySelected;
  std::optional<std::size_t> SecondarySelected;
  ControlState Primary;    // `cbAspiration1`
  ControlState Secondary;  // `cbAspiration2`: FreeTime pack only
  ControlState Warnings;   // the two red warnings: FreeTime pack in Advanced mode
  ControlState Level;      // `trkAspirationLevel` 0..1200
  ControlState Score;      // `trkAspirationScore` 0..ScoreMaximum
  std::optional<int> ScoreMaximum;  // nullopt for a life stage without one (the slider is disabled)
  std::string LevelLabel, ScoreLabel;  // "Aspiration Level:(600)", from the stored numbers
  ControlState RewardPoints;
  std::string RewardPointsText;  // the points: `AspirationRewardPoints` times 10
  // The description holds the aspiration (it was found). Without it nothing is known: no list entry
  // is selected and the texts above are empty.
  bool Known = true;
  ControlState Influence;        // slider, panel and labels
  std::string InfluenceLevelLabel, InfluenceMinimumLabel, InfluenceScoreLabel;
  // With the FreeTime pack. A description without the long-term aspiration (before version 51)
  // shows them disabled and without values: no unlock entries, the level label without a number.
  ControlState LtaUnlocks;       // `cbLTAUnlocks` and its labels
  LtaUnlocksView Unlocks;
  ControlState LtaLevel;         // `trkLTAspiration` 0..30000 and its label
  std::string LtaLevelLabel;
  bool LtaKnown = false;         // the description holds the long-term aspiration (and FreeTime shows it)
};
AspirationPageView ViewAspirationPage(const Editor& editor, const Character& character,
                                      bool advanced);

// Labels.
std::string LtaLevelLabel(int level);  // "Long Term Aspiration Level (1500)"
inline constexpr std::string_view kLtaLevelCaption = "Long Term Aspiration Level";
std::string AspirationLevelLabel(int level);  // "Aspiration Level:(600)"
std::string AspirationScoreLabel(int score);  // "Aspiration Score:(50)"
inline constexpr std::string_view kAspirationLevelCaption = "Aspiration Level:";
inline constexpr std::string_view kAspirationScoreCaption = "Aspiration Score:";
inline constexpr std::string_view kInfluenceLevelCaption = "Influence Level: ";
std::string InfluenceLevelLabel(int level);  // "Influence Level: (3)"

// A change of either aspiration list. `primary` and `secondary` are the positions the two lists
// show after the change (nullopt: no selection; `secondary` is ignored without the FreeTime pack).
// Bits 0..7 become the primary's bit and, with FreeTime, the secondary's; a secondary equal to the
// primary is reset to "-". "-" and "Grilled Cheese" set no bit.
struct AspirationPick {
  std::size_t SecondaryShown = 0;  // what the secondary list shows afterwards
};
Result<AspirationPick> PickAspiration(Editor& editor, const CharacterKey& key,
                              std::optional<std::size_t> primary, std::optional<std::size_t> secondary);

// While a person types in the reward points box, CleanDigits cleans it and nothing is stored.
// The reward points box on leaving it: its last character becomes "0" (an empty text "0"), the
// text is cleaned to digits, and the number divided by 10 is stored, limited to what the field
// holds ("125" -> "120", stores 12).
struct RewardPointsEdit {
  std::string Text;  // what the box shows
};
Result<RewardPointsEdit> LeaveRewardPoints(Editor& editor, const CharacterKey& key, std::string_view text);

// Choosing entry `position` of the unlocks list stores `LtaUnlocksTotal` = position + used.
Status PickLtaUnlocks(Editor& editor, const CharacterKey& key, std::size_t position);

}  // namespace vandrel
