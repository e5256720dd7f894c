#include "formats/Attraction.h"

namespace vandrel {

namespace {

// Trait texts by bit (bits 14 and 15 have none).
constexpr std::array<const char*, kAttractionBitCount> kTraitTexts{
    "Cologne",     "Stink",      "Fatness",     "Fitness",     "Formal Wear", "SwimWear",     "Underwear",
    "Vampirism",   "Facial Hair", "Glasses",    "MakeUp",      "Full Face Makeup", "Hats",    "Jewelery",
    nullptr,       nullptr,      "Blonde Hair", "Red Hair",    "Brown Hair",  "Black Hair",   "Custom Hair",
    "Grey Hair",   "Hard Worker", "Unemployed", "Logical",     "Charismatic", "Great Cook",  "Mechanical",
    "Creative",    "Athletic",   "Good at Cleaning", "Zombiism"};

constexpr AttractionBit Set(int bit) { return {false, bit}; }
constexpr AttractionBit Ext(int bit) { return {true, bit}; }

const std::array<TurnEntry, kTurnEntryCount> kEntries{{
    {0, "NA", std::nullopt},
    {1, "Cologne", Set(0)},
    {2, "Stink", Set(1)},
    {3, "Fatness", Set(2)},
    {4, "Fitness", Set(3)},
    {5, "Formal Wear", Set(4)},
    {6, "Swimwear", Set(5)},
    {7, "Underwear", Set(6)},
    {8, "Vampirism", Set(7)},
    {9, "Facial Hair", Set(8)},
    {10, "Glasses", Set(9)},
    {11, "Makeup", Set(10)},
    {12, "Full Face Makeup", Set(11)},
    {13, "Hats", Set(12)},
    {14, "Blonde Hair", Set(16)},
    {15, "Red Hair", Set(17)},
    {16, "Brown Hair", Set(18)},
    {17, "Black Hair", Set(19)},
    {18, "Custom Hair", Set(20)},
    {19, "Grey Hair", Set(21)},
    {20, "Hard Worker", Set(22)},
    {21, "Unemployed", Set(23)},
    {22, "Logical", Set(24)},
    {23, "Charismatic", Set(25)},
    {24, "Great Cook", Set(26)},
    {25, "Mechanical", Set(27)},
    {26, "Creative", Set(28)},
    {27, "Athletic", Set(29)},
    {28, "Good at Cleaning", Set(30)},
    {29, "Zombiism", Set(31)},
    {30, "Robots", Ext(0)},
    {31, "Plantsimism", Ext(1)},
    {32, "Lycanthropy", Ext(2)},
    {33, "Jewelery", Set(13)},
}};

constexpr int kUnnamedBit6 = 14;  // bit 6 of the set's second byte
constexpr int kUnnamedBit7 = 15;  // bit 7 of the set's second byte

std::vector<std::string> UnnamedBitMessages(const Id4& set, const char* bit6, const char* bit7) {
  std::vector<std::string> messages;
  if (IsBitSet(set, kUnnamedBit6)) messages.emplace_back(bit6);
  if (IsBitSet(set, kUnnamedBit7)) messages.emplace_back(bit7);
  return messages;
}

// The set bits of a set and its extension byte in scan order, as entry indexes (bits without an
// entry skipped).
std::vector<int> SetEntries(const Id4& set, std::uint8_t extension, bool withExtension) {
  std::vector<int> entries;
  for (int bit = 0; bit < kAttractionBitCount; ++bit)
    if (IsBitSet(set, bit))
      if (int index = TurnEntryIndexOfBit(Set(bit)); index != kTurnEntryNone) entries.push_back(index);
  if (withExtension)
    for (int bit = 0; bit < kAttractionExtensionBitCount; ++bit)
      if (extension & (1u << bit)) entries.push_back(TurnEntryIndexOfBit(Ext(bit)));
  return entries;
}

void StoreEntry(int index, Id4& set, std::uint8_t& extension) {
  if (index <= kTurnEntryNone || index >= kTurnEntryCount) return;
  const AttractionBit bit = *kEntries[static_cast<std::size_t>(index)].Bit;
  if (bit.Extension)
    extension = static_cast<std::uint8_t>(extension | (1u << bit.Bit));
  else
    SetBit(set, bit.Bit, true);
}

}  // namespace

const std::array<TurnEntry, kTurnEntryCount>& TurnEntries() { return kEntries; }

const char* TraitText(int bit) {
  if (bit < 0 || bit >= kAttractionBitCount) return nullptr;
  return kTraitTexts[static_cast<std::size_t>(bit)];
}

int TurnEntryIndexOfBit(const AttractionBit& bit) {
  for (const TurnEntry& e : kEntries)
    if (e.Bit && *e.Bit == bit) return e.Index;
  return kTurnEntryNone;
}

bool IsBitSet(const Id4& set, int bit) {
  if (bit < 0 || bit >= kAttractionBitCount) return false;
  return (set[static_cast<std::size_t>(bit / 8)] >> (bit % 8)) & 1u;
}

void SetBit(Id4& set, int bit, bool on) {
  if (bit < 0 || bit >= kAttractionBitCount) return;
  std::uint8_t& byte = set[static_cast<std::size_t>(bit / 8)];
  const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
  byte = static_cast<std::uint8_t>(on ? (byte | mask) : (byte & ~mask));
}

std::vector<std::string> ShownTraits(const Id4& traits, std::vector<int>* unnamed) {
  std::vector<std::string> shown;
  for (int bit = 0; bit < kAttractionBitCount; ++bit) {
    if (!IsBitSet(traits, bit)) continue;
    const char* text = TraitText(bit);
    if (!text) {
      if (unnamed) unnamed->push_back(bit);
      continue;
    }
    if (shown.size() < kShownTraitCount) shown.emplace_back(text);
  }
  return shown;
}

std::vector<std::string> AttractionTraitMessages(const Id4& traits) {
  return UnnamedBitMessages(traits, "AttractionTraitsA2 Bit 6", "AttractionTraitsA2 Bit 7");
}
std::vector<std::string> TurnOnMessages(const Id4& turnOns) {
  return UnnamedBitMessages(turnOns, "AttractionTurnOnsA2 6", "AttractionTurnOnsA2 7");
}
std::vector<std::string> TurnOffMessages(const Id4& turnOffs) {
  return UnnamedBitMessages(turnOffs, "AttractionTurnOffsA2 6", "AttractionTurnOffsA2 7");
}

TurnChoices ShownTurnChoices(const Id4& turnOns, std::uint8_t turnOns2, const Id4& turnOffs, std::uint8_t turnOffs2,
                             bool withExtension) {
  TurnChoices choices;
  const std::vector<int> on = SetEntries(turnOns, turnOns2, withExtension);
  if (on.size() > 0) choices.TurnOn1 = on[0];
  if (on.size() > 1) choices.TurnOn2 = on[1];
  const std::vector<int> off = SetEntries(turnOffs, turnOffs2, withExtension);
  if (!off.empty()) choices.TurnOff = off[0];
  return choices;
}

TurnBits TurnBitsFor(const TurnChoices& choices) {
  TurnBits bits;
  StoreEntry(choices.TurnOn1, bits.TurnOnBits, bits.TurnOnBits2);
  StoreEntry(choices.TurnOn2, bits.TurnOnBits, bits.TurnOnBits2);
  StoreEntry(choices.TurnOff, bits.TurnOffBits, bits.TurnOffBits2);
  return bits;
}

std::vector<TurnEntry> TurnListEntries(bool withExtension) {
  std::vector<TurnEntry> list;
  for (const TurnEntry& e : kEntries)
    if (withExtension || !e.Bit || !e.Bit->Extension) list.push_back(e);
  return list;
}

int TurnListRowOfEntry(const std::vector<TurnEntry>& list, int index) {
  for (std::size_t row = 0; row < list.size(); ++row)
    if (list[row].Index == index) return static_cast<int>(row);
  return 0;
}

std::optional<int> TurnListEntryOfRow(const std::vector<TurnEntry>& list, int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= list.size()) return std::nullopt;
  return list[static_cast<std::size_t>(row)].Index;
}

}  // namespace vandrel
