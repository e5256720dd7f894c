/*
 * Moves character data between stored bytes and a CharacterDescription, guided by one table that
 * gives each field its position, kind, group, save rule and range. Reads and writes of the bytes
 * start in UsableVersion, which finds the version and checks the length; the field helpers then
 * index without further checks. The version decides which groups of fields exist and where the
 * character id lies. Reading notes the career as loaded, and WriteCharacterDescription compares
 * against it, so a record is read before it is written back. In between, the number and text
 * functions edit single fields.
 */
#include "formats/CharacterDescription.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace vandrel {
namespace {

// Known versions and where each keeps the trailing character id.
constexpr DescriptionVersion kVersions[] = {
    {32, 354, DescriptionGroup::Base},
    {34, 372, DescriptionGroup::University},
    {41, 404, DescriptionGroup::Attraction},
    {42, 412, DescriptionGroup::LotJob},
    {44, 414, DescriptionGroup::Species},
    {46, 422, DescriptionGroup::AttractionExtension},
    {47, 422, DescriptionGroup::AttractionExtension},
    {51, 470, DescriptionGroup::FreeTime},
    {54, 476, DescriptionGroup::FreeTime},
};

// Bytes in a stored id; its text form has twice as many characters.
constexpr std::size_t kIdSize = 4;

// Turns a pointer to a member into an ordinary function at compile time, so the field table can
// hold a plain function pointer. It returns a reference, which lets one accessor serve both
// reading and writing and is why it takes a non-const record.
template <auto Member>
std::int16_t& Int16Member(CharacterDescription& d) {
  return d.*Member;
}
// The index is part of the template arguments, so each interest, hobby and need gets an accessor
// of its own and the table stores no index.
template <auto Member, std::size_t Index>
std::int16_t& Int16Element(CharacterDescription& d) {
  return (d.*Member)[Index];
}
template <auto Member>
std::uint8_t& ByteMember(CharacterDescription& d) {
  return d.*Member;
}
template <auto Member>
Id4& IdMember(CharacterDescription& d) {
  return d.*Member;
}

using G = DescriptionGroup;
using S = SaveRule;
using CD = CharacterDescription;

// The scale runs to 1000, not to 100. Fields with another scale, such as LocoWeight0 with 0 to
// 100, give their own range in the table.
constexpr FieldRange kPercentRange{0, 1000};
constexpr FieldRange kPreferenceRange{-1000, 1000};

// `#name` makes the text that FindDescriptionField looks for, so renaming the member also renames
// the field. Only the accessor that fits the kind is set and the other two stay null, so code must
// look at Kind before it calls one. A range written with braces has to be passed inside
// parentheses, because the preprocessor would split it at its comma.
#define VANDREL_I16(pos, group, name, save, range) \
  DescriptionField{pos, FieldKind::Int16, group, #name, save, range, &Int16Member<&CD::name>, nullptr, nullptr}
// The name is given apart from the member, since one array member holds several fields.
#define VANDREL_I16_AT(pos, group, name, member, index, save, range)                                         \
  DescriptionField{pos, FieldKind::Int16, group, name, save, range, &Int16Element<&CD::member, index>, nullptr, \
                   nullptr}
// Byte and id fields carry no range: SetFieldNumber limits a byte by its size alone and refuses
// ids.
#define VANDREL_BYTE(pos, group, name, save) \
  DescriptionField{pos, FieldKind::Byte, group, #name, save, std::nullopt, nullptr, &ByteMember<&CD::name>, nullptr}
#define VANDREL_ID(pos, group, name, save) \
  DescriptionField{pos, FieldKind::Id, group, #name, save, std::nullopt, nullptr, nullptr, &IdMember<&CD::name>}

// Marks a field without a range; SetFieldNumber then checks only that the value fits the stored
// width.
constexpr auto kNone = std::nullopt;

// The field table: position, kind, first group, name, save rule, range.
const DescriptionField kFields[] = {
    VANDREL_I16(4, G::Base, Version, S::Kept, kNone),
    VANDREL_I16(16, G::Base, Nice, S::Written, kPercentRange),
    VANDREL_I16(18, G::Base, Active, S::Written, kPercentRange),
    VANDREL_I16(20, G::Base, ClassPerformance, S::Written, kPercentRange),
    VANDREL_I16(22, G::Base, Playful, S::Written, kPercentRange),
    VANDREL_I16(24, G::Base, Outgoing, S::Written, kPercentRange),
    VANDREL_I16(26, G::Base, Neat, S::Written, kPercentRange),
    VANDREL_I16(30, G::Base, SkillCleaning, S::Written, kPercentRange),
    VANDREL_I16(32, G::Base, SkillCooking, S::Written, kPercentRange),
    VANDREL_I16(34, G::Base, SkillCharisma, S::Written, kPercentRange),
    VANDREL_I16(36, G::Base, SkillMechanical, S::Written, kPercentRange),
    VANDREL_I16(42, G::Base, SkillCreativity, S::Written, kPercentRange),
    VANDREL_I16(46, G::Base, SkillBody, S::Written, kPercentRange),
    VANDREL_I16(48, G::Base, SkillLogic, S::Written, kPercentRange),
    VANDREL_I16(56, G::Base, MalePreference, S::Written, kPreferenceRange),
    VANDREL_I16(58, G::Base, FemalePreference, S::Written, kPreferenceRange),
    VANDREL_I16(60, G::Base, JobData, S::Written, kNone),
    VANDREL_I16(104, G::Base, AspirationFlags, S::Written, kNone),
    VANDREL_I16(106, G::Base, BirthNeat, S::Written, kPercentRange),
    VANDREL_I16(108, G::Base, BirthNice, S::Written, kPercentRange),
    VANDREL_I16(110, G::Base, BirthActive, S::Written, kPercentRange),
    VANDREL_I16(112, G::Base, BirthOutgoing, S::Written, kPercentRange),
    VANDREL_I16(114, G::Base, BirthPlayful, S::Written, kPercentRange),
    VANDREL_I16(124, G::Base, SchoolGrade, S::Written, kNone),
    VANDREL_I16(126, G::Base, JobLevel, S::Written, kNone),
    VANDREL_I16(128, G::Base, LifeStage, S::Written, kNone),
    VANDREL_I16(134, G::Base, FamilyNumber, S::Written, kNone),
    VANDREL_I16(138, G::Base, JobPerformance, S::Written, (FieldRange{-100, 100})),
    VANDREL_I16(142, G::Base, Gender, S::Written, (FieldRange{0, 1})),
    VANDREL_I16(146, G::Base, LingeringNumber, S::Written, kNone),
    VANDREL_I16(148, G::Base, GhostFlags, S::Written, kNone),
    VANDREL_I16(150, G::Base, VacationDays, S::Written, kNone),
    VANDREL_I16(152, G::Base, Zodiac, S::Written, (FieldRange{1, 12})),
    VANDREL_I16(176, G::Base, Fatness, S::Written, kPercentRange),
    VANDREL_I16(178, G::Base, Gpa, S::Written, kPercentRange),
    VANDREL_ID(190, G::Base, CareerId, S::Career),
    VANDREL_I16(194, G::Base, DaysLeftInStage, S::Written, kNone),
    VANDREL_I16(196, G::Base, DaysInPreviousStage, S::Written, kNone),
    VANDREL_ID(226, G::Base, SchoolId, S::Written),
    VANDREL_I16(234, G::Base, Carried234, S::Written, kNone),
    VANDREL_I16(236, G::Base, LocoWeight0, S::Written, (FieldRange{0, 100})),
    VANDREL_I16(238, G::Base, LocoWeight1, S::Written, (FieldRange{0, 100})),
    VANDREL_ID(250, G::Base, OutfitSourceGUID, S::Kept),
    VANDREL_I16(256, G::Base, FitnessPreference, S::Written, kNone),
    VANDREL_I16(258, G::Base, Pension, S::Written, kNone),
    VANDREL_I16_AT(260, G::Base, "InterestPolitics", Interests, kInterestPolitics, S::Written, kPercentRange),
    VANDREL_I16_AT(262, G::Base, "InterestMoney", Interests, kInterestMoney, S::Written, kPercentRange),
    VANDREL_I16_AT(264, G::Base, "InterestEnvironment", Interests, kInterestEnvironment, S::Written, kPercentRange),
    VANDREL_I16_AT(266, G::Base, "InterestCrime", Interests, kInterestCrime, S::Written, kPercentRange),
    VANDREL_I16_AT(268, G::Base, "InterestEntertainment", Interests, kInterestEntertainment, S::Written,
                   kPercentRange),
    VANDREL_I16_AT(270, G::Base, "InterestCulture", Interests, kInterestCulture, S::Written, kPercentRange),
    VANDREL_I16_AT(272, G::Base, "InterestFood", Interests, kInterestFood, S::Written, kPercentRange),
    VANDREL_I16_AT(274, G::Base, "InterestHealth", Interests, kInterestHealth, S::Written, kPercentRange),
    VANDREL_I16_AT(276, G::Base, "InterestFashion", Interests, kInterestFashion, S::Written, kPercentRange),
    VANDREL_I16_AT(278, G::Base, "InterestSports", Interests, kInterestSports, S::Written, kPercentRange),
    VANDREL_I16_AT(280, G::Base, "InterestParanormal", Interests, kInterestParanormal, S::Written, kPercentRange),
    VANDREL_I16_AT(282, G::Base, "InterestTravel", Interests, kInterestTravel, S::Written, kPercentRange),
    VANDREL_I16_AT(284, G::Base, "InterestWork", Interests, kInterestWork, S::Written, kPercentRange),
    VANDREL_I16_AT(286, G::Base, "InterestWeather", Interests, kInterestWeather, S::Written, kPercentRange),
    VANDREL_I16_AT(288, G::Base, "InterestAnimals", Interests, kInterestAnimals, S::Written, kPercentRange),
    VANDREL_I16_AT(290, G::Base, "InterestSchool", Interests, kInterestSchool, S::Written, kPercentRange),
    VANDREL_I16_AT(292, G::Base, "InterestToys", Interests, kInterestToys, S::Written, kPercentRange),
    VANDREL_I16_AT(294, G::Base, "InterestSciFi", Interests, kInterestSciFi, S::Written, kPercentRange),
    VANDREL_I16(322, G::Base, NpcType, S::Written, kNone),
    VANDREL_I16(324, G::Base, AgeDuration, S::Written, kNone),
    VANDREL_I16(332, G::Base, AspirationScore, S::Written, kNone),
    VANDREL_I16(334, G::Base, AspirationRewardPoints, S::Written, kNone),
    VANDREL_I16(336, G::Base, AspirationLevel, S::Written, (FieldRange{0, 1200})),
    VANDREL_I16(338, G::Base, Carried338, S::Written, kNone),
    VANDREL_ID(346, G::Base, RetiredCareerId, S::Written),
    VANDREL_I16(350, G::Base, RetiredJobLevel, S::Written, kNone),
    VANDREL_ID(352, G::University, MajorId, S::Written),
    VANDREL_I16(356, G::University, RemainingClassHours, S::Written, (FieldRange{0, 72})),
    VANDREL_I16(358, G::University, Carried358, S::Kept, kNone),
    VANDREL_I16(360, G::University, UniversityYear, S::Written, kNone),
    VANDREL_I16(362, G::University, AtUniversity, S::Written, (FieldRange{0, 1})),
    VANDREL_I16(364, G::University, InfluenceLevel, S::Written, (FieldRange{0, 5})),
    VANDREL_I16(366, G::University, InfluenceMinimum, S::Written, kNone),
    VANDREL_I16(368, G::University, InfluenceScore, S::Written, kNone),
    VANDREL_ID(372, G::Attraction, AttractionTraits, S::Written),
    VANDREL_ID(376, G::Attraction, TurnOnBits, S::Written),
    VANDREL_ID(380, G::Attraction, TurnOffBits, S::Written),
    VANDREL_I16(384, G::Species, Species, S::Kept, kNone),
    VANDREL_I16(402, G::LotJob, LotJobValue1, S::Career, kNone),
    VANDREL_I16(404, G::LotJob, LotJobValue2, S::Career, kNone),
    VANDREL_I16(406, G::LotJob, Carried406, S::Kept, kNone),
    VANDREL_I16(408, G::LotJob, Carried408, S::Kept, kNone),
    VANDREL_BYTE(414, G::AttractionExtension, TurnOnBits2, S::Written),
    VANDREL_BYTE(415, G::AttractionExtension, Carried415, S::Written),
    VANDREL_BYTE(416, G::AttractionExtension, TurnOffBits2, S::Written),
    VANDREL_BYTE(417, G::AttractionExtension, Carried417, S::Written),
    VANDREL_I16_AT(420, G::FreeTime, "HobbyCuisine", Hobbies, kHobbyCuisine, S::Written, kPercentRange),
    VANDREL_I16_AT(422, G::FreeTime, "HobbyArtsAndCrafts", Hobbies, kHobbyArtsAndCrafts, S::Written, kPercentRange),
    VANDREL_I16_AT(424, G::FreeTime, "HobbyFilmsAndLiterature", Hobbies, kHobbyFilmsAndLiterature, S::Written,
                   kPercentRange),
    VANDREL_I16_AT(426, G::FreeTime, "HobbySports", Hobbies, kHobbySports, S::Written, kPercentRange),
    VANDREL_I16_AT(428, G::FreeTime, "HobbyGames", Hobbies, kHobbyGames, S::Written, kPercentRange),
    VANDREL_I16_AT(430, G::FreeTime, "HobbyNature", Hobbies, kHobbyNature, S::Written, kPercentRange),
    VANDREL_I16_AT(432, G::FreeTime, "HobbyTinkering", Hobbies, kHobbyTinkering, S::Written, kPercentRange),
    VANDREL_I16_AT(434, G::FreeTime, "HobbyFitness", Hobbies, kHobbyFitness, S::Written, kPercentRange),
    VANDREL_I16_AT(436, G::FreeTime, "HobbyScience", Hobbies, kHobbyScience, S::Written, kPercentRange),
    VANDREL_I16_AT(438, G::FreeTime, "HobbyMusicAndDance", Hobbies, kHobbyMusicAndDance, S::Written, kPercentRange),
    VANDREL_I16(442, G::FreeTime, Talent, S::Written, (FieldRange{0, 213})),
    VANDREL_I16(444, G::FreeTime, LtaLevel, S::Written, kNone),
    VANDREL_I16(446, G::FreeTime, LtaUnlocksTotal, S::Written, kNone),
    VANDREL_I16(448, G::FreeTime, LtaUnlocksUsed, S::Written, (FieldRange{0, 16})),
    VANDREL_I16_AT(450, G::FreeTime, "NeedDecayHunger", NeedDecay, kNeedHunger, S::Written, (FieldRange{0, 36})),
    VANDREL_I16_AT(452, G::FreeTime, "NeedDecayComfort", NeedDecay, kNeedComfort, S::Written, (FieldRange{0, 36})),
    VANDREL_I16_AT(454, G::FreeTime, "NeedDecayBladder", NeedDecay, kNeedBladder, S::Written, (FieldRange{0, 36})),
    VANDREL_I16_AT(456, G::FreeTime, "NeedDecayEnergy", NeedDecay, kNeedEnergy, S::Written, (FieldRange{0, 36})),
    VANDREL_I16_AT(458, G::FreeTime, "NeedDecayHygiene", NeedDecay, kNeedHygiene, S::Written, (FieldRange{0, 36})),
    VANDREL_I16_AT(460, G::FreeTime, "NeedDecayFun", NeedDecay, kNeedFun, S::Written, (FieldRange{0, 36})),
    VANDREL_I16_AT(462, G::FreeTime, "NeedDecaySocial", NeedDecay, kNeedSocial, S::Written, (FieldRange{0, 36})),
};

#undef VANDREL_I16
#undef VANDREL_I16_AT
#undef VANDREL_BYTE
#undef VANDREL_ID

// Looked up on first use and then kept. The result is dereferenced without a test, so the table
// must go on holding a field named "CareerId".
const DescriptionField& CareerField() {
  static const DescriptionField* field = FindDescriptionField("CareerId");
  return *field;
}

// CareerId has the Career rule as well; asking for Int16 leaves just LotJobValue1 and
// LotJobValue2.
bool LotJobField(const DescriptionField& field) { return field.Save == SaveRule::Career && field.Kind == FieldKind::Int16; }

// Copies one field from the stored bytes into the record. The caller has checked the length.
void LoadField(ByteSpan data, const DescriptionField& field, CharacterDescription& d) {
  const std::uint8_t* p = data.data() + field.Position;
  switch (field.Kind) {
    // The cast keeps the bit pattern, so stored bytes FF FF become -1. No range is applied: a
    // stored value outside the field's range is loaded as it is.
    case FieldKind::Int16: field.Int16Of(d) = static_cast<std::int16_t>(LoadLE16(p)); break;
    case FieldKind::Byte: field.ByteOf(d) = *p; break;
    case FieldKind::Id: std::copy(p, p + kIdSize, field.IdOf(d).begin()); break;
  }
}

// The counterpart of LoadField, under the same condition on length. The record is non-const only
// because the accessors ask for that; nothing in it changes.
void StoreField(std::span<std::uint8_t> copy, const DescriptionField& field, CharacterDescription& d) {
  std::uint8_t* p = copy.data() + field.Position;
  switch (field.Kind) {
    case FieldKind::Int16: StoreLE16(p, static_cast<std::uint16_t>(field.Int16Of(d))); break;
    case FieldKind::Byte: *p = field.ByteOf(d); break;
    case FieldKind::Id: std::copy(field.IdOf(d).begin(), field.IdOf(d).end(), p); break;
  }
}

// The known version of `data` when it is long enough for it; nullptr otherwise.
const DescriptionVersion* UsableVersion(ByteSpan data, bool& unknownVersion) {
  // Tells two failures apart: the flag becomes true only when a version number was read and is not
  // in the table. Data that is too short gives nullptr with the flag left false.
  unknownVersion = false;
  ByteReader reader(data);
  reader.Seek(kDescriptionVersionPosition);
  const std::int16_t version = reader.I16();
  if (!reader) return nullptr;
  const DescriptionVersion* known = FindDescriptionVersion(version);
  if (!known) {
    unknownVersion = true;
    return nullptr;
  }
  // The sizes of the known versions, worked out once: descriptions are checked by the thousand.
  static const auto minimumSizes = [] {
    std::array<std::size_t, std::size(kVersions)> sizes{};
    for (std::size_t i = 0; i < sizes.size(); ++i) sizes[i] = DescriptionMinimumSize(kVersions[i]);
    return sizes;
  }();
  // `known` points into kVersions, so the subtraction gives its index, and minimumSizes uses the
  // same order. This one check covers the later accesses by LoadField, StoreField and IdAt.
  if (data.size() < minimumSizes[static_cast<std::size_t>(known - kVersions)]) return nullptr;
  return known;
}

// Does no length check of its own; callers pass the position held by a version that UsableVersion
// returned for the same data.
Id4 IdAt(ByteSpan data, std::size_t position) {
  Id4 id{};
  std::copy(data.begin() + static_cast<std::ptrdiff_t>(position),
            data.begin() + static_cast<std::ptrdiff_t>(position + kIdSize), id.begin());
  return id;
}

void DecodeFields(ByteSpan data, const DescriptionVersion& version, CharacterDescription& out) {
  // The copy starts as the caller's record, so a field the version lacks keeps the value it had. A
  // record that is used again can therefore carry values over from its previous use.
  CharacterDescription d = out;
  for (const auto& field : kFields) {
    // The group test is needed because positions are used twice: version 34 keeps the character id
    // at 372, where AttractionTraits lies from version 41 on.
    if (FieldPresent(field, version)) LoadField(data, field, d);
  }
  // Remembers the stored career so that WriteCharacterDescription can see a change. It has to
  // follow the loop, which loads CareerId.
  d.CareerIdAtLoad = d.CareerId;
  d.CharacterIdCheck = IdAt(data, version.CharacterIdPosition);
  out = d;
}

}  // namespace

// Writes the bytes in stored order, high half first: 0A 40 8F D0 gives "0A408FD0".
std::string IdText(const Id4& id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(8);
  for (std::uint8_t b : id) {
    text.push_back(kHex[b >> 4]);
    text.push_back(kHex[b & 15]);
  }
  return text;
}

std::optional<Id4> ParseIdText(std::string_view text) {
  // The loop reads two characters for each byte without looking at the length again, so exactly
  // eight are required here.
  if (text.size() != 2 * kIdSize) return std::nullopt;
  Id4 id{};
  for (std::size_t i = 0; i < kIdSize; ++i) {
    unsigned value = 0;
    const char* first = text.data() + 2 * i;
    auto [end, ec] = std::from_chars(first, first + 2, value, 16);
    // from_chars stops without an error at the first character that is no hex digit: "1G" yields
    // 1, and only the end position shows that half the pair was left. Digits of either case pass,
    // while IdText writes upper case.
    if (ec != std::errc() || end != first + 2) return std::nullopt;
    id[i] = static_cast<std::uint8_t>(value);
  }
  return id;
}

// The pointer leads into the constant table, and UsableVersion subtracts the table's start from it
// to get an index, so it must not point to a copy.
const DescriptionVersion* FindDescriptionVersion(std::int16_t version) {
  for (const auto& v : kVersions) {
    if (v.Version == version) return &v;
  }
  return nullptr;
}

std::span<const DescriptionVersion> DescriptionVersions() { return kVersions; }

// A version has its last group and all groups with a lower enumerator. The order of the
// enumerators in DescriptionGroup therefore carries meaning, and a group inserted in the wrong
// place would change which fields are read and written.
bool DescriptionHasGroup(const DescriptionVersion& version, DescriptionGroup group) {
  return static_cast<int>(group) <= static_cast<int>(version.LastGroup);
}

std::span<const DescriptionField> DescriptionFields() { return kFields; }

// Compares the exact text, case included, and searches from the start of the table; nullptr when
// no field has the name.
const DescriptionField* FindDescriptionField(std::string_view name) {
  for (const auto& field : kFields) {
    if (field.Name == name) return &field;
  }
  return nullptr;
}

// The zero after the switch is for a value outside the enumeration. A new kind needs a case here,
// or DescriptionMinimumSize would leave its bytes out of the required length.
std::size_t FieldWidth(FieldKind kind) {
  switch (kind) {
    case FieldKind::Int16: return 2;
    case FieldKind::Byte: return 1;
    case FieldKind::Id: return kIdSize;
  }
  return 0;
}

bool FieldPresent(const DescriptionField& field, const DescriptionVersion& version) {
  return DescriptionHasGroup(version, field.Group);
}

long long GetFieldNumber(const CharacterDescription& description, const DescriptionField& field) {
  auto& d = const_cast<CharacterDescription&>(description);  // accessors only read here
  switch (field.Kind) {
    case FieldKind::Int16: return field.Int16Of(d);
    case FieldKind::Byte: return field.ByteOf(d);
    // The first stored byte counts lowest here, while IdText writes it first: the id shown as
    // "0A408FD0" is the number D08F400A in hex.
    case FieldKind::Id: return static_cast<long long>(LoadLE32(field.IdOf(d).data()));
  }
  return 0;
}

// Ids come out in the form that ParseIdText reads and other kinds in decimal, so the text can be
// handed to SetFieldText, which still applies the field's range.
std::string GetFieldText(const CharacterDescription& description, const DescriptionField& field) {
  if (field.Kind == FieldKind::Id) {
    auto& d = const_cast<CharacterDescription&>(description);
    return IdText(field.IdOf(d));
  }
  return std::to_string(GetFieldNumber(description, field));
}

bool SetFieldNumber(CharacterDescription& description, const DescriptionField& field, long long value) {
  // The field's own range is tested before the stored width. A refusal at any point leaves the
  // record untouched.
  if (field.Range && (value < field.Range->Min || value > field.Range->Max)) return false;
  switch (field.Kind) {
    case FieldKind::Int16:
      // Both the signed and the unsigned reading of 16 bits are accepted, from -32768 to 65535.
      // Values above 32767 come back negative: 65535 is kept as -1, and GetFieldNumber then
      // returns -1.
      if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::uint16_t>::max())
        return false;
      field.Int16Of(description) = static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
      return true;
    case FieldKind::Byte:
      if (value < 0 || value > std::numeric_limits<std::uint8_t>::max()) return false;
      field.ByteOf(description) = static_cast<std::uint8_t>(value);
      return true;
    case FieldKind::Id: return false;
  }
  return false;
}

bool SetFieldText(CharacterDescription& description, const DescriptionField& field, std::string_view text) {
  if (field.Kind == FieldKind::Id) {
    auto id = ParseIdText(text);
    if (!id) return false;
    field.IdOf(description) = *id;
    return true;
  }
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  // The whole text must be one decimal number: "12 " fails because the end is not reached, "+5"
  // and an empty text because from_chars finds no number, and one too large for long long through
  // `ec`.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
  return SetFieldNumber(description, field, value);
}

// Copies the value as it stands, without the range test of SetFieldNumber, so a stored value
// outside the range is carried over too. It does not ask whether either record's version has the
// field.
bool CopyStoredField(CharacterDescription& to, const CharacterDescription& from, const DescriptionField& field) {
  CharacterDescription& source = const_cast<CharacterDescription&>(from);  // the accessors only locate the value
  bool changed = false;
  switch (field.Kind) {
    case FieldKind::Int16:
      // Compared before the assignment, because afterwards the two values are equal.
      changed = field.Int16Of(to) != field.Int16Of(source);
      field.Int16Of(to) = field.Int16Of(source);
      break;
    case FieldKind::Byte:
      changed = field.ByteOf(to) != field.ByteOf(source);
      field.ByteOf(to) = field.ByteOf(source);
      break;
    case FieldKind::Id:
      changed = field.IdOf(to) != field.IdOf(source);
      field.IdOf(to) = field.IdOf(source);
      break;
  }
  return changed;
}

std::size_t DescriptionMinimumSize(const DescriptionVersion& version) {
  // The result is the furthest end among the character id and the fields present. For version 32
  // the id ends at 354 + 4 = 358 and the last field, RetiredJobLevel, at 350 + 2 = 352, so 358
  // bytes are needed.
  std::size_t size = version.CharacterIdPosition + kIdSize;
  for (const auto& field : kFields) {
    if (FieldPresent(field, version)) size = std::max(size, field.Position + FieldWidth(field.Kind));
  }
  return size;
}

bool ReadCharacterDescription(ByteSpan data, const Id4& characterId, CharacterDescription& out,
                              MessageSink& messages) {
  bool unknownVersion = false;
  const DescriptionVersion* version = UsableVersion(data, unknownVersion);
  // Only an unknown version is reported. Data that is too short, or that holds another character's
  // id, fails without a message, and in each of these cases `out` is left as it was.
  if (unknownVersion) messages.Show(kUnknownCharacterFormatMessage);
  if (!version) return false;
  if (IdAt(data, version->CharacterIdPosition) != characterId) return false;
  DecodeFields(data, *version, out);
  return true;
}

// For callers that do not know the id beforehand: nothing is compared and no message is shown. The
// id that was found ends up in CharacterIdCheck.
bool DecodeCharacterDescription(ByteSpan data, CharacterDescription& out) {
  bool unknownVersion = false;
  const DescriptionVersion* version = UsableVersion(data, unknownVersion);
  if (!version) return false;
  DecodeFields(data, *version, out);
  return true;
}

std::optional<Id4> DescriptionCharacterId(ByteSpan data) {
  bool unknownVersion = false;
  const DescriptionVersion* version = UsableVersion(data, unknownVersion);
  if (!version) return std::nullopt;
  return IdAt(data, version->CharacterIdPosition);
}

// `copy` must already hold a complete description. The version is taken from its bytes, not from
// description.Version, and bytes that belong to no field stay as they are. Fields with the Kept
// rule are not stored, so changing them in the record has no effect on the bytes.
bool WriteCharacterDescription(std::span<std::uint8_t> copy, CharacterDescription& description) {
  bool unknownVersion = false;
  const DescriptionVersion* version = UsableVersion(copy, unknownVersion);
  if (!version) return false;
  for (const auto& field : kFields) {
    // Without the group test a field could overwrite the character id: HobbyArtsAndCrafts lies at
    // 422, where versions 46 and 47 keep the id.
    if (field.Save == SaveRule::Written && FieldPresent(field, *version)) StoreField(copy, field, description);
  }
  // The loop passes CareerId by because of its Career rule. It needs no group test, as it belongs
  // to Base.
  StoreField(copy, CareerField(), description);
  // The two lot job values are cleared when the career has changed to something other than
  // kLotManagedJobCareer. Otherwise the bytes keep the values they had, and what the record holds
  // for these two is not stored. CareerIdAtLoad is not moved on, so a second write compares with
  // the loaded career again.
  if (DescriptionHasGroup(*version, DescriptionGroup::LotJob) && description.CareerId != description.CareerIdAtLoad &&
      IdText(description.CareerId) != kLotManagedJobCareer) {
    // StoreField takes its values from the record, so the zeros are set there first; record and
    // bytes then agree after the write.
    description.LotJobValue1 = 0;
    description.LotJobValue2 = 0;
    for (const auto& field : kFields) {
      if (LotJobField(field)) StoreField(copy, field, description);
    }
  }
  return true;
}

}  // namespace vandrel
