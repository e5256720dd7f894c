// Whole-file reads and the one way this program replaces a user's file.
//
// A replace writes the complete new contents into a temporary file beside the target, flushes it to
// disk and only then renames it over the target, so a crash, a full disk or a refused write leaves
// the old file intact. It can be done in one call (WriteFileAtomic) or in two stages, so that
// several files are all written before any of them is replaced (PrepareReplace, then Commit).
//
// Temporary items of this program (the files of a replace, the staging folders of backups) are
// named ".<name>~vandrel-<process id>-<random>.tmp". One left behind by a process that is gone (a
// crash, a kill) is removed the next time a file of that folder is replaced.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <system_error>
#include <string_view>

#include "base/Bytes.h"
#include "base/Result.h"
#include "base/Status.h"

namespace vandrel {

// Reads a whole file into memory; nullopt when it cannot be opened or read.
std::optional<Bytes> ReadWholeFile(const std::filesystem::path& path);

// Reads a file from start to end in pieces of 64 KiB, handing each to `take`, so that a whole
// package is never held in memory. False when it cannot be opened or read to its end.
bool ReadFileInPieces(const std::filesystem::path& path, const std::function<void(ByteSpan)>& take);

// Reads a whole file. On failure the status has the kind NotFound, Refused or Io and its message is
// the cause alone ("No such file or directory", "it is a folder", "Permission denied", ...), for
// the caller to put in its own words; UnableToRead gives the usual ones. A file larger than
// `largest` bytes is refused by its size, before anything is read.
Result<Bytes> ReadFileBytes(const std::filesystem::path& path, std::uint64_t largest = UINT64_MAX);
// "Unable to read <path>: <cause>", of the same kind as the failure of ReadFileBytes.
Status UnableToRead(const std::filesystem::path& path, const Status& failure);

// The items directly inside `folder` ("." and ".." left out), each as folder / name. On failure `ec`
// says why and the list is empty. Windows reads the folder with the system's own search, in the
// long form for a path beyond 260 characters: the C runtime's folder functions, under the
// standard library's folder iterators, read the current folder in place of such a folder.
std::vector<std::filesystem::path> ListFolder(const std::filesystem::path& folder, std::error_code& ec);
// The items of ListFolder whose names begin with a dot, the program's hidden work items among them.
std::vector<std::filesystem::path> ListHiddenItems(const std::filesystem::path& folder, std::error_code& ec);

// Whether another program has `path` open without sharing it, so that this one can neither read nor
// replace it: on Windows the game holds the neighborhood it plays that way. Always false elsewhere.
bool HeldOpenByAnotherProgram(const std::filesystem::path& path);
// Why such a file cannot be read or written, as a message says it after the file's name.
inline constexpr std::string_view kHeldOpenByAnotherProgram =
    "another program has the file open, most likely the game. Close the game (or that program) and try again";
// The reason a read of `path` just failed to open it: the sentence above when another program holds
// it, otherwise the system's reason (errno).
std::string WhyNotOpenedForReading(const std::filesystem::path& path);

// The name of a temporary item of this process beside `target` (".<name>~vandrel-<pid>-<random>.tmp"),
// reserved while the object lives: RemoveStaleTemporaries never takes it, even in this process.
class TemporaryName {
 public:
  TemporaryName() = default;
  explicit TemporaryName(const std::filesystem::path& target);
  TemporaryName(TemporaryName&& other) noexcept;
  TemporaryName& operator=(TemporaryName&& other) noexcept;
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;
  ~TemporaryName();
  const std::filesystem::path& path() const { return path_; }
  // Gives up the reservation (the item itself is not touched).
  void Release();

 private:
  std::filesystem::path path_;
};

// A replace whose temporary file is written and flushed but not yet renamed over its target.
// Commit() renames it over the target; Discard() removes it. One that is destroyed while neither
// was called is discarded.
class PendingReplace {
 public:
  PendingReplace() = default;
  PendingReplace(PendingReplace&& other) noexcept;
  PendingReplace& operator=(PendingReplace&& other) noexcept;
  PendingReplace(const PendingReplace&) = delete;
  PendingReplace& operator=(const PendingReplace&) = delete;
  ~PendingReplace();

  // Renames the temporary file over the target and syncs the folder. When the rename fails the
  // target is as it was and the temporary file is removed; when only the sync of the folder fails,
  // the file was replaced (replaced() says so) and the failure is still reported. Committing twice,
  // or after Discard, is refused.
  Status Commit();
  // Removes the temporary file; the target is untouched.
  void Discard();

  // Whether a temporary file waits for Commit or Discard.
  bool pending() const { return !name_.path().empty(); }
  // Whether Commit renamed the temporary file over the target (even when it then failed to sync
  // the folder).
  bool replaced() const { return replaced_; }
  // The file that is replaced: the final target when the given path was a symbolic link.
  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temporary() const { return name_.path(); }

 private:
  friend Result<PendingReplace> PrepareReplace(const std::filesystem::path& target, ByteSpan data,
                                               struct SweptFolders* swept);
  PendingReplace(std::filesystem::path target, TemporaryName name)
      : target_(std::move(target)), name_(std::move(name)) {}
  std::filesystem::path target_;
  TemporaryName name_;
  bool replaced_ = false;
};

// The folders a group of replaces has cleared of stale temporaries (RemoveStaleTemporaries): a
// folder holding many of the group's files is then listed once, not once for every file.
struct SweptFolders {
  std::vector<std::filesystem::path> folders;
};

// Writes `data` into a temporary file beside `target` and flushes it, without touching the target.
// The target may be a symbolic link: the file it leads to is what is replaced, and the link stays.
// A target that exists but is not a regular file (a folder, a device, a pipe), and a read-only
// file, is refused. The temporary file takes the target's permissions (and owner, where the
// system allows it). On failure nothing is left behind. The stale temporaries of the target's
// folder are removed first, unless `swept` lists that folder already (it is added when it does not).
Result<PendingReplace> PrepareReplace(const std::filesystem::path& target, ByteSpan data,
                                      SweptFolders* swept = nullptr);

// Replaces `target` with `data`: PrepareReplace, then Commit. On any failure the target is left
// exactly as it was and no temporary file remains. A new file gets default permissions; an
// existing file keeps its own.
Status WriteFileAtomic(const std::filesystem::path& target, ByteSpan data);

// A hidden name beside `target` for an item of the user's that is set aside for a moment (a folder
// swapped out of the way): ".<name>~vandrel-<pid>-<random>.old". Unlike a temporary name it is never
// swept, so what a crash leaves under it is kept for the user.
std::filesystem::path SetAsideName(const std::filesystem::path& target);

// Whether `name` is a temporary item name of this program; its process id goes to `ownerProcess`.
bool IsTemporaryName(std::string_view name, long* ownerProcess = nullptr);

// Removes the temporary items of this program in `folder` (not below it) whose process has ended,
// or that are more than a day old, and that no live TemporaryName holds. Returns how many went.
std::size_t RemoveStaleTemporaries(const std::filesystem::path& folder);

// Flushes a folder's entries (a rename or removal in it) to disk; false when that fails.
bool FlushFolder(const std::filesystem::path& folder);

// Creates a new file (refused when the name is taken) holding `data`, flushed to disk. On failure
// nothing is left behind.
Status CreateFileWith(const std::filesystem::path& path, ByteSpan data);

// Test hook for the kill harness: the steps that change files (the creation, flush and rename of a
// replace, and each step of the durable operations built on it) are counted; when the environment
// variable VANDREL_KILL_AT holds N, the process ends at once, as a kill would end it, at the Nth
// counted step. A test may instead set a callback, called with the number of each step.
void FileStep();
void SetFileStepHookForTesting(std::function<void(int step)> hook);

// Test hook: the stages of a replace at which a fault can be injected. The hook is called at each
// stage (Create, HalfWritten and Flush while preparing, Rename and SyncFolder while committing); returning true
// makes that step fail as a refused write would.
enum class AtomicWriteStage { Create, HalfWritten, Flush, Rename, SyncFolder };
using AtomicWriteFaultHook = std::function<bool(AtomicWriteStage)>;
void SetAtomicWriteFaultHookForTesting(AtomicWriteFaultHook hook);
// A hook that fails the `n`th time (counting from 1) `stage` is reached, and nothing else: with
// Create it fails the nth prepare, with Rename the nth commit.
AtomicWriteFaultHook FailNthAtomicWriteStage(AtomicWriteStage stage, int n);

}  // namespace vandrel
