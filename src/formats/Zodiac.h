// The twelve zodiac signs (`Zodiac` 1 Aries ... 12 Pisces): each sign's personality preset and the
// three lines of text the Personality page shows for it.
//
// The texts are kept as the program stores them, with "&&" where the label shows a single "&"
// (the doubled form keeps a label from reading the "&" as a keyboard mnemonic).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vandrel {

struct ZodiacSign {
  std::string_view Name;
  // The preset that choosing the sign gives to both the current and the birth trait of each name.
  std::int16_t Neat;
  std::int16_t Outgoing;
  std::int16_t Active;
  std::int16_t Playful;
  std::int16_t Nice;
  std::array<std::string_view, 3> Lines;  // as stored, with "&&"
};

// The signs in list order; a sign's `Zodiac` value is its position + 1.
std::span<const ZodiacSign> ZodiacSigns();
// The sign of a stored `Zodiac` value; nullptr for anything but 1..12.
const ZodiacSign* FindZodiacSign(std::int16_t zodiac);

// The sign's three lines joined by CR LF, as stored ("&&").
std::string ZodiacStoredText(const ZodiacSign& sign);
// The same text as a label shows it: every "&&" read as one "&".
std::string ZodiacShownText(const ZodiacSign& sign);

}  // namespace vandrel
