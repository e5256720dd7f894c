/*
 * Decodes UTF-8 text one code point at a time to decide whether it may be stored, and words the
 * refusals, including those for a character or household that is not found. The name check runs
 * the general text check first, then walks the same bytes again for characters barred from names
 * alone. Both walks and the character count share one decoder, so limits count code points, not
 * bytes.
 */
#include "workspace/Edits.h"

#include <optional>

namespace vandrel {

std::string NoSuchCharacterText(const CharacterKey& key) {
  return "no character " + key.FileName + " in this neighborhood";
}

std::string NoSuchHouseholdText(std::uint32_t household) {
  return "no household " + std::to_string(household) + " in this neighborhood";
}
namespace {

// The next code point of valid UTF-8 starting at `i` (advancing it); nullopt for invalid bytes,
// overlong forms, surrogates and values beyond U+10FFFF.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& i) {
  // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and pass
  // for ASCII below.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return std::nullopt;
  }
  // The caller guarantees only that `i` is inside the text, so a sequence cut off at the end must
  // be caught before its bytes are read.
  if (i + length > text.size()) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  // Indexed by sequence length: C0 80 decodes to 0, below the 0x80 a two-byte form must reach, so
  // it is refused as overlong.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  // `i` moves only on success; after nullopt the caller must advance it or stop.
  i += length;
  return value;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Why a character may not stand in a name; nullptr when it may.
const char* RefusedInName(char32_t c) {
  if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C)
    return "a bidirectional control character";
  if (c == 0x2028 || c == 0x2029) return "a line or paragraph separator";
  if (c == 0xFEFF) return "a byte-order mark";
  // The mask ignores the plane and the lowest bit, so U+1FFFE and U+1FFFF both match.
  if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) return "a noncharacter";
  return nullptr;
}

std::string CodePointText(char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  // Digits are prepended, lowest first, and padded to four: 0x61C gives U+061C, 0x1FFFE gives
  // U+1FFFE.
  for (char32_t v = c; v != 0 || digits.size() < 4; v >>= 4) digits.insert(digits.begin(), kHex[v & 0xF]);
  return "U+" + digits;
}

}  // namespace

std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    // An invalid byte counts as one character, and stepping over it keeps the loop from stalling.
    if (!NextCodePoint(utf8, i)) ++i;
    ++count;
  }
  return count;
}

Status CheckTypedText(std::string_view text, TextKind kind, std::size_t limit, std::string_view what) {
  const std::string subject(what);
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size();) {
    auto c = NextCodePoint(text, i);
    if (!c) return Status::Refused(subject + " is not valid UTF-8 text");
    const bool lineBreak = *c == U'\r' || *c == U'\n';
    // A tab is refused even in multi-line text.
    if (IsControl(*c) && !(lineBreak && kind == TextKind::MultiLine))
      return Status::Refused(subject + (lineBreak ? " must be a single line" : " holds a control character"));
    ++count;
  }
  // Tested after the whole scan, so bad bytes or control characters are reported before excess
  // length.
  if (count > limit)
    return Status::Refused(subject + " is longer than " + std::to_string(limit) + " characters");
  return Status::Ok();
}

Status CheckName(std::string_view text, std::string_view what) {
  if (Status s = CheckTypedText(text, TextKind::SingleLine, kNameLimit, what); !s.ok()) return s;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = NextCodePoint(text, i);  // valid: checked above
    if (!c) break;
    if (const char* why = RefusedInName(*c))
      return Status::Refused(std::string(what) + " holds " + why + " (" + CodePointText(*c) +
                             "), which a name may not hold");
  }
  return Status::Ok();
}

}  // namespace vandrel
