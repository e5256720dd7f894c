#include "environment/Backups.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

#include "formats/Texts.h"
#include "platform/FileOps.h"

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
  if (!IsAbsentFolderValue(stored) && IsFolder(stored)) return fs::path(stored);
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
  return std::string(backupName.substr(0, kNeighborhoodFolderNameLength));
}

std::string BackupGroupText(std::string_view folderName) { return std::string(folderName) + kBackupGroupSuffix; }

std::vector<BackupGroup> ListBackups(const fs::path& backupFolder) {
  std::vector<BackupGroup> groups;
  for (std::string_view mask : kBackupMasks) {
    auto names = FindEntries(backupFolder, mask);
    if (!names) continue;
    for (const std::string& name : *names) {
      if (!IsFolder(backupFolder / name)) continue;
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
  std::string name(nodeText);
  if (!IsAbsentFolderValue(stored) && Exists(fs::path(stored) / name)) return fs::path(stored) / name;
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

BackupOutcome BackupNeighborhood(const BackupContext& ctx, const Neighborhood& open, const std::tm& now) {
  BackupOutcome outcome;
  fs::path source = ctx.Env.NeighborhoodsFolder / open.FolderName;
  fs::path backup = BackupFolder(ctx.Config, ctx.Env.ProgramDocumentsFolder) / (open.FolderName + " " + BackupStamp(now));
  outcome.Folder = backup;

  bool ok = !open.FolderName.empty() && !ctx.Env.NeighborhoodsFolder.empty() && IsFolder(source);
  // A backup of the same second is replaced: the earlier one goes to the trash first.
  if (ok && Exists(backup)) ok = static_cast<bool>(MoveToTrash(backup));
  if (ok) {
    ok = static_cast<bool>(CopyFolderContents(source, backup));
    // An incomplete copy must not pass for a backup later.
    if (!ok) DeleteItem(backup).IgnoreError();
  }
  if (!ok) ctx.Messages.Show(kBackupFailedMessage);
  outcome.Succeeded = ok;
  WarnWhenNoBackup(ctx, open);
  return outcome;
}

RestoreOutcome RestoreBackup(const BackupContext& ctx, const BackupNode& node, Catalogue& catalogue,
                             std::string_view openFolderName) {
  RestoreOutcome outcome;
  if (node.Level != kBackupNodeLevel) {
    ctx.Messages.Show(kSelectBackupMessage);
    return outcome;
  }
  fs::path backup = BackupNodeFolder(ctx, node.Text);
  std::string folderName = BackupOwner(node.Text);
  fs::path target = ctx.Env.NeighborhoodsFolder / folderName;
  outcome.FolderName = folderName;
  outcome.Target = target;

  bool targetExists = Exists(target);
  if (targetExists &&
      !ctx.Questions.AskOkCancel(Quoted(target) + " will be restored with the Neighborhood backup selected.\r\n" +
                                 "If you continue it will be replaced.\r\n")) {
    outcome.Status = RestoreStatus::Cancelled;
    return outcome;
  }

  // The backup is first copied beside the neighborhood (a hidden folder the catalogue never lists);
  // only a complete copy replaces the neighborhood's contents, which go to the trash.
  bool ok = !ctx.Env.NeighborhoodsFolder.empty() && !folderName.empty() && IsFolder(backup);
  fs::path staging;
  if (ok) {
    staging = ctx.Env.NeighborhoodsFolder / FreeNameIn(ctx.Env.NeighborhoodsFolder, "." + folderName + ".restoring");
    ok = static_cast<bool>(CopyFolderContents(backup, staging));
  }
  if (ok && targetExists) ok = static_cast<bool>(MoveContentsToTrash(target));
  if (ok) ok = static_cast<bool>(MoveFolderContents(staging, target));
  if (!staging.empty()) DeleteItem(staging).IgnoreError();
  if (!ok) ctx.Messages.Show(kBackupFailedMessage);
  outcome.Status = ok ? RestoreStatus::Restored : RestoreStatus::Failed;

  if (!catalogue.Find(folderName)) {
    Neighborhood record;
    if (ReadNeighborhood(ctx.Env.NeighborhoodsFolder, folderName, ctx.Env.GameLanguage, ctx.Messages, record) ==
        NeighborhoodRead::Listed) {
      catalogue.Insert(std::move(record));
      outcome.AddedToCatalogue = true;
    }
  }
  outcome.ReloadOpen = !openFolderName.empty() && openFolderName == folderName;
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
    if (!MoveToTrash(backup)) {
      ctx.Messages.Show(kDeleteFailedMessage);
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

LocationChange ChangeBackupLocation(const BackupContext& ctx) {
  LocationChange change;
  const fs::path& documents = ctx.Env.ProgramDocumentsFolder;
  std::optional<fs::path> old;
  std::string stored = ctx.Config.ArchiveLoc();
  if (!IsAbsentFolderValue(stored) && IsFolder(stored)) old = fs::path(stored);
  else if (IsFolder(DefaultBackupFolder(documents))) old = DefaultBackupFolder(documents);

  auto chosen = ctx.Questions.ChooseFolder(old ? *old : documents);
  if (!chosen) return change;
  if (Status s = ctx.Config.SetArchiveLoc(chosen->string()); !s) {
    ctx.Messages.Show(s.message());
    return change;
  }
  change.Changed = true;
  change.NewLocation = *chosen;
  if (!old || SameFolder(*old, *chosen)) return change;

  auto names = FindEntries(*old, kMovableBackupMask);
  if (!names) return change;
  std::sort(names->begin(), names->end());
  for (const std::string& name : *names) {
    fs::path from = *old / name;
    if (!IsFolder(from) || !Exists(from / (BackupOwner(name) + kNeighborhoodPackageSuffix))) continue;
    if (!ctx.Questions.AskYesNo("Would you like to move the Backup \"" + name + "\" to the new Backup location.\r\n"))
      continue;
    fs::path to = *chosen / name;
    // A backup cannot be moved into itself.
    bool ok = !IsWithin(*chosen, from);
    if (ok && Exists(to)) ok = static_cast<bool>(DeleteItem(to));
    if (ok) ok = static_cast<bool>(MoveFolderContents(from, to));
    if (ok) {
      std::error_code ec;
      fs::remove(from, ec);
      ok = !ec;
    }
    if (ok) {
      change.Moved.push_back(name);
    } else {
      ctx.Messages.Show(kBackupMoveFailedMessage);
      change.Failed.push_back(name);
    }
  }
  return change;
}

}  // namespace vandrel
