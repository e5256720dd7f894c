// The gene property set (resource type EBFEE33F in the neighborhood package): the sixteen gene values
// of one character, kept in the text form of a property set as string values under the keys "1".."8"
// and "268435457".."268435464".
#pragma once

#include "formats/ResourceTypes.h"
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/Bytes.h"

namespace vandrel {

// An absent or empty gene value.
inline constexpr const char* kNoGene = "NA";
inline constexpr std::size_t kGeneCount = 16;

// The sixteen gene values, in field order. A fresh value holds "NA" everywhere.
struct DnaGenes {
  std::string SkinTone = kNoGene;
  std::string RecSkinTone = kNoGene;
  std::string FatherHairColor = kNoGene;
  std::string MotherHairColor = kNoGene;
  std::string FatherSkinTone = kNoGene;
  std::string MotherSkinTone = kNoGene;
  std::string DomEyeColor = kNoGene;
  std::string RecEyeColor = kNoGene;
  std::string Key5 = kNoGene;
  std::string Key4 = kNoGene;
  std::string Key7 = kNoGene;
  std::string Key8 = kNoGene;
  std::string Key268435460 = kNoGene;
  std::string Key268435461 = kNoGene;
  std::string Key268435463 = kNoGene;
  std::string Key268435464 = kNoGene;
};

struct GeneField {
  std::string_view Name;  // the field's name, e.g. "SkinTone"
  std::string_view Key;   // its key in the property set, e.g. "6"
  std::string DnaGenes::*Value;
};
// The sixteen fields in field order.
const std::array<GeneField, kGeneCount>& GeneFields();
const GeneField* FindGeneField(std::string_view name);

// Reads the sixteen string values of a gene property set; absent or empty values are "NA".
DnaGenes ReadDna(std::string_view text);
inline DnaGenes ReadDna(ByteSpan data) {
  return ReadDna(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

// The gene property set for `genes`, byte for byte: declaration, root element, sixteen lines in key
// order "1", "2", "268435457".."268435464", "3".."8" (an "NA" value as an empty element), the root's end
// tag; lines end with a line feed, the last one has none.
Bytes WriteDna(const DnaGenes& genes);

// Whether a stored gene property set is whole: its root element is there and closed. One that is
// not was read only in part and must not be rebuilt from that part.
bool IsWholeGeneSet(std::string_view text);
inline bool IsWholeGeneSet(ByteSpan data) {
  return IsWholeGeneSet(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

}  // namespace vandrel
