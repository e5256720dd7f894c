/*
 * Checks the conversion between gene values and their XML property set. ReadDna turns missing or
 * empty values into "NA", and WriteDna turns "NA" back into an empty element, so absent genes
 * survive a round trip. GeneFields ties each XML key to its struct member and lets one test cover
 * them all.
 */
#include <gtest/gtest.h>

#include "formats/Dna.h"

namespace vandrel {
namespace {

constexpr const char* kHair = "00000002-0000-0000-0000-000000000000";

std::string Element(const std::string& key, const std::string& value) {
  return "<AnyString key=\"" + key + "\" type=\"0x0b8bea18\">" + value + "</AnyString>";
}

TEST(Dna, ReadsSixteenKeysWithNaForAbsentValues) {
  // Carriage returns, missing indentation and keys out of order differ from the writer's layout,
  // and the reader has to accept them.
  const std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<cGZPropertySetString>\r\n") +
                           Element("1", kHair) + "<AnyString key=\"6\" type=\"0x0b8bea18\"/>" + Element("2", "") +
                           Element("268435464", "last") + "</cGZPropertySetString>";
  const DnaGenes genes = ReadDna(text);
  EXPECT_EQ(genes.FatherHairColor, kHair);
  EXPECT_EQ(genes.SkinTone, "NA");        // self-closing
  EXPECT_EQ(genes.MotherSkinTone, "NA");  // empty
  EXPECT_EQ(genes.RecSkinTone, "NA");     // absent
  EXPECT_EQ(genes.Key268435464, "last");
  EXPECT_EQ(ReadDna(std::string_view("")).DomEyeColor, "NA");
}

TEST(Dna, WriterBytes) {
  // All "NA": the declaration, the root and sixteen empty elements in key order, LF line ends,
  // nothing after the root's end tag.
  std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cGZPropertySetString>\n";
  // Keys are ordered as text, not as numbers, which puts 268435457 between 2 and 3.
  for (const char* key : {"1", "2", "268435457", "268435458", "268435459", "268435460", "268435461", "268435462",
                          "268435463", "268435464", "3", "4", "5", "6", "7", "8"})
    expected += "  " + Element(key, "") + "\n";
  expected += "</cGZPropertySetString>";
  EXPECT_EQ(ToString(WriteDna(DnaGenes{})), expected);

  DnaGenes genes;
  genes.FatherHairColor = kHair;
  const std::string written = ToString(WriteDna(genes));
  const std::size_t second = written.find('\n') + 1;
  const std::size_t third = written.find('\n', second) + 1;
  EXPECT_EQ(written.substr(third, written.find('\n', third) - third), "  " + Element("1", kHair));
}

TEST(Dna, WriteThenReadGivesTheSameValues) {
  DnaGenes genes;
  int n = 0;
  // Numbered values expose swapped fields, and the markup characters have to come back unchanged.
  for (const auto& field : GeneFields()) genes.*field.Value = "value-" + std::to_string(n++) + " <raw>&";
  // Set after the loop, which would overwrite it. An empty string is the one value here that comes
  // back different, as "NA".
  genes.Key7 = "";
  const DnaGenes back = ReadDna(WriteDna(genes));
  for (const auto& field : GeneFields()) {
    const std::string expected = field.Name == "Key7" ? "NA" : genes.*field.Value;
    EXPECT_EQ(back.*field.Value, expected) << field.Name;
  }
  ASSERT_NE(FindGeneField("SkinTone"), nullptr);
  EXPECT_EQ(FindGeneField("SkinTone")->Key, "6");
  EXPECT_EQ(FindGeneField("Nope"), nullptr);
}

}  // namespace
}  // namespace vandrel
