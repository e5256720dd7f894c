// The program's settings: names, defaults, fresh reads, and damaged files.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "environment/Settings.h"
#include "platform/FileIo.h"

namespace vandrel {
namespace {
namespace fs = std::filesystem;

// Built from an iterator pair, so zero bytes inside a damaged file stay in the string and can be
// searched for.
std::string Text(const fs::path& p) {
  Bytes b = test::ReadFileOrDie(p);
  return {b.begin(), b.end()};
}

// The shared baseline for a file that does not exist yet, a damaged one and a path that is a
// folder. Text settings fall back to an empty string, while the last three distinguish "not set"
// with nullopt.
void ExpectDefaults(const Settings& s) {
  EXPECT_EQ(s.Ngbd(), "");
  EXPECT_EQ(s.ColorScheme(), 1);
  EXPECT_FALSE(s.Advanced());
  EXPECT_EQ(s.AdvMsgCnt(), 0);
  EXPECT_EQ(s.ArchiveLoc(), "");
  EXPECT_EQ(s.ClonePath(), "");
  EXPECT_EQ(s.Sort(), SortOrder::First);
  EXPECT_EQ(s.UserData(), std::nullopt);
  EXPECT_EQ(s.Packs(), std::nullopt);
  EXPECT_EQ(s.Language(), std::nullopt);
}

TEST(Settings, DefaultsThenEveryValueRoundTripsThroughTheFile) {
  test::TempDir dir;
  // The test creates neither "cfg" nor "Orrindale", so the first successful write depends on the
  // settings code making the folders.
  fs::path file = dir / "cfg" / "Orrindale" / "Vandrel.ini";
  Settings writer = Settings::InFile(file);
  ExpectDefaults(writer);

  // Each value written differs from its default, so a setter that reported success without storing
  // anything would be caught by the reader below.
  ASSERT_TRUE(writer.SetNgbd("N002"));
  ASSERT_TRUE(writer.SetColorScheme(0));
  ASSERT_TRUE(writer.SetAdvanced(true));
  ASSERT_TRUE(writer.SetAdvMsgCnt(4));
  ASSERT_TRUE(writer.SetArchiveLoc("C:\\Backups\\"));
  ASSERT_TRUE(writer.SetClonePath("/home/me/clones/"));
  ASSERT_TRUE(writer.SetSort(SortOrder::Last));
  ASSERT_TRUE(writer.SetNgbd("N001"));  // a second write replaces the value

  // Another object on the same file sees every value: nothing is cached.
  Settings reader = Settings::InFile(file);
  EXPECT_EQ(reader.Ngbd(), "N001");
  EXPECT_EQ(reader.ColorScheme(), 0);
  EXPECT_TRUE(reader.Advanced());
  EXPECT_EQ(reader.AdvMsgCnt(), 4);
  EXPECT_EQ(reader.ArchiveLoc(), "C:\\Backups\\");
  EXPECT_EQ(reader.ClonePath(), "/home/me/clones/");
  EXPECT_EQ(reader.Sort(), SortOrder::Last);
  std::string text = Text(file);
  // Position 0 means the section header is the very first thing in the file.
  EXPECT_EQ(text.find("[Orrindale/Vandrel]\n"), 0u) << text;
  // The line breaks on both sides pin a whole line, so a longer key ending in NGBD or a longer
  // value would not match.
  EXPECT_NE(text.find("\nNGBD=N001\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("N002"), std::string::npos) << text;
}

TEST(Settings, ValuesThatAreNotWhatTheirTypeNeedsCountAsAbsent) {
  test::TempDir dir;
  fs::path file = dir / "Vandrel.ini";
  struct Case {
    const char* line;
    int colorScheme;
    bool advanced;
    SortOrder sort;
  } cases[] = {
      {"ColorScheme=abc", 1, false, SortOrder::First},
      {"ColorScheme=0", 0, false, SortOrder::First},
      {"colorscheme = 0", 0, false, SortOrder::First},  // names compare without regard to case
      {"Advanced=2", 1, false, SortOrder::First},       // only 1 means on
      {"Advanced=1", 1, true, SortOrder::First},
      {"Sort=File", 1, false, SortOrder::File},
      {"Sort=Surname", 1, false, SortOrder::First},
  };
  for (const Case& c : cases) {
    // The file holds just the one line under test, so the columns for the other two settings
    // expect their defaults.
    test::WriteFileOrDie(file, AsBytes(std::string("[Orrindale/Vandrel]\n") + c.line + "\n"));
    Settings s = Settings::InFile(file);
    EXPECT_EQ(s.ColorScheme(), c.colorScheme) << c.line;
    EXPECT_EQ(s.Advanced(), c.advanced) << c.line;
    EXPECT_EQ(s.Sort(), c.sort) << c.line;
  }
}

TEST(Settings, DamagedFileStartsWithDefaultsAndIsNotDestroyed) {
  test::TempDir dir;
  fs::path file = dir / "Vandrel.ini";
  static const char kGarbage[] = "\x00\xff\x13garbage=[[\n[Other]\nNGBD=N009\n\x7f\x80 binary \x01";
  // The explicit length is needed because the first byte is zero: a string built from the pointer
  // alone would be empty. The minus 1 drops the literal's terminator.
  std::string garbage(kGarbage, sizeof kGarbage - 1);
  test::WriteFileOrDie(file, AsBytes(garbage));
  Settings s = Settings::InFile(file);
  ExpectDefaults(s);  // the NGBD of another section is not ours
  ASSERT_TRUE(s.SetColorScheme(0));
  EXPECT_EQ(s.ColorScheme(), 0);
  EXPECT_NE(Text(file).find(garbage.substr(0, 20)), std::string::npos);  // the old bytes are kept

  // A settings path that cannot be read as a file: defaults, and a write fails without harm.
  fs::path folder = dir / "folder.ini";
  // The inner folder makes a write that removed or replaced the outer one visible in the last
  // check.
  fs::create_directories(folder / "inside");
  Settings unreadable = Settings::InFile(folder);
  ExpectDefaults(unreadable);
  EXPECT_FALSE(unreadable.SetNgbd("N001"));
  EXPECT_TRUE(fs::is_directory(folder / "inside"));
}

TEST(Settings, AFailedWriteLeavesTheFileAsItWas) {
  test::TempDir dir;
  fs::path file = dir / "Vandrel.ini";
  Settings s = Settings::InFile(file);
  ASSERT_TRUE(s.SetNgbd("N001"));
  std::string before = Text(file);
  // The hook outlives this statement and must be cleared again before the test ends. The good
  // write comes before it, so there is content to preserve.
  SetAtomicWriteFaultHookForTesting([](AtomicWriteStage stage) { return stage == AtomicWriteStage::HalfWritten; });
  // EXPECT rather than ASSERT, so that the hook is still reset when this check fails.
  EXPECT_FALSE(s.SetNgbd("N002"));
  SetAtomicWriteFaultHookForTesting(nullptr);
  EXPECT_EQ(Text(file), before);
  EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());
}

}  // namespace
}  // namespace vandrel
