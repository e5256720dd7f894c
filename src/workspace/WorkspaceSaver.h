// Save: writes the edits of the workspace back into the game's files. The neighborhood package is
// rebuilt on every save; then the package of every character marked modified.
//
// Each package is read, flattened and rebuilt in memory, and the file is replaced once, by the
// complete image. A save is all or nothing across its files: a package that cannot be read, rebuilt
// or written stops the save before any file is replaced, so a neighborhood is never half-saved;
// the files are replaced as one group whose journal lets the next run finish or undo a save the
// program did not live to complete.
// The flags of what was not written stay set, so a later save writes it again.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/MessageSink.h"
#include "base/Result.h"
#include "base/Status.h"
#include "environment/Backups.h"
#include "platform/ImageLibrary.h"
#include "workspace/Workspace.h"

namespace vandrel {

// Called as the save moves on: `done` of `total` steps (each package is built, then written).
// May be called on any thread; it must not assume the window's.
using SaveProgress = std::function<void(std::size_t done, std::size_t total)>;

struct SaveOptions {
  ImageLibrary& images;
  MessageSink& messages;
  SaveProgress progress = {};
};

// What a save writes from: a copy of the open neighborhood taken on the window's thread, so the save
// itself can run on another while the window goes on painting.
// A character that leaves the neighborhood with a save (a delete). Its records are already out of the
// job's lists; the rebuild also drops its description and gene set, drops every relationship record
// that names it, and refuses when a record that could name it cannot be read whole.
struct RemovedCharacter {
  Id4 CharacterId{};
  std::uint32_t InstanceId = 0;
  bool DescriptionFound = false;  // without a description no instance number is known for it
  std::string Name;               // "First Last", for the messages
  std::filesystem::path File;     // its package, sent to the trash once every file is replaced
};

struct SaveJob {
  Neighborhood Record;  // the open neighborhood's record (PackagePath, Name, Description)
  NeighborhoodData Data;      // the records, with their Modified flags
  int GameLanguage = 1;
  std::vector<RemovedCharacter> Removed;
  // A restore point to make before anything is written (the first save of a run); see Editor.
  std::optional<BackupPlan> RestorePoint;
  int RestorePointsKept = 0;
  // The person chose to write over files another program changed since the load: this backup of
  // the neighborhood is made first, and the save then goes ahead without comparing (see Editor).
  std::optional<BackupPlan> OverwriteBackup;
};
SaveJob PrepareSave(const Workspace& workspace);

struct PackageSave {
  std::filesystem::path path;
  Status status;  // ok: the file was replaced by the rebuilt image
};

struct SaveOutcome {
  // The neighborhood package first, then the package of each modified character. A save is all or
  // nothing: when one package fails, none is replaced and every status says so.
  std::vector<PackageSave> packages;
  // The characters as written (their lot job values after the career rule, their picture after a
  // dropped thumbnail), for ApplySave.
  std::vector<Character> savedCharacters;
  // The restore point made before the save; empty when none was asked for.
  std::filesystem::path RestorePoint;
  // Files the save would have written or removed that another program changed since the load;
  // when there are any, nothing was written.
  std::vector<std::filesystem::path> ChangedOnDisk;
  // The backup made before writing over changed files (empty when none was asked for).
  std::filesystem::path OverwriteBackup;
  // Each file the completed save replaced, as it left it: the size and digest of the image
  // written, the time read just after the replace. Spares reading the files back.
  std::vector<std::pair<std::filesystem::path, FileState>> WrittenFiles;
  // The files as the completed save left them, for the workspace's snapshot.
  std::optional<FileSnapshot> FilesAfter;
  bool ok() const;
};

// Writes the job's edits into the game's files. Every image is built in memory and written beside
// its file first; only when all are written are the files replaced. On failure nothing is replaced,
// the message names the file and the cause, and the workspace stays unsaved so the player can retry.
// Touches nothing but the job, the files, the library's pictures and the options' sink.
SaveOutcome RunSave(SaveJob& job, const SaveOptions& options);

// Applies a completed save to the workspace: clears the flags of what was written and takes the
// values the save changed. Does nothing after a failed save.
void ApplySave(Workspace& workspace, const SaveOutcome& outcome);

// All three in one, on the calling thread.
SaveOutcome SaveWorkspace(Workspace& workspace, const SaveOptions& options);

// The rebuilt image of the neighborhood package `file` (any stored form; it is flattened first).
// Exposed for tests and tools that compare images without writing.
Result<Bytes> RebuildNeighborhoodPackage(SaveJob& job, ByteSpan file, MessageSink& messages);
Result<Bytes> RebuildCharacterPackage(const SaveJob& job, const Character& character, ByteSpan file,
                                      MessageSink& messages);

// The message shown when a package could not be saved.
std::string SaveFailedMessage(const std::filesystem::path& path, const std::string& reason);

}  // namespace vandrel
