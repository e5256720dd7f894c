#include "workspace/FileSnapshot.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>
#include <set>
#include <system_error>

#include "environment/Catalogue.h"
#include "platform/FileIo.h"
#include "platform/Journal.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vandrel {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCharacterPackageMask = "*.package";

// Whether the file is there, its size and its time: one call to the system where it can (a load
// takes this for each of a thousand files). The time is only ever compared with another time taken
// here.
FileState QuickState(const fs::path& path) {
  FileState state;
#ifndef _WIN32
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return state;
  state.Present = true;
  state.Size = static_cast<std::uint64_t>(st.st_size);
  const std::chrono::nanoseconds since =
      std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
  state.Time = fs::file_time_type(std::chrono::duration_cast<fs::file_time_type::duration>(since));
#else
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return state;
  state.Present = true;
  state.Size = fs::file_size(path, ec);
  if (ec) state.Size = 0;
  state.Time = fs::last_write_time(path, ec);
#endif
  return state;
}

bool SameContents(const FileState& a, const FileState& b) {
  if (a.Present != b.Present) return false;
  return !a.Present || (a.Size == b.Size && a.Digest == b.Digest);
}

std::vector<std::string> CharacterNames(const fs::path& folder) {
  return FindEntries(folder, kCharacterPackageMask).value_or(std::vector<std::string>{});
}

}  // namespace

FileState StateOfFile(const fs::path& path) {
  FileState state = QuickState(path);
  if (!state.Present) return state;
  if (const auto read = FingerprintOfFile(path)) {
    state.Size = read->Size;
    state.Digest = read->Digest;
  } else {
    // A file that cannot be read is recorded as such: it matches no readable contents.
    state.Digest = ~FingerprintOf({}).Digest;
  }
  return state;
}

FileState SizeAndTimeOf(const fs::path& path) { return QuickState(path); }

FileState StateOfContents(FileState seen, ByteSpan contents) {
  const Fingerprint print = FingerprintOf(contents);
  seen.Present = true;
  seen.Size = print.Size;
  seen.Digest = print.Digest;
  return seen;
}

FileSnapshot::FileSnapshot(const fs::path& neighborhoodPackage, const fs::path& charactersFolder)
    : package_(neighborhoodPackage), characters_(charactersFolder) {}

void FileSnapshot::Record(const fs::path& path, const FileState& state) {
  if (empty()) return;
  if (state.Present || path == package_)
    files_[path] = state;
  else
    files_.erase(path);
}

std::vector<fs::path> FileSnapshot::CharacterFilesAddedOrRemoved() const {
  std::vector<fs::path> changed;
  std::set<fs::path> now;
  for (const std::string& name : CharacterNames(characters_)) {
    const fs::path path = characters_ / name;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) continue;
    now.insert(path);
    auto it = files_.find(path);
    if (it == files_.end() || !it->second.Present) changed.push_back(path);
  }
  for (const auto& [path, state] : files_)
    if (path != package_ && state.Present && !now.count(path)) changed.push_back(path);
  return changed;
}

std::vector<fs::path> FileSnapshot::ChangedAmong(const std::vector<fs::path>& files) const {
  std::vector<fs::path> changed;
  if (empty()) return changed;
  for (const fs::path& path : files) {
    auto it = files_.find(path);
    const FileState recorded = it == files_.end() ? FileState{} : it->second;
    if (!SameContents(recorded, StateOfFile(path))) changed.push_back(path);
  }
  for (fs::path& path : CharacterFilesAddedOrRemoved())
    if (std::find(changed.begin(), changed.end(), path) == changed.end()) changed.push_back(std::move(path));
  return changed;
}

std::vector<fs::path> FileSnapshot::ChangedFiles() const {
  std::vector<fs::path> changed;
  if (empty()) return changed;
  for (const auto& [path, recorded] : files_) {
    const FileState now = QuickState(path);
    if (now.Present == recorded.Present && (!now.Present || (now.Size == recorded.Size && now.Time == recorded.Time)))
      continue;
    if (!SameContents(recorded, StateOfFile(path))) changed.push_back(path);
  }
  for (fs::path& path : CharacterFilesAddedOrRemoved())
    if (std::find(changed.begin(), changed.end(), path) == changed.end()) changed.push_back(std::move(path));
  return changed;
}

void FileSnapshot::Refresh(const std::vector<fs::path>& files) {
  for (const fs::path& path : files) Record(path, StateOfFile(path));
}

std::string ChangedOnDiskMessage(const std::string& folderName, const std::vector<fs::path>& files) {
  std::string names;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i > 0) names += i + 1 == files.size() ? " and " : ", ";
    names += files[i].filename().string();
  }
  const bool one = files.size() == 1;
  return std::string(one ? "The file " : "The files ") + names + " of " + folderName + (one ? " was" : " were") +
         " changed by another program (the game?) since " + folderName + " was loaded, so nothing was saved.";
}

}  // namespace vandrel
