/*
 * Checks how text typed into number boxes is cleaned, limited and read, and how scaled integers
 * are written as decimals. Each test walks a table of cases, and a new case is one more row.
 * Cleaning replaces an unusable character with "0" instead of removing it, so the caret keeps its
 * place. The digits edit also cuts the value to a maximum, and hundredths are read exactly.
 */
#include <gtest/gtest.h>

#include <climits>

#include "presentation/TypedNumbers.h"

namespace vandrel {
namespace {

TEST(TypedNumbersTest, CleaningKeepsTheCaretAndTheLength) {
  struct Case {
    std::string_view typed;
    std::size_t caret;
    std::string_view digits, decimal;
    std::size_t cleanedCaret;
  };
  // The two cleaners differ on the point: "1.5" becomes "105" in a digits box and stays "1.5" in a
  // decimal box.
  const Case cases[] = {
      {"12a4", 3, "1204", "1204", 3},
      {"-12", 1, "012", "012", 1},
      {"abc", 3, "000", "000", 3},
      {"", 0, "", "", 0},
      {"1.5", 2, "105", "1.5", 2},
      // One character, however many bytes, becomes one "0": "é" and "€" are 2 and 3 bytes.
      {"1\xC3\xA9" "2\xE2\x82\xAC", 4, "1020", "1020", 4},
      // A byte that starts no character is a character of its own.
      {"\xFF" "7", 1, "07", "07", 1},
      {"12", 9, "12", "12", 2},  // a caret past the end stays at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(CleanDigits(c.typed, c.caret), (CleanedText{std::string(c.digits), c.cleanedCaret}));
    EXPECT_EQ(CleanDecimal(c.typed, c.caret), (CleanedText{std::string(c.decimal), c.cleanedCaret}));
  }
}

TEST(TypedNumbersTest, DigitsBoxesStoreWithinTheirLimit) {
  struct Case {
    std::string_view typed;
    long long maximum;
    std::string_view text;
    long long value;
    bool limited;
  };
  // Limited marks a cut value, not one that merely reaches the maximum. Leading zeros stay in the
  // text: "0012" has the value 12.
  const Case cases[] = {
      {"12a4", 32767, "1204", 1204, false},
      {"", 32767, "", 0, false},
      {"0012", 32767, "0012", 12, false},
      {"32767", 32767, "32767", 32767, false},
      {"40000", 32767, "32767", 32767, true},  // not wrapped to -25536
      {"9999999999", 2147483647, "2147483647", 2147483647, true},
      {"2147483647", 2147483647, "2147483647", 2147483647, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const DigitsEdit edit = EditDigits(c.typed, c.typed.size(), c.maximum);
    EXPECT_EQ(edit.Text, c.text);
    EXPECT_EQ(edit.Value, c.value);
    EXPECT_EQ(edit.Limited, c.limited);
    EXPECT_LE(edit.Caret, edit.Text.size());
  }
  // Forty nines do not fit a long long, so the reading must stop at LLONG_MAX instead of
  // overflowing.
  EXPECT_EQ(DigitsNumber(std::string(40, '9')), LLONG_MAX);
}

TEST(TypedNumbersTest, ExactDecimals) {
  const std::pair<std::string_view, std::optional<long long>> parsed[] = {
      {"1.15", 115}, {"1.5", 150}, {"2", 200},   {"0.05", 5},  {".5", 50},          {"3.", 300},
      {"0", 0},      {"", std::nullopt},           {".", std::nullopt},  {"1.2.3", std::nullopt},
      {"1.234", std::nullopt}, {"1..", std::nullopt}, {"-1", std::nullopt}, {"1,5", std::nullopt},
  };
  for (auto [text, value] : parsed) EXPECT_EQ(ParseHundredths(text), value) << text;
  // 1.15 * 100 in binary floating point is 114.99999999999999: the exact reading gives 115.
  const std::tuple<long long, int, std::string_view> shown[] = {
      {5, 2, "0.05"}, {150, 2, "1.5"}, {200, 2, "2"},  {115, 2, "1.15"}, {0, 2, "0"},
      {-5, 2, "-0.05"}, {3500, 3, "3.5"}, {4000, 3, "4"}, {1332, 3, "1.332"}, {32767, 2, "327.67"},
  };
  for (auto [value, decimals, text] : shown) EXPECT_EQ(FixedDecimalText(value, decimals), text) << value;
  // LLONG_MIN has no positive counterpart, so a formatter that simply negated the value would fail
  // here.
  EXPECT_EQ(FixedDecimalText(LLONG_MIN, 2), "-92233720368547758.08");
}

}  // namespace
}  // namespace vandrel
