#include "environment/RestorePoints.h"

#include <algorithm>
#include <cctype>

#include "environment/Catalogue.h"
#include "platform/FileIo.h"
#include "platform/FileOps.h"

namespace vandrel {
namespace fs = std::filesystem;

namespace {

// "mm-dd-yyyy hhnnss" as "yyyymmddhhnnss", which sorts by time; empty when it is not a stamp.
std::string SortableStamp(std::string_view stamp) {
  if (stamp.size() != 17 || stamp[2] != '-' || stamp[5] != '-' || stamp[10] != ' ') return {};
  for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u, 11u, 12u, 13u, 14u, 15u, 16u})
    if (!std::isdigit(static_cast<unsigned char>(stamp[i]))) return {};
  return std::string(stamp.substr(6, 4)) + std::string(stamp.substr(0, 2)) + std::string(stamp.substr(3, 2)) +
         std::string(stamp.substr(11, 6));
}

std::string Prefix(std::string_view folderName) { return std::string(folderName) + kRestorePointWord; }

}  // namespace

bool RestorePointsEnabled(const Settings& settings) { return settings.ReadInteger(kSettingRestorePoints) != 0; }

int RestorePointsKept(const Settings& settings) {
  return std::max(1, settings.ReadInteger(kSettingRestorePointsKept).value_or(kDefaultRestorePointsKept));
}

bool IsRestorePoint(std::string_view backupName) {
  const auto at = backupName.find(kRestorePointWord);
  return at != std::string_view::npos &&
         !SortableStamp(backupName.substr(at + std::string_view(kRestorePointWord).size())).empty();
}

BackupPlan PlanRestorePoint(const Settings& settings, const fs::path& documents, std::string_view folderName,
                            const fs::path& neighborhoodFolder, const std::tm& now) {
  BackupPlan plan;
  plan.FolderName = std::string(folderName);
  plan.Source = neighborhoodFolder;
  plan.Destination = BackupFolder(settings, documents) / (Prefix(folderName) + BackupStamp(now));
  return plan;
}

std::vector<std::string> RestorePointsOf(const fs::path& backupFolder, std::string_view folderName) {
  std::vector<std::pair<std::string, std::string>> found;  // sortable stamp, name
  const std::string prefix = Prefix(folderName);
  std::error_code ec;
  for (const fs::path& entry : ListFolder(backupFolder, ec)) {
    std::error_code typeError;
    if (!fs::is_directory(entry, typeError)) continue;
    const std::string name = entry.filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string key = SortableStamp(std::string_view(name).substr(prefix.size()));
    if (!key.empty()) found.emplace_back(key, name);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& [key, name] : found) names.push_back(std::move(name));
  return names;
}

Status PruneRestorePoints(const fs::path& backupFolder, std::string_view folderName, int kept) {
  const std::vector<std::string> points = RestorePointsOf(backupFolder, folderName);
  const std::size_t keep = static_cast<std::size_t>(std::max(1, kept));
  for (std::size_t i = 0; i + keep < points.size(); ++i)
    if (Status s = MoveToTrash(backupFolder / points[i]); !s.ok()) return s;
  return Status::Ok();
}

}  // namespace vandrel
