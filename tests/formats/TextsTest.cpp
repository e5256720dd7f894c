/*
 * Checks how lists of language-tagged texts are packed into bytes, read back into fields and
 * decoded for display. The reading tests build a resource by hand with MakeTexts, pass it to
 * ReadTexts with pointers into a Names object and see which fields changed, so they do not depend
 * on the writers. The writer tests check exact bytes and also feed written output back to the
 * readers. The final test runs ReadTextEntries over string tables from a real package.
 */
#include <gtest/gtest.h>

#include <array>

#include "TestSupport.h"
#include "base/MessageSink.h"
#include "formats/Texts.h"
#include "package/Package.h"

namespace vandrel {
namespace {

// Lays out the filler area, two marker bytes, a little-endian 16-bit count, then for each entry a
// language byte and two zero-terminated strings. A zero inside a value or note would end that
// string early.
Bytes MakeTexts(const std::vector<TextEntry>& entries) {
  Bytes data(kTextNameAreaSize, 'x');  // the name area is never read
  AppendU8(data, kTextMarker0);
  AppendU8(data, kTextMarker1);
  AppendLE16(data, static_cast<std::uint16_t>(entries.size()));
  for (const auto& e : entries) {
    AppendU8(data, e.Language);
    AppendText(data, e.Value);
    AppendU8(data, 0);
    AppendText(data, e.Note);
    AppendU8(data, 0);
  }
  return data;
}

// The three starting values differ from each other and from the test texts, so an untouched field
// can be told from a written one. The pointers from targets() lead into this object, which must
// outlive them.
struct Names {
  std::string first = "old1", bio = "old2", last = "old3";
  std::array<std::string*, 3> targets() { return {&first, &bio, &last}; }
};

// Position is counted within each language: the second language 3 entry is empty, so the second
// field keeps "Bio" from language 1. Language 7 has no entries and gets the defaults throughout.
TEST(Texts, EnglishEntriesGiveDefaultsAndTheGameLanguageOverrides) {
  const Bytes data = MakeTexts({{1, "Ann", "n"}, {1, "Bio", ""}, {1, "Lee", ""}, {3, "Anne", ""}, {3, "", ""}, {3, "Lee", ""}});
  struct Case {
    int language;
    const char* first;
    const char* bio;
    const char* last;
  };
  for (const Case c : {Case{3, "Anne", "Bio", "Lee"}, Case{1, "Ann", "Bio", "Lee"}, Case{7, "Ann", "Bio", "Lee"}}) {
    SCOPED_TRACE(c.language);
    Names n;
    auto targets = n.targets();
    ASSERT_TRUE(ReadTexts(data, c.language, targets));
    EXPECT_EQ(n.first, c.first);
    EXPECT_EQ(n.bio, c.bio);
    EXPECT_EQ(n.last, c.last);
  }
}

TEST(Texts, ValuesAreTrimmedAndBlankOverridesIgnored) {
  // The languages are interleaved on purpose. "Name2 " is fourth in the list but second for
  // language 5, so it replaces the second field, while the blank first one leaves "Ann" standing.
  const Bytes data = MakeTexts({{5, " \t ", ""}, {1, "  Ann\t", ""}, {1, "\x01 Bio \x1f", ""}, {5, "Name2 ", ""}});
  Names n;
  auto targets = n.targets();
  ASSERT_TRUE(ReadTexts(data, 5, targets));
  EXPECT_EQ(n.first, "Ann");
  EXPECT_EQ(n.bio, "Name2");
  EXPECT_EQ(n.last, "old3");  // no third entry: the field keeps its value
}

TEST(Texts, MissingMarkerOrBrokenEntriesChangeNothing) {
  Bytes noMarker = MakeTexts({{1, "Ann", ""}});
  // Offset 65 is the second marker byte; the first stays valid.
  noMarker[65] = 0xFE;
  Bytes unterminated = MakeTexts({{1, "Ann", ""}, {1, "Bio", ""}});
  unterminated.pop_back();  // the last note loses its zero
  const Bytes shortResource(10, 0);
  struct Case {
    const char* name;
    const Bytes* data;
    bool readable;
  };
  // A resource without the marker, or too short to hold it, counts as readable with nothing to
  // apply; only a broken entry gives false. In the unterminated case "Ann" is complete, yet the
  // first field stays "old1", so nothing is applied before the whole list has parsed.
  for (const Case c : {Case{"no marker", &noMarker, true}, Case{"short", &shortResource, true},
                       Case{"unterminated", &unterminated, false}}) {
    SCOPED_TRACE(c.name);
    Names n;
    auto targets = n.targets();
    EXPECT_EQ(ReadTexts(*c.data, 1, targets), c.readable);
    EXPECT_EQ(n.first, "old1");
    EXPECT_EQ(n.bio, "old2");
  }
  // Two targets (a neighborhood) and a skipped target.
  const Bytes data = MakeTexts({{1, "Town", ""}, {1, "About", ""}, {1, "Extra", ""}});
  std::string name, about;
  const std::array<std::string*, 2> two{nullptr, &about};
  ASSERT_TRUE(ReadTexts(data, 1, two));
  EXPECT_EQ(name, "");
  EXPECT_EQ(about, "About");
}

TEST(Texts, CharacterTextSetHas132EntriesAndReadsBack) {
  const Bytes data = WriteCharacterTexts("Ann", "A bio", "Lee", 5);
  EXPECT_TRUE(std::all_of(data.begin(), data.begin() + 64, [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(data[64], 0xFD);
  EXPECT_EQ(data[65], 0xFF);
  EXPECT_EQ(LoadLE16(data.data() + 66), 132u);
  const auto entries = ReadTextEntries(data);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 132u);
  for (std::size_t i = 0; i < entries->size(); ++i) {
    const auto& e = (*entries)[i];
    // Three consecutive entries share a language, and 132 entries make 44 languages. Indexes 12 to
    // 14, for example, give 12 / 3 + 1 = 5.
    const int language = static_cast<int>(i / 3) + 1;
    EXPECT_EQ(e.Language, language);
    EXPECT_EQ(e.Note, "");
    const bool filled = language == 1 || language == 5;
    const char* expected[] = {"Ann", "A bio", "Lee"};
    EXPECT_EQ(e.Value, filled ? expected[i % 3] : "") << i;
  }
  Names n;
  auto targets = n.targets();
  ASSERT_TRUE(ReadTexts(data, 5, targets));
  EXPECT_EQ(n.first + "|" + n.bio + "|" + n.last, "Ann|A bio|Lee");
  // Every entry is language byte, value, 0, 0: nothing else in the resource.
  EXPECT_EQ(data.size(), 68u + 132u * 3u + 2u * (3 + 5 + 3));
}

TEST(Texts, NeighborhoodAndHouseholdTextSets) {
  Bytes expected(64, 0);
  for (std::uint8_t b : {0xFD, 0xFF, 2, 0}) expected.push_back(b);
  // The length 7 is the language byte, four letters and two zeros. It is given explicitly because
  // the literals contain zeros, so both texts must stay four letters long.
  for (const char* part : {"\x01Town\0\0", "\x01Nice\0\0"}) expected.insert(expected.end(), part, part + 7);
  EXPECT_EQ(WriteNeighborhoodTexts("Town", "Nice", 1), expected);
  EXPECT_EQ(WriteHouseholdTexts("Town", "Nice", 1), expected);

  const auto entries = ReadTextEntries(WriteHouseholdTexts("Smith", "About", 5));
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 4u);
  // Language 1 comes first, then the same pair for the chosen language; when that is 1, as above,
  // the pair is written once.
  const std::pair<int, const char*> order[] = {{1, "Smith"}, {1, "About"}, {5, "Smith"}, {5, "About"}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ((*entries)[i].Language, order[i].first);
    EXPECT_EQ((*entries)[i].Value, order[i].second);
  }
}

TEST(Texts, Utf8ToTextDecodesTheGamesWay) {
  struct Case {
    std::string stored;
    std::string shown;  // as UTF-8
  };
  // The odd results follow from the bit arithmetic. F0 9F 98 gives 0x1F * 64 + 0x18 = U+07D8,
  // stored as DF 98, and the leftover 80 is dropped as an incomplete sequence. Likewise 80 41 42
  // gives 1 * 64 + 2 = 0x42, the letter B.
  const Case cases[] = {
      {"Ann", "Ann"},
      {"\xC3\xA9", "\xC3\xA9"},                        // U+00E9
      {"Ren\xC3\xA9\xC3", "Ren\xC3\xA9"},              // a lone lead byte at the end is dropped
      {"\xE2\x82\xAC", "\xE2\x82\xAC"},                // U+20AC
      {"a\xE2\x82", "a"},                              // incomplete three-byte sequence
      {"\xF0\x9F\x98\x80", "\xDF\x98"},                // a four-byte lead is taken as three bytes
      {"\xED\xA0\x80", "\xEF\xBF\xBD"},                // a lone surrogate cannot be shown
      {"\x80\x41\x42", "B"},                           // a stray continuation byte leads three bytes
      {std::string("\x00x", 2), std::string("\x00x", 2)},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToText(c.stored), c.shown) << c.stored;
  EXPECT_EQ(TrimBlanks(" \r\n Ann Lee \t"), "Ann Lee");
  EXPECT_EQ(TrimBlanks("   "), "");
}

TEST(Texts, RealStringTablesRead) {
  VANDREL_REQUIRE_CORPUS();
  const Bytes file = test::ReadFileOrDie(*test::CorpusDir() / "GlobalStrings.package");
  std::vector<IndexEntry> index;
  ASSERT_GT(ReadIndex(file, index), 0);
  NullMessageSink messages;
  int tables = 0;
  for (const auto& entry : index) {
    if (entry.TypeId != kStringTableType) continue;
    Bytes data;
    ASSERT_EQ(ExtractResource(file, entry, data, messages), ExtractResult::Ok);
    const auto entries = ReadTextEntries(data);
    ASSERT_TRUE(entries) << std::hex << entry.InstanceId;
    EXPECT_FALSE(entries->empty());
    ++tables;
  }
  // Without this count, a package holding no string tables would pass unchecked.
  EXPECT_GT(tables, 0);
}

}  // namespace
}  // namespace vandrel
