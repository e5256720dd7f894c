// What a Windows player meets with the files of the game: a neighborhood held open by the running
// game, folders deeper than the old 260-character limit, and a user name outside ASCII.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>

#include "EditorFixture.h"
#include "TestSupport.h"
#include "WindowsTestSupport.h"
#include "WorkspaceFixture.h"
#include "environment/RestorePoints.h"
#include "environment/Settings.h"
#include "platform/FileIo.h"
#include "platform/WindowsText.h"

namespace vandrel {
namespace {
namespace fs = std::filesystem;

// Every file below `root` (hidden ones, temporaries and journals included) with its contents.
std::map<fs::path, Bytes> FilesBelow(const fs::path& root) {
  std::map<fs::path, Bytes> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files[entry.path().lexically_relative(root)] = test::ReadFileOrDie(entry.path());
  return files;
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& t : texts) all += t + "\n";
  return all;
}

constexpr char kHeldByTheGame[] = "another program has the file open, most likely the game";

TEST(GameHoldsTheNeighborhood, TheSaveFailsSayingSoAndNothingIsLost) {
  test::EditorFixture f(test::TypicalNeighborhood());
  ASSERT_TRUE(f.editor().SetNeighborhoodName("Edited Here").ok());
  ASSERT_TRUE(f.editor().SetField(f.Key("Ann"), "SkillBody", 555).ok());
  const auto before = FilesBelow(f.dir().path());

  // The game opens the neighborhood it plays without sharing it.
  HANDLE game = CreateFileW(f.package().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(game, INVALID_HANDLE_VALUE);
  CollectingMessageSink messages;
  const SaveOutcome outcome = f.editor().Save(messages);
  CloseHandle(game);

  EXPECT_FALSE(outcome.ok());
  std::string told = Joined(messages.messages);
  for (const PackageSave& p : outcome.packages) told += p.status.message() + "\n";
  EXPECT_NE(told.find(Narrow(f.package().wstring())), std::string::npos) << told;
  EXPECT_NE(told.find(kHeldByTheGame), std::string::npos) << told;
  // Every file as it was, no temporary file and no journal left.
  EXPECT_TRUE(FilesBelow(f.dir().path()) == before) << "a file changed or was left behind";
  EXPECT_TRUE(f.editor().HasUnsavedChanges());

  // Once the game lets go, the same edits are saved.
  messages.messages.clear();
  const SaveOutcome again = f.editor().Save(messages);
  EXPECT_TRUE(again.ok()) << Joined(messages.messages);
  EXPECT_NE(FilesBelow(f.dir().path()), before);
}

TEST(GameHoldsTheNeighborhood, TheCommandLineSaysSoAndLeavesEveryFile) {
  test::TempDir dir;
  const fs::path hoods = dir / "Neighborhoods";
  const fs::path package = test::WriteNeighborhood(hoods, test::TypicalNeighborhood());
  const auto before = FilesBelow(dir.path());
  HANDLE game = CreateFileW(package.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(game, INVALID_HANDLE_VALUE);
  const test::CliResult run =
      test::RunCli({"--user-data", test::Utf8(dir.path()), "set", "N001", "Ann Lee", "SkillBody=750"});
  CloseHandle(game);
  // Even reading it is refused, and the neighborhood is named with the reason.
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_NE(run.err.find("N001: the neighborhood package cannot be read: " + std::string(kHeldByTheGame)),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(FilesBelow(dir.path()) == before) << "a file changed or was left behind";
}

// Load, save and backup of a neighborhood in the game's user-data folder `user`, through the
// command line as a player would run it; backups go to the documents folder's program folder.
void LoadSaveAndBackUp(const fs::path& user, const fs::path& backups) {
  const std::string userText = test::Utf8(user);
  const test::CliResult list = test::RunCli({"--user-data", userText, "neighborhoods"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("N001 : Pleasant Hills"), std::string::npos) << list.out;

  const fs::path package = user / "Neighborhoods" / "N001" / "N001_Neighborhood.package";
  const Bytes original = test::ReadFileOrDie(package);
  const test::CliResult set = test::RunCli({"--user-data", userText, "set", "N001", "Ann Lee", "SkillBody=750"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_NE(test::ReadFileOrDie(package), original);
  const test::CliResult show = test::RunCli({"--user-data", userText, "show", "N001", "--json"});
  EXPECT_EQ(show.exitCode, 0) << show.err;
  EXPECT_NE(show.out.find("\"SkillBody\":750"), std::string::npos) << show.out;

  const test::CliResult backup = test::RunCli({"--user-data", userText, "backup", "N001"});
  ASSERT_EQ(backup.exitCode, 0) << backup.err;
  // The save made a restore point there first; the backup is the other folder.
  // (Listed the program's way: the library's folder iterator cannot read a folder this deep.)
  std::vector<fs::path> made;
  std::error_code ec;
  for (const fs::path& entry : ListFolder(backups, ec))
    if (!IsRestorePoint(Narrow(entry.filename().wstring()))) made.push_back(entry);
  ASSERT_EQ(made.size(), 1u) << "backups in " << test::Utf8(backups) << ": " << ec.message();
  EXPECT_EQ(test::ReadFileOrDie(made[0] / "N001_Neighborhood.package"), test::ReadFileOrDie(package));
  EXPECT_TRUE(test::StrayTemporaryFiles(user).empty());
}

class PlayerFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::Switch("VANDREL_DISPOSABLE_REGISTRY"))
      GTEST_SKIP() << "moves the documents folder and writes the program's settings: runs only in the test "
                      "script's throwaway Wine prefix";
    RegDeleteTreeW(HKEY_CURRENT_USER, Widen(kSettingsRegistryKey).c_str());
  }
  void TearDown() override {
    if (test::Switch("VANDREL_DISPOSABLE_REGISTRY"))
      RegDeleteTreeW(HKEY_CURRENT_USER, Widen(kSettingsRegistryKey).c_str());
  }
  test::TempDir dir;
};

TEST_F(PlayerFolders, PathsLongerThan260CharactersLoadSaveAndBackUp) {
  fs::path deep = dir.path();
  while (deep.wstring().size() < 300) deep /= L"Saved games of the whole family";
  const fs::path user = deep / "EA Games" / "The Sims 2";
  const fs::path package = test::WriteNeighborhood(user / "Neighborhoods", test::TypicalNeighborhood());
  ASSERT_GT(package.wstring().size(), 260u);
  // The backups go to a folder as deep, chosen as the backup location.
  const fs::path backups = deep / "Backups";
  fs::create_directories(backups);
  const test::CliResult moved = test::RunCli({"--user-data", test::Utf8(user), "backup-location", test::Utf8(backups), "--yes"});
  ASSERT_EQ(moved.exitCode, 0) << moved.err;
  LoadSaveAndBackUp(user, backups);
}

TEST_F(PlayerFolders, AUserNameOutsideAsciiLoadsSavesAndBacksUp) {
  // The player's profile and documents folder carry the name, as Windows makes them.
  const fs::path profile = dir.path() / L"Zo\u00EB \u00C5ngstr\u00F6m";
  const fs::path documents = profile / "Documents";
  fs::create_directories(documents);
  test::PersonalFolderSetting personal(documents);
  ASSERT_TRUE(personal.set());
  test::ScopedEnv user({{"USERPROFILE", test::Utf8(profile)}});
  const fs::path gameData = documents / "EA Games" / L"Die Sims\u2122 2";
  test::WriteNeighborhood(gameData / "Neighborhoods", test::TypicalNeighborhood());
  LoadSaveAndBackUp(gameData, documents / "Orrindale" / "NGBDs");
}

}  // namespace
}  // namespace vandrel
