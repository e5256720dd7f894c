// Every resource type this program reads or writes, by the number its index entries carry.
//
// A type is written as text (8 hex digits, last byte first: TypeText in package/Package.h) only
// where a person reads it; code compares the numbers. Each type is named once, here.
#pragma once

#include <array>
#include <cstdint>

#include "package/Package.h"

namespace vandrel {

// kCompressionDirectoryType (E86B1EEF) belongs to the container and is declared in package/Package.h.

// The neighborhood package.
inline constexpr std::uint32_t kCharacterDescriptionType = 0xAACE2EFB;  // one per character
inline constexpr std::uint32_t kHouseholdType = 0x46414D49;             // one per household
inline constexpr std::uint32_t kStringTableType = 0x53545223;           // a household's name and description
inline constexpr std::uint32_t kRelationshipType = 0xCC364C2A;          // one direction of a relationship
inline constexpr std::uint32_t kFamilyTiesType = 0x8C870743;            // every character's family ties
inline constexpr std::uint32_t kGenePropertySetType = 0xEBFEE33F;       // one per character's genes

// Both kinds of package.
inline constexpr std::uint32_t kTextSetType = 0x43545353;      // names and descriptions by language
inline constexpr std::uint32_t kVersionInfoType = 0xEBFEE342;  // the version information property set

// A character package.
inline constexpr std::uint32_t kObjectDefinitionType = 0x4F424A44;    // holds the character id
inline constexpr std::uint32_t kCharacterPropertiesType = 0xAC598EAC; // age, gender, colours
inline constexpr std::uint32_t kBodyType = 0xCCCEF852;                // present when the character has a body
inline constexpr std::uint32_t kThumbnailType = 0x856DDBAC;           // the character's JPEG picture
inline constexpr std::uint32_t kSkinPropertiesType = 0xEBCF3E27;      // the body's own property set

// The resources that make up a body, in the order the program lists them (the character's property
// set first). A package holding all nine is a character or body-editor package.
inline constexpr std::array<std::uint32_t, 9> kBodyResourceTypes{
    kCharacterPropertiesType, 0xAC506764, kSkinPropertiesType, kBodyType, 0xAC4F8687,
    0x7BA3838C,               0x49596978, 0xE519C933, 0xFC6EB1F7};

// Custom genes in the download folders.
inline constexpr std::uint32_t kHairGeneType = 0x8C1580B5;
inline constexpr std::uint32_t kSkinGeneType = 0x4C158081;
inline constexpr std::uint32_t kEyeGeneType = 0x2C1FD8A1;

// One section of a clone file.
inline constexpr std::uint32_t kCloneSectionType = 0x4B4C4F4E;

inline bool IsBodyResourceType(std::uint32_t type) {
  for (std::uint32_t t : kBodyResourceTypes)
    if (t == type) return true;
  return false;
}

}  // namespace vandrel
