// Downloaded content of the demo game: custom genes in Downloads (good ones in both property set
// forms, an eye gene of the wrong subtype, a damaged package), a Bodyshop package in SavedSims and
// a clone file.
#include "demo/CloneFileBuilder.h"
#include "demo/DemoParts.h"
#include "demo/PropertySetBuilder.h"
#include "demo/RecordBuilders.h"
#include "formats/Jpeg.h"
#include "formats/Texts.h"

namespace vandrel::demo {

namespace {

constexpr std::uint32_t kDownloadGroup = 0x1C050000;
constexpr std::uint32_t kGeneInstance = 0x00000001;
// The subtype of an eye gene: only 3 is a gene.
constexpr std::uint32_t kEyeGeneSubtype = 3;
// Bytes cut off the end of the damaged package: its index runs past the end of the file.
constexpr std::size_t kDamagedTailCut = 17;

Bytes StringTable(std::string_view displayName) {
  const TextEntry entries[] = {{kUsEnglish, std::string(displayName), ""}};
  return TextResource("", entries);
}

Bytes GenePackage(std::uint32_t geneType, std::uint32_t group, const Bytes& properties, std::string_view displayName,
                  bool compressed) {
  PackageWriter writer;
  writer.Add(geneType, group, kGeneInstance, properties, compressed);
  writer.Add(kStringTableType, group, kGeneInstance, StringTable(displayName));
  // The gene's texture, which the scan does not read.
  writer.Add(0x1C4A276C, group, kGeneInstance, BodyResource(0x1C4A276C, group, displayName), compressed);
  return writer.Build();
}

}  // namespace

std::vector<DemoFile> BuildDownloads() {
  const std::filesystem::path downloads = "Downloads";
  std::vector<DemoFile> files;

  // Hair, binary property set.
  files.push_back({downloads / "CopperglowHair.package",
                   GenePackage(kHairGeneType, kDownloadGroup | 1,
                               BinaryPropertySet()
                                   .Uint32("version", 6)
                                   .String("family", kCopperglowHair)
                                   .String("name", "copperglow_hair")
                                   .Uint32("genetic", 1)
                                   .Float("sortindex", 3.5f)
                                   .Build(),
                               "Copperglow Hair", true)});
  // Skin, text property set, in a subfolder.
  files.push_back({downloads / "Skins" / "MoonpaleSkin.package",
                   GenePackage(kSkinGeneType, kDownloadGroup | 2,
                               TextPropertySet()
                                   .Uint32("version", "6")
                                   .String("family", kMoonpaleSkin)
                                   .String("name", "moonpale_skin")
                                   .Build(),
                               "Moonpale Skin", false)});
  // Eyes, binary, subtype 3; its string table names nothing, so the file name is shown.
  files.push_back({downloads / "Eyes" / "SeaglassEyes.package",
                   GenePackage(kEyeGeneType, kDownloadGroup | 3,
                               BinaryPropertySet()
                                   .String("family", kSeaglassEyes)
                                   .Uint32("subtype", kEyeGeneSubtype)
                                   .String("name", "seaglass_eyes")
                                   .Build(),
                               "", false)});
  // Eyes, text form, the subtype written in hexadecimal.
  files.push_back({downloads / "Eyes" / "StormEyes.package",
                   GenePackage(kEyeGeneType, kDownloadGroup | 4,
                               TextPropertySet().String("family", kStormEyes).Uint32("subtype", "0x3").Build(),
                               "Storm Grey Eyes", true)});
  // An eye resource of another subtype: not a gene.
  files.push_back({downloads / "Eyes" / "WrongSubtypeEyes.package",
                   GenePackage(kEyeGeneType, kDownloadGroup | 5,
                               BinaryPropertySet().String("family", kWrongSubtypeEyes).Uint32("subtype", 2).Build(),
                               "Not Really Eyes", false)});
  // A damaged package: a hair gene whose file was cut short inside its index.
  Bytes damaged = GenePackage(kHairGeneType, kDownloadGroup | 6,
                              BinaryPropertySet().String("family", kDamagedHair).Build(), "Damaged Hair", false);
  damaged.resize(damaged.size() - kDamagedTailCut);
  files.push_back({downloads / "DamagedHair.package", std::move(damaged)});
  return files;
}

DemoFile BuildBodyshopPackage() {
  CharacterPlan c;
  c.firstName = "Thessaly";
  c.lastName = "Winterbourne";
  c.biography = "Made in Bodyshop.";
  c.gender = kFemale;
  c.skin = kMoonpaleSkin;
  c.hair = kCopperglowHair;
  c.eyes = kStormEyes;
  constexpr std::uint32_t kBodyshopGroup = 0x7F9B0001;
  PackageWriter writer;
  writer.Add(kTextSetType, kBodyshopGroup, 1, WriteCharacterTexts(c.firstName, c.biography, c.lastName, kDemoLanguage));
  for (const auto& [key, data] : BodyResources(c, kBodyshopGroup, 0xB0D75u))
    writer.Add(key, data, key.typeId != kCharacterPropertiesType);
  PortraitStyle style;
  style.background = {200, 220, 240};
  style.clothes = {60, 60, 90};
  style.skin = {236, 234, 246};
  style.hair = {214, 120, 48};
  style.eyes = {80, 90, 120};
  writer.Add(kThumbnailType, kBodyshopGroup, 2, EncodeJpeg(DrawPortrait(style), 88));
  return {std::filesystem::path("SavedSims") / "ThessalyWinterbourne.package", writer.Build()};
}

DemoFile BuildCloneFile(const DemoCharacter& character) {
  CloneSource source;
  source.description = character.description;
  source.firstName = character.plan.firstName;
  source.lastName = character.plan.lastName;
  source.biography = character.plan.biography;
  source.gameLanguage = kDemoLanguage;
  source.genes = character.plan.genes ? &*character.plan.genes : nullptr;
  source.skinColor = character.plan.skin;
  source.hairColor = character.plan.hair;
  source.eyeColor = character.plan.eyes;
  source.bodyResources = character.bodyResources;
  source.entrySize = character.entrySize;
  return {std::filesystem::path("Orrindale") / "Clones" / (character.plan.firstName + character.plan.lastName + ".clone"),
          BuildCloneFileImage(source)};
}

}  // namespace vandrel::demo
