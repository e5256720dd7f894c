/*
 * Turns text typed into number boxes into cleaned text, whole numbers and exact decimals, all in
 * integer arithmetic. Cleaning walks the text one UTF-8 character at a time and writes one ASCII
 * byte for each, so a caret counted in characters still fits the result. EditDigits chains the
 * steps for one key release: clean, convert with saturation, then limit to the field's maximum.
 * FixedDecimalText and ParseHundredths convert between scaled integers and decimal text.
 */
#include "presentation/TypedNumbers.h"

#include <algorithm>
#include <climits>

namespace vandrel {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The byte length of the character starting at `at`: a well-formed UTF-8 sequence counts as one
// character, and so does every byte that starts no well-formed sequence.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 1;
  // The lead byte's high bits announce the length: 110xxxxx two bytes, 1110xxxx three, 11110xxx
  // four; anything else stays at one.
  if ((lead & 0xE0) == 0xC0) length = 2;
  else if ((lead & 0xF0) == 0xE0) length = 3;
  else if ((lead & 0xF8) == 0xF0) length = 4;
  if (length == 1 || at + length > text.size()) return 1;
  // Each following byte must be 10xxxxxx; if one is not, the lead byte alone counts as a character
  // and the scan resumes right after it.
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  return length;
}

template <typename Keep>
CleanedText Clean(std::string_view typed, std::size_t caret, Keep keep) {
  CleanedText out;
  for (std::size_t at = 0; at < typed.size();) {
    const std::size_t length = CharacterLength(typed, at);
    // Only a one-byte character can be kept, so a two-byte letter becomes a single "0", not two.
    out.Text += length == 1 && keep(typed[at]) ? typed[at] : '0';
    at += length;
  }
  // The text holds one byte per character here, so its size is also the largest caret position.
  out.Caret = std::min(caret, out.Text.size());
  return out;
}

}  // namespace

CleanedText CleanDigits(std::string_view typed, std::size_t caret) {
  return Clean(typed, caret, [](char c) { return IsDigit(c); });
}

CleanedText CleanDecimal(std::string_view typed, std::size_t caret) {
  return Clean(typed, caret, [](char c) { return IsDigit(c) || c == '.'; });
}

long long DigitsNumber(std::string_view digits) {
  long long value = 0;
  for (char c : digits) {
    if (!IsDigit(c)) continue;
    const int digit = c - '0';
    // Tests before multiplying, since signed overflow is undefined: value * 10 + digit fits
    // exactly when value is at most (LLONG_MAX - digit) / 10.
    if (value > (LLONG_MAX - digit) / 10) return LLONG_MAX;
    value = value * 10 + digit;
  }
  return value;
}

DigitsEdit EditDigits(std::string_view typed, std::size_t caret, long long maximum) {
  CleanedText cleaned = CleanDigits(typed, caret);
  DigitsEdit edit{std::move(cleaned.Text), cleaned.Caret, 0, false};
  edit.Value = DigitsNumber(edit.Text);
  if (edit.Value > maximum) {
    // With a maximum of 32767, "40000" becomes 32767 and the text is rewritten to match; a
    // negative maximum stores 0.
    edit.Value = std::max(0LL, maximum);
    edit.Limited = true;
    edit.Text = std::to_string(edit.Value);
    edit.Caret = std::min(edit.Caret, edit.Text.size());
  }
  return edit;
}

std::string FixedDecimalText(long long value, int decimals) {
  const bool negative = value < 0;
  // Work on the magnitude as unsigned so that the most negative value has one too.
  unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  unsigned long long scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  std::string text = std::to_string(magnitude / scale);
  std::string fraction = std::to_string(magnitude % scale);
  // Restores the leading zeros the remainder lost: 5 with two decimals gives "5", padded to "05",
  // hence "0.05".
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return negative && magnitude != 0 ? "-" + text : text;
}

std::optional<long long> ParseHundredths(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if (fraction.size() > 2) return std::nullopt;
  for (std::string_view part : {whole, fraction})
    if (!std::all_of(part.begin(), part.end(), IsDigit)) return std::nullopt;
  const long long wholeValue = DigitsNumber(whole);
  // Leaves room for up to 99 hundredths, so the sum below cannot overflow.
  if (wholeValue > (LLONG_MAX - 99) / 100) return LLONG_MAX;
  long long hundredths = DigitsNumber(fraction);
  // A single decimal counts tenths: in "1.5" the 5 becomes 50, giving 150.
  if (fraction.size() == 1) hundredths *= 10;
  return wholeValue * 100 + hundredths;
}

}  // namespace vandrel
