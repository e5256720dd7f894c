// Numbers a person types into the pages' boxes: cleaning the text as the boxes do it, limiting what
// they may store to the field they store into, and exact decimals (vacation days in hundredths,
// the grade point average in quarters).
//
// Text is UTF-8. Caret positions count characters (code points), not bytes: cleaning replaces one
// character by one character, so the caret stays where it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vandrel {

inline constexpr long long kInt16Maximum = 32767;
inline constexpr long long kInt32Maximum = 2147483647;

struct CleanedText {
  std::string Text;
  std::size_t Caret = 0;
  bool operator==(const CleanedText&) const = default;
};

// A digits box: every character that is not a digit 0-9 becomes "0" ("12a4" -> "1204", "-12" ->
// "012").
CleanedText CleanDigits(std::string_view typed, std::size_t caret);
// A decimal box: every character that is neither a digit nor "." becomes "0".
CleanedText CleanDecimal(std::string_view typed, std::size_t caret);

// The number spelled by a text of digits; 0 for an empty text. Saturates instead of overflowing.
long long DigitsNumber(std::string_view digits);

// One key release in a digits box: the cleaned text, the caret, and the number the box stores,
// limited to 0..`maximum`. When the typed number was larger, `Limited` is set and the text shows
// the number stored, so the box never shows a value other than the one kept.
struct DigitsEdit {
  std::string Text;
  std::size_t Caret = 0;
  long long Value = 0;
  bool Limited = false;
};
DigitsEdit EditDigits(std::string_view typed, std::size_t caret, long long maximum);

// `value` / 10^`decimals` as the shortest decimal text: (5, 2) -> "0.05", (150, 2) -> "1.5",
// (200, 2) -> "2", (-5, 2) -> "-0.05". Exact: no floating point is involved.
std::string FixedDecimalText(long long value, int decimals);

// A decimal text read exactly as a whole number of hundredths: "1.15" -> 115, "1.5" -> 150, "2" ->
// 200, ".5" -> 50, "3." -> 300. nullopt for an empty text, a lone ".", two points, any character
// other than digits and ".", or more than two decimals (no whole number of hundredths).
std::optional<long long> ParseHundredths(std::string_view text);

}  // namespace vandrel
