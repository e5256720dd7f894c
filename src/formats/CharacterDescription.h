// The character description record (resource type AACE2EFB): one per character in the neighborhood
// package, holding the character's numeric attributes.
//
// Layout (little-endian; positions are byte offsets into the decompressed resource):
//   - the version word lies at position 4; the version decides which optional groups of fields exist
//     and where the trailing 4-byte character id lies;
//   - a field's position never depends on the version;
//   - 2-byte fields are signed 16-bit values; 4-byte ids (career, school, major, outfit source) are
//     kept as raw bytes and shown as 8 hex digits in stored byte order; bit sets are single bytes.
//
// The record is never created, grown or shrunk: the writer overwrites known fields inside a copy of
// the stored bytes, so every byte this program does not know survives a save.
#pragma once

#include "formats/ResourceTypes.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/Bytes.h"
#include "base/MessageSink.h"

namespace vandrel {

inline constexpr std::size_t kDescriptionVersionPosition = 4;
inline constexpr const char* kUnknownCharacterFormatMessage = "Unknown Character Format";
// Career text of the "Lot Managed Job" career; changing to it keeps the lot job values.
inline constexpr const char* kLotManagedJobCareer = "0A408FD0";

// A 4-byte identifier as stored (file order).
using Id4 = std::array<std::uint8_t, 4>;

// 8 upper-case hex digits, two per byte, in stored byte order: bytes 0A 40 8F D0 give "0A408FD0".
std::string IdText(const Id4& id);
// The reverse of IdText; nullopt unless the text is exactly 8 hex digits.
std::optional<Id4> ParseIdText(std::string_view text);

// Optional groups of fields, each present from some version on.
enum class DescriptionGroup : std::uint8_t {
  Base,                 // every version
  University,           // 34 and later
  Attraction,           // 41 and later
  LotJob,               // 42 and later
  Species,              // 44 and later
  AttractionExtension,  // 46 and later
  FreeTime,             // 51 and later
};

struct DescriptionVersion {
  std::int16_t Version;
  std::size_t CharacterIdPosition;
  DescriptionGroup LastGroup;  // every group up to and including this one is present
};

// The known versions; nullptr for any other.
const DescriptionVersion* FindDescriptionVersion(std::int16_t version);
std::span<const DescriptionVersion> DescriptionVersions();
bool DescriptionHasGroup(const DescriptionVersion& version, DescriptionGroup group);

// Interest, hobby and need slots, in stored order.
enum Interest : std::size_t {
  kInterestPolitics, kInterestMoney, kInterestEnvironment, kInterestCrime, kInterestEntertainment,
  kInterestCulture, kInterestFood, kInterestHealth, kInterestFashion, kInterestSports, kInterestParanormal,
  kInterestTravel, kInterestWork, kInterestWeather, kInterestAnimals, kInterestSchool, kInterestToys,
  kInterestSciFi, kInterestCount
};
enum Hobby : std::size_t {
  kHobbyCuisine, kHobbyArtsAndCrafts, kHobbyFilmsAndLiterature, kHobbySports, kHobbyGames, kHobbyNature,
  kHobbyTinkering, kHobbyFitness, kHobbyScience, kHobbyMusicAndDance, kHobbyCount
};
enum Need : std::size_t {
  kNeedHunger, kNeedComfort, kNeedBladder, kNeedEnergy, kNeedHygiene, kNeedFun, kNeedSocial, kNeedCount
};

// The character's attributes as kept from the description (the description block of a character).
// A fresh value is all zeros.
struct CharacterDescription {
  std::int16_t Version = 0;
  std::int16_t Nice = 0;
  std::int16_t Active = 0;
  std::int16_t ClassPerformance = 0;
  std::int16_t Playful = 0;
  std::int16_t Outgoing = 0;
  std::int16_t Neat = 0;
  std::int16_t SkillCleaning = 0;
  std::int16_t SkillCooking = 0;
  std::int16_t SkillCharisma = 0;
  std::int16_t SkillMechanical = 0;
  std::int16_t SkillCreativity = 0;
  std::int16_t SkillBody = 0;
  std::int16_t SkillLogic = 0;
  std::int16_t MalePreference = 0;
  std::int16_t FemalePreference = 0;
  std::int16_t JobData = 0;
  std::int16_t AspirationFlags = 0;
  std::int16_t BirthNeat = 0;
  std::int16_t BirthNice = 0;
  std::int16_t BirthActive = 0;
  std::int16_t BirthOutgoing = 0;
  std::int16_t BirthPlayful = 0;
  std::int16_t SchoolGrade = 0;
  std::int16_t JobLevel = 0;
  std::int16_t LifeStage = 0;
  std::int16_t FamilyNumber = 0;
  std::int16_t JobPerformance = 0;
  std::int16_t Gender = 0;
  std::int16_t LingeringNumber = 0;
  std::int16_t GhostFlags = 0;
  std::int16_t VacationDays = 0;
  std::int16_t Zodiac = 0;
  std::int16_t Fatness = 0;
  std::int16_t Gpa = 0;
  Id4 CareerId{};
  Id4 CareerIdAtLoad{};  // filled from the same position at load; the pages leave it alone
  std::int16_t DaysLeftInStage = 0;
  std::int16_t DaysInPreviousStage = 0;
  Id4 SchoolId{};
  std::int16_t Carried234 = 0;
  std::int16_t LocoWeight0 = 0;
  std::int16_t LocoWeight1 = 0;
  Id4 OutfitSourceGUID{};
  std::int16_t FitnessPreference = 0;
  std::int16_t Pension = 0;
  std::array<std::int16_t, kInterestCount> Interests{};
  std::int16_t NpcType = 0;
  std::int16_t AgeDuration = 0;
  std::int16_t AspirationScore = 0;
  std::int16_t AspirationRewardPoints = 0;
  std::int16_t AspirationLevel = 0;
  std::int16_t Carried338 = 0;
  Id4 RetiredCareerId{};
  std::int16_t RetiredJobLevel = 0;
  Id4 CharacterIdCheck{};  // the id found at the version's id position
  Id4 MajorId{};
  std::int16_t RemainingClassHours = 0;
  std::int16_t Carried358 = 0;
  std::int16_t UniversityYear = 0;
  std::int16_t AtUniversity = 0;
  std::int16_t InfluenceLevel = 0;
  std::int16_t InfluenceMinimum = 0;
  std::int16_t InfluenceScore = 0;
  Id4 AttractionTraits{};  // four bit-set bytes
  Id4 TurnOnBits{};
  Id4 TurnOffBits{};
  std::uint8_t TurnOnBits2 = 0;
  std::uint8_t Carried415 = 0;
  std::uint8_t TurnOffBits2 = 0;
  std::uint8_t Carried417 = 0;
  std::int16_t Species = 0;
  std::int16_t LotJobValue1 = 0;
  std::int16_t LotJobValue2 = 0;
  std::int16_t Carried406 = 0;
  std::int16_t Carried408 = 0;
  std::array<std::int16_t, kHobbyCount> Hobbies{};
  std::int16_t Talent = 0;
  std::int16_t LtaLevel = 0;
  std::int16_t LtaUnlocksTotal = 0;
  std::int16_t LtaUnlocksUsed = 0;
  std::array<std::int16_t, kNeedCount> NeedDecay{};
};

// ---- The field table -------------------------------------------------------------------------

enum class FieldKind : std::uint8_t {
  Int16,  // 2 bytes, signed
  Byte,   // 1 byte (bit set or carried byte)
  Id,     // 4 bytes kept raw: ids, and the 4-byte bit sets (shown as hex text in stored order)
};

enum class SaveRule : std::uint8_t {
  Written,  // written back for every version that has the field
  Kept,     // read, never written: the stored bytes stay
  Career,   // CareerId, LotJobValue1, LotJobValue2: see WriteCharacterDescription
};

struct FieldRange {
  int Min;
  int Max;
};

struct DescriptionField {
  std::size_t Position;
  FieldKind Kind;
  DescriptionGroup Group;  // the first version that has the field is the first with this group
  std::string_view Name;
  SaveRule Save;
  std::optional<FieldRange> Range;  // the values the pages allow, where they are bounded
  // Where the value lives in the record; exactly the one matching `Kind` is set.
  std::int16_t& (*Int16Of)(CharacterDescription&);
  std::uint8_t& (*ByteOf)(CharacterDescription&);
  Id4& (*IdOf)(CharacterDescription&);
};

// Every field of the description, in stored order. Names are the record's field names; the
// interests, hobbies and need decay values are named "InterestPolitics", "HobbyCuisine",
// "NeedDecayHunger" and so on; carried values "Carried234" and so on.
std::span<const DescriptionField> DescriptionFields();
const DescriptionField* FindDescriptionField(std::string_view name);
std::size_t FieldWidth(FieldKind kind);
bool FieldPresent(const DescriptionField& field, const DescriptionVersion& version);

// Generic access for the command line and JSON output. Int16 and Byte fields as numbers, Id fields
// as text (IdText).
long long GetFieldNumber(const CharacterDescription& description, const DescriptionField& field);
std::string GetFieldText(const CharacterDescription& description, const DescriptionField& field);
// Stores a number into an Int16 or Byte field. Refuses (false, nothing stored) a value outside the
// field's range, or outside what the field can hold when it has no range (Int16 fields take
// -32768..65535 and keep the low 16 bits).
bool SetFieldNumber(CharacterDescription& description, const DescriptionField& field, long long value);
// Stores text: a number for Int16/Byte fields, 8 hex digits for Id fields. False when refused.
bool SetFieldText(CharacterDescription& description, const DescriptionField& field, std::string_view text);
// Copies one field's stored value from `from` into `to`, as it is (no range applies). True when
// `to` held another value.
bool CopyStoredField(CharacterDescription& to, const CharacterDescription& from, const DescriptionField& field);

// ---- Reading and writing ---------------------------------------------------------------------

// The number of bytes a description of `version` must hold: past its last field and its id.
std::size_t DescriptionMinimumSize(const DescriptionVersion& version);

// Reads the description `data` for the character whose id is `characterId`. Returns true when the
// version is known, the data is long enough for it and the id at the version's id position equals
// `characterId`; then every field the version has is copied into `out` (CareerIdAtLoad and
// CharacterIdCheck included). Otherwise `out` is left untouched. An unknown version shows
// "Unknown Character Format" through `messages`; a short description or another id shows nothing.
bool ReadCharacterDescription(ByteSpan data, const Id4& characterId, CharacterDescription& out,
                              MessageSink& messages);

// Reads every field the version has without checking the id (for inspection tools). False, with
// `out` untouched, for an unknown version or a description too short for it.
bool DecodeCharacterDescription(ByteSpan data, CharacterDescription& out);

// The trailing character id of a stored description; nullopt when its version is unknown or the
// data is too short for the version.
std::optional<Id4> DescriptionCharacterId(ByteSpan data);

// Writes `description` into `copy`, a copy of the stored resource: every Written field the copy's
// version has, CareerId, and then the career rule — for versions with the lot job group, when
// CareerId differs from CareerIdAtLoad and is not the Lot Managed Job career, LotJobValue1 and
// LotJobValue2 are set to 0 in `description` and written; otherwise they keep the stored bytes.
// Returns false and writes nothing when the copy's version is unknown or the copy is too short for
// it. Never writes outside `copy`.
bool WriteCharacterDescription(std::span<std::uint8_t> copy, CharacterDescription& description);

}  // namespace vandrel
