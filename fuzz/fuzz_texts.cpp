// Text resources: the entry reader and the two-pass field reader on any bytes, the decoder's output
// is well-formed UTF-8, and what the writers write reads back.
#include <array>
#include <cstdint>
#include <cstdlib>

#include "formats/Texts.h"

using namespace vandrel;

namespace {

bool WellFormedUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 0;
    if (n == 0 || i + n > s.size()) return false;
    std::uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1Fu) : (b & 0x0Fu);
    for (std::size_t k = 1; k < n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteSpan input(data, size);
  const int language = size > 0 ? data[0] : 1;
  std::string first = "a", bio = "b", last = "c";
  const std::array<std::string*, 3> targets{&first, &bio, &last};
  const auto entries = ReadTextEntries(input);
  const bool read = ReadTexts(input, language, targets);
  if (read != entries.has_value()) std::abort();
  if (!read && (first != "a" || bio != "b" || last != "c")) std::abort();
  if (entries) {
    for (const auto& e : *entries) {
      if (!WellFormedUtf8(Utf8ToText(e.Value))) std::abort();
    }
  }
  if (!WellFormedUtf8(Utf8ToText(ToString(input)))) std::abort();

  // The writers: what was read is written and read back the same (values are stored trimmed).
  std::string f2, b2, l2;
  const std::array<std::string*, 3> back{&f2, &b2, &l2};
  if (!ReadTexts(WriteCharacterTexts(first, bio, last, language), language, back)) std::abort();
  if (f2 != TrimBlanks(first) || b2 != TrimBlanks(bio) || l2 != TrimBlanks(last)) std::abort();
  const auto written = ReadTextEntries(WriteCharacterTexts(first, bio, last, language));
  if (!written || written->size() != 3u * kLastLanguage) std::abort();
  std::string n2, d2;
  const std::array<std::string*, 2> two{&n2, &d2};
  if (!ReadTexts(WriteNeighborhoodTexts(first, bio, language), language, two)) std::abort();
  if (n2 != TrimBlanks(first) || d2 != TrimBlanks(bio)) std::abort();
  return 0;
}
