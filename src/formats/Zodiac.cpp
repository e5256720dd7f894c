/*
 * Maps a stored zodiac number to a constant row of trait presets and text, and builds that text in
 * two forms. The stored form joins the row's lines, and the shown form is derived from it by
 * halving the doubled ampersands. Keeping one source for both means an edit to a row reaches the
 * two texts together.
 */
#include "formats/Zodiac.h"

namespace vandrel {
namespace {

// The five numbers follow the struct's order: Neat, Outgoing, Active, Playful, Nice. Row order is
// the stored numbering, so a row must not be moved or inserted.
constexpr ZodiacSign kSigns[] = {
    {"Aries", 500, 800, 600, 300, 300,
     {"Aries (Mar 21 - Apr 19)", "Attracted To - Gemini && Taurus", "Repelled By - Cancer && Libra"}},
    {"Taurus", 500, 500, 300, 800, 400,
     {"Taurus (Apr 20 - May 20)", "Attracted To - Aries && Libra", "Repelled By - Virgo && Cancer"}},
    {"Gemini", 400, 700, 800, 300, 300,
     {"Gemini (May 21 - Jun 20)", "Attracted To - Pisces && Virgo", "Repelled By - Capricorn && Aries"}},
    {"Cancer", 600, 300, 600, 400, 600,
     {"Cancer (Jun 21 - Jul 22)", "Attracted To - Taurus && Scorpio", "Repelled By - Gemini && Aries"}},
    {"Leo", 400, 1000, 400, 400, 300,
     {"Leo (Jul 23 - Aug 22)", "Attracted To - Sagittarius && Cancer", "Repelled By - Capricorn && Gemini"}},
    {"Virgo", 900, 200, 600, 300, 500,
     {"Virgo (Aug 23 - Sep 22)", "Attracted To - Aquarius && Sagittarius", "Repelled By - Leo && Taurus"}},
    {"Libra", 200, 800, 200, 600, 700,
     {"Libra (Sep 23 - Oct 22)", "Attracted To - Virgo && Cancer", "Repelled By - Pisces && Scorpio"}},
    {"Scorpio", 600, 500, 800, 300, 300,
     {"Scorpio (Oct 23 - Nov 21)", "Attracted To - Pisces && Leo", "Repelled By - Libra && Aquarius"}},
    {"Sagittarius", 200, 300, 900, 700, 400,
     {"Sagittarius (Nov 22 - Dec 21)", "Attracted To - Pisces && Capricorn", "Repelled By - Libra && Scorpio"}},
    {"Capricorn", 700, 400, 100, 800, 500,
     {"Capricorn (Dec 22 - Jan 19)", "Attracted To - Aquarius && Taurus", "Repelled By - Leo && Gemini"}},
    {"Aquarius", 400, 400, 400, 700, 600,
     {"Aquarius (Jan 20 - Feb 18)", "Attracted To - Capricorn && Sagittarius", "Repelled By - Scorpio && Virgo"}},
    {"Pisces", 400, 300, 700, 300, 700,
     {"Pisces (Feb 19 - Mar 20)", "Attracted To - Scorpio && Gemini", "Repelled By - Leo && Aries"}},
};

constexpr const char* kCrLf = "\r\n";

}  // namespace

std::span<const ZodiacSign> ZodiacSigns() { return kSigns; }

// The range test guards the index below: 12 reads kSigns[11], while 0 and 13 give null.
const ZodiacSign* FindZodiacSign(std::int16_t zodiac) {
  if (zodiac < 1 || zodiac > static_cast<std::int16_t>(std::size(kSigns))) return nullptr;
  return &kSigns[zodiac - 1];
}

std::string ZodiacStoredText(const ZodiacSign& sign) {
  std::string text;
  for (std::size_t i = 0; i < sign.Lines.size(); ++i) {
    // The break goes before each line but the first, so the text does not end with one.
    if (i) text += kCrLf;
    text += sign.Lines[i];
  }
  return text;
}

std::string ZodiacShownText(const ZodiacSign& sign) {
  const std::string stored = ZodiacStoredText(sign);
  std::string shown;
  shown.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    shown += stored[i];
    // Skips the second "&" of a pair once the first has been copied. A single "&" is kept, and
    // "&&&&" becomes "&&" because pairs are taken from left to right.
    if (stored[i] == '&' && i + 1 < stored.size() && stored[i + 1] == '&') ++i;
  }
  return shown;
}

}  // namespace vandrel
