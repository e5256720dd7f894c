// Neighborhood folders of the demo game: the neighborhood package, its picture and one package per
// character, built from the data of DemoCast.cpp.
#include <algorithm>
#include <cstdio>
#include <map>

#include "demo/DemoParts.h"
#include "demo/DemoPictures.h"
#include "demo/PropertySetBuilder.h"
#include "demo/RecordBuilders.h"
#include "formats/Dna.h"
#include "formats/FamilyTies.h"
#include "formats/Jpeg.h"
#include "formats/Png.h"
#include "formats/Relationship.h"
#include "formats/Texts.h"

namespace vandrel::demo {

namespace {

// A resource of a neighborhood package the program copies without reading it (the neighborhood's
// terrain in the game's files).
constexpr std::uint32_t kTerrainTypeId = 0xABCB5DA4;
// The neighborhood's ordinal is ORed into the low bits, so ordinal 1 gives group 0x7F3A0001,
// shared by the resources of that neighborhood's package.
constexpr std::uint32_t kNeighborhoodGroupBase = 0x7F3A0000;
// The ordinal goes into bits 8 to 15 and the character's index into bits 0 to 7: ordinal 1, index
// 2 gives 0x7F5C0102. With more than 256 characters the index would run into the ordinal's bits
// and groups could coincide.
constexpr std::uint32_t kCharacterGroupBase = 0x7F5C0000;
constexpr std::uint32_t kObjectDefinitionInstance = 0x00000080;
constexpr std::uint32_t kTextSetInstance = 0x00000001;
constexpr std::uint32_t kThumbnailInstance = 0x00000002;
constexpr std::uint32_t kStaleThumbnailInstance = 0x00000100;  // low byte 0: never shown
constexpr int kThumbnailQuality = 88;
// Version information written into every character package.
constexpr const char* kCharacterVersion0 = "1.17.0.66";
constexpr const char* kCharacterVersion1 = "Sims2 EP9";

// The id is kept as its little-endian bytes: 0x5D010158 becomes 58 01 01 5D.
Id4 ToId4(std::uint32_t value) {
  Id4 id;
  StoreLE32(id.data(), value);
  return id;
}

// Text that does not parse gives the all-zero id instead of an error, so a mistyped id in the cast
// data goes unnoticed here.
Id4 IdFromText(const std::string& text) {
  auto id = ParseIdText(text);
  return id ? *id : Id4{};
}

// The index counts from 0 and is padded to five digits: N001 and 0 give N001_User00000.package.
// Larger numbers simply grow longer, and even a 20-digit index fits the buffer.
std::string PackageFileName(const std::string& folder, std::size_t index) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "_User%05zu.package", index);
  return folder + buffer;
}

// The character's "age" and "gender" properties, as the game keeps them in its property set.
std::uint32_t PropertyAge(const CharacterPlan& c) {
  // Tested before the life stage, so a student gets 64 whatever stage the plan names. The ages are
  // single bits and do not rise with age: a baby is 32, a toddler 1. Stages without a case fall to
  // 8.
  if (c.atUniversity) return 64;
  switch (c.lifeStage) {
    case kBaby: return 32;
    case kToddler: return 1;
    case kChild: return 2;
    case kTeen: return 4;
    case kElder: return 16;
    default: return 8;
  }
}
std::uint32_t PropertyGender(const CharacterPlan& c) { return c.gender == kFemale ? 1 : 2; }

// The result is a multiple of 100, so traits move in whole steps.
std::int16_t Tenths(DemoRandom& r) { return static_cast<std::int16_t>(r.Between(0, 10) * 100); }
// The bounds must fit 16 bits, because the cast narrows the drawn number without a check.
std::int16_t Value(DemoRandom& r, int low, int high) { return static_cast<std::int16_t>(r.Between(low, high)); }

// Fills a description from two sources: what the plan fixes is copied, the rest is drawn from one
// generator started with `seed`. The order of the draws is part of the result: adding, removing or
// moving one changes the fields drawn after it and so the bytes of the demo files. Some draws
// happen only for certain characters, so changing a plan's species or university flag also shifts
// later values.
CharacterDescription DescriptionFor(const CharacterPlan& c, std::uint32_t seed) {
  DemoRandom r(seed);
  CharacterDescription d;
  d.Version = c.version;
  d.Nice = Tenths(r);
  d.Active = Tenths(r);
  d.Playful = Tenths(r);
  d.Outgoing = Tenths(r);
  d.Neat = Tenths(r);
  d.BirthNice = d.Nice;
  d.BirthActive = d.Active;
  // Differs from the current trait on purpose of having both values distinct: 700 now means 600 at
  // birth, while 0 stays 0 because of the lower limit.
  d.BirthPlayful = static_cast<std::int16_t>(std::max(0, d.Playful - 100));
  d.BirthOutgoing = d.Outgoing;
  d.BirthNeat = d.Neat;
  const bool young = c.lifeStage == kBaby || c.lifeStage == kToddler || c.lifeStage == kChild;
  // The draw is made in tens and multiplied back: a child draws up to 30 for at most 300, an older
  // character up to 100 for at most 1000.
  const int skillMax = young ? 300 : 1000;
  for (std::int16_t* skill : {&d.SkillCleaning, &d.SkillCooking, &d.SkillCharisma, &d.SkillMechanical,
                              &d.SkillCreativity, &d.SkillBody, &d.SkillLogic})
    *skill = static_cast<std::int16_t>(r.Between(0, skillMax / 10) * 10);
  // Teens count here, so they get preferences and influence like adults.
  const bool adultish = c.lifeStage == kAdult || c.lifeStage == kElder || c.lifeStage == kTeen;
  const bool person = c.species == 0;
  // Only people past childhood get a preference; for the others it is 0 and nothing is drawn. The
  // lower bound is 200 towards the other gender and -600 otherwise, so the first is positive and
  // the second may be negative.
  d.MalePreference = adultish && person ? Value(r, c.gender == kFemale ? 200 : -600, 1000) : 0;
  d.FemalePreference = adultish && person ? Value(r, c.gender == kMale ? 200 : -600, 1000) : 0;
  d.JobData = Value(r, 0, 40);
  d.AspirationFlags = c.aspiration;
  d.SchoolGrade = c.grade;
  d.JobLevel = c.jobLevel;
  d.LifeStage = c.lifeStage;
  d.FamilyNumber = c.familyNumber;
  d.JobPerformance = Value(r, -40, 100);
  d.Gender = c.gender;
  d.VacationDays = static_cast<std::int16_t>(r.Between(0, 6) * 50);
  d.Zodiac = c.zodiac;
  d.Fatness = Value(r, 0, 400);
  d.Gpa = c.atUniversity ? Value(r, 600, 1000) : 0;
  d.CareerId = IdFromText(c.career);
  // Equal to the current career, as if it had not changed since loading.
  d.CareerIdAtLoad = d.CareerId;
  d.DaysLeftInStage = Value(r, 1, 24);
  d.DaysInPreviousStage = Value(r, 0, 20);
  d.SchoolId = IdFromText(c.school);
  d.Carried234 = Value(r, 0, 9);
  d.LocoWeight0 = Value(r, 0, 100);
  // The two weights add up to 100: 37 leaves 63.
  d.LocoWeight1 = static_cast<std::int16_t>(100 - d.LocoWeight0);
  d.OutfitSourceGUID = ToId4(r.Next());
  d.FitnessPreference = Value(r, 0, 1000);
  d.Pension = c.pension;
  for (auto& interest : d.Interests) interest = static_cast<std::int16_t>(r.Between(0, 10) * 100);
  d.NpcType = 0;
  d.AgeDuration = young ? 4 : 29;
  d.AspirationScore = Value(r, 0, 3000);
  d.AspirationRewardPoints = Value(r, 0, 400);
  d.AspirationLevel = Value(r, 0, 1200);
  d.Carried338 = Value(r, 0, 9);
  d.RetiredCareerId = IdFromText(c.retiredCareer);
  d.RetiredJobLevel = c.retiredLevel;
  d.MajorId = IdFromText(c.major);
  d.RemainingClassHours = c.atUniversity ? Value(r, 0, 72) : 0;
  d.Carried358 = Value(r, 0, 9);
  d.UniversityYear = c.universityYear;
  d.AtUniversity = c.atUniversity ? 1 : 0;
  d.ClassPerformance = c.atUniversity ? Value(r, 0, 1000) : 0;
  d.InfluenceLevel = adultish ? Value(r, 0, 5) : 0;
  // The score is built upward from the minimum of the level, so the three fields agree: level 3
  // gives a minimum of 300 and a score of 300 or more.
  d.InfluenceMinimum = static_cast<std::int16_t>(d.InfluenceLevel * 100);
  d.InfluenceScore = static_cast<std::int16_t>(d.InfluenceMinimum + r.Between(0, 400));
  for (auto* bits : {&d.AttractionTraits, &d.TurnOnBits, &d.TurnOffBits}) {
    // A bit survives only if both draws have it, which leaves fewer traits set than a single draw
    // would. The order in which the two calls run does not matter, since AND gives the same result
    // either way.
    for (auto& b : *bits) b = static_cast<std::uint8_t>(r.Next() & r.Next());
    (*bits)[1] &= 0x3F;  // the two bits no trait or turn has: the relationships page would report them
  }
  // These bytes have the same limit as the second byte above: the mask clears the top two bits.
  d.TurnOnBits2 = static_cast<std::uint8_t>(r.Next() & 0x3F);
  d.TurnOffBits2 = static_cast<std::uint8_t>(r.Next() & 0x3F);
  d.Carried415 = 0x5A;
  d.Carried417 = 0xA5;
  d.Species = c.species;
  d.LotJobValue1 = c.lotJobValue1;
  d.LotJobValue2 = c.lotJobValue2;
  d.Carried406 = Value(r, 0, 9);
  d.Carried408 = Value(r, 0, 9);
  for (auto& hobby : d.Hobbies) hobby = static_cast<std::int16_t>(r.Between(0, 10) * 100);
  d.Talent = c.talent;
  d.LtaLevel = Value(r, 0, 5000);
  d.LtaUnlocksUsed = Value(r, 0, 8);
  // Counted up from the used unlocks, so the total is not smaller than the number already spent.
  d.LtaUnlocksTotal = static_cast<std::int16_t>(d.LtaUnlocksUsed + r.Between(0, 8));
  for (auto& need : d.NeedDecay) need = static_cast<std::int16_t>(r.Between(0, 3) * 12);
  return d;
}

// Colours of the portraits, by the colour texts of the character.
Rgb ColourOf(const std::string& value, bool hair) {
  // `hair` picks the table, and an unlisted hair text gives a neutral grey. Skin and eye texts
  // share the other path: first the eyes and special skins, then the four ordinary skins, then a
  // plain skin tone. A new colour text therefore draws without an error but needs an entry here to
  // get its own colour.
  static const std::map<std::string, Rgb> hairColours = {
      {kBlackHair, {35, 28, 24}}, {kBrownHair, {105, 66, 36}}, {kBlondeHair, {224, 196, 120}},
      {kRedHair, {176, 64, 34}},  {kCopperglowHair, {214, 120, 48}}};
  static const std::map<std::string, Rgb> otherColours = {
      {kMoonpaleSkin, {236, 234, 246}}, {kAlienSkin, {150, 205, 140}},    {kBrownEyes, {96, 58, 30}},
      {kGreenEyes, {60, 140, 70}},      {kGrayEyes, {128, 134, 140}},      {kLightBlueEyes, {110, 170, 225}},
      {kDarkBlueEyes, {40, 70, 150}},   {kAlienEyes, {20, 20, 20}},        {kSeaglassEyes, {90, 190, 170}},
      {kStormEyes, {80, 90, 120}}};
  static const std::map<std::string, Rgb> skinColours = {
      {kLightSkin, {246, 214, 190}}, {kTanSkin, {218, 172, 130}}, {kMediumSkin, {178, 128, 88}}, {kDarkSkin, {112, 76, 52}}};
  if (hair) {
    auto it = hairColours.find(value);
    return it != hairColours.end() ? it->second : Rgb{90, 90, 90};
  }
  if (auto it = otherColours.find(value); it != otherColours.end()) return it->second;
  if (auto it = skinColours.find(value); it != skinColours.end()) return it->second;
  return {200, 170, 150};
}

// Pets get a fixed coat and ear colour, and their skin and hair texts are ignored; their eyes
// still follow the plan.
PortraitStyle StyleOf(const CharacterPlan& c) {
  PortraitStyle style;
  style.background = c.background;
  style.clothes = c.clothes;
  style.pet = c.species != 0;
  style.skin = style.pet ? Rgb{196, 150, 96} : ColourOf(c.skin, false);
  style.hair = style.pet ? Rgb{120, 80, 44} : ColourOf(c.hair, true);
  style.eyes = ColourOf(c.eyes, false);
  style.small = c.lifeStage == kBaby || c.lifeStage == kToddler || c.lifeStage == kChild;
  style.elder = c.lifeStage == kElder;
  return style;
}

// Explicit texts replace the whole set: when the plan has some, its biography and last name are
// not written here. Otherwise the program's own writer makes the set in the demo language.
Bytes CharacterTexts(const CharacterPlan& c) {
  if (!c.texts.empty()) return TextResource(c.firstName, c.texts);
  return WriteCharacterTexts(c.firstName, c.biography, c.lastName, kDemoLanguage);
}

// The same rule as for characters: explicit texts win over the name and description.
Bytes NeighborhoodTexts(const NeighborhoodPlan& n) {
  if (!n.texts.empty()) return TextResource(n.folder, n.texts);
  return WriteNeighborhoodTexts(n.name, n.description, kDemoLanguage);
}

// Builds one character's package and hands the body resources back through `body`, replacing what
// it held. They are returned as plain bytes even when the package stores them compressed, because
// the clone file is built from them later.
Bytes CharacterPackage(const CharacterPlan& c, const Id4& characterId, std::int32_t entrySize, std::uint32_t group,
                       std::uint32_t seed, std::vector<std::pair<ResourceKey, Bytes>>& body) {
  PackageWriter writer(entrySize);
  writer.Add(kObjectDefinitionType, group, kObjectDefinitionInstance,
             ObjectDefinition(c.firstName + " " + c.lastName, characterId));
  const std::string version1 = kCharacterVersion1;
  writer.Add(kVersionInfoType, group, kTextSetInstance, VersionInformation(kCharacterVersion0, &version1));
  writer.Add(kTextSetType, group, kTextSetInstance, CharacterTexts(c), c.compressed);
  body = BodyResources(c, group, seed);
  // The character's own property set stays uncompressed even in a compressed package.
  for (const auto& [key, data] : body) writer.Add(key, data, c.compressed && key.typeId != kCharacterPropertiesType);

  const Bitmap portrait = DrawPortrait(StyleOf(c));
  // Each kind gives a different thumbnail situation: no picture, a normal one, a normal one beside
  // a stale one, or a picture in another format.
  switch (c.thumbnail) {
    case ThumbnailKind::None: break;
    case ThumbnailKind::One: writer.Add(kThumbnailType, group, kThumbnailInstance, EncodeJpeg(portrait, kThumbnailQuality)); break;
    case ThumbnailKind::WithZeroLowByte: {
      writer.Add(kThumbnailType, group, kThumbnailInstance, EncodeJpeg(portrait, kThumbnailQuality));
      // The stale picture is a grey copy, so it can be told from the real one at a glance if the
      // wrong instance is chosen.
      Bitmap stale = portrait;
      Grayscale(stale);
      writer.Add(kThumbnailType, group, kStaleThumbnailInstance, EncodeJpeg(stale, kThumbnailQuality));
      break;
    }
    // PNG bytes under the thumbnail type, where the other kinds store JPEG.
    case ThumbnailKind::NotJfif: writer.Add(kThumbnailType, group, kThumbnailInstance, EncodePng(portrait)); break;
  }
  return writer.Build();
}

}  // namespace

// Properties are stored in the order of the calls. The fatness is a constant and does not follow
// the drawn fatness of the character description.
Bytes CharacterProperties(const CharacterPlan& c) {
  return BinaryPropertySet()
      .Uint32("version", 6)
      .Uint32("age", PropertyAge(c))
      .Uint32("gender", PropertyGender(c))
      .Uint32("species", static_cast<std::uint32_t>(c.species))
      .String("name", c.firstName + " " + c.lastName)
      .String("skincolor", c.skin)
      .String("haircolor", c.hair)
      .String("eyecolor", c.eyes)
      .Float("fatness", 0.25f)
      .Build();
}

// Goes through the body types in their fixed order, which becomes the order in the package. Two of
// them are property sets made from the plan; the rest are generated from `seed` and a label
// containing the first name and the type.
std::vector<std::pair<ResourceKey, Bytes>> BodyResources(const CharacterPlan& c, std::uint32_t group,
                                                          std::uint32_t seed) {
  std::vector<std::pair<ResourceKey, Bytes>> body;
  for (std::uint32_t type : kBodyResourceTypes) {
    // A character without a body keeps its property set and nothing else of the body.
    if (!c.hasBody && type != kCharacterPropertiesType) continue;
    // The body resources share group and instance, so the type alone tells them apart. The list of
    // types must therefore hold no duplicates.
    const ResourceKey key{type, group, kTextSetInstance, 0};
    if (type == kCharacterPropertiesType) {
      body.emplace_back(key, CharacterProperties(c));
    } else if (type == kSkinPropertiesType) {
      // The skin's own property set.
      body.emplace_back(key, BinaryPropertySet()
                                 .Uint32("version", 6)
                                 .Uint32("age", PropertyAge(c))
                                 .Uint32("gender", PropertyGender(c))
                                 .String("family", c.skin)
                                 .String("name", c.firstName + "_skin")
                                 .Float("opacity", 1.0f)
                                 .Build());
    } else {
      body.emplace_back(key, BodyResource(type, seed, c.firstName + "_" + TypeText(type)));
    }
  }
  return body;
}

// Characters come first, because the neighborhood package refers to their ids in the description
// records and households. Then the package is filled, and last it and the picture are placed
// before the character files. The ordinal enters the ids, groups and seeds, so two neighborhoods
// must not share one.
DemoNeighborhood BuildNeighborhood(const NeighborhoodPlan& n, int ordinal) {
  DemoNeighborhood result;
  const std::filesystem::path folder = std::filesystem::path("Neighborhoods") / n.folder;
  const std::uint32_t hoodGroup = kNeighborhoodGroupBase | static_cast<std::uint32_t>(ordinal);
  // Version 51 must be known to the program: the pointer is used unchecked below for the character
  // chosen to have an unknown version.
  const auto* unknownVersionLayout = FindDescriptionVersion(51);

  // Characters and their packages.
  for (std::size_t i = 0; i < n.cast.size(); ++i) {
    const CharacterPlan& c = n.cast[i];
    DemoCharacter dc;
    dc.plan = c;
    // The ordinal fills bits 16 to 23 and the index the low half: ordinal 1, index 0 gives 0x0137
    // + 0x21 = 0x0158 and the id 0x5D010158. The low half holds up to 210 characters; beyond that
    // the sum would reach the ordinal's bits.
    dc.characterId = ToId4(0x5D000000u | (static_cast<std::uint32_t>(ordinal) << 16) |
                           static_cast<std::uint32_t>(0x0137 * (i + 1) + 0x21));
    dc.fileName = PackageFileName(n.folder, i);
    dc.entrySize = n.entrySize;
    // One seed serves both the description and the body. Ordinals are 0x100 apart, so seeds stay
    // distinct for up to 256 characters in a neighborhood.
    const std::uint32_t seed = 0xC0DE0000u + static_cast<std::uint32_t>(ordinal) * 0x100u + static_cast<std::uint32_t>(i);
    dc.description = DescriptionFor(c, seed);
    const std::uint32_t group = kCharacterGroupBase | (static_cast<std::uint32_t>(ordinal) << 8) | static_cast<std::uint32_t>(i);
    Bytes package = CharacterPackage(c, dc.characterId, n.entrySize, group, seed, dc.bodyResources);
    result.files.push_back({folder / "Characters" / dc.fileName, std::move(package)});
    result.characters.push_back(std::move(dc));
  }

  PackageWriter writer(n.entrySize);
  if (n.version1) {
    // The writer takes a pointer to the second version text; a null pointer stands for a
    // neighborhood that has none.
    writer.Add(kVersionInfoType, hoodGroup, kTextSetInstance, VersionInformation(n.version0, &*n.version1));
  } else {
    writer.Add(kVersionInfoType, hoodGroup, kTextSetInstance, VersionInformation(n.version0, nullptr));
  }
  writer.Add(kTextSetType, hoodGroup, kTextSetInstance, NeighborhoodTexts(n), n.compressed);

  for (const auto& dc : result.characters) {
    Bytes record;
    if (n.unknownVersionFor == dc.plan.instance) {
      // A version the program does not know: laid out like a version 51 record with another version word.
      record = CharacterDescriptionRecord(*unknownVersionLayout, dc.characterId, dc.description);
      // Only the version word is overwritten, after the record is complete, so the other bytes
      // keep the version 51 layout.
      StoreLE16(record.data() + kDescriptionVersionPosition, static_cast<std::uint16_t>(kUnknownDescriptionVersion));
    } else {
      // The plan's version must be one the program knows, as the lookup result is dereferenced
      // without a check.
      record = CharacterDescriptionRecord(*FindDescriptionVersion(dc.plan.version), dc.characterId, dc.description);
    }
    // In a compressed neighborhood only odd instances are compressed: 3 is, 4 is not. The package
    // then holds records of both forms.
    writer.Add(kCharacterDescriptionType, hoodGroup, dc.plan.instance, record, n.compressed && dc.plan.instance % 2 == 1);
  }

  // Members are found by family number, not listed in the plan, and follow the order of the cast.
  // A household nobody belongs to is still written, with an empty member list.
  for (const auto& h : n.households) {
    HouseholdRecord record;
    record.LotInstance = h.lot;
    record.Cash = h.cash;
    record.FamilyFriends = h.friends;
    for (const auto& dc : result.characters)
      if (dc.plan.familyNumber == static_cast<std::int16_t>(h.instance)) record.Members.push_back(dc.characterId);
    writer.Add(kHouseholdType, hoodGroup, h.instance, HouseholdRecordBytes(h.version, record, h.instance * 7919u),
               n.compressed && h.instance == 1);
  }
  // The table has the same instance as its household, which ties the name to the record. A
  // household without the flag gets no table and its name is not written.
  for (const auto& h : n.households)
    if (h.stringTable)
      writer.Add(kStringTableType, hoodGroup, h.instance, WriteHouseholdTexts(h.name, h.description, kDemoLanguage),
                 n.compressed);

  // All ties go into a single resource, left out when there are none.
  if (!n.ties.empty()) writer.Add(kFamilyTiesType, hoodGroup, 1, WriteFamilyTies(n.ties), n.compressed);

  // Genes use the instance of the character's description record; characters without genes get no
  // resource.
  for (const auto& dc : result.characters)
    if (dc.plan.genes) writer.Add(kGenePropertySetType, hoodGroup, dc.plan.instance, WriteDna(*dc.plan.genes), n.compressed);

  writer.Add(kTerrainTypeId, hoodGroup, 1, BodyResource(kTerrainTypeId, 0x7E44A1u + static_cast<std::uint32_t>(ordinal), n.folder),
             n.compressed);

  for (std::size_t i = 0; i < n.relations.size(); ++i) {
    const auto& r = n.relations[i];
    // The extra words vary with the position and the owner, so records differ in fields beyond the
    // scores.
    const std::uint32_t extra[] = {static_cast<std::uint32_t>(i % 3), 0, 1, 0, static_cast<std::uint32_t>(r.owner % 5), 0};
    // The instance holds the direction: owner 2 towards target 5 is 0x00020005, and the reverse is
    // a separate record 0x00050002. Only the first record is compressed.
    writer.Add(kRelationshipType, hoodGroup, (static_cast<std::uint32_t>(r.owner) << 16) | r.target,
               RelationshipRecord(r.shortTerm, r.bitOne, r.bitTwo, r.longTerm, extra), n.compressed && i == 0);
  }

  // Placed before the character files already in the list. The picture then goes in at position 1,
  // which relies on this insertion having been made; the final order is package, picture,
  // characters.
  result.files.insert(result.files.begin(), {folder / (n.folder + "_Neighborhood.package"), writer.Build()});
  if (n.picture) {
    const std::uint32_t pictureSeed = 0x51C7u + static_cast<std::uint32_t>(ordinal) * 977u;
    result.files.insert(result.files.begin() + 1,
                        {folder / (n.folder + "_Neighborhood.png"), EncodePng(DrawNeighborhoodPicture(pictureSeed, n.sky, n.land))});
  }
  return result;
}

}  // namespace vandrel::demo
