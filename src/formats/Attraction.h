// The attraction data of a character description: the attraction traits, the turn-ons and the
// turn-off.
//
// Three 4-byte bit sets share one numbering: AttractionTraits (372..375), TurnOnBits (376..379)
// and TurnOffBits (380..383). Bit n is bit n % 8 of byte n / 8, bytes in stored order. Descriptions
// of version 47 and later add one extension byte to the turn-ons (TurnOnBits2, 414) and one to the
// turn-offs (TurnOffBits2, 416), each followed by a byte held with it (415, 417); only bits 0..2 of
// an extension byte have a meaning (Robots, Plantsimism, Lycanthropy). Bits 14 and 15 of a set have
// no name.
//
// The turn lists offer "NA" and one entry per named bit. Entry indexes are fixed: 1..13 for bits
// 0..12, 14..29 for bits 16..31, 30..32 for extension bits 0..2, and 33 ("Jewelery") for bit 13, so
// that "Jewelery" is the last entry of a list.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/CharacterDescription.h"

namespace vandrel {

inline constexpr int kAttractionBitCount = 32;
inline constexpr int kAttractionExtensionBitCount = 3;  // meaningful bits of an extension byte
inline constexpr int kTurnEntryCount = 34;              // "NA" and 33 named entries
inline constexpr int kTurnEntryNone = 0;                // "NA"
inline constexpr std::size_t kShownTraitCount = 8;      // trait labels on the page

// Where an entry's bit lies: in the 4-byte set, or in its extension byte.
struct AttractionBit {
  bool Extension = false;
  int Bit = 0;  // 0..31 in the set, 0..2 in the extension byte
  bool operator==(const AttractionBit&) const = default;
};

// One turn list entry by its fixed index: its text and its bit. Index 0 ("NA") has no bit.
struct TurnEntry {
  int Index = 0;
  const char* Text = "";
  std::optional<AttractionBit> Bit;
};

// The 34 entries in index order ("NA", "Cologne" ... "Lycanthropy", "Jewelery").
const std::array<TurnEntry, kTurnEntryCount>& TurnEntries();

// The trait text of a set bit ("Cologne", ..., "SwimWear", ..., "Zombiism"); nullptr for bits 14
// and 15, which have none.
const char* TraitText(int bit);
// The entry index of a bit, 0 for a bit without an entry (14, 15, extension bits above 2).
int TurnEntryIndexOfBit(const AttractionBit& bit);

// The set bits of `traits` in bit order, as trait texts, at most the first eight; bits 14 and 15
// are not shown (`unnamed` receives them, when given).
std::vector<std::string> ShownTraits(const Id4& traits, std::vector<int>* unnamed = nullptr);
// The messages that name bits 14 and 15 of each set when they are set.
std::vector<std::string> AttractionTraitMessages(const Id4& traits);   // "AttractionTraitsA2 Bit 6" / " Bit 7"
std::vector<std::string> TurnOnMessages(const Id4& turnOns);           // "AttractionTurnOnsA2 6" / " 7"
std::vector<std::string> TurnOffMessages(const Id4& turnOffs);         // "AttractionTurnOffsA2 6" / " 7"

bool IsBitSet(const Id4& set, int bit);
void SetBit(Id4& set, int bit, bool on);

// What the three turn lists show for stored bits, as entry indexes: the first two set turn-on bits
// (set bits 0..31, then extension bits 0..2) and the first set turn-off bit, in that scan order;
// 0 where fewer are set. Later set bits are not shown. With `withExtension` false the extension
// bytes are not looked at (a description without them).
struct TurnChoices {
  int TurnOn1 = kTurnEntryNone;
  int TurnOn2 = kTurnEntryNone;
  int TurnOff = kTurnEntryNone;
  bool operator==(const TurnChoices&) const = default;
};
TurnChoices ShownTurnChoices(const Id4& turnOns, std::uint8_t turnOns2, const Id4& turnOffs, std::uint8_t turnOffs2,
                             bool withExtension);

// The bits a choice of the three lists stores: every bit of both sets and both extension bytes, and
// of the bytes held after the extension bytes, is cleared; then each chosen entry's bit is set. Both
// turn-on lists choosing one entry set one bit; "NA" everywhere clears all.
struct TurnBits {
  Id4 TurnOnBits{};
  Id4 TurnOffBits{};
  std::uint8_t TurnOnBits2 = 0;
  std::uint8_t Carried415 = 0;
  std::uint8_t TurnOffBits2 = 0;
  std::uint8_t Carried417 = 0;
  bool operator==(const TurnBits&) const = default;
};
TurnBits TurnBitsFor(const TurnChoices& choices);

// ---- The lists as a page shows them --------------------------------------------------------------

// The entries a turn list holds for a description: all 34 with the extension bytes, and without them
// the 31 that have a bit there ("NA", the 29 entries of bits 0..31, "Jewelery"). Positions are list
// rows; each row names its fixed entry index.
std::vector<TurnEntry> TurnListEntries(bool withExtension);
// The row showing entry `index`; 0 ("NA") when the list does not hold it.
int TurnListRowOfEntry(const std::vector<TurnEntry>& list, int index);
// The entry index of a row; nullopt for a row the list does not have.
std::optional<int> TurnListEntryOfRow(const std::vector<TurnEntry>& list, int row);

}  // namespace vandrel
