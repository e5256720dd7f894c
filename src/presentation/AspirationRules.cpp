/*
 * Turns a character's stored aspiration and influence fields into what the page shows, and turns
 * choices made there back into stored fields. The view functions only read: they combine the
 * record, the installed packs and Advanced mode into control states, selections and label texts.
 * The edit functions each work out one new value, write it through the editor's SetField and pass
 * on its failure. Lists are addressed by position, so an edit rebuilds the list from the current
 * packs or record before it interprets the position it was given.
 */
#include "presentation/AspirationRules.h"

#include "formats/Aspirations.h"
#include "formats/LifeStages.h"
#include "workspace/Editor.h"

namespace vandrel {
namespace {

// Adds no space before the bracket; a caption that wants one ends with it, as the influence
// captions do.
std::string CountLabel(std::string_view caption, int value) {
  return std::string(caption) + "(" + std::to_string(value) + ")";
}

}  // namespace

// Each entry's position equals the number it shows. With 3 of 16 used the entries run from "0" to
// "13", and a total of 10 selects position 7.
LtaUnlocksView ViewLtaUnlocks(std::int16_t used, std::int16_t total) {
  LtaUnlocksView view;
  if (used <= kLtaUnlocksLimit)
    for (int n = 0; n <= kLtaUnlocksLimit - used; ++n) view.Entries.push_back(std::to_string(n));
  const int available = total - used;
  // A total below the used count, or above the limit, matches no entry and leaves nothing
  // selected.
  if (available >= 0 && static_cast<std::size_t>(available) < view.Entries.size())
    view.Selected = static_cast<std::size_t>(available);
  view.UsedLabel = "(" + std::to_string(used) + " of 16 Used)";
  return view;
}

std::string LtaLevelLabel(int level) { return std::string(kLtaLevelCaption) + " (" + std::to_string(level) + ")"; }
std::string AspirationLevelLabel(int level) { return CountLabel(kAspirationLevelCaption, level); }
std::string AspirationScoreLabel(int score) { return CountLabel(kAspirationScoreCaption, score); }
std::string InfluenceLevelLabel(int level) { return CountLabel(kInfluenceLevelCaption, level); }

AspirationPageView ViewAspirationPage(const Editor& editor, const Character& character,
                                      bool advanced) {
  const Packs packs = editor.InstalledPacks();
  AspirationPageView view;
  auto field = [&](std::string_view name) { return FieldEditability(editor, character, name); };
  const auto entries = AspirationEntries(packs);
  for (const AspirationEntry& e : entries) view.Entries.push_back(e.Name);

  // The lowest set bit shows as primary, the next as secondary; further bits are not shown.
  view.PrimarySelected = 0;
  view.SecondarySelected = 0;
  int shown = 0;
  // Going through an unsigned type keeps a set top bit from sign-extending into the tests below.
  const auto flags = static_cast<std::uint16_t>(character.Record.AspirationFlags);
  // Flags 0x0012 have bits 1 and 4 set: bit 1 picks the primary entry, bit 4 the secondary, and
  // the scan stops there.
  for (int bit = 0; bit < kAspirationBitCount && shown < 2; ++bit) {
    if (!(flags & (1u << bit))) continue;
    (shown++ == 0 ? view.PrimarySelected : view.SecondarySelected) = AspirationPositionOfBit(packs, bit);
  }
  // Without FreeTime a second set bit is not shown, whatever the scan found.
  if (!packs.FreeTime) view.SecondarySelected = 0;
  view.Known = FieldStored(character, "AspirationFlags");
  // Must follow the scan and the FreeTime reset, since both assign selections that mean nothing
  // when the field isn't stored.
  if (!view.Known) view.PrimarySelected = view.SecondarySelected = std::nullopt;

  const Editability flagsEditable = field("AspirationFlags");
  if (packs.FreeTime) {
    // With FreeTime both lists depend on Advanced mode; without it the primary list does not.
    view.Primary = MakeControl(true, advanced, flagsEditable);
    view.Secondary = MakeControl(true, advanced, flagsEditable);
    view.Warnings = MakeControl(advanced, true);
  } else {
    view.Primary = MakeControl(true, true, flagsEditable);
    view.Secondary = MakeControl(false, false);
    view.Warnings = MakeControl(false, true);
  }

  const bool pastBaby = character.Record.LifeStage > kLifeStageBaby;
  view.ScoreMaximum = AspirationScoreMaximum(packs, character.Record.LifeStage);
  view.Level = MakeControl(true, pastBaby, field("AspirationLevel"));
  // The score needs a life stage past baby that also has a maximum, while the level needs only the
  // first.
  view.Score = MakeControl(true, pastBaby && view.ScoreMaximum.has_value(), field("AspirationScore"));
  view.RewardPoints = MakeControl(true, true, field("AspirationRewardPoints"));
  // Bare captions stand in until the stored numbers are known to exist.
  view.LevelLabel = kAspirationLevelCaption;
  view.ScoreLabel = kAspirationScoreCaption;
  if (view.Known) {
    view.LevelLabel = AspirationLevelLabel(character.Record.AspirationLevel);
    view.ScoreLabel = AspirationScoreLabel(character.Record.AspirationScore);
    // Widened before multiplying; a stored 12 shows as "120".
    view.RewardPointsText = std::to_string(static_cast<long long>(character.Record.AspirationRewardPoints) * 10);
  }

  // University counts only while the character is attending; each of the other packs is enough
  // alone.
  const bool influence = (packs.University && character.Record.AtUniversity == 1) || packs.Nightlife || packs.Seasons ||
                         packs.BonVoyage || packs.FreeTime;
  view.Influence = MakeControl(true, influence, field("InfluenceLevel"));
  // Tests the finished control state rather than the pack condition, so the numbers appear exactly
  // when the control is enabled.
  if (view.Influence.Enabled) {
    view.InfluenceLevelLabel = InfluenceLevelLabel(character.Record.InfluenceLevel);
    view.InfluenceMinimumLabel = CountLabel("Influence Minimum: ", character.Record.InfluenceMinimum);
    view.InfluenceScoreLabel = CountLabel("Influence Score: ", character.Record.InfluenceScore);
  } else {
    view.InfluenceLevelLabel = kInfluenceLevelCaption;
    view.InfluenceMinimumLabel = "Influence Minimum: ";
    view.InfluenceScoreLabel = "Influence Score: ";
  }

  view.LtaUnlocks = MakeControl(packs.FreeTime, packs.FreeTime, field("LtaUnlocksTotal"));
  view.LtaLevel = MakeControl(packs.FreeTime, packs.FreeTime, field("LtaLevel"));
  // Without FreeTime the unlock entries and the level label stay empty and LtaKnown stays false.
  if (packs.FreeTime) {
    view.LtaKnown = FieldStored(character, "LtaLevel");
    if (view.LtaKnown) {
      view.Unlocks = ViewLtaUnlocks(character.Record.LtaUnlocksUsed, character.Record.LtaUnlocksTotal);
      view.LtaLevelLabel = LtaLevelLabel(character.Record.LtaLevel);
    } else {
      view.LtaLevelLabel = kLtaLevelCaption;
    }
  }
  return view;
}

Result<AspirationPick> PickAspiration(Editor& editor, const CharacterKey& key,
                                      std::optional<std::size_t> primary, std::optional<std::size_t> secondary) {
  const Packs packs = editor.InstalledPacks();
  AspirationPick pick;
  const Character* c = editor.FindCharacter(key);
  if (!c) return NoSuchCharacter(key);
  const auto entries = AspirationEntries(packs);
  // Yields 0 for no selection, a position past the end or an entry without a bit, so OR-ing the
  // result in changes nothing.
  auto bitOf = [&](std::optional<std::size_t> position) -> std::uint16_t {
    if (!position || *position >= entries.size() || !entries[*position].Bit) return 0;
    return static_cast<std::uint16_t>(1u << *entries[*position].Bit);
  };
  // The bits beyond the aspirations are not this list's to change.
  auto flags = static_cast<std::uint16_t>(static_cast<std::uint16_t>(c->Record.AspirationFlags) & ~kAspirationBitsMask);
  // The old aspiration bits are already cleared here. Without FreeTime, stored flags 0x0103 and a
  // primary on bit 4 become 0x0110, so a former second bit is dropped too.
  flags |= bitOf(primary);
  if (packs.FreeTime) {
    std::size_t shown = secondary.value_or(0);
    if (secondary == primary) shown = 0;
    // The flags don't record which list a bit came from; ViewAspirationPage shows the lower one as
    // primary.
    flags |= bitOf(shown);
    pick.SecondaryShown = shown;
  }
  if (Status s = editor.SetField(key, "AspirationFlags", flags); !s.ok()) return s;
  return pick;
}

Result<RewardPointsEdit> LeaveRewardPoints(Editor& editor, const CharacterKey& key, std::string_view text) {
  std::string rounded(text);
  if (rounded.empty()) rounded = "0";
  else {
    // The last character (a whole UTF-8 sequence) becomes "0".
    std::size_t last = rounded.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(rounded[last]) & 0xC0) == 0x80) --last;
    rounded.replace(last, std::string::npos, "0");
  }
  RewardPointsEdit edit;
  // The upper bound is ten times the field's maximum, so the quotient below still fits: 327670
  // becomes 32767.
  const DigitsEdit digits = EditDigits(rounded, 0, kInt16Maximum * 10);
  const long long stored = digits.Value / 10;
  // When the number was limited, the box text is rebuilt from the stored value so that the two
  // agree.
  edit.Text = digits.Limited ? std::to_string(stored * 10) : digits.Text;
  if (Status s = editor.SetField(key, "AspirationRewardPoints", stored); !s.ok()) return s;
  return edit;
}

Status PickLtaUnlocks(Editor& editor, const CharacterKey& key, std::size_t position) {
  const Character* c = editor.FindCharacter(key);
  if (!c) return NoSuchCharacter(key);
  const LtaUnlocksView unlocks = ViewLtaUnlocks(c->Record.LtaUnlocksUsed, c->Record.LtaUnlocksTotal);
  // The list is empty when more than the limit is used, so every position is then refused and
  // nothing is stored.
  if (position >= unlocks.Entries.size())
    return Status::Refused("the unlocks list has no entry " + std::to_string(position));
  // Reverses the selection in ViewLtaUnlocks: position 7 with 3 used stores a total of 10.
  return editor.SetField(key, "LtaUnlocksTotal", static_cast<long long>(position) + c->Record.LtaUnlocksUsed);
}

}  // namespace vandrel
