// Aspirations: the entries of the two aspiration lists, which bit of `AspirationFlags` each entry
// stands for, and the maximum of the aspiration score by life stage.
//
// `AspirationFlags` bits 0..7 are the aspirations (bit 0 Romance, 1 Family, 2 Fortune, 3 shown as
// "Unknown", 4 Popularity, 5 Knowledge, 6 Grow Up, 7 Pleasure); the lowest set bit is the primary
// aspiration and the next the secondary. Bits 8..15 are not aspirations of these lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "formats/Packs.h"

namespace vandrel {

inline constexpr int kAspirationBitCount = 8;
inline constexpr std::uint16_t kAspirationBitsMask = 0x00FF;

struct AspirationEntry {
  std::string_view Name;
  std::optional<int> Bit;  // the bit of AspirationFlags it stands for; none for "-" and "Grilled Cheese"
};

// The entries of both lists, in list order: "-", "Romance", "Family", "Fortune", "Unknown",
// "Popularity", "Knowledge", "Grow Up", and with the Nightlife (or Deluxe) or FreeTime pack
// "Pleasure" and "Grilled Cheese". Entry p for p in 1..8 stands for bit p - 1.
std::span<const AspirationEntry> AspirationEntries(const Packs& packs);

// The position of the entry for `bit` in the lists of `packs`; nullopt when they have none.
std::optional<std::size_t> AspirationPositionOfBit(const Packs& packs, int bit);

// The maximum of the aspiration score slider: 100 with the FreeTime pack (any life stage); else by
// life stage: Baby 12000, Toddler 3000, Child 6000, Teen 9000, Adult 12000, Elder 15000. nullopt
// for a life stage outside these six (without FreeTime).
std::optional<int> AspirationScoreMaximum(const Packs& packs, std::int16_t lifeStage);

// The aspiration level slider's range.
inline constexpr int kAspirationLevelMaximum = 1200;
// Long-term aspiration: level slider 0..30000; 16 unlocks in all.
inline constexpr int kLtaLevelMaximum = 30000;
inline constexpr int kLtaUnlocksLimit = 16;
// Influence level 0..5.
inline constexpr int kInfluenceLevelMaximum = 5;

}  // namespace vandrel
