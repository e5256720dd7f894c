/*
 * Works out what the personality, skills, interests and hobbies pages show, and turns choices made
 * there into Editor calls. The view functions decide which controls are enabled, and
 * ActiveSliderFields asks those same functions, so "Max All" and "Random" reach only sliders a
 * person could move. Preset, maximum and random values are returned as field and value pairs and
 * not stored here. The Store and Pick functions check a list position first, then convert it to
 * the stored value.
 */
#include "presentation/TraitRules.h"

#include "formats/LifeStages.h"
#include "formats/Traits.h"
#include "formats/Zodiac.h"
#include "workspace/Editor.h"

namespace vandrel {
namespace {

// Stricter than "not a pet": without the Pets pack IsPet is false for species 1, yet hobbies stay
// hidden for it.
bool HobbiesShown(const Character& character, const Packs& packs) {
  return packs.FreeTime && character.Record.Species == kSpeciesSim;
}

}  // namespace

// ---- Personality and zodiac -----------------------------------------------------------------------

PersonalityPageView ViewPersonalityPage(const Editor& editor, const Character& character) {
  const Packs packs = editor.InstalledPacks();
  PersonalityPageView view;
  if (const ZodiacSign* sign = FindZodiacSign(character.Record.Zodiac)) {
    // Stored signs count from 1 and list positions from 0, so a stored 3 selects position 2. The
    // subtraction is made only for a known sign; otherwise the selection keeps its default.
    view.ZodiacSelected = static_cast<std::size_t>(character.Record.Zodiac - 1);
    view.ZodiacInfo = ZodiacShownText(*sign);
  }
  const bool pet = IsPet(character, packs);
  // A pet's sign can be chosen like anyone's; its traits are not a person's, so the sign's preset
  // does not move them (ZodiacMovesTraits).
  view.Zodiac = MakeControl(true, true, FieldEditability(editor, character, "Zodiac"));
  view.ZodiacMovesTraits = !pet;
  // One field answers for its whole group: Neat for the current traits, BirthNeat for those at
  // birth. A pet's sliders stay visible but disabled, and carry no reason.
  view.CurrentTraits = MakeControl(true, !pet, FieldEditability(editor, character, "Neat"));
  view.BirthTraits = MakeControl(true, !pet, FieldEditability(editor, character, "BirthNeat"));
  return view;
}

Status StoreZodiac(Editor& editor, const CharacterKey& key, std::size_t position) {
  if (position >= ZodiacSigns().size())
    return Status::Refused("the zodiac list has no entry " + std::to_string(position));
  // Adds back the 1 that ViewPersonalityPage takes off: position 0 is stored as 1.
  return editor.SetField(key, "Zodiac", static_cast<long long>(position) + 1);
}

std::vector<FieldValue> ZodiacPresetValues(std::size_t position) {
  const auto signs = ZodiacSigns();
  if (position >= signs.size()) return {};
  const ZodiacSign& sign = signs[position];
  // The order must be that of PersonalityTraits(), because the loops below pair the two by index.
  // A trait added there needs a value here too, or the index would run past the array.
  const std::int16_t preset[] = {sign.Neat, sign.Outgoing, sign.Active, sign.Playful, sign.Nice};
  const auto traits = PersonalityTraits();
  std::vector<FieldValue> values;
  for (std::size_t i = 0; i < traits.size(); ++i) values.push_back({traits[i].BirthField, preset[i]});
  // Each trait appears twice, first all birth fields and then all current ones, both with the same
  // preset number.
  for (std::size_t i = 0; i < traits.size(); ++i) values.push_back({traits[i].CurrentField, preset[i]});
  return values;
}

// ---- Slider groups --------------------------------------------------------------------------------

std::vector<std::string_view> ActiveSliderFields(const Editor& editor, const Character& character,
                                                 SliderGroup group) {
  std::vector<std::string_view> fields;
  switch (group) {
    case SliderGroup::CurrentPersonality:
    case SliderGroup::BirthPersonality: {
      const bool birth = group == SliderGroup::BirthPersonality;
      const PersonalityPageView view = ViewPersonalityPage(editor, character);
      const ControlState& state = birth ? view.BirthTraits : view.CurrentTraits;
      // Leaving the switch here returns an empty list, so the group's buttons change nothing while
      // its sliders are disabled. The other groups do the same.
      if (!state.Enabled) break;
      for (const PersonalityTrait& t : PersonalityTraits()) fields.push_back(birth ? t.BirthField : t.CurrentField);
      break;
    }
    case SliderGroup::Skills:
      if (!ViewSkillsPage(editor, character).Skills.Enabled) break;
      for (const SkillRow& s : Skills()) fields.push_back(s.Field);
      break;
    case SliderGroup::Interests: {
      const InterestsPageView view = ViewInterestsPage(editor, character);
      if (!view.Sliders.Enabled) break;
      // The view's rows run parallel to Interests(), so index i is the same interest in both.
      // Hidden rows are left out, which keeps the buttons from changing a value the page does not
      // show.
      for (std::size_t i = 0; i < kInterestCount; ++i)
        if (view.Rows[i].Visible) fields.push_back(Interests()[i].Field);
      break;
    }
    case SliderGroup::Hobbies: {
      const ControlState hobbies = ViewHobbiesPage(editor, character).Hobbies;
      if (!hobbies.Visible || !hobbies.Enabled) break;
      for (const HobbyRow& h : Hobbies()) fields.push_back(h.Field);
      break;
    }
  }
  return fields;
}

std::vector<FieldValue> MaxAllValues(const Editor& editor, const Character& character,
                                     SliderGroup group) {
  std::vector<FieldValue> values;
  for (std::string_view field : ActiveSliderFields(editor, character, group))
    values.push_back({field, static_cast<std::int16_t>(kLevelMaximum)});
  return values;
}

std::vector<FieldValue> RandomValues(const Editor& editor, const Character& character,
                                     SliderGroup group, LevelRandom& random) {
  std::vector<FieldValue> values;
  // Draws one number per active field, in field order, so a disabled group leaves the generator
  // where it was.
  for (std::string_view field : ActiveSliderFields(editor, character, group))
    values.push_back({field, static_cast<std::int16_t>(RandomLevel(random))});
  return values;
}

// ---- Skills and needs -----------------------------------------------------------------------------

SkillsPageView ViewSkillsPage(const Editor& editor, const Character& character) {
  const Packs packs = editor.InstalledPacks();
  SkillsPageView view;
  view.Skills = MakeControl(true, !IsPet(character, packs), FieldEditability(editor, character, "SkillCleaning"));
  // Unlike the skills, the needs depend on the FreeTime pack and not on the species, so a pet's
  // can be changed too.
  view.Needs = MakeControl(true, packs.FreeTime, FieldEditability(editor, character, "NeedDecayHunger"));
  for (std::size_t i = 0; i < kNeedCount; ++i) view.NeedColumns[i] = NeedDecayColumnOf(character.Record.NeedDecay[i]);
  return view;
}

// The button's row chooses the field and its column the value. Both are checked before either
// table is indexed.
Status PickNeedDecay(Editor& editor, const CharacterKey& key, std::size_t need, std::size_t column) {
  const auto needs = Needs();
  const auto columns = NeedDecayColumns();
  if (need >= needs.size() || column >= columns.size())
    return Status::Refused("no need button " + std::to_string(need) + "/" + std::to_string(column));
  return editor.SetField(key, needs[need].Field, columns[column].Value);
}

// Gives column positions, not stored values: these are the numbers PickNeedDecay takes as
// `column`.
std::array<std::size_t, kNeedCount> LotsaFreeTimeColumns() {
  std::array<std::size_t, kNeedCount> columns{};
  columns.fill(kNeedVerySlowColumn);
  return columns;
}

// ---- Interests ------------------------------------------------------------------------------------

InterestsPageView ViewInterestsPage(const Editor& editor, const Character& character) {
  const Packs packs = editor.InstalledPacks();
  InterestsPageView view;
  view.Pet = IsPet(character, packs);
  const auto rows = Interests();
  for (std::size_t i = 0; i < kInterestCount; ++i) {
    const std::string_view caption = InterestCaption(rows[i], view.Pet);
    // An empty caption marks an interest this character has no row for. The row is hidden but gets
    // the Sim caption, so its text is still filled in.
    view.Rows[i] = {caption.empty() ? rows[i].SimCaption : caption, !caption.empty()};
  }
  view.Sliders = MakeControl(true, true, FieldEditability(editor, character, "InterestPolitics"));
  view.Known = FieldStored(character, "InterestPolitics");
  return view;
}

// ---- Hobbies and talents --------------------------------------------------------------------------

HobbiesPageView ViewHobbiesPage(const Editor& editor, const Character& character) {
  const Packs packs = editor.InstalledPacks();
  HobbiesPageView view;
  const bool shown = HobbiesShown(character, packs);
  // Passing `shown` twice makes a hidden control disabled as well, and without a reason, since
  // MakeControl gives one only when the page wants the control enabled.
  view.Hobbies = MakeControl(shown, shown, FieldEditability(editor, character, "HobbyCuisine"));
  view.Talent = MakeControl(shown, shown, FieldEditability(editor, character, "Talent"));
  view.TalentSelected = TalentPosition(character.Record.Talent);
  view.Known = FieldStored(character, "Talent");
  return view;
}

Status PickTalent(Editor& editor, const CharacterKey& key, std::size_t position) {
  // The position is looked up and not stored itself; one with no value is refused before the
  // Editor is called.
  const auto talent = TalentValueAt(position);
  if (!talent) return Status::Refused("the talent list has no entry " + std::to_string(position));
  return editor.SetField(key, "Talent", *talent);
}

}  // namespace vandrel
