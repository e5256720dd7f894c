// The invented neighborhoods of the demo game as data: their households, characters, relationships,
// family ties and genes. DemoNeighborhoods.cpp turns them into packages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "demo/DemoPictures.h"
#include "formats/Dna.h"
#include "formats/FamilyTies.h"
#include "formats/Texts.h"

namespace vandrel::demo {

// The game's standard colour values.
inline constexpr const char* kBlackHair = "00000001-0000-0000-0000-000000000000";
inline constexpr const char* kBrownHair = "00000002-0000-0000-0000-000000000000";
inline constexpr const char* kBlondeHair = "00000003-0000-0000-0000-000000000000";
inline constexpr const char* kRedHair = "00000004-0000-0000-0000-000000000000";
inline constexpr const char* kLightSkin = "00000001-0000-0000-0000-000000000000";
inline constexpr const char* kTanSkin = "00000002-0000-0000-0000-000000000000";
inline constexpr const char* kMediumSkin = "00000003-0000-0000-0000-000000000000";
inline constexpr const char* kDarkSkin = "00000004-0000-0000-0000-000000000000";
inline constexpr const char* kAlienSkin = "6baf064a-85ad-4e37-8d81-a987e9f8da46";
inline constexpr const char* kBrownEyes = "32dee745-b6ce-419f-9e86-ae93802d2682";
inline constexpr const char* kGreenEyes = "51c4a750-c9f4-4cfe-801c-898efc360cb7";
inline constexpr const char* kGrayEyes = "0758508c-7111-40f9-b33b-706464626ac9";
inline constexpr const char* kLightBlueEyes = "e43f3360-3a08-4755-8b83-a0d37a6c424b";
inline constexpr const char* kDarkBlueEyes = "2d6839c5-0b7c-48a1-9c55-4bd9cc873b0f";
inline constexpr const char* kAlienEyes = "12d4f3e1-fdbe-4fe7-ace3-46dd9ff52b51";

// Families of the custom genes in the Downloads folder.
inline constexpr const char* kCopperglowHair = "c0ffee01-7a2b-4c3d-9e8f-a1b2c3d4e5f6";
inline constexpr const char* kMoonpaleSkin = "600dd00d-5eed-4bad-8ace-0123456789ab";
inline constexpr const char* kSeaglassEyes = "5ea91a55-e7e5-4b1d-a2c3-d4e5f6a7b8c9";
inline constexpr const char* kStormEyes = "57033e7e-0b1c-4d2e-8f3a-4b5c6d7e8f90";
inline constexpr const char* kWrongSubtypeEyes = "bad5ab70-0000-4000-8000-000000000001";
inline constexpr const char* kDamagedHair = "deadbeef-0000-4000-8000-000000000002";

// Life stage codes of the character description.
inline constexpr std::int16_t kBaby = 1, kToddler = 2, kChild = 3, kTeen = 16, kAdult = 19, kElder = 51;
inline constexpr std::int16_t kMale = 0, kFemale = 1;
inline constexpr std::int16_t kLargeDog = 1;

// Career, school and major ids as id text (stored byte order).
inline constexpr const char* kNoCareer = "00000000";

enum class ThumbnailKind {
  None,            // no thumbnail: the placeholder picture stays
  One,             // one JFIF thumbnail
  WithZeroLowByte, // a good thumbnail, then one at an instance whose low byte is 0 (never used)
  NotJfif,         // a thumbnail resource holding a PNG: skipped
};

struct CharacterPlan {
  std::uint16_t instance = 0;  // instance of the character's description in the neighborhood
  std::string firstName, lastName, biography;
  std::int16_t version = 51;
  std::int16_t familyNumber = 0;
  std::int16_t lifeStage = kAdult;
  std::int16_t gender = kMale;
  std::int16_t species = 0;
  bool atUniversity = false;
  bool hasBody = true;
  ThumbnailKind thumbnail = ThumbnailKind::One;
  std::string skin, hair, eyes;  // the colour texts of the character's own property set
  std::optional<DnaGenes> genes;
  bool compressed = false;  // the character package stores its text set and body compressed
  std::string career = kNoCareer;
  std::int16_t jobLevel = 0;
  std::string school = kNoCareer;
  std::int16_t grade = 0;
  std::string retiredCareer = kNoCareer;
  std::int16_t retiredLevel = 0;
  std::int16_t pension = 0;
  std::string major = kNoCareer;
  std::int16_t universityYear = 0;
  std::int16_t aspiration = 0;  // aspiration bit set
  std::int16_t zodiac = 1;
  std::int16_t talent = 0;
  std::int16_t lotJobValue1 = 0, lotJobValue2 = 0;
  std::vector<TextEntry> texts;  // when not empty, the character's text set holds exactly these
  Rgb clothes, background;
};

struct HouseholdPlan {
  std::uint32_t instance = 0;
  std::int32_t version = 85;
  std::string name, description;
  std::uint32_t lot = 0;
  std::int32_t cash = 0;
  std::uint32_t friends = 0;
  bool stringTable = true;
};

struct RelationPlan {
  std::uint16_t owner = 0, target = 0;
  std::int32_t shortTerm = 0, longTerm = 0;
  std::uint8_t bitOne = 0, bitTwo = 0;
};

struct NeighborhoodPlan {
  std::string folder;  // N001, ...
  std::string name, description;
  std::vector<TextEntry> texts;  // when not empty, the neighborhood's text set holds exactly these
  std::int32_t entrySize = 24;
  std::string version0;
  std::optional<std::string> version1;
  bool picture = true;
  Rgb sky, land;
  bool compressed = false;  // descriptions, texts, ties and gene sets stored compressed
  std::vector<HouseholdPlan> households;
  std::vector<CharacterPlan> cast;
  std::vector<RelationPlan> relations;
  FamilyTieList ties;
  // A description of a version the program does not know, for the character of this instance.
  std::optional<std::uint16_t> unknownVersionFor;
};

inline constexpr std::int16_t kUnknownDescriptionVersion = 39;

std::vector<NeighborhoodPlan> DemoNeighborhoods();

// Relationship flag bits (RelBitOne and RelBitTwo).
inline constexpr std::uint8_t kCrush = 1 << 0, kLove = 1 << 1, kEngaged = 1 << 2, kMarried = 1 << 3, kFriend = 1 << 4,
                              kBestFriend = 1 << 5, kSteady = 1 << 6, kEnemy = 1 << 7;
inline constexpr std::uint8_t kUnavailable = 1 << 6, kAcquaintance = 1 << 7;

}  // namespace vandrel::demo
