#include "workspace/FileSnapshot.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <system_error>

#include "environment/Catalogue.h"

namespace vandrel {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCharacterPackageMask = "*.package";

// 64-bit FNV-1a over the file, read in pieces: a snapshot never holds a whole package in memory.
// Sets `ok` to false when the file cannot be read to its end.
std::uint64_t DigestOfFile(const fs::path& path, std::uint64_t& size, bool& ok) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  size = 0;
  ok = false;
#ifdef _WIN32
  std::FILE* file = _wfopen(path.c_str(), L"rb");
#else
  std::FILE* file = std::fopen(path.c_str(), "rb");
#endif
  if (!file) return hash;
  std::array<unsigned char, 1 << 16> buffer;
  for (;;) {
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
    for (std::size_t i = 0; i < got; ++i) {
      hash ^= buffer[i];
      hash *= 0x100000001b3ull;
    }
    size += got;
    if (got < buffer.size()) break;
  }
  ok = !std::ferror(file);
  std::fclose(file);
  return hash;
}

FileState QuickState(const fs::path& path) {
  FileState state;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return state;
  state.Present = true;
  state.Size = fs::file_size(path, ec);
  if (ec) state.Size = 0;
  state.Time = fs::last_write_time(path, ec);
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
  bool ok = false;
  std::uint64_t size = 0;
  state.Digest = DigestOfFile(path, size, ok);
  // A file that cannot be read is recorded as such: it matches no readable contents.
  if (!ok) state.Digest = ~state.Digest;
  state.Size = size;
  return state;
}

FileSnapshot FileSnapshot::Take(const fs::path& neighborhoodPackage, const fs::path& charactersFolder) {
  FileSnapshot snapshot;
  snapshot.package_ = neighborhoodPackage;
  snapshot.characters_ = charactersFolder;
  snapshot.files_[neighborhoodPackage] = StateOfFile(neighborhoodPackage);
  for (const std::string& name : CharacterNames(charactersFolder)) {
    const fs::path path = charactersFolder / name;
    FileState state = StateOfFile(path);
    if (state.Present) snapshot.files_[path] = state;
  }
  return snapshot;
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
  if (empty()) return;
  for (const fs::path& path : files) {
    FileState state = StateOfFile(path);
    if (state.Present || path == package_)
      files_[path] = state;
    else
      files_.erase(path);
  }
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
