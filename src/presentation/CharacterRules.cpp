/*
 * Turns a character's stored values into the labels, selections and control states of its page,
 * and carries out the choices made there. Filling the page looks at the installed packs first,
 * because they help decide whether the character counts as a pet, and that picks the life stage
 * list and hides several controls. Each change checks its input, then stores related values one
 * after another through the Editor. The first step that fails ends the change and its status is
 * returned.
 */
#include "presentation/CharacterRules.h"

#include "formats/LifeStages.h"
#include "workspace/Editor.h"

namespace vandrel {

CharacterPageView ViewCharacterPage(const Editor& editor, const Character& character,
                                    bool advanced) {
  const Packs packs = editor.InstalledPacks();
  CharacterPageView view;
  const bool pet = IsPet(character, packs);
  view.Pet = pet;
  const auto stages = LifeStagesFor(pet);
  for (const LifeStageEntry& stage : stages) view.LifeStageEntries.push_back(stage.Name);
  view.LifeStageSelected = LifeStagePosition(stages, character.Record.LifeStage);
  view.SpeciesLabel = std::string(SpeciesLabel(pet, character.Record.LifeStage, character.Record.Species));
  view.LifeStageLabel = LifeStageLabel(character.Record.LifeStage);
  if (character.Record.Gender == kGenderMale || character.Record.Gender == kGenderFemale) view.GenderSelected = character.Record.Gender;

  // Asks the Editor whether one named field can be edited. The answer goes to MakeControl beside
  // the page's own conditions for showing and enabling the control.
  auto field = [&](std::string_view name) { return FieldEditability(editor, character, name); };
  view.Names = MakeControl(true, true);
  view.Bio = MakeControl(true, true);
  view.LifeStage = MakeControl(true, advanced, field("LifeStage"));
  view.Gender = MakeControl(true, advanced, field("Gender"));
  view.Preferences = MakeControl(!pet, true, field("MalePreference"));
  view.Fatness = MakeControl(!pet, true, field("Fatness"));
  view.DaysLeft = MakeControl(true, true, field("DaysLeftInStage"));
  view.DaysInPrevious = MakeControl(true, false);
  view.AgeDuration = MakeControl(true, true, field("AgeDuration"));
  view.FitnessPreference = MakeControl(advanced && !pet, true, field("FitnessPreference"));
  view.SanityBalance = MakeControl(advanced && !pet, true, field("LocoWeight0"));
  const bool youngAdultShown = packs.University && character.Record.LifeStage == kLifeStageAdult && !pet;
  view.YoungAdult = MakeControl(youngAdultShown, true, field("AtUniversity"));
  // The tick needs the control to be shown as well. A Teen whose record still has `AtUniversity` 1
  // is therefore not ticked.
  view.YoungAdultTicked = youngAdultShown && character.Record.AtUniversity == 1;
  view.FixThumbnail = MakeControl(true, FixThumbnailEnabled(character));

  view.VersionLabel = "Character Version : " + character.VersionText;
  view.FileLabel = character.FileName;
  view.IdText = IdText(character.CharacterId);
  view.OutfitSourceLabel = "OutfitSourceGUID1: " + IdText(character.Record.OutfitSourceGUID);
  return view;
}

std::string LifeStageLabel(std::int16_t lifeStage) { return "Life Stage: " + std::to_string(lifeStage); }
std::string MalePreferenceLabel(int position) { return "Male Preference: " + std::to_string(position); }
std::string FemalePreferenceLabel(int position) { return "Female Preference: " + std::to_string(position); }
std::string LocoWeight0Label(int position) { return std::to_string(position); }
std::string LocoWeight1Label(int position) { return std::to_string(kSanityMaximum - position); }

bool FixThumbnailEnabled(const Character& character) {
  return !character.ThumbnailStale && character.Picture != nullptr && character.Record.FamilyNumber != 0;
}

// The missing character, the locked field and the bad position are all refused before the first
// store, so these refusals leave the character as it was.
Status PickLifeStage(Editor& editor, const CharacterKey& key, std::size_t position) {
  const Packs packs = editor.InstalledPacks();
  const Character* c = editor.FindCharacter(key);
  if (!c) return NoSuchCharacter(key);
  if (Editability e = editor.CanEditField(key, "LifeStage"); !e) return Status::Refused(e.Reason);
  const bool pet = IsPet(*c, packs);
  const auto stages = LifeStagesFor(pet);
  // The limit depends on the list in use: position 3 is an entry for people, who have six stages,
  // but is refused for a pet, whose last entry is 2.
  if (position >= stages.size())
    return Status::Refused("the life stage list has no entry " + std::to_string(position));
  const LifeStageEntry& stage = stages[position];
  // Positions count within their own list, so the same number in the pets' list is another stage.
  // Without the pet test it could pass for a people's Adult.
  const bool adult = !pet && position == kSimAdultPosition;
  // This and `atUniversity` are read before anything is stored. After the store the record may
  // already hold the new stage, and the comparison would find no change.
  const bool stageChanged = c->Record.LifeStage != stage.LifeStage;
  const bool atUniversity = c->Record.AtUniversity == 1;
  const std::int16_t propAge = adult && atUniversity ? kPropAgeYoungAdult : stage.PropAge;

  if (Status s = editor.SetField(key, "LifeStage", stage.LifeStage); !s.ok()) return s;
  if (Status s = editor.SetProperty(key, CharacterProperty::Age, propAge); !s.ok()) return s;
  // Only an adult can be a young adult at university.
  if (!adult && atUniversity && editor.CanEditField(key, "AtUniversity"))
    if (Status s = editor.SetField(key, "AtUniversity", 0); !s.ok()) return s;
  // Choosing the stage already stored still writes the stage and the age property again, but
  // leaves the thumbnail alone.
  if (stageChanged) return editor.MarkThumbnailStale(key);
  return Status::Ok();
}

Status SetYoungAdult(Editor& editor, const CharacterKey& key, bool ticked) {
  const Character* c = editor.FindCharacter(key);
  if (!c) return NoSuchCharacter(key);
  const bool adult = c->Record.LifeStage == kLifeStageAdult;
  if (Status s = editor.SetField(key, "AtUniversity", ticked ? 1 : 0); !s.ok()) return s;
  // For a character in another stage, ticking stores only the flag and the age property keeps its
  // value.
  if (ticked && adult) return editor.SetProperty(key, CharacterProperty::Age, kPropAgeYoungAdult);
  return Status::Ok();
}

Status PickGender(Editor& editor, const CharacterKey& key, std::int16_t gender) {
  // Converted before the first store, so a value with no counterpart changes neither the record
  // nor the property.
  const auto propGender = PropGenderOf(gender);
  if (!propGender) return Status::Refused(std::to_string(gender) + " is not a gender (0 male, 1 female)");
  if (Status s = editor.SetField(key, "Gender", gender); !s.ok()) return s;
  return editor.SetProperty(key, CharacterProperty::Gender, *propGender);
}

Status SetSanityBalance(Editor& editor, const CharacterKey& key, int position) {
  if (position < 0 || position > kSanityMaximum)
    return Status::Refused(std::to_string(position) + " is not a sanity balance (0..100)");
  // Tested before the first weight is written, so that a locked second weight cannot leave a pair
  // that no longer adds up to 100.
  if (Editability e = editor.CanEditField(key, "LocoWeight1"); !e) return Status::Refused(e.Reason);
  if (Status s = editor.SetField(key, "LocoWeight0", position); !s.ok()) return s;
  return editor.SetField(key, "LocoWeight1", kSanityMaximum - position);
}

}  // namespace vandrel
