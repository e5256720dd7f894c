// Finding the game: packs, display name and user-data folder, the language search, the font, the
// "/l" argument and the explicit choices that win over the registry.
#include <gtest/gtest.h>

#include "EnvironmentFixture.h"
#include "TestSupport.h"
#include "environment/Catalogue.h"
#include "environment/GameInstall.h"
#include "platform/Paths.h"

namespace vandrel {
namespace {
namespace fs = std::filesystem;
using test::RegKey;
using test::RegString;

// The trailing backslash lets a product name be appended directly.
const std::string kEa = "Software\\EA GAMES\\";

// The default gives the key one value of no importance, for tests where only the key's existence
// counts. Values are in .reg syntax, which is why the quotes are part of the text.
RegKey Key(const std::string& name, std::vector<std::pair<std::string, std::string>> values = {{"x", "\"1\""}}) {
  return RegKey{kEa + name, std::move(values)};
}
// The language is stored one level below the product, in its "1.0" key, while DisplayName belongs
// to the product key itself.
RegKey Language(const std::string& product, const std::string& language) {
  return Key(product + "\\1.0", {{"LanguageName", RegString(language)}});
}
// The keys are turned into file text and parsed again, so these tests also pass through the
// registry file reader.
std::unique_ptr<Registry> Reg(const std::vector<RegKey>& machine, const std::vector<RegKey>& user = {}) {
  return ParseWineRegistryFiles(test::RegFile(machine, true), test::RegFile(user, false));
}

// The Deluxe key alone is enough to set the Nightlife flag, and having both keys changes nothing
// more.
TEST(GameInstall, PackKeysSetTheirFlags) {
  struct Case {
    std::vector<std::string> keys;
    bool university, nightlife, business, pets, seasons, bonVoyage, freeTime;
  } cases[] = {
      {{}, false, false, false, false, false, false, false},
      {{"The Sims 2 Deluxe"}, false, true, false, false, false, false, false},
      {{"The Sims 2 Nightlife", "The Sims 2 Deluxe"}, false, true, false, false, false, false, false},
      {{"The Sims 2 University", "The Sims 2 Open For Business", "The Sims 2 Pets", "The Sims 2 Seasons",
        "The Sims 2 Bon Voyage", "The Sims 2 FreeTime"},
       true, false, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    std::vector<RegKey> machine;
    for (const auto& k : c.keys) machine.push_back(Key(k));
    GameEnvironment env;
    env.HasPets = true;  // every flag is cleared before detection
    // The flag set just before makes the rows without a Pets key meaningful: they pass only if
    // detection clears what an earlier run left behind.
    DetectPacks(*Reg(machine), env);
    std::string label = c.keys.empty() ? "none" : c.keys.front();
    EXPECT_EQ(env.HasUniversity, c.university) << label;
    EXPECT_EQ(env.HasNightlife, c.nightlife) << label;
    EXPECT_EQ(env.HasBusiness, c.business) << label;
    EXPECT_EQ(env.HasPets, c.pets) << label;
    EXPECT_EQ(env.HasSeasons, c.seasons) << label;
    EXPECT_EQ(env.HasBonVoyage, c.bonVoyage) << label;
    EXPECT_EQ(env.HasFreeTime, c.freeTime) << label;
  }
}

// Products are visited in a fixed order, and a later key replaces the result of an earlier one.
// With French under the base game and German under University the answer is therefore German, code
// 4.
TEST(GameInstall, LanguageSearchTakesTheLastKeyThatExistsWithTheRootRule) {
  // Where this key is found, under the machine or the current user, decides in which root the
  // language search begins.
  const auto displayName = Key("The Sims 2", {{"DisplayName", RegString("The Sims 2")}});
  struct Case {
    const char* label;
    std::vector<RegKey> machine, user;
    std::uint32_t expected;
  } cases[] = {
      {"no keys", {}, {}, 1},
      {"base French, University German", {displayName, Language("The Sims 2", "French"), Language("The Sims 2 University", "German")}, {}, 4},
      {"Finish", {displayName, Language("The Sims 2", "Finish")}, {}, 11},
      {"Chinese Traditional", {displayName, Language("The Sims 2", "Chinese Traditional")}, {}, 17},
      {"unknown name", {displayName, Language("The Sims 2", "Klingon")}, {}, 1},
      // A later key without the value replaces the name with an empty text.
      {"later key without value", {displayName, Language("The Sims 2", "German"), Key("The Sims 2 Nightlife\\1.0")}, {}, 1},
      // The display name was found under the current user, so the search starts there; the
      // University key is missing there, so the search moves to the machine for good and never
      // sees the user's Nightlife key.
      {"root switch",
       {Language("The Sims 2 University", "German")},
       {displayName, Language("The Sims 2", "French"), Language("The Sims 2 Nightlife", "Italian")},
       4},
      {"user keys only while the user root holds",
       {Language("The Sims 2", "German")},
       {displayName, Language("The Sims 2", "Italian")},
       5},
  };
  // In the last row the search starts under the user and takes Italian from the base key. The
  // missing University key then moves it to the machine, but the base key there is not visited
  // again, so German is not seen and the answer stays 5.
  for (const Case& c : cases) {
    GameEnvironment env;
    DetectDisplayNameAndLanguage(*Reg(c.machine, c.user), env);
    // Comparing codes also covers the fallback: an empty name and the unknown "Klingon" both
    // become 1.
    EXPECT_EQ(LanguageCodeFromName(env.LanguageName), c.expected) << c.label;
  }
}

// The codes 15, 17, 18 and 19 each have a face of their own and charset 128. The other rows use
// charset 0 with one of two faces, and a code as high as 99 still gets a usable font, Trebuchet
// MS.
TEST(GameInstall, FontTable) {
  struct Case {
    std::uint32_t code;
    std::uint8_t charset;
    const char* face;
  } cases[] = {
      {1, 0, "Arial"},         {2, 0, "Arial"},          {7, 0, "Arial"},         {9, 0, "Arial"},
      {14, 0, "Arial"},        {16, 0, "Arial"},         {8, 0, "Trebuchet MS"},  {10, 0, "Trebuchet MS"},
      {11, 0, "Trebuchet MS"}, {12, 0, "Trebuchet MS"},  {13, 0, "Trebuchet MS"}, {20, 0, "Trebuchet MS"},
      {99, 0, "Trebuchet MS"}, {15, 128, "MS Gothic"},   {17, 128, "MingLiU"},    {18, 128, "MS Hei"},
      {19, 128, "Angsana New"},
  };
  for (const Case& c : cases) {
    UiFont font = FontForLanguage(c.code);
    EXPECT_EQ(font.Charset, c.charset) << c.code;
    EXPECT_EQ(font.FaceName, c.face) << c.code;
  }
}

// The last "/l" wins, so "/l 3 /l 5" gives 5, and the letter's case does not matter. A missing or
// non-numeric value gives 1 instead of leaving the registry's language in force.
TEST(GameInstall, LanguageArgumentChangesTheLanguageButNotTheFont) {
  struct Case {
    std::vector<std::string> args;
    std::uint32_t expected;
  } cases[] = {
      {{}, 8}, {{"/l", "3"}, 3}, {{"/L", "3"}, 3}, {{"/l"}, 1}, {{"x", "/l", "abc"}, 1}, {{"/l", "3", "/l", "5"}, 5},
  };
  test::TempDir dir;
  // The file is not written in this test, so no stored setting can take the place of the
  // registry's language.
  Settings settings = Settings::InFile(dir / "settings.ini");
  // Danish is code 8, which is also the expected result when there are no arguments.
  auto registry = Reg({Key("The Sims 2", {{"DisplayName", RegString("The Sims 2")}}), Language("The Sims 2", "Danish")});
  for (const Case& c : cases) {
    DiscoveryOptions options;
    options.arguments = c.args;
    GameEnvironment env = DiscoverGame(*registry, dir.path(), settings, options);
    EXPECT_EQ(env.GameLanguage, c.expected) << (c.args.empty() ? "" : c.args.back());
    // The rows ending in language 1 are the telling ones: a font chosen after the argument would
    // be Arial there.
    EXPECT_EQ(env.UiFontName, "Trebuchet MS");  // chosen for Danish, before the argument
  }
}

TEST(GameInstall, UserDataFolderFromTheDisplayNameOrTheExplicitChoices) {
  test::TempDir dir;
  Settings settings = Settings::InFile(dir / "settings.ini");
  // The two registries differ in the user's key only, and the names differ, so the resulting
  // folder shows which root was used.
  auto machineOnly = Reg({Key("The Sims 2", {{"DisplayName", RegString("The Sims 2 Machine")}})});
  auto userFirst = Reg({Key("The Sims 2", {{"DisplayName", RegString("The Sims 2 Machine")}})},
                       {Key("The Sims 2", {{"DisplayName", RegString("The Sims 2")}})});

  GameEnvironment env = DiscoverGame(*userFirst, dir.path(), settings, {});
  // The temporary folder plays the part of the documents folder; "EA Games" and the display name
  // are added below it. Neither folder exists yet, so the registry's spelling is used as it
  // stands.
  EXPECT_EQ(env.UserDataFolder, dir / "EA Games" / "The Sims 2");
  EXPECT_EQ(env.NeighborhoodsFolder, dir / "EA Games" / "The Sims 2" / "Neighborhoods");
  EXPECT_TRUE(env.DisplayNameFromCurrentUser);
  // Without a user key the machine's display name is the fallback.
  EXPECT_EQ(DiscoverGame(*machineOnly, dir.path(), settings, {}).UserDataFolder, dir / "EA Games" / "The Sims 2 Machine");

  // Folders that differ in case from the registry's names are found, as the game in Wine sees them.
  // On Windows every spelling names the same folder, and the registry's spelling is kept.
  fs::create_directories(dir / "ea games" / "the sims 2" / "neighborhoods");
  const fs::path found = DiscoverGame(*userFirst, dir.path(), settings, {}).NeighborhoodsFolder;
#ifdef _WIN32
  // The spelling may differ here, so the test asks whether both paths lead to the same folder.
  EXPECT_TRUE(fs::equivalent(found, dir / "ea games" / "the sims 2" / "neighborhoods")) << found;
#else
  EXPECT_EQ(found, dir / "ea games" / "the sims 2" / "neighborhoods");
#endif

  // Explicit choices: the setting, then --user-data over it; packs and language from the settings.
  ASSERT_TRUE(settings.WriteString(kSettingUserData, (dir / "fromSettings").string()));
  // The list is split at commas; case and the blank after the comma do not matter, so "bon voyage"
  // sets HasBonVoyage.
  ASSERT_TRUE(settings.WriteString(kSettingPacks, "University, bon voyage"));
  ASSERT_TRUE(settings.WriteInteger(kSettingLanguage, 3));
  env = DiscoverGame(*userFirst, dir.path(), settings, {});
  // The setting names the user-data folder itself: nothing is appended, and it is accepted
  // although the folder does not exist.
  EXPECT_EQ(env.UserDataFolder, dir / "fromSettings");
  // The registry used here has no pack keys, so these two flags can come only from the setting.
  EXPECT_TRUE(env.HasUniversity && env.HasBonVoyage);
  EXPECT_FALSE(env.HasNightlife || env.HasPets);
  EXPECT_EQ(env.GameLanguage, 3u);
  DiscoveryOptions options;
  options.userData = dir / "explicit";
  // The setting is still in the file at this point, which shows that the option outranks it.
  EXPECT_EQ(DiscoverGame(*userFirst, dir.path(), settings, options).UserDataFolder, dir / "explicit");
}

TEST(GameInstall, NoDisplayNameGivesAnEmptyCatalogueAndItsMessage) {
  test::TempDir dir;
  Settings settings = Settings::InFile(dir / "settings.ini");
  // This is where a path built from an empty display name would lead: "EA Games", nothing,
  // "Neighborhoods". The folder is there so that such a path would find something and fail the
  // test.
  fs::create_directories(dir / "EA Games" / "Neighborhoods" / "N001");
  // Only a pack key is present, without the base game's key, so there is no display name to build
  // on.
  GameEnvironment env = DiscoverGame(*Reg({Key("The Sims 2 University")}), dir.path(), settings, {});
  EXPECT_TRUE(env.UserDataFolder.empty());
  EXPECT_TRUE(env.NeighborhoodsFolder.empty());
  CollectingMessageSink messages;
  // Scanning an empty path must end like scanning a missing folder and must not fall back to the
  // current folder.
  Catalogue catalogue = ScanCatalogue(env.NeighborhoodsFolder, env.GameLanguage, messages);
  EXPECT_FALSE(CatalogueUsable(catalogue, messages));
  EXPECT_EQ(messages.messages, std::vector<std::string>{"Unable to continue, Game User Data Not Found."});
}

TEST(GameInstall, ThirtyTwoBitInstallInASixtyFourBitPrefixIsFound) {
  test::TempDir dir;
  fs::path prefix = dir / "prefix";
  // A 64-bit Windows keeps the machine keys of 32-bit programs under this node, so a search below
  // "Software\EA GAMES" alone would miss the game.
  const std::string wow = "Software\\Wow6432Node\\EA GAMES\\";
  // The Personal value is a Windows path; it has to be turned into drive_c/users/player/Documents
  // inside the prefix before the neighborhoods can be found.
  test::WritePrefix(prefix,
                    {RegKey{wow + "The Sims 2", {{"DisplayName", RegString("The Sims 2")}}},
                     RegKey{wow + "The Sims 2\\1.0", {{"LanguageName", RegString("German")}}},
                     RegKey{wow + "The Sims 2 Pets", {{"DisplayName", RegString("Pets")}}}},
                    {RegKey{"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                            {{"Personal", RegString("C:\\users\\player\\Documents")}}}});
  test::ListedNeighborhoodPlan plan;
  test::WriteListedNeighborhood(prefix / "drive_c/users/player/Documents/EA Games/The Sims 2/Neighborhoods", plan);
  Settings settings = Settings::InFile(dir / "settings.ini");
  DiscoveryOptions options;
  options.winePrefix = prefix;
  // This overload gets neither a registry nor a documents folder and must take both from the
  // prefix.
  GameEnvironment env = DiscoverGame(settings, options);
  EXPECT_TRUE(env.RegistryFound);
  // The Pets key has a DisplayName too, but it must not replace the base game's.
  EXPECT_EQ(env.DisplayName, "The Sims 2");
  EXPECT_EQ(env.GameLanguage, 4u);
  EXPECT_TRUE(env.HasPets);
  EXPECT_EQ(env.UserDataFolder, prefix / "drive_c/users/player/Documents/EA Games/The Sims 2");
  CollectingMessageSink messages;
  // The folder found by discovery is handed to the scan, so a wrong step anywhere from registry to
  // path shows up here as an empty list.
  EXPECT_EQ(ScanCatalogue(env.NeighborhoodsFolder, env.GameLanguage, messages).Items.size(), 1u);
}

}  // namespace
}  // namespace vandrel
