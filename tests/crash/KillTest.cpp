// The kill harness: vandrel-cli runs a save, a backup, a restore or a change of backup location and
// is ended (as a kill would end it) at its 1st, 2nd, 3rd... counted file step, until a run gets
// through. After each kill the next run settles what was left, and the harness checks that every
// file is wholly old or wholly new (the whole group of a save, the whole folder of a restore), that
// nothing hidden stays behind, and that no journal is left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>

#include "TestSupport.h"
#include "WorkspaceFixture.h"
#include "platform/Paths.h"

#ifdef _WIN32
#include <windows.h>

#include "environment/Settings.h"
#include "platform/WindowsText.h"
#endif

namespace vandrel {
namespace {
namespace fs = std::filesystem;

constexpr int kKilledExitCode = 137;
constexpr int kKillPointLimit = 2000;

// Every regular file below `root`, by relative path, with its contents.
using Snapshot = std::map<std::string, Bytes>;
Snapshot Take(const fs::path& root) {
  Snapshot snapshot;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return snapshot;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file()) snapshot[it->path().lexically_relative(root).string()] = test::ReadFileOrDie(it->path());
  }
  return snapshot;
}

// Hidden items (temporary files, set-aside folders, journals) below `root`.
std::vector<std::string> HiddenItems(const fs::path& root) {
  std::vector<std::string> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->path().filename().string().starts_with(".")) found.push_back(it->path().string());
  }
  return found;
}

std::string Describe(const Snapshot& s) {
  std::ostringstream out;
  for (const auto& [name, data] : s) out << "  " << name << " (" << data.size() << " bytes)\n";
  return out.str();
}

using CliRun = test::CliResult;

// One world per kill point: the game's user-data folder, a home of its own (settings, documents,
// trash) and a spare folder.
class World {
 public:
  World() {
    home = dir / "home";
    user = dir / "user";
    hoods = user / "Neighborhoods";
    fs::create_directories(home / ".config");
    fs::create_directories(home / ".local" / "share");
    fs::create_directories(home / "Documents");
    test::WriteNeighborhood(hoods, test::TypicalNeighborhood());
#ifdef _WIN32
    // Windows keeps one set of settings (in the registry) and one documents folder per user: each
    // world starts without the program's settings and its folder there.
    RegDeleteTreeW(HKEY_CURRENT_USER, Widen(kSettingsRegistryKey).c_str());
    std::error_code ec;
    fs::remove_all(Documents() / "Orrindale", ec);
#endif
  }

  fs::path Documents() const {
#ifdef _WIN32
    return DocumentsFolder();
#else
    return home / "Documents";
#endif
  }

  // vandrel-cli with the given arguments, ended at the `killAt`th counted file step (0: never).
  CliRun Cli(std::vector<std::string> args, int killAt = 0) const {
    args.insert(args.begin(), {"--user-data", test::Utf8(user)});
    return test::RunCli(args, {.env = {{"HOME", test::Utf8(home)},
                                       {"XDG_CONFIG_HOME", test::Utf8(home / ".config")},
                                       {"XDG_DATA_HOME", test::Utf8(home / ".local" / "share")},
                                       {"XDG_DOCUMENTS_DIR", test::Utf8(home / "Documents")},
                                       {"USERPROFILE", test::Utf8(home)},
                                       {"VANDREL_KILL_AT", killAt > 0 ? std::optional(std::to_string(killAt))
                                                                      : std::nullopt}}});
  }

  fs::path DefaultBackups() const { return Documents() / "Orrindale" / "NGBDs"; }

  test::TempDir dir;
  fs::path home, user, hoods;
};

// Runs `operation` killed at step 1, 2, 3... each time in a fresh world made by `setUp`, until a run
// completes; `check` looks at the world after the next run's recovery. Returns the kill points tried.
using Operation = std::function<std::vector<std::string>()>;
int KillAtEveryStep(const std::function<void(World&)>& setUp, const Operation& operation,
                    const std::function<void(World&, const CliRun& recovery, int killAt)>& check) {
  for (int killAt = 1; killAt <= kKillPointLimit; ++killAt) {
    World world;
    setUp(world);
    if (::testing::Test::HasFatalFailure()) return killAt;
    CliRun run = world.Cli(operation(), killAt);
    if (run.exitCode != kKilledExitCode) {
      EXPECT_EQ(run.exitCode, 0) << "the run that was not killed failed: " << run.err;
      return killAt - 1;
    }
    // Any command settles what the killed run left before doing its own work.
    CliRun recovery = world.Cli({"neighborhoods"});
    EXPECT_EQ(recovery.exitCode, 0) << recovery.err;
    SCOPED_TRACE("killed at step " + std::to_string(killAt));
    check(world, recovery, killAt);
    if (::testing::Test::HasFailure()) return killAt;
  }
  ADD_FAILURE() << "the operation never completed";
  return kKillPointLimit;
}

void ExpectNothingHidden(const fs::path& root) {
  auto hidden = HiddenItems(root);
  EXPECT_TRUE(hidden.empty()) << "left behind: " << ::testing::PrintToString(hidden);
}

class KillHarness : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    if (test::GetEnv("VANDREL_DISPOSABLE_REGISTRY") != "1")
      GTEST_SKIP() << "clears the program's settings and its folder in the user's documents: runs only in the test "
                      "script's throwaway Wine prefix";
#endif
  }
};

TEST_F(KillHarness, ASaveKilledAtAnyStepIsWhollyOldOrWhollyNew) {
  const std::vector<std::string> set{"set", "N001", "Ann Lee", "SkillBody=750", "FirstName=Annie"};
  Snapshot before, after;
  {
    World world;
    before = Take(world.hoods);
    ASSERT_EQ(world.Cli(set).exitCode, 0);
    after = Take(world.hoods);
  }
  // Two packages change: the neighborhood's and the character's.
  int changed = 0;
  for (const auto& [name, data] : after) changed += before.at(name) != data;
  ASSERT_EQ(changed, 2);

  int finished = 0, undone = 0;
  const int points = KillAtEveryStep([](World&) {}, [&] { return set; }, [&](World& world, const CliRun& recovery, int) {
    Snapshot now = Take(world.hoods);
    EXPECT_TRUE(now == before || now == after) << "mixed files after recovery:\n"
                                               << Describe(now) << recovery.err;
    if (now == after) ++finished;
    if (recovery.err.find("It has been undone") != std::string::npos) ++undone;
    ExpectNothingHidden(world.hoods);
  });
  std::cout << "save: " << points << " kill points, " << finished << " finished by recovery, " << undone
            << " undone by recovery\n";
  EXPECT_GE(points, 10);
  // The kills after the journal was written are finished by the next run, which says so.
  EXPECT_GT(finished, 0);
}

TEST_F(KillHarness, ABackupKilledAtAnyStepIsWholeOrAbsent) {
  int made = 0;
  const int points = KillAtEveryStep([](World&) {}, [] { return std::vector<std::string>{"backup", "N001"}; }, [&](World& world, const CliRun&, int) {
    const Snapshot neighborhood = Take(world.hoods / "N001");
    std::vector<fs::path> backups;
    std::error_code ec;
    for (auto it = fs::directory_iterator(world.DefaultBackups(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
      if (!it->path().filename().string().starts_with(".")) backups.push_back(it->path());
    ASSERT_LE(backups.size(), 1u);
    if (backups.size() == 1) {
      EXPECT_EQ(Take(backups[0]), neighborhood) << "a partial backup is listed";
      ++made;
    }
    if (fs::exists(world.DefaultBackups())) ExpectNothingHidden(world.DefaultBackups());
    ExpectNothingHidden(world.hoods);
  });
  std::cout << "backup: " << points << " kill points, " << made << " with the backup complete\n";
  EXPECT_GE(points, 10);
}

TEST_F(KillHarness, ARestoreKilledAtAnyStepLeavesTheNeighborhoodWhollyOldOrWhollyRestored) {
  std::string backupName;
  Snapshot restored, edited;
  auto setUp = [&](World& world) {
    CliRun backup = world.Cli({"backup", "N001"});
    ASSERT_EQ(backup.exitCode, 0) << backup.err;
    std::error_code ec;
    for (auto it = fs::directory_iterator(world.DefaultBackups(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
      backupName = it->path().filename().string();
    restored = Take(world.hoods / "N001");
    ASSERT_EQ(world.Cli({"set", "N001", "Ann Lee", "SkillBody=900"}).exitCode, 0);
    edited = Take(world.hoods / "N001");
    ASSERT_NE(edited, restored);
  };
  int finished = 0;
  const int points = KillAtEveryStep(
      setUp, [&] { return std::vector<std::string>{"restore", backupName, "--yes"}; },
      [&](World& world, const CliRun& recovery, int) {
        // The neighborhood is listed again, whole: old or restored.
        EXPECT_NE(recovery.out.find("N001"), std::string::npos) << recovery.out << recovery.err;
        Snapshot now = Take(world.hoods / "N001");
        EXPECT_TRUE(now == edited || now == restored) << Describe(now) << recovery.err;
        finished += now == restored;
        ExpectNothingHidden(world.hoods);
      });
  std::cout << "restore: " << points << " kill points, " << finished << " restored by recovery\n";
  EXPECT_GE(points, 10);
}

TEST_F(KillHarness, AChangeOfBackupLocationKilledAtAnyStepLeavesEveryBackupWholeAndListed) {
  const std::vector<std::string> names{"N001 01-02-2026 100000", "N001 01-03-2026 100000"};
  Snapshot original;
  auto setUp = [&](World& world) {
    for (const std::string& name : names) {
      fs::create_directories(world.DefaultBackups());
      fs::copy(world.hoods / "N001", world.DefaultBackups() / name, fs::copy_options::recursive);
    }
    original = Take(world.hoods / "N001");
    fs::create_directories(world.dir / "elsewhere");
  };
  int moved = 0;
  World* current = nullptr;
  const int points = KillAtEveryStep(
      [&](World& world) {
        setUp(world);
        current = &world;
      },
      [&] { return std::vector<std::string>{"backup-location", (current->dir / "elsewhere").string(), "--yes"}; },
      [&](World& world, const CliRun& recovery, int) {
        CliRun list = world.Cli({"backups", "--json"});
        ASSERT_EQ(list.exitCode, 0) << list.err;
        const fs::path elsewhere = world.dir / "elsewhere";
        for (const std::string& name : names) {
          SCOPED_TRACE(name);
          const bool old = fs::exists(world.DefaultBackups() / name), now = fs::exists(elsewhere / name);
          EXPECT_NE(old, now) << "a backup must be in exactly one place\n" << recovery.err;
          EXPECT_EQ(Take((now ? elsewhere : world.DefaultBackups()) / name), original);
          // Wherever it is, it is listed.
          EXPECT_NE(list.out.find(name), std::string::npos) << list.out << recovery.err;
          moved += now;
        }
        ExpectNothingHidden(elsewhere);
        ExpectNothingHidden(world.DefaultBackups());
#ifdef _WIN32
        // The user's documents folder holds whatever else the user keeps (under Wine it may be the
        // home folder itself): the program's own folder there is what it must leave clean.
        ExpectNothingHidden(world.Documents() / "Orrindale");
#else
        ExpectNothingHidden(world.Documents());
#endif
      });
  std::cout << "backup location: " << points << " kill points, " << moved << " backups found moved\n";
  EXPECT_GE(points, 10);
}

}  // namespace
}  // namespace vandrel
