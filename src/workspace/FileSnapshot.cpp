#include "workspace/FileSnapshot.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>
#include <set>
#include <system_error>

#include "environment/Catalogue.h"
#include "platform/FileIo.h"

namespace vandrel {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCharacterPackageMask = "*.package";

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

// A digest of a file's contents, to tell whether they changed. It lives only in memory, beside
// the size: four lanes over 8-byte words keep it many times faster than a byte-at-a-time hash,
// which matters when a neighborhood of a thousand character files is loaded or saved.
class ContentDigest {
 public:
  void Add(const std::uint8_t* data, std::size_t size) {
    size_ += size;
    std::size_t i = 0;
    // Whole 32-byte blocks only while nothing is pending from the last piece.
    if (pendingSize_ == 0)
      for (; i + 32 <= size; i += 32)
        for (int lane = 0; lane < 4; ++lane) Mix(lanes_[lane], Load64(data + i + 8 * lane));
    for (; i < size; ++i) {
      pending_[pendingSize_++] = data[i];
      if (pendingSize_ == 32) {
        for (int lane = 0; lane < 4; ++lane) Mix(lanes_[lane], Load64(pending_ + 8 * lane));
        pendingSize_ = 0;
      }
    }
  }
  std::uint64_t Finish() const {
    std::uint64_t h = size_ * kPrime;
    for (std::uint64_t lane : lanes_) h = (h ^ lane) * kPrime + (h >> 29);
    for (std::size_t i = 0; i < pendingSize_; ++i) h = (h ^ pending_[i]) * 0x100000001b3ull;
    h ^= h >> 32;
    return h;
  }

 private:
  static constexpr std::uint64_t kPrime = 0x9E3779B97F4A7C15ull;
  static std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int b = 7; b >= 0; --b) v = (v << 8) | p[b];
    return v;
  }
  static void Mix(std::uint64_t& lane, std::uint64_t word) {
    lane = (lane ^ word) * kPrime;
    lane = (lane << 31) | (lane >> 33);
  }
  std::uint64_t lanes_[4] = {1, 2, 3, 4};
  std::uint64_t size_ = 0;
  std::uint8_t pending_[32] = {};
  std::size_t pendingSize_ = 0;
};

// The size and digest of the file as read now; nullopt when it cannot be read whole.
std::optional<std::pair<std::uint64_t, std::uint64_t>> DigestOfFile(const fs::path& path) {
  ContentDigest digest;
  std::uint64_t size = 0;
  if (!ReadFileInPieces(path, [&](ByteSpan piece) {
        digest.Add(piece.data(), piece.size());
        size += piece.size();
      }))
    return std::nullopt;
  return std::pair{size, digest.Finish()};
}

}  // namespace

FileState StateOfFile(const fs::path& path) {
  FileState state = QuickState(path);
  if (!state.Present) return state;
  if (const auto read = DigestOfFile(path)) {
    state.Size = read->first;
    state.Digest = read->second;
  } else {
    // A file that cannot be read is recorded as such: it matches no readable contents.
    state.Digest = ~ContentDigest().Finish();
  }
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
