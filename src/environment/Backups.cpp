#include "environment/Backups.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

#include "formats/Texts.h"
#include "package/Package.h"
#include "platform/FileIo.h"
#include "platform/FileOps.h"
#include "platform/Journal.h"
#include "platform/Paths.h"

namespace vandrel {
namespace fs = std::filesystem;

namespace {

// Backup folders are listed by these masks, in this order.
constexpr std::array<std::string_view, 3> kBackupMasks{"F*", "G*", "N*"};
// Only backups of "N" neighborhoods are offered for moving to a new location.
constexpr std::string_view kMovableBackupMask = "N*";

bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// A stored folder value counts as absent when it is empty or only a separator.
bool IsAbsentFolderValue(std::string_view value) { return value.empty() || value == "\\" || value == "/"; }

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) {
    bool same = fs::equivalent(a, b, ec);
    if (!ec) return same;
  }
  return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

bool IsWithin(const fs::path& inner, const fs::path& outer) {
  std::error_code ec;
  fs::path i = fs::weakly_canonical(inner, ec), o = fs::weakly_canonical(outer, ec);
  auto [oi, ii] = std::mismatch(o.begin(), o.end(), i.begin(), i.end());
  return oi == o.end();
}

std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

fs::path DefaultBackupFolder(const fs::path& documents) {
  return documents / kProgramFolderName / kBackupsFolderName;
}

fs::path DefaultCloneFolder(const fs::path& documents) { return documents / kProgramFolderName / kClonesFolderName; }

fs::path BackupFolder(const Settings& settings, const fs::path& documents) {
  std::string stored = settings.ArchiveLoc();
  if (!IsAbsentFolderValue(stored) && IsFolder(PathFromUtf8(stored))) return PathFromUtf8(stored);
  return DefaultBackupFolder(documents);
}

std::string BackupStamp(const std::tm& localTime) {
  char text[32];
  std::strftime(text, sizeof text, "%m-%d-%Y %H%M%S", &localTime);
  return text;
}

std::tm LocalTimeNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local;
}

std::string BackupOwner(std::string_view backupName) {
  // Four characters, not four bytes: a folder name in another script takes several bytes for one.
  std::size_t end = 0;
  for (std::size_t characters = 0; characters < kNeighborhoodFolderNameLength && end < backupName.size(); ++characters) {
    ++end;
    while (end < backupName.size() && (static_cast<unsigned char>(backupName[end]) & 0xC0) == 0x80) ++end;
  }
  return std::string(backupName.substr(0, end));
}

std::string BackupGroupText(std::string_view folderName) { return std::string(folderName) + kBackupGroupSuffix; }

std::vector<BackupGroup> ListBackups(const fs::path& backupFolder) {
  std::vector<BackupGroup> groups;
  for (std::string_view mask : kBackupMasks) {
    auto names = FindEntries(backupFolder, mask);
    if (!names) continue;
    for (const std::string& name : *names) {
      if (!IsFolder(backupFolder / PathFromUtf8(name))) continue;
      std::string text = BackupGroupText(BackupOwner(name));
      auto group = std::find_if(groups.begin(), groups.end(),
                                [&](const BackupGroup& g) { return EqualNoCase(g.Text, text); });
      if (group == groups.end()) group = groups.insert(groups.end(), BackupGroup{text, {}});
      group->Backups.push_back(name);
    }
  }
  auto less = [](const std::string& a, const std::string& b) { return ItemTextLess(a, b); };
  for (auto& g : groups) std::sort(g.Backups.begin(), g.Backups.end(), less);
  std::sort(groups.begin(), groups.end(), [&](const BackupGroup& a, const BackupGroup& b) { return less(a.Text, b.Text); });
  return groups;
}

fs::path BackupNodeFolder(const BackupContext& ctx, std::string_view nodeText) {
  std::string stored = ctx.Config.ArchiveLoc();
  const fs::path name = PathFromUtf8(nodeText);
  if (!IsAbsentFolderValue(stored) && Exists(PathFromUtf8(stored) / name)) return PathFromUtf8(stored) / name;
  return DefaultBackupFolder(ctx.Env.ProgramDocumentsFolder) / name;
}

std::string MissingBackupWarning(std::string_view name) {
  return "A Backup Copy of " + std::string(name) + " was not found.\r\n\r\n" +
         "You should use the Backup Neighborhood option prior\r\nto making any changes to this Neighborhood.";
}

bool WarnWhenNoBackup(const BackupContext& ctx, const Neighborhood& open) {
  std::string wanted = BackupGroupText(open.FolderName);
  for (const BackupGroup& g : ListBackups(BackupFolder(ctx.Config, ctx.Env.ProgramDocumentsFolder)))
    if (g.Text == wanted) return false;
  ctx.Messages.Show(MissingBackupWarning(TrimBlanks(Utf8ToText(open.Name))));
  return true;
}

namespace {

BackupFaultHook& BackupFault() {
  static BackupFaultHook hook;
  return hook;
}

bool Injected(BackupStep step) { return BackupFault() && BackupFault()(step); }

// Renames a whole folder; the reason on failure.
Status RenameFolder(const fs::path& from, const fs::path& to, BackupStep step) {
  if (Injected(step)) return Status::Io("Unable to rename " + from.string() + " to " + to.string() + ": refused");
  FileStep();
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) return Status::Io("Unable to rename " + from.string() + " to " + to.string() + ": " + ec.message());
  // A rename that is not on disk yet is not done: one whose folder cannot be flushed is undone.
  if (!FlushFolder(to.parent_path()) || (from.parent_path() != to.parent_path() && !FlushFolder(from.parent_path()))) {
    fs::rename(to, from, ec);
    return Status::Io("Unable to rename " + from.string() + " to " + to.string() +
                      ": the folder could not be flushed to disk" + (ec ? "; it is now " + to.string() : ""));
  }
  return Status::Ok();
}

Status TrashAs(const fs::path& item, const fs::path& recordedAs) {
  if (Injected(BackupStep::Trash)) return Status::Io("Unable to move " + item.string() + " to the trash: refused");
  FileStep();
  return MoveToTrashAs(item, recordedAs);
}

// Removes a staging folder that will not be used; what it leaves is swept as debris later.
void RemoveStaging(const fs::path& staging) {
  std::error_code ec;
  fs::remove_all(staging, ec);
}

// One message per failure: what failed, then the operation's own text.
std::string FailureMessage(const Status& why, const char* text) {
  return why.message().empty() ? std::string(text) : why.message() + "\r\n" + text;
}

Status EnsureFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !IsFolder(folder)) return Status::Io("Unable to create " + folder.string() + (ec ? ": " + ec.message() : ""));
  return Status::Ok();
}

// Copies the contents of `from` into a new hidden staging folder beside `finalName`; the staging
// folder's name stays reserved while `name` lives.
Status CopyIntoStaging(const fs::path& from, const TemporaryName& name, const BackupProgress& progress) {
  Status copied = CopyFolderContents(from, name.path(), progress);
  if (!copied) RemoveStaging(name.path());
  return copied;
}

// The neighborhood package of a backup of `folderName`, checked to be there and readable.
Status CheckBackup(const fs::path& backup, const std::string& folderName) {
  if (!IsFolder(backup)) return Status::NotFound("Unable to restore " + backup.string() + ": the backup is not there");
  const std::string packageName = folderName + kNeighborhoodPackageSuffix;
  const fs::path package = ResolveCaseInsensitive(backup / PathFromUtf8(packageName));
  Result<Bytes> read = ReadFileBytes(package);
  if (read.status().kind() == StatusKind::NotFound)
    return Status::Damaged("Unable to restore " + backup.string() + ": it holds no " + packageName);
  if (!read)
    return Status::Damaged("Unable to restore " + backup.string() + ": " + packageName +
                           " cannot be read: " + read.status().message());
  PackageIndex index = ReadPackageIndex(*read);
  if (!index.usable()) {
    std::string why = !index.error.ok() ? index.error.message()
                      : index.problems.empty() ? "its index cannot be read"
                                               : index.problems.front();
    return Status::Damaged("Unable to restore " + backup.string() + ": the index of " + packageName +
                           " cannot be read: " + why);
  }
  return Status::Ok();
}

// ---- Journals of restores and moves ---------------------------------------------------------------

constexpr std::string_view kRestoreRecord = "restore";
constexpr std::string_view kMoveKind = "move";

fs::path RestoreJournalPath(const fs::path& neighborhoodsFolder, const std::string& folderName) {
  return JournalPath(neighborhoodsFolder, "restore-" + folderName);
}

// The one record of a restore's journal: the neighborhood's folder, where its old contents are set
// aside (empty when there were none) and the complete copy of the backup waiting to take its place.
Journal RestoreJournal(const fs::path& target, const fs::path& aside, const fs::path& staging) {
  return Journal{std::string(kRestoreRecord),
                 {{std::string(kRestoreRecord), PathText(target), PathText(aside), PathText(staging)}}};
}

// The journal of a change of backup location: where from, where to, and the backups to move.
// It lies in the program's own folder of the documents, which does not change with the location.
// While the player is still asked which backups to move, it holds the location's previous setting
// (to be put back if the program dies then); then the backups to move.
fs::path MoveJournalPath(const fs::path& documents) {
  return JournalPath(DefaultBackupFolder(documents).parent_path(), std::string(kMoveKind));
}
Journal MoveJournal(const fs::path& from, const fs::path& to, const std::string& previousSetting,
                    const std::vector<std::string>* names) {
  Journal journal{std::string(kMoveKind),
                  {{"from", PathText(from)}, {"to", PathText(to)}, {"setting", previousSetting},
                   {"state", names ? "moving" : "asking"}}};
  if (names)
    for (const std::string& name : *names) journal.Records.push_back({"backup", name});
  return journal;
}

// A set-aside folder given a visible name beside the neighborhoods ("N001 (before restore)"), so
// that nothing of the player's is left under a hidden name; returns where it is.
fs::path KeepVisible(const fs::path& aside, const fs::path& neighborhoodsFolder, const std::string& folderName) {
  const fs::path kept = neighborhoodsFolder / FreeNameIn(neighborhoodsFolder, PathFromUtf8(folderName + " (before restore)"));
  std::error_code ec;
  fs::rename(aside, kept, ec);
  return ec ? aside : kept;
}

// The files below `folder` (its links followed), by their path relative to it.
Status ListFilesBelow(const fs::path& root, const fs::path& folder, int depth, std::vector<fs::path>& files) {
  if (depth > 32) return Status::Refused("the folder " + root.string() + " is nested too deeply");
  std::error_code ec;
  for (const fs::path& item : ListFolder(folder, ec)) {
    std::error_code typeError;
    if (fs::is_directory(item, typeError)) {
      if (Status s = ListFilesBelow(root, item, depth + 1, files); !s) return s;
      continue;
    }
    if (IsJournalName(item.filename().string())) continue;
    files.push_back(item.lexically_relative(root));
  }
  if (ec) return Status::Io("Unable to read " + folder.string() + ": " + ec.message());
  return Status::Ok();
}
Status ListFiles(const fs::path& folder, std::vector<fs::path>& files) {
  if (Status s = ListFilesBelow(folder, folder, 0, files); !s) return s;
  std::sort(files.begin(), files.end());
  return Status::Ok();
}

// Whether `copy` holds exactly the files of `original`, each of the same size and contents.
Status VerifyCopy(const fs::path& original, const fs::path& copy) {
  std::vector<fs::path> want, have;
  if (Status s = ListFiles(original, want); !s) return s;
  if (Status s = ListFiles(copy, have); !s) return s;
  if (want != have) return Status::Damaged("the copy does not hold the same files as " + original.string());
  for (const fs::path& file : want) {
    auto a = FingerprintOfFile(original / file);
    auto b = FingerprintOfFile(copy / file);
    if (!a) return Status::Io("Unable to read " + (original / file).string());
    if (!b || *a != *b) return Status::Damaged("the copy of " + file.string() + " differs from the backup's");
  }
  return Status::Ok();
}

void ShowAll(MessageSink& sink, const std::vector<std::string>& messages) {
  for (const std::string& m : messages) sink.Show(m);
}

}  // namespace

void SetBackupFaultHookForTesting(BackupFaultHook hook) { BackupFault() = std::move(hook); }

BackupPlan PlanBackup(const BackupContext& ctx, const Neighborhood& open, const std::tm& now) {
  BackupPlan plan;
  plan.FolderName = open.FolderName;
  if (!open.FolderName.empty() && !ctx.Env.NeighborhoodsFolder.empty())
    plan.Source = ctx.Env.NeighborhoodsFolder / PathFromUtf8(open.FolderName);
  plan.Destination =
      BackupFolder(ctx.Config, ctx.Env.ProgramDocumentsFolder) / PathFromUtf8(open.FolderName + " " + BackupStamp(now));
  return plan;
}

BackupOutcome RunBackup(const BackupPlan& plan, const BackupProgress& progress) {
  BackupOutcome outcome;
  outcome.Folder = plan.Destination;
  auto fail = [&](const Status& why) {
    outcome.Messages.push_back(FailureMessage(why, kBackupFailedMessage));
    return outcome;
  };
  if (plan.Source.empty() || !IsFolder(plan.Source))
    return fail(Status::NotFound("Unable to back up " + plan.FolderName + ": its folder " + plan.Source.string() +
                                 " is not there"));
  const fs::path backupFolder = plan.Destination.parent_path();
  // A save of the neighborhood, or a move of backups, stopped earlier is settled first.
  if (auto text = RecoverSaveOf(plan.Source)) outcome.Messages.push_back(*text);
  if (Status s = EnsureFolder(backupFolder); !s) return fail(s);
  // Staging folders left by a backup that was stopped go first.
  RemoveStaleTemporaries(backupFolder);

  TemporaryName staging(plan.Destination);
  if (Status s = CopyIntoStaging(plan.Source, staging, progress); !s) return fail(s);
  // A backup of the same second is replaced: the earlier one goes to the trash first.
  if (Exists(plan.Destination)) {
    if (Status s = TrashAs(plan.Destination, plan.Destination); !s) {
      RemoveStaging(staging.path());
      return fail(s);
    }
  }
  if (Status s = RenameFolder(staging.path(), plan.Destination, BackupStep::MoveIn); !s) {
    RemoveStaging(staging.path());
    return fail(s);
  }
  outcome.Succeeded = true;
  return outcome;
}

BackupOutcome BackupNeighborhood(const BackupContext& ctx, const Neighborhood& open, const std::tm& now,
                                 const BackupProgress& progress) {
  BackupOutcome outcome = RunBackup(PlanBackup(ctx, open, now), progress);
  ShowAll(ctx.Messages, outcome.Messages);
  WarnWhenNoBackup(ctx, open);
  return outcome;
}

RestorePlan PlanRestore(const BackupContext& ctx, const BackupNode& node, const Catalogue& catalogue,
                        std::string_view openFolderName) {
  RestorePlan plan;
  if (node.Level != kBackupNodeLevel) {
    ctx.Messages.Show(kSelectBackupMessage);
    return plan;
  }
  plan.FolderName = BackupOwner(node.Text);
  plan.Backup = BackupNodeFolder(ctx, node.Text);
  plan.NeighborhoodsFolder = ctx.Env.NeighborhoodsFolder;
  plan.Target = ctx.Env.NeighborhoodsFolder / PathFromUtf8(plan.FolderName);
  plan.GameLanguage = ctx.Env.GameLanguage;
  plan.KnownToCatalogue = catalogue.Find(plan.FolderName) != nullptr;
  plan.IsOpen = !openFolderName.empty() && openFolderName == plan.FolderName;
  if (Exists(plan.Target) &&
      !ctx.Questions.AskOkCancel(Quoted(plan.Target) + " will be restored with the Neighborhood backup selected.\r\n" +
                                 "If you continue it will be replaced.\r\n")) {
    plan.Status = RestoreStatus::Cancelled;
    return plan;
  }
  plan.Status = RestoreStatus::Restored;
  return plan;
}

RestoreOutcome RunRestore(const RestorePlan& plan, const BackupProgress& progress) {
  RestoreOutcome outcome;
  outcome.Status = plan.Status;
  outcome.FolderName = plan.FolderName;
  outcome.Target = plan.Target;
  if (plan.Status != RestoreStatus::Restored) return outcome;
  auto fail = [&](const Status& why) {
    outcome.Status = RestoreStatus::Failed;
    outcome.Messages.push_back(FailureMessage(why, kBackupFailedMessage));
    return outcome;
  };
  if (plan.NeighborhoodsFolder.empty() || plan.FolderName.empty())
    return fail(Status::NotFound("Unable to restore " + plan.Backup.string() + ": the neighborhoods folder is not known"));
  // A restore or a save of this neighborhood stopped earlier is settled first.
  for (std::string& text : RecoverInterruptedRestores(plan.NeighborhoodsFolder, plan.FolderName))
    outcome.Messages.push_back(std::move(text));
  if (auto text = RecoverSaveOf(plan.Target)) outcome.Messages.push_back(*text);
  if (Status s = CheckBackup(plan.Backup, plan.FolderName); !s) return fail(s);
  if (Status s = EnsureFolder(plan.NeighborhoodsFolder); !s) return fail(s);
  RemoveStaleTemporaries(plan.NeighborhoodsFolder);

  // The whole backup is copied beside the neighborhood first, in a hidden folder no scan lists.
  TemporaryName staging(plan.Target);
  if (Status s = CopyIntoStaging(plan.Backup, staging, progress); !s) return fail(s);

  // What was copied is checked against the backup, file by file, before anything is replaced.
  if (Status s = VerifyCopy(plan.Backup, staging.path()); !s) {
    RemoveStaging(staging.path());
    return fail(Status::Damaged("Unable to restore " + plan.Backup.string() + ": " + s.message()));
  }

  // Whole folders swap places by renames: the neighborhood is set aside (under a name no sweep
  // takes, so that nothing of it can be lost), the copy takes its name. A journal beside them
  // names all three, so that a restore the program does not live to complete is finished by the
  // next run.
  const bool replacing = Exists(plan.Target);
  const fs::path aside = SetAsideName(plan.Target);
  const fs::path journal = RestoreJournalPath(plan.NeighborhoodsFolder, plan.FolderName);
  if (Status s = WriteJournal(journal, RestoreJournal(plan.Target, replacing ? aside : fs::path(), staging.path()));
      !s) {
    RemoveStaging(staging.path());
    return fail(s);
  }
  auto failAfterJournal = [&](const Status& why) {
    (void)RemoveJournal(journal);
    return fail(why);
  };
  // Puts the neighborhood back where it was; if even that fails, it gets a visible name beside.
  auto putBack = [&](Status why) {
    if (!replacing) return why;
    std::error_code ec;
    fs::rename(aside, plan.Target, ec);
    if (!ec) return why;
    fs::path kept = plan.NeighborhoodsFolder / FreeNameIn(plan.NeighborhoodsFolder, PathFromUtf8(plan.FolderName + " (before restore)"));
    fs::rename(aside, kept, ec);
    return Status::Io(why.message() + "; the neighborhood's own files are in " + (ec ? aside : kept).string());
  };
  if (replacing) {
    if (Status s = RenameFolder(plan.Target, aside, BackupStep::MoveAside); !s) {
      RemoveStaging(staging.path());
      return failAfterJournal(s);
    }
  }
  if (Status s = RenameFolder(staging.path(), plan.Target, BackupStep::MoveIn); !s) {
    RemoveStaging(staging.path());
    return failAfterJournal(putBack(s));
  }
  // Only now do the old contents go to the trash, recorded as the neighborhood's folder; if they
  // cannot, the swap is undone.
  if (replacing) {
    if (Status s = TrashAs(aside, plan.Target); !s) {
      std::error_code ec;
      fs::rename(plan.Target, staging.path(), ec);
      if (ec) {
        const fs::path kept = KeepVisible(aside, plan.NeighborhoodsFolder, plan.FolderName);
        return failAfterJournal(
            Status::Io(s.message() + "; the restored files stay, the old ones are in " + kept.string()));
      }
      RemoveStaging(staging.path());
      return failAfterJournal(putBack(s));
    }
  }
  (void)FlushFolder(plan.NeighborhoodsFolder);
  (void)RemoveJournal(journal);

  outcome.ReloadOpen = plan.IsOpen;
  if (!plan.KnownToCatalogue) {
    CollectingMessageSink messages;
    Neighborhood record;
    if (ReadNeighborhood(plan.NeighborhoodsFolder, plan.FolderName, plan.GameLanguage, messages, record) ==
        NeighborhoodRead::Listed)
      outcome.NewNeighborhood = std::move(record);
    outcome.Messages.insert(outcome.Messages.end(), messages.messages.begin(), messages.messages.end());
  }
  return outcome;
}

RestoreOutcome RestoreBackup(const BackupContext& ctx, const BackupNode& node, Catalogue& catalogue,
                             std::string_view openFolderName, const BackupProgress& progress) {
  RestoreOutcome outcome = RunRestore(PlanRestore(ctx, node, catalogue, openFolderName), progress);
  ShowAll(ctx.Messages, outcome.Messages);
  if (outcome.NewNeighborhood && !catalogue.Find(outcome.FolderName)) {
    catalogue.Insert(*outcome.NewNeighborhood);
    outcome.AddedToCatalogue = true;
  }
  return outcome;
}

DeleteStatus DeleteBackup(const BackupContext& ctx, const BackupNode& node, const Neighborhood* open) {
  if (node.Level != kBackupNodeLevel) {
    ctx.Messages.Show(kSelectBackupMessage);
    return DeleteStatus::NotABackup;
  }
  fs::path backup = BackupNodeFolder(ctx, node.Text);
  DeleteStatus status = DeleteStatus::NotFound;
  if (Exists(backup)) {
    if (!ctx.Questions.AskOkCancel("If you continue " + Quoted(backup) + " will be deleted.\r\n"))
      return DeleteStatus::Cancelled;
    status = DeleteStatus::Deleted;
    if (Status s = MoveToTrash(backup); !s) {
      ctx.Messages.Show(FailureMessage(s, kDeleteFailedMessage));
      status = DeleteStatus::Failed;
    }
  }
  if (open) WarnWhenNoBackup(ctx, *open);
  return status;
}

fs::path BackupPathOf(const BackupContext& ctx, const BackupNode& node) {
  if (node.Level == kBackupNodeLevel) return BackupNodeFolder(ctx, node.Text);
  return BackupFolder(ctx.Config, ctx.Env.ProgramDocumentsFolder);
}

LocationPlan PlanLocationChange(const BackupContext& ctx) {
  LocationPlan plan;
  const fs::path& documents = ctx.Env.ProgramDocumentsFolder;
  std::string stored = ctx.Config.ArchiveLoc();
  if (!IsAbsentFolderValue(stored) && IsFolder(PathFromUtf8(stored))) plan.OldLocation = PathFromUtf8(stored);
  else if (IsFolder(DefaultBackupFolder(documents))) plan.OldLocation = DefaultBackupFolder(documents);

  auto chosen = ctx.Questions.ChooseFolder(plan.OldLocation ? *plan.OldLocation : documents);
  if (!chosen) return plan;
  // Before the setting changes, a journal records what it was, so that a change the program does
  // not live to complete never leaves backups unlisted in the old folder.
  if (plan.OldLocation && !SameFolder(*plan.OldLocation, *chosen) && !documents.empty()) {
    const fs::path journal = MoveJournalPath(documents);
    if (EnsureFolder(journal.parent_path()) &&
        WriteJournal(journal, MoveJournal(*plan.OldLocation, *chosen, stored, nullptr)))
      plan.Journal = journal;
  }
  if (Status s = ctx.Config.SetArchiveLoc(PathText(*chosen)); !s) {
    if (!plan.Journal.empty()) (void)RemoveJournal(plan.Journal);
    plan.Journal.clear();
    ctx.Messages.Show(s.message());
    return plan;
  }
  plan.Changed = true;
  plan.NewLocation = *chosen;
  if (!plan.OldLocation || SameFolder(*plan.OldLocation, *chosen)) return plan;

  auto names = FindEntries(*plan.OldLocation, kMovableBackupMask);
  if (!names) return plan;
  std::sort(names->begin(), names->end());
  for (const std::string& name : *names) {
    fs::path from = *plan.OldLocation / PathFromUtf8(name);
    if (!IsFolder(from) || !Exists(from / PathFromUtf8(BackupOwner(name) + kNeighborhoodPackageSuffix))) continue;
    if (ctx.Questions.AskYesNo("Would you like to move the Backup \"" + name + "\" to the new Backup location.\r\n"))
      plan.Moves.push_back(name);
  }
  return plan;
}

namespace {

// Moves one backup: a complete copy at the new place first, then the old one goes.
Status MoveBackup(const fs::path& from, const fs::path& to, const BackupProgress& progress) {
  // A backup cannot be moved into itself.
  if (IsWithin(to.parent_path(), from)) return Status::Refused("Unable to move " + from.string() + " into itself");
  if (!IsFolder(from)) return Status::NotFound("Unable to move " + from.string() + ": it is not there");
  if (Status s = EnsureFolder(to.parent_path()); !s) return s;
  RemoveStaleTemporaries(to.parent_path());
  TemporaryName staging(to);
  if (Status s = CopyIntoStaging(from, staging, progress); !s) return s;
  if (Status s = VerifyCopy(from, staging.path()); !s) {
    RemoveStaging(staging.path());
    return Status::Damaged("Unable to move " + from.string() + ": " + s.message());
  }
  // An existing backup of that name at the new place goes to the trash.
  if (Exists(to)) {
    if (Status s = TrashAs(to, to); !s) {
      RemoveStaging(staging.path());
      return s;
    }
  }
  if (Status s = RenameFolder(staging.path(), to, BackupStep::MoveIn); !s) {
    RemoveStaging(staging.path());
    return s;
  }
  // The old one is set aside in one rename before it is removed, so that a removal that stops
  // half-way never leaves a partial backup that looks restorable; what it leaves is swept later.
  TemporaryName aside(from);
  if (Status s = RenameFolder(from, aside.path(), BackupStep::MoveAside); !s)
    return Status::Io(s.message() + "; the backup is now in both places");
  RemoveStaging(aside.path());
  return Status::Ok();
}

}  // namespace

LocationChange RunLocationChange(const LocationPlan& plan, const BackupProgress& progress) {
  LocationChange change;
  change.Changed = plan.Changed;
  change.NewLocation = plan.NewLocation;
  if (!plan.Changed || !plan.OldLocation) return change;
  // Progress counts the files of every backup to move, one after another.
  std::size_t total = 0, before = 0;
  for (const std::string& name : plan.Moves) {
    std::error_code ec;
    std::vector<fs::path> pending{*plan.OldLocation / PathFromUtf8(name)};
    while (!pending.empty()) {
      const fs::path folder = std::move(pending.back());
      pending.pop_back();
      for (fs::path& item : ListFolder(folder, ec)) {
        std::error_code typeError;
        if (fs::is_directory(item, typeError) && !fs::is_symlink(item, typeError)) pending.push_back(std::move(item));
        else if (!fs::is_directory(item, typeError)) ++total;
      }
    }
  }
  BackupProgress each;
  if (progress) each = [&](std::size_t done, std::size_t) { progress(std::min(before + done, total), total); };
  // The moves to make are written down first: a change of location the program does not live to
  // complete is carried on by the next run.
  // Without it, a kill could leave moved backups where the restored setting does not look: then
  // nothing is moved.
  Status journaled = Status::Ok();
  if (!plan.Journal.empty() && !plan.Moves.empty())
    journaled = WriteJournal(plan.Journal, MoveJournal(*plan.OldLocation, plan.NewLocation, {}, &plan.Moves));
  for (const std::string& name : plan.Moves) {
    const fs::path from = *plan.OldLocation / PathFromUtf8(name);
    std::size_t files = 0;
    BackupProgress counting;
    if (each) counting = [&](std::size_t done, std::size_t all) {
      files = all;
      each(done, all);
    };
    Status moved = journaled ? MoveBackup(from, plan.NewLocation / PathFromUtf8(name), counting) : journaled;
    before += files;
    if (moved) {
      change.Moved.push_back(name);
    } else {
      change.Messages.push_back(FailureMessage(moved, kBackupMoveFailedMessage));
      change.Failed.push_back(name);
    }
  }
  if (!plan.Journal.empty()) (void)RemoveJournal(plan.Journal);
  return change;
}

LocationChange ChangeBackupLocation(const BackupContext& ctx, const BackupProgress& progress) {
  LocationChange change = RunLocationChange(PlanLocationChange(ctx), progress);
  ShowAll(ctx.Messages, change.Messages);
  return change;
}

// ---- Work stopped by a kill ----------------------------------------------------------------------

namespace {

std::string StoppedText(const std::string& what) { return what + " was stopped before it was complete. "; }

std::string RecoverRestore(const fs::path& journalPath) {
  auto journal = ReadJournal(journalPath);
  if (!journal || journal->Kind != kRestoreRecord || journal->Records.size() != 1 ||
      journal->Records[0].size() != 4 || journal->Records[0][0] != kRestoreRecord)
    return journalPath.string() + " cannot be read; it was left as it is.";
  const auto& r = journal->Records[0];
  const fs::path target = PathFromText(r[1]), staging = PathFromText(r[3]);
  const fs::path aside = r[2].empty() ? fs::path() : PathFromText(r[2]);
  const fs::path neighborhoods = target.parent_path();
  const std::string name = target.filename().string();
  std::string text = StoppedText("A restore of " + name);
  bool finished = false;
  if (Exists(staging)) {
    // The complete, checked copy of the backup waits: the swap is carried through.
    bool ready = !Exists(target) || (!aside.empty() && !Exists(aside) &&
                                     RenameFolder(target, aside, BackupStep::MoveAside).ok());
    if (ready && RenameFolder(staging, target, BackupStep::MoveIn).ok()) finished = true;
    else RemoveStaging(staging);
  } else {
    finished = Exists(target);
  }
  if (finished) {
    text += "It has now been finished: " + name + " holds the backup's files.";
    if (!aside.empty() && Exists(aside) && !TrashAs(aside, target))
      text += " The neighborhood's old files could not go to the trash; they are in " +
              KeepVisible(aside, neighborhoods, name).string() + ".";
  } else if (!aside.empty() && Exists(aside) && !Exists(target)) {
    std::error_code ec;
    FileStep();
    fs::rename(aside, target, ec);
    if (ec)
      text += "Its old files could not be put back; they are in " + KeepVisible(aside, neighborhoods, name).string() + ".";
    else
      text += "It has been undone: " + name + " is as it was before.";
  } else {
    text += "It has been undone: " + name + " is as it was before.";
  }
  (void)FlushFolder(neighborhoods);
  (void)RemoveJournal(journalPath);
  return text;
}

std::string RecoverMoves(const fs::path& journalPath, Settings& settings) {
  auto journal = ReadJournal(journalPath);
  fs::path oldLocation, newLocation;
  std::string previousSetting, state;
  std::vector<std::string> names;
  bool readable = journal && journal->Kind == kMoveKind;
  if (readable) {
    for (const auto& r : journal->Records) {
      if (r.size() != 2) readable = false;
      else if (r[0] == "from") oldLocation = PathFromText(r[1]);
      else if (r[0] == "to") newLocation = PathFromText(r[1]);
      else if (r[0] == "setting") previousSetting = r[1];
      else if (r[0] == "state") state = r[1];
      else if (r[0] == "backup" && !r[1].empty() && r[1].find('/') == std::string::npos &&
               r[1].find('\\') == std::string::npos && r[1] != "." && r[1] != "..") names.push_back(r[1]);
      else readable = false;
    }
  }
  if (!readable || oldLocation.empty() || newLocation.empty() || (state != "asking" && state != "moving"))
    return journalPath.string() + " cannot be read; it was left as it is.";
  std::string text = StoppedText("A change of the backup location to " + newLocation.string());
  if (state == "asking") {
    // No backup had been moved: the location is put back, so that every backup stays listed.
    if (Status s = settings.SetArchiveLoc(previousSetting); !s)
      text += "The backup location could not be put back to " + oldLocation.string() + ": " + s.message();
    else
      text += "It has been undone: the backups stay in " + oldLocation.string() + ".";
    (void)RemoveJournal(journalPath);
    return text;
  }
  std::vector<std::string> failed;
  for (const std::string& name : names) {
    const fs::path from = oldLocation / PathFromUtf8(name), to = newLocation / PathFromUtf8(name);
    if (!IsFolder(from)) continue;  // moved already
    Status s;
    if (IsFolder(to) && VerifyCopy(from, to).ok()) {
      // The copy was complete; only the old one's removal was left.
      TemporaryName aside(from);
      s = RenameFolder(from, aside.path(), BackupStep::MoveAside);
      if (s) RemoveStaging(aside.path());
    } else {
      s = MoveBackup(from, to, {});
    }
    if (!s) failed.push_back(name);
  }
  if (failed.empty()) {
    text += "It has now been finished.";
  } else {
    text += "These backups could not be moved and stay whole in " + oldLocation.string() + ":";
    for (const std::string& n : failed) text += " \"" + n + "\"";
  }
  (void)RemoveJournal(journalPath);
  return text;
}

}  // namespace

fs::path SaveJournalPath(const fs::path& neighborhoodFolder) { return JournalPath(neighborhoodFolder, "save"); }

std::optional<std::string> RecoverSaveOf(const fs::path& neighborhoodFolder) {
  const fs::path journal = SaveJournalPath(neighborhoodFolder);
  if (!Exists(journal)) return std::nullopt;
  GroupRecovery recovery = RecoverGroup(journal);
  std::string text = StoppedText("A save of " + neighborhoodFolder.filename().string());
  switch (recovery.Result) {
    case RecoveryResult::Finished: text += "It has now been finished: every file holds what was saved."; break;
    case RecoveryResult::RolledBack: text += "It has been undone: every file is as it was before that save."; break;
    case RecoveryResult::Unsettled:
      text += "It could not be wholly undone:";
      for (const std::string& p : recovery.Problems) text += "\r\n" + p;
      break;
  }
  return text;
}

bool RecoverInterruptedSave(const fs::path& neighborhoodFolder, MessageSink& messages) {
  auto text = RecoverSaveOf(neighborhoodFolder);
  if (text) messages.Show(*text);
  return text.has_value();
}

std::vector<std::string> RecoverInterruptedRestores(const fs::path& neighborhoodsFolder, std::string_view folderName) {
  std::vector<std::string> messages;
  if (neighborhoodsFolder.empty()) return messages;
  for (const fs::path& journal : FindJournals(neighborhoodsFolder)) {
    const std::string name = journal.filename().string();
    if (name.rfind(".vandrel-restore-", 0) != 0) continue;
    if (!folderName.empty() && journal != RestoreJournalPath(neighborhoodsFolder, std::string(folderName))) continue;
    messages.push_back(RecoverRestore(journal));
  }
  return messages;
}

std::vector<std::string> RecoverInterruptedMoves(const GameEnvironment& env, Settings& settings) {
  std::vector<std::string> messages;
  if (env.ProgramDocumentsFolder.empty()) return messages;
  const fs::path journal = MoveJournalPath(env.ProgramDocumentsFolder);
  if (Exists(journal)) messages.push_back(RecoverMoves(journal, settings));
  // A journal whose own writing was stopped leaves only a temporary file.
  if (IsFolder(journal.parent_path())) RemoveStaleTemporaries(journal.parent_path());
  return messages;
}

std::vector<std::string> RecoverInterruptedWork(const GameEnvironment& env, Settings& settings) {
  std::vector<std::string> messages = RecoverInterruptedRestores(env.NeighborhoodsFolder, {});
  if (!env.NeighborhoodsFolder.empty()) {
    RemoveStaleTemporaries(env.NeighborhoodsFolder);
    std::error_code ec;
    for (const fs::path& item : ListFolder(env.NeighborhoodsFolder, ec)) {
      std::error_code typeError;
      if (!fs::is_directory(item, typeError) || IsTemporaryName(item.filename().string())) continue;
      if (auto text = RecoverSaveOf(item)) messages.push_back(*text);
      // What a write that was killed left in the neighborhood goes too.
      RemoveStaleTemporaries(item);
      if (IsFolder(item / "Characters")) RemoveStaleTemporaries(item / "Characters");
    }
  }
  auto moves = RecoverInterruptedMoves(env, settings);
  messages.insert(messages.end(), moves.begin(), moves.end());
  const fs::path backups = BackupFolder(settings, env.ProgramDocumentsFolder);
  if (IsFolder(backups)) RemoveStaleTemporaries(backups);
  return messages;
}

}  // namespace vandrel
