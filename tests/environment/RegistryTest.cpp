// The Wine prefix registry: the .reg text format, case-insensitive names, the 32-bit view, and the
// prefix user's documents folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "EnvironmentFixture.h"
#include "TestSupport.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

namespace vandrel {
namespace {
namespace fs = std::filesystem;

// A registry file as Wine writes it, with the escapes and value forms it uses.
constexpr const char* kSystemReg = R"(WINE REGISTRY Version 2
;; All keys relative to \\Machine

#arch=win64

[Software\\EA GAMES\\The Sims 2] 1700000000
#time=1da0b6c3e8f5a20
"DisplayName"="The Sims 2"
"Quoted"="say \"hi\" to C:\\Games\\"
"Expanded"=str(2):"%ProgramFiles%\\EA GAMES"
"HexText"=hex(2):25,00,50,00,72,00,6f,00,67,00,\
  72,00,61,00,6d,00,25,00,00,00
"Binary"=hex:01,02,03
"Count"=dword:0000002a
"Accented"="Caf\x00e9 \xd83d\xde00"
"Tabbed"="a\tb"
@="default text"

[Software\\Wow6432Node\\EA GAMES\\The Sims 2 Deluxe] 1700000000
"DisplayName"="Deluxe"

[Software\\Wow6432Node\\EA GAMES\\Both] 1700000000
"View"="32-bit"

[Software\\EA GAMES\\Both] 1700000000
"View"="64-bit"

[Software\\Key \[with\] brackets] 1700000000
"x"="y"
)";

TEST(WineRegistry, ReadsTheValueFormsWineWrites) {
  auto registry = ParseWineRegistryFiles(kSystemReg, "");
  const std::string key = "Software\\EA GAMES\\The Sims 2";
  struct Case {
    std::string name;
    std::optional<std::string> expected;
  } cases[] = {
      {"DisplayName", "The Sims 2"},
      {"displayname", "The Sims 2"},  // names compare without regard to case
      {"Quoted", "say \"hi\" to C:\\Games\\"},
      {"Expanded", "%ProgramFiles%\\EA GAMES"},  // str(2): kept unexpanded
      {"HexText", "%Program%"},                  // hex(2): UTF-16 text, broken over two lines
      {"Binary", std::nullopt},                  // binary data is not text
      {"Count", std::nullopt},
      {"Accented", "Caf\xC3\xA9 \xF0\x9F\x98\x80"},  // \x units, a surrogate pair
      {"Tabbed", "a\tb"},
      {"", "default text"},
      {"Missing", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(registry->ReadString(RegistryRoot::LocalMachine, key, c.name), c.expected) << c.name;
  EXPECT_EQ(registry->OpenKey(RegistryRoot::LocalMachine, key)->ReadInteger("Count"), 42u);
  EXPECT_EQ(registry->ReadString(RegistryRoot::LocalMachine, "Software\\Key [with] brackets", "x"), "y");
}

TEST(WineRegistry, KeysExistThroughTheirSubkeysAndTheThirtyTwoBitView) {
  auto registry = ParseWineRegistryFiles(kSystemReg, "");
  struct Case {
    const char* path;
    bool exists;
  } cases[] = {
      {"Software", true},
      {"\\SOFTWARE\\ea games", true},  // only subkeys, no section of its own
      {"Software\\EA GAMES\\The Sims 2 Deluxe", true},  // only under Wow6432Node
      {"Software\\EA GAMES\\The Sims 2 Nightlife", false},
      {"Software\\EA GAMES\\The Sims", false},
  };
  for (const Case& c : cases) EXPECT_EQ(registry->KeyExists(RegistryRoot::LocalMachine, c.path), c.exists) << c.path;
  // The 32-bit view comes first where both views hold the key.
  EXPECT_EQ(registry->ReadString(RegistryRoot::LocalMachine, "Software\\EA GAMES\\Both", "View"), "32-bit");
  // The roots are separate files.
  EXPECT_FALSE(registry->KeyExists(RegistryRoot::CurrentUser, "Software\\EA GAMES\\The Sims 2"));
}

TEST(WineRegistry, MissingFilesGiveAnEmptyRegistry) {
  test::TempDir dir;
  auto registry = OpenWineRegistry(dir / "no-prefix");
  EXPECT_FALSE(registry->KeyExists(RegistryRoot::LocalMachine, "Software"));
  EXPECT_FALSE(registry->KeyExists(RegistryRoot::CurrentUser, "Software"));
}

TEST(WinePaths, DocumentsFolderFollowsTheShellFolderThroughDosdevices) {
  VANDREL_REQUIRE_SYMLINKS();
  test::TempDir dir;
  fs::path prefix = dir / "prefix";
  const std::string shellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  // Drive D: maps to a host folder whose names differ in case from the registry's.
  test::WritePrefix(prefix, {}, {{shellFolders, {{"Personal", test::RegString("D:\\Users\\Me\\Docs")}}}});
  fs::create_directories(dir / "elsewhere" / "users" / "me" / "docs");
  fs::create_directories(prefix / "dosdevices");
  fs::create_directory_symlink(dir / "elsewhere", prefix / "dosdevices" / "d:");
  auto registry = OpenWineRegistry(prefix);
  fs::path found = WineDocumentsFolder(prefix, *registry);
  EXPECT_TRUE(fs::equivalent(found, dir / "elsewhere" / "users" / "me" / "docs")) << found;
  EXPECT_EQ(WinePathToHost(prefix, "Q:\\x"), std::nullopt);
  EXPECT_EQ(WinePathToHost(prefix, "relative\\x"), std::nullopt);
}

TEST(WinePaths, ParentStepsNeverLeaveTheDriveAndTheRealFolderIsShown) {
  VANDREL_REQUIRE_SYMLINKS();
  test::TempDir dir;
  fs::path prefix = dir / "prefix";
  const std::string shellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  // The Documents value climbs out of drive C towards a folder beside the prefix.
  test::WritePrefix(prefix, {},
                    {{shellFolders, {{"Personal", test::RegString("C:\\users\\player\\..\\..\\..\\..\\outside")}}}});
  fs::create_directories(dir / "outside");
  fs::create_directories(prefix / "dosdevices");
  fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
  test::ScopedEnv user({{"USER", "player"}, {"USERNAME", "player"}});
  auto registry = OpenWineRegistry(prefix);
  const fs::path driveC = fs::canonical(prefix / "drive_c");
  EXPECT_EQ(WineDocumentsFolder(prefix, *registry), prefix / "drive_c" / "users" / "player" / "Documents");
  EXPECT_EQ(WinePathToHost(prefix, "C:\\..\\..\\outside"), driveC / "outside");
  EXPECT_EQ(WinePathToHost(prefix, "C:\\users\\.\\player\\x\\..\\Documents"),
            driveC / "users" / "player" / "Documents");
  EXPECT_EQ(JoinWindowsPath("/base", "EA Games\\..\\..\\..\\etc"), fs::path("/base/etc"));
}

TEST(WinePaths, DocumentsFolderFallsBackToTheUsersFolder) {
  test::TempDir dir;
  test::ScopedEnv user({{"USER", "player"}, {"USERNAME", "player"}});
  struct Case {
    const char* existing;  // below drive_c/users
    const char* expected;
  } cases[] = {
      {"player/Documents", "player/Documents"},
      {"player/My Documents", "player/My Documents"},
      {"someone/Documents", "someone/Documents"},  // a prefix made by another account
  };
  int n = 0;
  for (const Case& c : cases) {
    fs::path prefix = dir / ("p" + std::to_string(n++));
    fs::create_directories(prefix / "drive_c" / "users" / "Public");
    fs::create_directories(prefix / "drive_c" / "users" / c.existing);
    EmptyRegistry registry;
    EXPECT_EQ(WineDocumentsFolder(prefix, registry), prefix / "drive_c" / "users" / c.expected) << c.existing;
  }
}

TEST(UserFolders, DocumentsFolderFromEnvironmentThenUserDirsThenHome) {
#ifdef _WIN32
  GTEST_SKIP() << "the XDG documents folder is the Linux way; on Windows the documents folder is the shell's "
                  "(the Windows tests' DocumentsFolder cases)";
#endif
  const std::string saved = test::GetEnv("XDG_DOCUMENTS_DIR").value_or("");
  const fs::path home = test::GetEnv("HOME").value_or("");
  EXPECT_EQ(DocumentsFolder(), fs::path(saved));
  {
    test::ScopedEnv unset({{"XDG_DOCUMENTS_DIR", std::nullopt}});
    EXPECT_EQ(DocumentsFolder(), home / "Documents");
    test::WriteFileOrDie(ConfigFolder() / "user-dirs.dirs",
                         AsBytes("# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"));
    EXPECT_EQ(DocumentsFolder(), home / "Papers");
    fs::remove(ConfigFolder() / "user-dirs.dirs");
  }
}

}  // namespace
}  // namespace vandrel
