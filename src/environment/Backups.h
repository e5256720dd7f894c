// Backups of neighborhood folders: plain copies of a neighborhood's folder, one folder per backup,
// named "<FolderName> mm-dd-yyyy hhnnss", all inside the backup folder.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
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

// Backup, restore and the change of backup location each come in two parts, so that a window can
// run the work off its own thread: a part that asks (Plan..., on the thread that may show
// questions: the OK/Cancel of a restore, the folder chooser and the Yes/No per backup of a location
// change) and a part that does the work with the answers (Run..., on any thread). The work shows
// nothing and asks nothing: it reports progress through a callback, which may be called on any
// thread, and collects its messages in its outcome, for the caller to show when it ends. The
// one-call forms (BackupNeighborhood, RestoreBackup, ChangeBackupLocation) do both and show the
// messages at once.
//
// Each operation is whole or absent: a backup is copied into a hidden staging folder and renamed
// to its name only when complete; a restore copies the backup into a staging folder beside the
// neighborhood and swaps whole folders by renames before the old contents go to the trash; a
// moved backup is copied into a staging folder at the new place, renamed when complete, and only
// then removed from the old place. A failure at any step leaves everything as it was.

// Progress of the work: `done` of `total` files copied.
using BackupProgress = std::function<void(std::size_t done, std::size_t total)>;

// The steps of the work at which a test can make it fail, as a refused rename or trash would.
enum class BackupStep {
  MoveAside,   // the old item is renamed aside (a restore's neighborhood, a backup removed after a move)
  MoveIn,      // the complete staging copy is renamed to its final name
  Trash,       // the old item goes to the trash
};
using BackupFaultHook = std::function<bool(BackupStep)>;
void SetBackupFaultHookForTesting(BackupFaultHook hook);

struct BackupPlan {
  std::string FolderName;
  std::filesystem::path Source;       // the neighborhood's folder
  std::filesystem::path Destination;  // the backup to make: B / "<FolderName> <stamp>"
};
// Where the backup of `open` made at `now` goes (reads "ArchiveLoc"); asks nothing.
BackupPlan PlanBackup(const BackupContext& ctx, const Neighborhood& open, const std::tm& now);

struct BackupOutcome {
  bool Succeeded = false;
  std::filesystem::path Folder;       // the backup folder written
  std::vector<std::string> Messages;  // on failure: what failed, then "Backup Operation Failed."
};
// Copies the neighborhood's folder into a hidden staging folder in the backup folder, then gives it
// its name; a backup of the same second is replaced (the earlier one goes to the trash first).
BackupOutcome RunBackup(const BackupPlan& plan, const BackupProgress& progress = {});
// PlanBackup and RunBackup; the messages are shown, then the missing-backup warning when it applies.
BackupOutcome BackupNeighborhood(const BackupContext& ctx, const Neighborhood& open, const std::tm& now,
                                 const BackupProgress& progress = {});

enum class RestoreStatus { NotABackup, Cancelled, Failed, Restored };
struct RestorePlan {
  RestoreStatus Status = RestoreStatus::NotABackup;  // Restored: go ahead with RunRestore
  std::string FolderName;                // the neighborhood folder restored into
  std::filesystem::path Backup;          // the backup's folder
  std::filesystem::path Target;          // the neighborhood's folder
  std::filesystem::path NeighborhoodsFolder;
  std::uint32_t GameLanguage = kDefaultGameLanguage;
  bool KnownToCatalogue = false;         // the catalogue lists the neighborhood already
  bool IsOpen = false;                   // it is the open neighborhood
};
// Checks the selection ("You must first select a neighborhood by left clicking on it." for a node
// that is not a backup) and asks OK/Cancel when the neighborhood folder exists.
RestorePlan PlanRestore(const BackupContext& ctx, const BackupNode& node, const Catalogue& catalogue,
                        std::string_view openFolderName);

struct RestoreOutcome {
  RestoreStatus Status = RestoreStatus::NotABackup;
  std::string FolderName;           // the neighborhood folder restored into
  std::filesystem::path Target;     // its path
  std::optional<Neighborhood> NewNeighborhood;  // read after restoring one new to the catalogue
  bool AddedToCatalogue = false;    // NewNeighborhood was added to the catalogue (one-call form)
  bool ReloadOpen = false;          // the restored neighborhood is the open one: the caller reloads it
  std::vector<std::string> Messages;
};
// Checks the backup (its neighborhood package is there and its index reads), copies it into a
// staging folder beside the neighborhood, sets the neighborhood's folder aside and renames the
// copy in, and only then sends the old folder to the trash (recorded as the neighborhood's
// folder). A failure at any step puts everything back: the neighborhood stays as it was, in place.
// A neighborhood new to the catalogue is read into NewNeighborhood.
RestoreOutcome RunRestore(const RestorePlan& plan, const BackupProgress& progress = {});
// PlanRestore and RunRestore; the messages are shown and a new neighborhood is added to `catalogue`.
RestoreOutcome RestoreBackup(const BackupContext& ctx, const BackupNode& node, Catalogue& catalogue,
                             std::string_view openFolderName, const BackupProgress& progress = {});

enum class DeleteStatus { NotABackup, NotFound, Cancelled, Failed, Deleted };
// Moves a backup to the trash after asking (OK/Cancel). `open` (may be null) gets the
// missing-backup warning when its last backup went.
DeleteStatus DeleteBackup(const BackupContext& ctx, const BackupNode& node, const Neighborhood* open);

// The folder "Show Path" shows: B for the root and the groups, the backup's folder for a backup.
std::filesystem::path BackupPathOf(const BackupContext& ctx, const BackupNode& node);

struct LocationPlan {
  bool Changed = false;                           // a folder was chosen and stored
  std::optional<std::filesystem::path> OldLocation;
  std::filesystem::path NewLocation;
  std::vector<std::string> Moves;                 // the backups the user chose to move, in order
  std::filesystem::path Journal;                  // the journal of the change, when there is one
};
// Lets the user choose a new backup folder (starting at the old one, or the documents folder),
// stores it, and offers each "N*" backup of the old folder for moving (Yes/No each).
LocationPlan PlanLocationChange(const BackupContext& ctx);

struct LocationChange {
  bool Changed = false;                  // a folder was chosen and stored
  std::filesystem::path NewLocation;
  std::vector<std::string> Moved;        // backups moved there
  std::vector<std::string> Failed;       // backups whose move failed (they stay whole where they were)
  std::vector<std::string> Messages;     // per failure: what failed, then "Backup Move Failed."
};
// Moves each chosen backup: copied into a hidden staging folder at the new place, an existing
// backup of that name there sent to the trash, the copy renamed to its name, and only then the
// old one removed.
LocationChange RunLocationChange(const LocationPlan& plan, const BackupProgress& progress = {});
// PlanLocationChange and RunLocationChange; the messages are shown.
LocationChange ChangeBackupLocation(const BackupContext& ctx, const BackupProgress& progress = {});

// ---- Work stopped by a kill ------------------------------------------------------------------------
// A save, a restore and a change of backup location each write a journal before their first
// rename; the functions below finish or undo the work a journal names and return (or show) what
// they did, for the player to be told. Each load, save, backup and restore, and each start of the
// programs, calls them first.

// The journal of a save of the neighborhood folder `neighborhoodFolder`.
std::filesystem::path SaveJournalPath(const std::filesystem::path& neighborhoodFolder);

// Finishes or undoes a save of `neighborhoodFolder` that was stopped before it was complete (the
// program was killed), and tells the player which through `messages`. Every load and save calls it
// first. Returns whether there was one.
bool RecoverInterruptedSave(const std::filesystem::path& neighborhoodFolder, MessageSink& messages);

// The same, returning the message instead of showing it; nullopt when there was none.
std::optional<std::string> RecoverSaveOf(const std::filesystem::path& neighborhoodFolder);

// Restores of the neighborhoods folder that were stopped (only that of `folderName` when given).
std::vector<std::string> RecoverInterruptedRestores(const std::filesystem::path& neighborhoodsFolder,
                                                    std::string_view folderName);
// A change of backup location that was stopped: while the player was still asked, the location is
// put back; once the backups to move were chosen, those not moved yet are moved.
std::vector<std::string> RecoverInterruptedMoves(const GameEnvironment& env, Settings& settings);
// All of them, and what killed writes left in the neighborhoods and the backup folder: every
// restore and every neighborhood's save, and the change of backup location.
std::vector<std::string> RecoverInterruptedWork(const GameEnvironment& env, Settings& settings);

}  // namespace vandrel
