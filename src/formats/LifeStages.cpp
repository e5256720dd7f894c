#include "formats/LifeStages.h"

namespace vandrel {
namespace {

constexpr LifeStageEntry kSimStages[] = {
    {"Baby", kLifeStageBaby, 32, {"Species: Sim Baby", "", "", ""}},
    {"Toddler", kLifeStageToddler, 1, {"Species: Sim Toddler", "", "", ""}},
    {"Child", kLifeStageChild, 2, {"Species: Sim Child", "", "", ""}},
    {"Teen", kLifeStageTeen, 4, {"Species: Sim Teen", "", "", ""}},
    {"Adult", kLifeStageAdult, 8, {"Species: Sim Adult", "", "", ""}},
    {"Elder", kLifeStageElder, 16, {"Species: Sim Elder", "", "", ""}},
};

constexpr LifeStageEntry kPetStages[] = {
    {"Puppy/Kitten", kLifeStageBaby, 32, {"", "Species: Large Puppy", "Species: Small Puppy", "Species: Kitten"}},
    {"Adult", kLifeStageAdult, 8, {"", "Species: Large Adult Dog", "Species: Small Adult Dog", "Species: Adult Cat"}},
    {"Elder", kLifeStageElder, 16, {"", "Species: Large Elder Dog", "Species: Small Elder Dog", "Species: Elder Cat"}},
};

}  // namespace

std::optional<std::int16_t> PropGenderOf(std::int16_t gender) {
  if (gender == kGenderMale) return kPropGenderMale;
  if (gender == kGenderFemale) return kPropGenderFemale;
  return std::nullopt;
}

std::span<const LifeStageEntry> SimLifeStages() { return kSimStages; }
std::span<const LifeStageEntry> PetLifeStages() { return kPetStages; }

std::optional<std::size_t> LifeStagePosition(std::span<const LifeStageEntry> stages, std::int16_t lifeStage) {
  for (std::size_t i = 0; i < stages.size(); ++i)
    if (stages[i].LifeStage == lifeStage) return i;
  return std::nullopt;
}

std::string_view SpeciesLabel(bool pet, std::int16_t lifeStage, std::int16_t species) {
  const auto stages = LifeStagesFor(pet);
  const auto position = LifeStagePosition(stages, lifeStage);
  if (!position) return {};
  const std::size_t kind = pet ? static_cast<std::size_t>(species) : 0;
  if (kind >= stages[*position].SpeciesLabels.size()) return {};
  return stages[*position].SpeciesLabels[kind];
}

}  // namespace vandrel
