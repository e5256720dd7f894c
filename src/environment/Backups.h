// Backups of neighborhood folders: plain copies of a neighborhood's folder, one folder per backup,
// named "<FolderName> mm-dd-yyyy hhnnss", all inside the backup folder.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/MessageSink.h"
#include "base/Prompts.h"
#include "environment/Catalogue.h"
#include "environment/GameInstall.h"
#include "environment/Settings.h"

namespace vandrel {

inline constexpr const char* kBackupFailedMessage = "Backup Operation Failed.";
inline constexpr const char* kDeleteFailedMessage = "Delete Operation Failed.";
inline constexpr const char* kBackupMoveFailedMessage = "Backup Move Failed.";
inline constexpr const char* kSelectBackupMessage = "You must first select a neighborhood by left clicking on it.";
inline constexpr const char* kBackupTreeRootText = "Stored Backups";
inline constexpr const char* kBackupGroupSuffix = " - Neighborhood Backups";
// The program's own folders inside the user's documents folder.
inline constexpr const char* kProgramFolderName = "Orrindale";
inline constexpr const char* kBackupsFolderName = "NGBDs";
inline constexpr const char* kClonesFolderName = "Clones";
// A backup belongs to the neighborhood folder named by its first four characters.
inline constexpr std::size_t kNeighborhoodFolderNameLength = 4;

// documents/Orrindale/NGBDs and documents/Orrindale/Clones.
std::filesystem::path DefaultBackupFolder(const std::filesystem::path& documents);
std::filesystem::path DefaultCloneFolder(const std::filesystem::path& documents);

// The backup folder B: the "ArchiveLoc" setting when it names an existing folder (a value that is
// empty or only a separator counts as absent), else documents/Orrindale/NGBDs.
std::filesystem::path BackupFolder(const Settings& settings, const std::filesystem::path& documents);

// "mm-dd-yyyy hhnnss" for a local time.
std::string BackupStamp(const std::tm& localTime);
// The current local time.
std::tm LocalTimeNow();

// The neighborhood folder a backup belongs to: its name's first four characters.
std::string BackupOwner(std::string_view backupName);

// The backup tree of the neighborhood page: groups "<first four> - Neighborhood Backups", each with
// its backup folders, both in alphabetical order.
struct BackupGroup {
  std::string Text;
  std::vector<std::string> Backups;
};
std::vector<BackupGroup> ListBackups(const std::filesystem::path& backupFolder);
// The group text of a neighborhood folder.
std::string BackupGroupText(std::string_view folderName);

// A node of the backup tree: level 0 the root, 1 a group, 2 a backup (its text is the folder name).
struct BackupNode {
  int Level = 0;
  std::string Text;
};
inline constexpr int kBackupNodeLevel = 2;

// Everything a backup operation works with.
struct BackupContext {
  const GameEnvironment& Env;  // NeighborhoodsFolder, GameLanguage, ProgramDocumentsFolder
  Settings& Config;            // "ArchiveLoc", read afresh by every operation
  MessageSink& Messages;
  Prompts& Questions;
};

// The folder of a backup node: the "ArchiveLoc" folder + its text when that exists, else the
// default backup folder + its text.
std::filesystem::path BackupNodeFolder(const BackupContext& ctx, std::string_view nodeText);

// "A Backup Copy of " + name + " was not found." and the advice to back up first.
std::string MissingBackupWarning(std::string_view name);

// The missing-backup warning (with the decoded, trimmed name) when the backup folder holds no
// backup of `open`; returns whether it was shown.
bool WarnWhenNoBackup(const BackupContext& ctx, const Neighborhood& open);

struct BackupOutcome {
  bool Succeeded = false;
  std::filesystem::path Folder;  // the backup folder written
};
// Copies the neighborhood's folder into B/"<FolderName> <stamp>"; a backup of the same second is
// replaced (the earlier one goes to the trash first). On failure "Backup Operation Failed." is shown
// and no partial backup is left behind. The missing-backup warning follows when it applies.
BackupOutcome BackupNeighborhood(const BackupContext& ctx, const Neighborhood& open, const std::tm& now);

enum class RestoreStatus { NotABackup, Cancelled, Failed, Restored };
struct RestoreOutcome {
  RestoreStatus Status = RestoreStatus::NotABackup;
  std::string FolderName;           // the neighborhood folder restored into
  std::filesystem::path Target;     // its path
  bool AddedToCatalogue = false;    // the neighborhood was new to the catalogue and is listed now
  bool ReloadOpen = false;          // the restored neighborhood is the open one: the caller reloads it
};
// Restores a backup over its neighborhood folder: asks (OK/Cancel) when the folder exists, copies
// the backup beside it first, then moves the folder's old contents to the trash and the copy in, so
// a failed copy leaves the neighborhood as it was. A neighborhood new to the catalogue is added.
RestoreOutcome RestoreBackup(const BackupContext& ctx, const BackupNode& node, Catalogue& catalogue,
                             std::string_view openFolderName);

enum class DeleteStatus { NotABackup, NotFound, Cancelled, Failed, Deleted };
// Moves a backup to the trash after asking (OK/Cancel). `open` (may be null) gets the
// missing-backup warning when its last backup went.
DeleteStatus DeleteBackup(const BackupContext& ctx, const BackupNode& node, const Neighborhood* open);

// The folder "Show Path" shows: B for the root and the groups, the backup's folder for a backup.
std::filesystem::path BackupPathOf(const BackupContext& ctx, const BackupNode& node);

struct LocationChange {
  bool Changed = false;                  // a folder was chosen and stored
  std::filesystem::path NewLocation;
  std::vector<std::string> Moved;        // backups moved there
  std::vector<std::string> Failed;       // backups whose move failed
};
// Lets the user choose a new backup folder (starting at the old one, or the documents folder),
// stores it, and offers each "N*" backup of the old folder for moving (Yes/No each).
LocationChange ChangeBackupLocation(const BackupContext& ctx);

}  // namespace vandrel
