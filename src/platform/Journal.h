// Journals: what lets an operation on several files or folders survive the program being killed
// half-way. Before the first item changes, a small journal naming every item (the targets, the
// copies that keep their old contents, the new contents waiting to take their place) is written
// through the atomic replace beside them; it is removed after the last item has changed. The next
// run that finds a journal finishes the operation or undoes it before doing anything else there.
//
// Journals are hidden files named ".vandrel-<kind>.journal"; the neighborhood catalogue and the
// backups pass them by, and no sweep of temporary items takes an item a journal names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Bytes.h"
#include "base/Status.h"
#include "platform/FileIo.h"

namespace vandrel {

// A journal's contents: its kind and its records, each a list of texts (paths are stored whole).
struct Journal {
  std::string Kind;
  std::vector<std::vector<std::string>> Records;
};

// folder / ".vandrel-<kind>.journal".
std::filesystem::path JournalPath(const std::filesystem::path& folder, std::string_view kind);
bool IsJournalName(std::string_view name);
// The journals directly inside `folder`.
std::vector<std::filesystem::path> FindJournals(const std::filesystem::path& folder);

// Writes the journal through the atomic replace (the folder is synced); removes it and syncs.
Status WriteJournal(const std::filesystem::path& path, const Journal& journal);
Status RemoveJournal(const std::filesystem::path& path);
// nullopt when the file is missing or is not a whole journal.
std::optional<Journal> ReadJournal(const std::filesystem::path& path);

// Paths kept in journal records (exact on every system, whatever the characters of the name).
std::string PathText(const std::filesystem::path& p);
std::filesystem::path PathFromText(const std::string& text);

// Every path named by the journals in `folder` and in its parent folder.
std::vector<std::filesystem::path> PathsNamedByJournals(const std::filesystem::path& folder);

// The size and a 64-bit digest of some contents, to tell whether a file holds exactly them. The one
// digest of the program's files: the journals and the check for files changed by another program
// both use it.
struct Fingerprint {
  std::uint64_t Size = 0;
  std::uint64_t Digest = 0;
  bool operator==(const Fingerprint&) const = default;
};
Fingerprint FingerprintOf(ByteSpan data);
// nullopt when the file cannot be read.
std::optional<Fingerprint> FingerprintOfFile(const std::filesystem::path& path);

// ---- Durable replace of a group of files -----------------------------------------------------------

// One file of a group: its prepared replace and the fingerprints of its old and new contents.
struct GroupFile {
  PendingReplace* Replace = nullptr;
  Fingerprint Old;
  Fingerprint New;
};

struct GroupCommit {
  Status status;             // ok: every file was replaced
  std::size_t failedAt = 0;  // the file whose step failed
  // On failure: every file holds its old contents again (or never lost them). False only when a
  // replaced file could not be given its old contents back; the journal then stays, and the next
  // recovery of the folder finishes the work.
  bool allAsBefore = true;
};

// Replaces every file of the group, all or nothing, even when the program is killed at any step:
// the journal `journal` names each file, a copy of its old contents (a second name, or a copy where
// the file system has no hard links) and its new contents; then the files are replaced in order; the
// kept copies and the journal go last. When the old contents of a file cannot be kept, nothing is
// replaced. A failed rename gives the files already replaced their old contents back.
GroupCommit CommitGroup(std::vector<GroupFile>& files, const std::filesystem::path& journal);

enum class RecoveryResult { Finished, RolledBack, Unsettled };
struct GroupRecovery {
  RecoveryResult Result = RecoveryResult::Finished;
  std::vector<std::filesystem::path> Files;  // the targets of the group
  std::vector<std::string> Problems;         // items left as they were, and why
};
// Finishes a group whose journal is `journal` when every new image is whole and every file not yet
// replaced is as it was; otherwise undoes it, giving each replaced file its kept old contents. A
// file that holds neither its old nor its new contents (changed by another program since) is left
// as it is and named in Problems. The journal goes at the end.
GroupRecovery RecoverGroup(const std::filesystem::path& journal);

// Test hook: makes every second name (hard link) fail, as on a file system without them.
void SetHardLinksRefusedForTesting(bool refused);

}  // namespace vandrel
