#include <gtest/gtest.h>

#include "TestSupport.h"
#include "environment/RestorePoints.h"

namespace vandrel::test {
namespace {

namespace fs = std::filesystem;

std::tm At(int month, int day, int year, int hour, int minute, int second) {
  std::tm t{};
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_year = year - 1900;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TEST(RestorePointsTest, NamesSortByTimeAndPruningKeepsTheNewestAndThePlayersBackups) {
  TempDir docs, settingsDir;
  Settings settings = Settings::InFile(settingsDir.path() / "settings.ini");
  EXPECT_TRUE(RestorePointsEnabled(settings));
  EXPECT_EQ(RestorePointsKept(settings), kDefaultRestorePointsKept);
  ASSERT_TRUE(settings.WriteInteger(kSettingRestorePoints, 0).ok());
  ASSERT_TRUE(settings.WriteInteger(kSettingRestorePointsKept, 0).ok());
  EXPECT_FALSE(RestorePointsEnabled(settings));
  EXPECT_EQ(RestorePointsKept(settings), 1);  // never fewer than one

  // Made across a change of year: the names' month-first order is not the order in time.
  const std::tm times[] = {At(12, 31, 2025, 23, 0, 0), At(1, 2, 2026, 9, 0, 0), At(6, 1, 2026, 8, 0, 0),
                           At(1, 1, 2026, 10, 0, 0)};
  std::vector<std::string> made;
  for (const std::tm& t : times) {
    BackupPlan plan = PlanRestorePoint(settings, docs.path(), "N001", docs.path() / "N001", t);
    EXPECT_EQ(plan.Destination.parent_path(), DefaultBackupFolder(docs.path()));
    fs::create_directories(plan.Destination);
    made.push_back(plan.Destination.filename().string());
  }
  EXPECT_EQ(made[0], "N001 Restore Point 12-31-2025 230000");
  const fs::path folder = DefaultBackupFolder(docs.path());
  fs::create_directories(folder / "N001 01-01-2020 000000");               // the player's own backup
  fs::create_directories(folder / "N002 Restore Point 01-01-2020 000000");  // another neighborhood's
  EXPECT_TRUE(IsRestorePoint(made[0]));
  EXPECT_FALSE(IsRestorePoint("N001 01-01-2020 000000"));
  EXPECT_FALSE(IsRestorePoint("N001 Restore Point of mine"));
  EXPECT_EQ(RestorePointsOf(folder, "N001"), (std::vector<std::string>{made[0], made[3], made[1], made[2]}));

  ASSERT_TRUE(PruneRestorePoints(folder, "N001", 2).ok());
  EXPECT_EQ(RestorePointsOf(folder, "N001"), (std::vector<std::string>{made[1], made[2]}));
  EXPECT_TRUE(fs::exists(folder / "N001 01-01-2020 000000"));
  EXPECT_TRUE(fs::exists(folder / "N002 Restore Point 01-01-2020 000000"));
  // The pruned ones went to the trash, from which the player can take them back.
  EXPECT_TRUE(fs::exists(fs::path(std::getenv("XDG_DATA_HOME")) / "Trash" / "files" / made[0]));
}

}  // namespace
}  // namespace vandrel::test
