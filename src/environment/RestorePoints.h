// Restore points: a backup of a neighborhood made by the program itself before the first save of a
// run, through the same whole-or-absent backup as the player's own. They are named
// "<FolderName> Restore Point mm-dd-yyyy hhnnss", so the backup tree lists them in the
// neighborhood's group and tells them apart from the player's backups, and only the newest few of
// each neighborhood are kept (the older ones go to the trash).
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/Status.h"
#include "environment/Backups.h"
#include "environment/Settings.h"

namespace vandrel {

inline constexpr const char* kRestorePointWord = " Restore Point ";
// Settings: "RestorePoints" 0 turns them off (on when absent); "RestorePointsKept" how many of
// each neighborhood are kept (5 when absent; at least 1).
inline constexpr const char* kSettingRestorePoints = "RestorePoints";
inline constexpr const char* kSettingRestorePointsKept = "RestorePointsKept";
inline constexpr int kDefaultRestorePointsKept = 5;

bool RestorePointsEnabled(const Settings& settings);
int RestorePointsKept(const Settings& settings);

// Whether a backup folder's name is a restore point (of any neighborhood).
bool IsRestorePoint(std::string_view backupName);

// Where the restore point of neighborhood folder `folderName` made at `now` goes.
BackupPlan PlanRestorePoint(const Settings& settings, const std::filesystem::path& documents,
                            std::string_view folderName, const std::filesystem::path& neighborhoodFolder,
                            const std::tm& now);

// The restore points of `folderName` in `backupFolder`, oldest first (by the time in their names).
std::vector<std::string> RestorePointsOf(const std::filesystem::path& backupFolder, std::string_view folderName);

// Sends all but the newest `kept` restore points of `folderName` to the trash; the player's own
// backups are never touched. Stops at the first that cannot go.
Status PruneRestorePoints(const std::filesystem::path& backupFolder, std::string_view folderName, int kept);

}  // namespace vandrel
