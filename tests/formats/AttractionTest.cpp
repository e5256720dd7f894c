/*
 * Checks how attraction bits turn into list entries, shown choices and messages, and how choices
 * turn back into bits. A turn-on or turn-off set is a four-byte bit set plus an extension byte,
 * and an entry names its bit as a pair whose first part is true for the extension. Entry 0 is "NA"
 * and stands for no choice, so lookups that find nothing end there. Showing keeps two turn-ons and
 * one turn-off, and storing a choice writes back just those.
 */
#include <gtest/gtest.h>

#include "formats/Attraction.h"

namespace vandrel {
namespace {

Id4 Bits(std::initializer_list<int> bits) {
  Id4 set{};
  for (int b : bits) SetBit(set, b, true);
  return set;
}

TEST(AttractionTest, EntriesMapToTheirBits) {
  struct Case {
    int index;
    const char* text;
    AttractionBit bit;
  };
  // Entry order is not bit order: entry 13 is bit 12, entry 14 jumps to bit 16, and bit 13 comes
  // last as entry 33, behind the extension entries.
  const Case cases[] = {{1, "Cologne", {false, 0}},      {6, "Swimwear", {false, 5}},   {11, "Makeup", {false, 10}},
                        {13, "Hats", {false, 12}},        {14, "Blonde Hair", {false, 16}}, {29, "Zombiism", {false, 31}},
                        {30, "Robots", {true, 0}},        {32, "Lycanthropy", {true, 2}},  {33, "Jewelery", {false, 13}}};
  for (const Case& c : cases) {
    const TurnEntry& e = TurnEntries()[static_cast<std::size_t>(c.index)];
    EXPECT_STREQ(e.Text, c.text);
    ASSERT_TRUE(e.Bit) << c.text;
    EXPECT_EQ(*e.Bit, c.bit) << c.text;
    EXPECT_EQ(TurnEntryIndexOfBit(c.bit), c.index) << c.text;
  }
  EXPECT_STREQ(TurnEntries()[0].Text, "NA");
  // Bit 14 of the set and bit 3 of the extension belong to no entry, so both give index 0.
  EXPECT_EQ(TurnEntryIndexOfBit({false, 14}), 0);
  EXPECT_EQ(TurnEntryIndexOfBit({true, 3}), 0);
  // The trait labels use their own spellings.
  EXPECT_STREQ(TraitText(5), "SwimWear");
  EXPECT_STREQ(TraitText(10), "MakeUp");
  EXPECT_EQ(TraitText(15), nullptr);
}

TEST(AttractionTest, TraitsShowTheFirstEightNamedBitsAndReportBits14And15) {
  // Bits 0 to 4 fill five places, 14 and 15 are passed over and reported, and 16 to 18 fill the
  // other three. Bits 19 to 21 find no place left.
  const Id4 traits = Bits({0, 1, 2, 3, 4, 14, 15, 16, 17, 18, 19, 20, 21});
  std::vector<int> unnamed;
  EXPECT_EQ(ShownTraits(traits, &unnamed),
            (std::vector<std::string>{"Cologne", "Stink", "Fatness", "Fitness", "Formal Wear", "Blonde Hair",
                                      "Red Hair", "Brown Hair"}));
  EXPECT_EQ(unnamed, (std::vector<int>{14, 15}));
  // The messages count bits within the second byte, so bit 14 is 14 - 8 = 6.
  EXPECT_EQ(AttractionTraitMessages(traits),
            (std::vector<std::string>{"AttractionTraitsA2 Bit 6", "AttractionTraitsA2 Bit 7"}));
  EXPECT_EQ(TurnOnMessages(Bits({15})), (std::vector<std::string>{"AttractionTurnOnsA2 7"}));
  EXPECT_EQ(TurnOffMessages(Bits({14})), (std::vector<std::string>{"AttractionTurnOffsA2 6"}));
  // 13 and 16 are the neighbours of the reported pair and must stay silent.
  EXPECT_TRUE(TurnOffMessages(Bits({13, 16})).empty());
}

TEST(AttractionTest, ShownChoicesAndWhatAChoiceStores) {
  // Turn-ons 0, 16 and 24: the first two are shown; a later choice keeps only what the lists show.
  const TurnChoices shown = ShownTurnChoices(Bits({0, 16, 24}), 0, Bits({24, 31}), 0, true);
  EXPECT_EQ(shown, (TurnChoices{1, 14, 22}));
  // Storing goes from the choices alone, so turn-on 24 and turn-off 31, which were set but not
  // shown, are lost.
  TurnBits stored = TurnBitsFor(shown);
  EXPECT_EQ(stored.TurnOnBits, Bits({0, 16}));
  EXPECT_EQ(stored.TurnOffBits, Bits({24}));

  // Extension bits come after the 32 bits of the set; without the extension bytes they are not read.
  EXPECT_EQ(ShownTurnChoices(Bits({31}), 0b110, {}, 0b001, true), (TurnChoices{29, 31, 30}));
  EXPECT_EQ(ShownTurnChoices(Bits({31}), 0b110, {}, 0b001, false), (TurnChoices{29, 0, 0}));
  // Bits 14 and 15 take no list place.
  EXPECT_EQ(ShownTurnChoices(Bits({14, 15, 13}), 0, {}, 0, true), (TurnChoices{33, 0, 0}));

  struct Case {
    TurnChoices choices;
    TurnBits bits;
  };
  const Case cases[] = {
      {{33, 0, 0}, {Bits({13}), {}, 0, 0, 0, 0}},                 // "Jewelery" is bit 13
      {{30, 32, 31}, {{}, {}, 0b101, 0, 0b010, 0}},               // extension entries
      {{5, 5, 0}, {Bits({4}), {}, 0, 0, 0, 0}},                   // the same entry twice sets one bit
      {{0, 0, 0}, {}},                                            // "NA" everywhere clears everything
  };
  for (const Case& c : cases) EXPECT_EQ(TurnBitsFor(c.choices), c.bits);
}

TEST(AttractionTest, ListsWithoutTheExtensionBytesLeaveOutItsEntries) {
  const std::vector<TurnEntry> whole = TurnListEntries(true);
  const std::vector<TurnEntry> short_ = TurnListEntries(false);
  // The extension has three entries, 30 to 32, so the short list has 34 - 3 = 31 rows and entry 33
  // moves up to row 30.
  ASSERT_EQ(whole.size(), 34u);
  ASSERT_EQ(short_.size(), 31u);
  EXPECT_STREQ(short_[30].Text, "Jewelery");
  EXPECT_EQ(TurnListRowOfEntry(short_, 33), 30);
  EXPECT_EQ(TurnListRowOfEntry(short_, 31), 0);  // "Plantsimism" is not there: "NA"
  EXPECT_EQ(TurnListRowOfEntry(whole, 33), 33);
  EXPECT_EQ(TurnListEntryOfRow(short_, 30), 33);
  EXPECT_EQ(TurnListEntryOfRow(short_, 31), std::nullopt);
  EXPECT_EQ(TurnListEntryOfRow(whole, -1), std::nullopt);
}

}  // namespace
}  // namespace vandrel
