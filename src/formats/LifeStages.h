// Life stages and genders as the character description stores them (`LifeStage`, `Gender`) and as
// the character's own property set stores them ("age" -> `PropAge`, "gender" -> `PropGender`),
// with the words the Character page shows for them.
//
// People and pets share the stage codes, but a pet has only three stages; a pet's species label
// depends on its kind (`Species` 1 large dog, 2 small dog, 3 cat).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vandrel {

// `LifeStage` codes.
inline constexpr std::int16_t kLifeStageBaby = 1;  // for pets: puppy or kitten
inline constexpr std::int16_t kLifeStageToddler = 2;
inline constexpr std::int16_t kLifeStageChild = 3;
inline constexpr std::int16_t kLifeStageTeen = 16;
inline constexpr std::int16_t kLifeStageAdult = 19;
inline constexpr std::int16_t kLifeStageElder = 51;

// `PropAge` of a young adult (an adult at university).
inline constexpr std::int16_t kPropAgeYoungAdult = 64;

// `Species` values.
inline constexpr std::int16_t kSpeciesSim = 0;
inline constexpr std::int16_t kSpeciesLargeDog = 1;
inline constexpr std::int16_t kSpeciesSmallDog = 2;
inline constexpr std::int16_t kSpeciesCat = 3;

// `Gender` values and the property set's "gender" values.
inline constexpr std::int16_t kGenderMale = 0;
inline constexpr std::int16_t kGenderFemale = 1;
inline constexpr std::int16_t kPropGenderMale = 2;
inline constexpr std::int16_t kPropGenderFemale = 1;

// The `PropGender` that goes with a `Gender` (0 male -> 2, 1 female -> 1); nullopt for any other.
std::optional<std::int16_t> PropGenderOf(std::int16_t gender);

struct LifeStageEntry {
  std::string_view Name;  // the life stage list's entry
  std::int16_t LifeStage;
  std::int16_t PropAge;
  // The species label by `Species`: index 0 for people, 1..3 for the kinds of pets. Empty where the
  // table has no label (a person's stage has no pet labels and the other way round).
  std::array<std::string_view, 4> SpeciesLabels;
};

// The people's stages in list order: Baby, Toddler, Child, Teen, Adult, Elder.
std::span<const LifeStageEntry> SimLifeStages();
// The pets' stages in list order: Puppy/Kitten, Adult, Elder.
std::span<const LifeStageEntry> PetLifeStages();
inline std::span<const LifeStageEntry> LifeStagesFor(bool pet) { return pet ? PetLifeStages() : SimLifeStages(); }

// The position of `lifeStage` in `stages`; nullopt when the list has no such stage.
std::optional<std::size_t> LifeStagePosition(std::span<const LifeStageEntry> stages, std::int16_t lifeStage);

// The position of "Adult" in the people's list: only there does the young-adult state apply.
inline constexpr std::size_t kSimAdultPosition = 4;

// The species label of a stage ("Species: Sim Teen", "Species: Small Elder Dog"); empty when the
// list has no such stage or no label for that species.
std::string_view SpeciesLabel(bool pet, std::int16_t lifeStage, std::int16_t species);

}  // namespace vandrel
