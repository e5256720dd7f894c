// Finding the game in every prefix a Linux player keeps: Steam's libraries and their Proton
// prefixes, Bottles, Lutris, ~/Games, plain Wine; on generated home folders, damaged ones included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <fstream>

#include "EnvironmentFixture.h"
#include "TestSupport.h"
#include "environment/GameInstall.h"
#include "environment/Prefixes.h"
#include "environment/SteamLibraries.h"
#include "platform/Paths.h"

namespace vandrel {
namespace {
namespace fs = std::filesystem;
using test::RegKey;
using test::RegString;

void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

const RegKey kDisplayName{"Software\\Wow6432Node\\EA GAMES\\The Sims 2", {{"DisplayName", RegString("The Sims 2")}}};
RegKey Personal(const std::string& user) {
  return {"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
          {{"Personal", RegString("C:\\users\\" + user + "\\Documents")}}};
}

// A prefix with the installer's keys and the user-data folder they name.
fs::path InstalledGame(const fs::path& prefix, const std::string& user = "steamuser") {
  test::WritePrefix(prefix, {kDisplayName}, {Personal(user)}, user);
  fs::path userData = prefix / "drive_c/users" / user / "Documents/EA Games/The Sims 2";
  fs::create_directories(userData / "Neighborhoods");
  return userData;
}
// A prefix without any of the game's keys (a store edition): only the user-data folder tells.
fs::path KeylessGame(const fs::path& prefix, const std::string& folder = "The Sims 2 Ultimate Collection") {
  test::WritePrefix(prefix, {}, {}, "steamuser");
  fs::path userData = prefix / "drive_c/users/steamuser/Documents/EA Games" / folder;
  fs::create_directories(userData / "Neighborhoods");
  return userData;
}

std::string LibraryFoldersVdf(const std::vector<fs::path>& libraries) {
  std::string out = "\"libraryfolders\"\n{\n";
  int n = 0;
  for (const fs::path& l : libraries)
    out += "\t\"" + std::to_string(n++) + "\"\n\t{\n\t\t\"path\"\t\t\"" + l.string() +
           "\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"11450\"\t\t\"0\"\n\t\t}\n\t}\n";
  return out + "}\n";
}

class PrefixSearchTest : public ::testing::Test {
 protected:
  PrefixSearchTest() {
    home = dir / "home";
    fs::create_directories(home);
    search.Home = home;
    search.DataHome = home / ".local/share";
    search.ConfigHome = home / ".config";
  }
  std::vector<std::pair<fs::path, LauncherKind>> Found() {
    std::vector<std::pair<fs::path, LauncherKind>> out;
    for (const FoundGame& g : FindGames(search).Games) out.emplace_back(g.UserDataFolder, g.Launcher);
    return out;
  }
  test::TempDir dir;
  fs::path home;
  PrefixSearch search;
};

TEST_F(PrefixSearchTest, EachLauncherLayoutIsFound) {
#ifdef _WIN32
  GTEST_SKIP() << "the search of launchers' Wine prefixes is the Linux way; Windows finds the game in its registry "
                  "(scripts/windows-discovery.sh)";
#endif
  struct Case {
    const char* label;
    std::function<fs::path(const fs::path& home)> make;  // returns the expected user-data folder
    LauncherKind launcher;
  } cases[] = {
      {"Proton with the installer's keys",
       [](const fs::path& h) { return InstalledGame(h / ".local/share/Steam/steamapps/compatdata/11450/pfx"); },
       LauncherKind::Proton},
      {"Proton without keys",
       [](const fs::path& h) { return KeylessGame(h / ".local/share/Steam/steamapps/compatdata/11450/pfx"); },
       LauncherKind::Proton},
      {"Steam under ~/.steam only",
       [](const fs::path& h) { return KeylessGame(h / ".steam/steam/steamapps/compatdata/7/pfx"); },
       LauncherKind::Proton},
      {"Flatpak Steam",
       [](const fs::path& h) {
         return InstalledGame(h / ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/1/pfx");
       },
       LauncherKind::ProtonFlatpak},
      {"a second Steam library",
       [](const fs::path& h) {
         fs::path library = h / "disk2/SteamLibrary";
         WriteText(h / ".local/share/Steam/steamapps/libraryfolders.vdf",
                   LibraryFoldersVdf({h / ".local/share/Steam", library}));
         return KeylessGame(library / "steamapps/compatdata/11450/pfx");
       },
       LauncherKind::Proton},
      {"Bottles",
       [](const fs::path& h) { return InstalledGame(h / ".local/share/bottles/bottles/Sims", "player"); },
       LauncherKind::Bottles},
      {"Bottles Flatpak",
       [](const fs::path& h) {
         return KeylessGame(h / ".var/app/com.usebottles.bottles/data/bottles/bottles/Sims2");
       },
       LauncherKind::BottlesFlatpak},
      {"a Lutris game configuration",
       [](const fs::path& h) {
         WriteText(h / ".config/lutris/games/the-sims-2-1700000000.yml",
                   "game:\n  exe: drive_c/Program Files/Sims2.exe\n  prefix: " + (h / "lutris-prefixes/sims").string() +
                       "\nsystem:\n  prefix: /nowhere\nwine:\n  version: lutris\n");
         return InstalledGame(h / "lutris-prefixes/sims", "player");
       },
       LauncherKind::Lutris},
      {"~/Games", [](const fs::path& h) { return KeylessGame(h / "Games/the-sims-2"); }, LauncherKind::GamesFolder},
      {"plain Wine", [](const fs::path& h) { return InstalledGame(h / ".wine", "player"); }, LauncherKind::Wine},
  };
  int n = 0;
  for (const Case& c : cases) {
    fs::path h = dir / ("case" + std::to_string(n++));
    fs::create_directories(h);
    search.Home = h;
    search.DataHome = h / ".local/share";
    search.ConfigHome = h / ".config";
    fs::path expected = c.make(h);
    auto found = Found();
    ASSERT_EQ(found.size(), 1u) << c.label;
    EXPECT_EQ(found[0].first, expected) << c.label;
    EXPECT_EQ(found[0].second, c.launcher) << c.label;
  }
}

TEST_F(PrefixSearchTest, SeveralGamesAreAllListedAndALinkedSteamFolderCountsOnce) {
  VANDREL_REQUIRE_SYMLINKS();
  fs::path steam = home / ".local/share/Steam";
  fs::path proton = KeylessGame(steam / "steamapps/compatdata/11450/pfx");
  fs::create_directories(home / ".steam");
  fs::create_directory_symlink(steam, home / ".steam/steam");  // as Steam itself links it
  fs::path bottle = InstalledGame(home / ".local/share/bottles/bottles/Sims", "player");
  auto found = Found();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].first, proton);
  EXPECT_EQ(found[1].first, bottle);
  // A prefix without the game is no game.
  test::WritePrefix(home / "Games/other", {}, {});
  EXPECT_EQ(Found().size(), 2u);
}

TEST_F(PrefixSearchTest, DamagedFilesAndLinkLoopsCostOnlyThemselves) {
  VANDREL_REQUIRE_SYMLINKS();
  fs::path steam = home / ".local/share/Steam";
  // libraryfolders.vdf cut off inside its second library: the first still counts.
  fs::path library = home / "disk2/SteamLibrary";
  std::string vdf = LibraryFoldersVdf({library, home / "disk3"});
  WriteText(steam / "steamapps/libraryfolders.vdf", vdf.substr(0, vdf.find("disk3") - 3));
  fs::path inLibrary = KeylessGame(library / "steamapps/compatdata/1/pfx");
  // A prefix that is a link to itself, and a users folder that loops.
  fs::create_directories(steam / "steamapps/compatdata/2");
  fs::create_directory_symlink(steam / "steamapps/compatdata/2/pfx", steam / "steamapps/compatdata/2/pfx");
  fs::path looping = steam / "steamapps/compatdata/3/pfx";
  fs::create_directories(looping / "drive_c/users/steamuser/Documents");
  fs::create_directory_symlink(looping / "drive_c/users/steamuser", looping / "drive_c/users/steamuser/Documents/EA Games");
  // Registry files of garbage.
  fs::path garbage = steam / "steamapps/compatdata/4/pfx";
  fs::create_directories(garbage / "drive_c");
  WriteText(garbage / "system.reg", std::string("[\\\\\"\0\xff\n\"a\"=hex(2):zz\\\n[", 30));
  WriteText(garbage / "user.reg", "WINE REGISTRY Version 2\n[Software\\\\EA GAMES\\\\The Sims 2] 1\n\"DisplayName\"=\"");
  // A Lutris configuration that is not YAML at all.
  WriteText(home / ".config/lutris/games/broken.yml", std::string("\0\0game:\n\tprefix: \"\n", 21));

  // The Steam folder's own library comes first: the garbage prefix holds the game's key without a
  // display name, so it is a game whose user-data folder is unknown.
  auto found = Found();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].first, fs::path());
  EXPECT_EQ(found[1].first, inLibrary);
}

TEST_F(PrefixSearchTest, RegistryTextNeverLeadsOutOfThePrefix) {
  VANDREL_REQUIRE_SYMLINKS();
  fs::path prefix = home / ".wine";
  const std::string shellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  fs::path outside = dir / "outside";
  fs::create_directories(outside / "EA Games/The Sims 2/Neighborhoods");
  struct Case {
    const char* label;
    std::string personal, displayName;
  } cases[] = {
      {"documents on the drive of the host's root", "Z:" + outside.string(), "The Sims 2"},
      {"documents climbing out of drive C", "C:\\..\\..\\..\\..\\..\\..\\" + outside.string(), "The Sims 2"},
      {"display name climbing out", "C:\\users\\player\\Documents", "..\\..\\..\\..\\..\\..\\..\\outside\\EA Games\\The Sims 2"},
  };
  fs::create_directories(prefix / "dosdevices");
  fs::create_directory_symlink("/", prefix / "dosdevices/z:");
  for (const Case& c : cases) {
    test::WritePrefix(prefix, {{kDisplayName.path, {{"DisplayName", RegString(c.displayName)}}}},
                      {{shellFolders, {{"Personal", RegString(c.personal)}}}}, "player");
    auto games = FindGames(search).Games;
    ASSERT_EQ(games.size(), 1u) << c.label;
    const fs::path inside = fs::weakly_canonical(prefix);
    const fs::path got = fs::weakly_canonical(games[0].UserDataFolder);
    EXPECT_EQ(std::mismatch(inside.begin(), inside.end(), got.begin(), got.end()).first, inside.end())
        << c.label << ": " << got;
  }
}

TEST(SteamLibraries, LibraryFoldersFileVariants) {
  struct Case {
    const char* label;
    std::string text;
    std::vector<fs::path> expected;
  } cases[] = {
      {"current layout", LibraryFoldersVdf({"/a/Steam", "/mnt/games/Steam Library"}), {"/a/Steam", "/mnt/games/Steam Library"}},
      {"old layout, bare and commented",
       "\"LibraryFolders\" // since 2010\n{\n\t\"TimeNextStatsReport\"\t\"1\"\n\t\"1\"\t\"/mnt/x\"\n\t2 /mnt/y\n}\n",
       {"/mnt/x", "/mnt/y"}},
      {"escapes", "\"libraryfolders\" { \"0\" { \"path\" \"/m\\\\n\\\"q\" } }", {"/m\\n\"q"}},
      {"Windows and relative paths left out", LibraryFoldersVdf({"C:\\\\Steam", "rel/x", "/ok"}), {"/ok"}},
      {"cut off in a key", "\"libraryfolders\" { \"0\" { \"path\" \"/first\" } \"1\" { \"pa", {"/first"}},
      {"stray closing braces", "}}}} \"libraryfolders\" { \"0\" \"/x\" }", {}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(LibraryFoldersOf(c.text), c.expected) << c.label;

  // Deep nesting ends the reading instead of the stack.
  std::string deep = "\"libraryfolders\" { \"0\" \"/kept\" \"deep\" " + std::string(1 << 20, '{');
  EXPECT_EQ(LibraryFoldersOf(deep), std::vector<fs::path>{"/kept"});
  VdfNode nested = ParseVdf("a { b { c { d e } } }");
  ASSERT_NE(nested.Find("A"), nullptr);
  EXPECT_EQ(nested.Find("a")->Find("b")->Find("c")->Find("d")->Value, "e");
}

TEST(LutrisConfigs, PrefixOfTheGameSectionOnly) {
  EXPECT_EQ(LutrisPrefixesOf("game:\n  exe: x.exe\n  prefix: '/home/me/Games/sims 2'\nwine:\n  prefix: /no\n"),
            std::vector<fs::path>{"/home/me/Games/sims 2"});
  EXPECT_EQ(LutrisPrefixesOf("system:\n  prefix: /no\ngame:\n\tprefix: \"~/Games/x\"\n"), std::vector<fs::path>{"~/Games/x"});
  EXPECT_TRUE(LutrisPrefixesOf("prefix: /top-level\ngame: {}\n").empty());
}

// The environment variables of the current user, pointed at a generated home for one test.
test::EnvChanges HomeAt(const fs::path& home) {
  return {{"HOME", test::Utf8(home)},
          {"XDG_DATA_HOME", test::Utf8(home / ".local/share")},
          {"XDG_CONFIG_HOME", test::Utf8(home / ".config")},
          {"WINEPREFIX", std::nullopt}};
}

TEST_F(PrefixSearchTest, DiscoveryTakesTheRememberedGameAndTheCommandLineStillChoosesDirectly) {
#ifdef _WIN32
  GTEST_SKIP() << "the search of launchers' Wine prefixes is the Linux way; Windows finds the game in its registry "
                  "(scripts/windows-discovery.sh)";
#endif
  fs::path proton = home / ".local/share/Steam/steamapps/compatdata/11450/pfx";
  fs::path protonData = KeylessGame(proton);
  fs::path bottle = home / ".local/share/bottles/bottles/Sims";
  fs::path bottleData = InstalledGame(bottle, "player");
  test::ScopedEnv scoped(HomeAt(home));
  Settings settings = Settings::InFile(dir / "settings.ini");

  GameEnvironment env = DiscoverGame(settings, {});
  EXPECT_EQ(env.GamesFound, 2u);
  EXPECT_EQ(env.WinePrefix, proton);  // the first found
  EXPECT_EQ(env.UserDataFolder, protonData);
  EXPECT_EQ(env.UserDataSource, "documents");
  EXPECT_EQ(env.NeighborhoodsFolder, protonData / "Neighborhoods");

  ASSERT_TRUE(settings.WriteString(kSettingGamePrefix, bottle.string()));
  env = DiscoverGame(settings, {});
  EXPECT_EQ(env.WinePrefix, bottle);
  EXPECT_EQ(env.UserDataFolder, bottleData);
  EXPECT_EQ(env.UserDataSource, "registry");
  EXPECT_EQ(env.Launcher, "Bottles");

  DiscoveryOptions options;
  options.winePrefix = proton;
  env = DiscoverGame(settings, options);
  EXPECT_EQ(env.UserDataFolder, protonData);
  options.userData = dir / "mine";
  EXPECT_EQ(DiscoverGame(settings, options).UserDataFolder, dir / "mine");

  // A remembered prefix that is gone: the first found again.
  ASSERT_TRUE(settings.WriteString(kSettingGamePrefix, (home / "gone").string()));
  EXPECT_EQ(DiscoverGame(settings, {}).WinePrefix, proton);

  // The command line lists every game.
  auto listed = test::RunCli({"environment", "--json"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_NE(listed.out.find("\"Games\""), std::string::npos);
  EXPECT_NE(listed.out.find(protonData.string()), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find(bottleData.string()), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("Steam (Proton)"), std::string::npos);
}

}  // namespace
}  // namespace vandrel
