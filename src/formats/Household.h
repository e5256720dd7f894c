// The household record (resource type 46414D49): one per household in the neighborhood package;
// its instance is the household's number, which its characters carry as FamilyNumber.
//
// Layout (little-endian 32-bit words):
//   0 record marker, 4 version, 8 first header word, 12 second header word (versions 81, 84, 85),
//   16 third header word (version 85); then at the body start S (20 for version 85, 16 for 81 and
//   84, 12 for any other version):
//   S lot instance, S+4 unnamed, S+8 funds (signed), S+12 family friends, S+16 unnamed,
//   S+20 member count N, S+24 N member ids (4 bytes each, a character's id),
//   then trailing words (3 for versions 81, 84, 85; 2 for 79; 1 for any other version).
#pragma once

#include "formats/ResourceTypes.h"
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Bytes.h"
#include "formats/CharacterDescription.h"

namespace vandrel {

inline constexpr std::size_t kHouseholdVersionPosition = 4;

// Body start S of a record of `version`.
std::size_t HouseholdBodyStart(std::int32_t version);
// Number of trailing words after the member ids for `version`.
std::size_t HouseholdTrailingWords(std::int32_t version);

// The values of a household that come from its record.
struct HouseholdRecord {
  std::int32_t Version = 0;
  std::uint32_t LotInstance = 0;
  std::int32_t Cash = 0;
  std::uint32_t FamilyFriends = 0;
  std::vector<Id4> Members;  // CharacterIds, in record order
};

// Reads the record into `out` (its member list replaced). False when the record ends before the
// last member id; `out` is then left untouched.
bool ReadHousehold(ByteSpan record, HouseholdRecord& out);

// Appends to `out` the record rebuilt from `source` (the stored record) and `household`: the bytes up
// to the funds, the funds, the 8 bytes after them, the member count and ids from `household`, and the
// source's bytes after its own member ids. An unchanged household is reproduced byte for byte.
// Returns false and appends nothing when `source` cannot be read as a household record.
bool WriteHousehold(ByteSpan source, const HouseholdRecord& household, Bytes& out);

}  // namespace vandrel
