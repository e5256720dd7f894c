// What the files of an open neighborhood were when it was loaded (or last saved), to tell whether
// another program (the game, most often) has changed them since. Save checks the files it would
// replace or remove against it and writes nothing when one changed; the window compares it with the
// folder when the folder changes on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/Bytes.h"

namespace vandrel {

// One file as it was seen: whether it was there, its size, its modification time and a digest of
// its contents.
struct FileState {
  bool Present = false;
  std::uint64_t Size = 0;
  std::filesystem::file_time_type Time{};
  std::uint64_t Digest = 0;
};

class FileSnapshot {
 public:
  FileSnapshot() = default;
  // The neighborhood package and the Characters folder beside it (which may be missing), with no
  // file recorded yet: the loader records each one with Record as it reads it.
  FileSnapshot(const std::filesystem::path& neighborhoodPackage, const std::filesystem::path& charactersFolder);

  // Nothing was recorded (a neighborhood built by hand): nothing can be compared.
  bool empty() const { return package_.empty(); }
  const std::filesystem::path& Package() const { return package_; }
  const std::filesystem::path& CharactersFolder() const { return characters_; }

  // Of `files`, those whose contents differ from what was recorded, that appeared or that
  // vanished; and every character package that appeared in or vanished from the Characters
  // folder (a save rewrites the neighborhood package, which must agree with the characters there).
  // The contents are compared by their digests, whatever the times say.
  std::vector<std::filesystem::path> ChangedAmong(const std::vector<std::filesystem::path>& files) const;
  // Every file of the neighborhood that differs from what was recorded. A file whose size and time
  // are as recorded counts as unchanged without being read, so this is cheap enough to run
  // whenever the folder changes.
  std::vector<std::filesystem::path> ChangedFiles() const;

  // Records `files` as they are now (after a save wrote or removed them).
  void Refresh(const std::vector<std::filesystem::path>& files);
  // Records one file as it was seen; a character package that is not present is forgotten.
  void Record(const std::filesystem::path& path, const FileState& state);

 private:
  std::vector<std::filesystem::path> CharacterFilesAddedOrRemoved() const;

  std::filesystem::path package_;
  std::filesystem::path characters_;
  std::map<std::filesystem::path, FileState> files_;
};

// The file as it is now.
FileState StateOfFile(const std::filesystem::path& path);
// Whether the file is there, its size and its time, without reading it (no digest).
FileState SizeAndTimeOf(const std::filesystem::path& path);
// The file as it was seen by a reader that took `seen` (SizeAndTimeOf) before reading `contents`:
// the state is exactly what was read, whatever changed on disk since.
FileState StateOfContents(FileState seen, ByteSpan contents);

// "The files X, Y of N001 were changed by another program since they were loaded" and what to do.
std::string ChangedOnDiskMessage(const std::string& folderName, const std::vector<std::filesystem::path>& files);

}  // namespace vandrel
