#include "demo/CloneFileBuilder.h"

#include <cstring>
#include <string_view>

#include "formats/ResourceTypes.h"
#include "package/Package.h"

namespace vandrel::demo {

namespace {

constexpr std::size_t kCloneHeaderMajor = 4, kCloneHeaderMinor = 8, kCloneHeaderIndexVersion = 32,
                      kCloneHeaderFormat = 60;

// The description fields of each numeric section, in stored order; each written at its own width.
struct SectionLayout {
  std::uint32_t group;
  std::vector<std::string_view> fields;
};

const std::vector<SectionLayout>& NumericSections() {
  static const std::vector<SectionLayout> sections = {
      {1, {"Neat", "Outgoing", "Active", "Playful", "Nice", "BirthNeat", "BirthOutgoing", "BirthActive", "BirthPlayful",
           "BirthNice", "Zodiac"}},
      {2, {"AspirationFlags", "AspirationScore", "AspirationLevel", "AspirationRewardPoints"}},
      {3, {"SkillCleaning", "SkillCooking", "SkillCharisma", "SkillMechanical", "SkillCreativity", "SkillBody", "SkillLogic"}},
      {4, {"InterestPolitics", "InterestMoney", "InterestEnvironment", "InterestCrime", "InterestEntertainment",
           "InterestCulture", "InterestFood", "InterestHealth", "InterestFashion", "InterestSports", "InterestParanormal",
           "InterestTravel", "InterestWork", "InterestWeather", "InterestAnimals", "InterestSchool", "InterestToys",
           "InterestSciFi"}},
      {5, {"CareerId", "JobData", "JobLevel", "SchoolId", "SchoolGrade", "RetiredCareerId", "RetiredJobLevel",
           "JobPerformance", "NpcType", "Pension", "VacationDays"}},
      {6, {"MalePreference", "FemalePreference", "FitnessPreference", "LocoWeight0", "LocoWeight1", "Gender", "LifeStage",
           "DaysLeftInStage", "AgeDuration", "DaysInPreviousStage", "Fatness"}},
  };
  return sections;
}

const SectionLayout kUniversity{0x100, {"ClassPerformance", "Gpa", "MajorId", "UniversityYear", "AtUniversity", "InfluenceLevel"}};
const SectionLayout kAttraction{0x102, {"AttractionTraits", "TurnOnBits", "TurnOffBits"}};
const SectionLayout kHobbies{0x105, {"HobbyCuisine", "HobbyArtsAndCrafts", "HobbyFilmsAndLiterature", "HobbySports",
                                     "HobbyGames", "HobbyNature", "HobbyTinkering", "HobbyFitness", "HobbyScience",
                                     "HobbyMusicAndDance", "Talent"}};
const SectionLayout kNeeds{0x106, {"NeedDecayHunger", "NeedDecayComfort", "NeedDecayBladder", "NeedDecayEnergy",
                                   "NeedDecayHygiene", "NeedDecayFun", "NeedDecaySocial"}};

Bytes NumericSection(const SectionLayout& layout, const CharacterDescription& description) {
  CharacterDescription values = description;  // the field accessors take a mutable record
  Bytes out;
  for (std::string_view name : layout.fields) {
    const DescriptionField* field = FindDescriptionField(name);
    if (!field) continue;
    switch (field->Kind) {
      case FieldKind::Int16: AppendLE16(out, static_cast<std::uint16_t>(field->Int16Of(values))); break;
      case FieldKind::Byte: AppendU8(out, field->ByteOf(values)); break;
      case FieldKind::Id: {
        const Id4& id = field->IdOf(values);
        out.insert(out.end(), id.begin(), id.end());
        break;
      }
    }
  }
  return out;
}

Bytes TextSection(int language, const std::string& text) {
  Bytes out;
  AppendU8(out, static_cast<std::uint8_t>(language));
  AppendText(out, text);
  AppendLE16(out, 0);
  return out;
}

void AppendCounted(Bytes& out, const std::string& text) {
  AppendLE16(out, static_cast<std::uint16_t>(text.size()));
  AppendText(out, text);
}

}  // namespace

Bytes BuildCloneFileImage(const CloneSource& source) {
  std::vector<IndexEntry> entries;
  std::vector<Bytes> resources;
  auto add = [&](std::uint32_t type, std::uint32_t group, std::uint32_t instance, std::uint32_t instanceHi, Bytes data) {
    IndexEntry entry;
    entry.TypeId = type;
    entry.GroupId = group;
    entry.InstanceId = instance;
    entry.InstanceHi = instanceHi;
    entries.push_back(entry);
    resources.push_back(std::move(data));
  };

  for (const auto& section : NumericSections()) {
    if (section.group == 2 && !source.withAspiration) continue;
    add(kCloneSectionType, section.group, 0, 0, NumericSection(section, source.description));
  }
  add(kCloneSectionType, 7, 0, 0, TextSection(source.gameLanguage, source.firstName));
  add(kCloneSectionType, 8, 0, 0, TextSection(source.gameLanguage, source.lastName));
  add(kCloneSectionType, 9, 0, 0, TextSection(source.gameLanguage, source.biography));
  add(kCloneSectionType, kUniversity.group, 0, 0, NumericSection(kUniversity, source.description));
  if (source.genes) {
    Bytes genes;
    for (const auto& field : GeneFields()) AppendCounted(genes, source.genes->*field.Value);
    AppendCounted(genes, source.skinColor);
    AppendCounted(genes, source.hairColor);
    AppendCounted(genes, source.eyeColor);
    add(kCloneSectionType, 0x104, 0, 0, std::move(genes));
  }
  add(kCloneSectionType, kAttraction.group, 0, 0, NumericSection(kAttraction, source.description));
  add(kCloneSectionType, kHobbies.group, 0, 0, NumericSection(kHobbies, source.description));
  add(kCloneSectionType, kNeeds.group, 0, 0, NumericSection(kNeeds, source.description));
  for (const auto& [key, data] : source.bodyResources) add(key.typeId, key.groupId, key.instanceId, key.instanceHi, data);

  Bytes header(kPackageHeaderSize, 0);
  std::memcpy(header.data(), "DBPF", 4);
  StoreLE32(header.data() + kCloneHeaderMajor, 1);
  StoreLE32(header.data() + kCloneHeaderMinor, 1);
  StoreLE32(header.data() + kCloneHeaderIndexVersion, 7);
  StoreLE32(header.data() + kCloneHeaderFormat, 2);
  return BuildPackage(header, entries, resources, source.entrySize);
}

}  // namespace vandrel::demo
