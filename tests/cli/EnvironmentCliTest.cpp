// vandrel-cli on a Wine prefix fixture: environment, neighborhoods, and the backup commands with
// their questions answered No unless --yes is given.
#include <gtest/gtest.h>

#include <cctype>

#include "EnvironmentFixture.h"
#include "TestSupport.h"

namespace vandrel {
namespace {
namespace fs = std::filesystem;
using test::RegKey;
using test::RegString;

// Gives each test its own Wine prefix whose registry leads to a user-data folder with two
// neighborhoods. The registry names French, and N001 has a French name while G001 does not, so a
// listing shows both the translated name and the fallback.
class EnvironmentCliTest : public ::testing::Test {
 protected:
  EnvironmentCliTest() {
    prefix = dir / "prefix";
    test::WritePrefix(prefix,
                      {RegKey{"Software\\Wow6432Node\\EA GAMES\\The Sims 2", {{"DisplayName", RegString("The Sims 2")}}},
                       RegKey{"Software\\Wow6432Node\\EA GAMES\\The Sims 2\\1.0", {{"LanguageName", RegString("French")}}},
                       RegKey{"Software\\Wow6432Node\\EA GAMES\\The Sims 2 Deluxe", {{"x", RegString("1")}}}},
                      {RegKey{"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                              {{"Personal", RegString("C:\\users\\player\\Documents")}}}});
    // This must be the folder the registry values lead to: C: is drive_c in the prefix, Personal
    // gives the documents folder, and the game's display name gives the last part.
    userData = prefix / "drive_c/users/player/Documents/EA Games/The Sims 2";
    hoods = userData / "Neighborhoods";
    test::WriteListedNeighborhood(hoods, {.folder = "N001", .texts = {{1, "Pleasantview"}, {1, ""}, {3, "Belleville"}}});
    test::WriteListedNeighborhood(hoods, {.folder = "G001", .texts = {{1, "Downtown"}, {1, ""}}});
  }
  // The prefix option goes in front, so tests pass just the command and its arguments.
  test::CliResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--wine-prefix", prefix.string()});
    return test::RunCli(args);
  }

  test::TempDir dir;
  fs::path prefix, userData, hoods;
};

// A neighborhood that cannot be read does not spoil the listing: the good ones go to standard
// output with exit code 0, the reasons to standard error. Asking for the bad one by name is an
// error.
TEST_F(EnvironmentCliTest, ADamagedOrUnreadableNeighborhoodIsNamedWithItsReason) {
  test::WriteListedNeighborhood(hoods, {.folder = "N002", .brokenIndex = true});
  // A folder stands where the package file belongs, which gives a second kind of failure beside
  // the broken index of N002.
  fs::create_directories(hoods / "N003" / "N003_Neighborhood.package");
  auto list = Run({"neighborhoods"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(list.out, "G001 : Downtown\nN001 : Belleville\n");
  // Lines end with a plain line feed, not the message boxes' CR LF.
  EXPECT_EQ(list.err.find('\r'), std::string::npos) << list.err;
  EXPECT_NE(list.err.find("An Index Error was found in N002_Neighborhood.package\nThis neighborhood will be ignored.\n"),
            std::string::npos)
      << list.err;
  EXPECT_NE(list.err.find("N003: the neighborhood package cannot be read: it is a folder\n"), std::string::npos)
      << list.err;

  auto backup = Run({"backup", "N002"});
  EXPECT_EQ(backup.exitCode, 1);
  EXPECT_NE(backup.err.find("vandrel-cli: N002: the neighborhood package cannot be read: the index runs past the end"),
            std::string::npos)
      << backup.err;
}

TEST_F(EnvironmentCliTest, EnvironmentAndNeighborhoods) {
  auto env = Run({"environment"});
  ASSERT_EQ(env.exitCode, 0) << env.err;
  // The program prints the path with the platform's own separators, so the expected path is
  // converted before comparing.
  EXPECT_NE(env.out.find("User-data folder:     " + fs::path(userData).make_preferred().string() + " (registry)"), std::string::npos) << env.out;
  EXPECT_NE(env.out.find("Packs:                Nightlife (registry)"), std::string::npos) << env.out;
  EXPECT_NE(env.out.find("Language:             3 (registry; the registry names \"French\")"), std::string::npos) << env.out;
  auto json = Run({"environment", "--json"});
  EXPECT_NE(json.out.find("\"GameLanguage\":3"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"HasNightlife\":true"), std::string::npos) << json.out;

  auto list = Run({"neighborhoods"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  // French is language 3, so N001 shows its third text, Belleville. G001 has no text in that
  // language and shows Downtown, its text for language 1.
  EXPECT_EQ(list.out, "G001 : Downtown\nN001 : Belleville\n");
  auto listJson = Run({"neighborhoods", "--json"});
  EXPECT_NE(listJson.out.find("{\"FolderName\":\"N001\",\"Name\":\"Belleville\""), std::string::npos) << listJson.out;

  // No display name and no --user-data: the catalogue's message and a failure.
  test::TempDir empty;
  test::WritePrefix(empty / "prefix", {}, {});
  auto none = test::RunCli({"--wine-prefix", (empty / "prefix").string(), "neighborhoods"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.err.find("Unable to continue, Game User Data Not Found."), std::string::npos) << none.err;
  // --user-data points straight at the game's folder.
  auto direct = test::RunCli({"--user-data", userData.string(), "--wine-prefix", (empty / "prefix").string(),
                              "neighborhoods"});
  // The empty prefix names no language, so N001 now shows its language 1 name, Pleasantview, where
  // the fixture's own prefix gave Belleville.
  EXPECT_EQ(direct.out, "G001 : Downtown\nN001 : Pleasantview\n");
}

TEST_F(EnvironmentCliTest, BackupRestoreAndDeleteAskBeforeReplacing) {
  // The backup this test makes: the N001 backup that was not listed before it (where the tests
  // share one documents folder, another test's may be listed too).
  const std::string listedBefore = Run({"backups", "--json"}).out;
  auto backup = Run({"backup", "N001"});
  ASSERT_EQ(backup.exitCode, 0) << backup.err;
  auto backups = Run({"backups", "--json"});
  std::string name;
  // Picks the new backup's name out of the JSON text. A hit on the opening bracket skips two
  // characters and a hit on the quote skips one, so both start at the N. The loop ends at the
  // first name that was not listed before.
  for (std::size_t at = backups.out.find("[\"N001 "); at != std::string::npos && name.empty();
       at = backups.out.find("\"N001 ", at + 1)) {
    const std::string candidate = backups.out.substr(at + (backups.out[at] == '[' ? 2 : 1), 22);
    // A name is 22 characters: "N001 " takes five and the stamp, which starts with a digit at
    // index 5, takes the other 17. The length is tested first because substr may return less near
    // the end of the text.
    const bool stamped = candidate.size() == 22 && std::isdigit(static_cast<unsigned char>(candidate[5]));
    if (stamped && listedBefore.find(candidate) == std::string::npos) name = candidate;
  }
  ASSERT_FALSE(name.empty()) << backups.out;

  fs::path package = hoods / "N001" / "N001_Neighborhood.package";
  Bytes original = test::ReadFileOrDie(package);
  // The package is changed after the backup, so a refused restore (still "edited") and a completed
  // one (the original bytes) can be told apart.
  test::WriteFileOrDie(package, AsBytes("edited"));
  auto refused = Run({"restore", name});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("-> Cancel (the command line cannot ask; give --yes to answer OK)"), std::string::npos)
      << refused.err;
  EXPECT_EQ(test::ReadFileOrDie(package), (Bytes{'e', 'd', 'i', 't', 'e', 'd'}));
  auto restored = Run({"restore", name, "--yes"});
  EXPECT_EQ(restored.exitCode, 0) << restored.err;
  EXPECT_EQ(test::ReadFileOrDie(package), original);

  // Exit code 2 is for a command line that lacks its argument, here backup without a neighborhood;
  // 1 is for a complete command that could not be carried out.
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  } failures[] = {
      {{"backup", "N999"}, 1},
      {{"restore", "N001 nonsense"}, 1},
      {{"delete-backup", "N001 nonsense", "--yes"}, 1},
      {{"backup"}, 2},
      {{"backup-location", dir.path().string() + "/missing"}, 1},
  };
  for (const Case& c : failures) {
    auto r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0];
    EXPECT_NE(r.err.find("vandrel-cli: "), std::string::npos) << c.args[0];
  }

  // Without --yes the question is answered No and the backup stays. The next command depends on
  // that, since it deletes the same backup and must succeed.
  EXPECT_EQ(Run({"delete-backup", name}).exitCode, 1);
  auto deleted = Run({"delete-backup", name, "--yes"});
  EXPECT_EQ(deleted.exitCode, 0) << deleted.err;
  EXPECT_EQ(Run({"backups"}).out.find(name), std::string::npos);
}

}  // namespace
}  // namespace vandrel
