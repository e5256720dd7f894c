// The scan for custom genes in the user's download folders.
//
// The folders "Downloads", "SavedSims" and "Teleport" of the game's user-data folder are searched in
// that order, each with all its subfolders (a folder's own files first, then each subfolder in turn;
// names in each folder in case-insensitive order), for files whose extension is ".package" in any
// case. Each package is read by its index: a hair ("8C1580B5") or skin ("4C158081") resource names
// its gene's family; an eye resource ("2C1FD8A1") is a gene only when its "subtype" is 3. The last
// gene resource of a file decides its kind, and a file yields at most one gene. Its display name is
// the last US English entry of its string tables (the file's name when that entry is empty).
//
// The scan reads only the index and the resources it needs, never a whole file, and survives hostile
// folders: it stays inside the three folders (a link leading out of one is passed over), folders
// reached twice (through links that loop) are searched once, unreadable folders are passed over, and a
// damaged package gives one message and is ignored. It is bounded (at most kMostGenePackages files,
// kMostGeneFolders folders, kLargestGeneRead bytes read at a time) and stops soon after `cancel` is set.
//
// Threads: the scan touches nothing but the files and the callback, so it runs on a worker thread.
// The callback is called on that thread; a window forwards it to its own thread as a queued signal.
// The window runs the scan once per program run (also when it finds nothing) and keeps the result;
// that is the caller's rule, not the scan's.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "base/Status.h"

namespace vandrel {

// The folders searched, in order, below the user-data folder.
inline constexpr const char* kGeneFolders[] = {"Downloads", "SavedSims", "Teleport"};
inline constexpr std::uint32_t kEyeGeneSubtype = 3;
inline constexpr std::size_t kMostGenePackages = 100000;
inline constexpr std::size_t kMostGeneFolders = 20000;
inline constexpr std::uint64_t kLargestGeneRead = 16u << 20;  // an index or one resource

struct FoundGene {
  std::string Kind;         // "8C1580B5" hair, "4C158081" skin, "2C1FD8A1" eye
  std::string Family;       // at most 36 characters
  std::string SourceFile;   // the package's full path
  std::string DisplayName;  // trimmed stored bytes; empty when the file has no US English entry
};

struct GeneScanResult {
  std::vector<FoundGene> Genes;       // in the order the files were found
  std::vector<std::string> Messages;  // one per damaged package
  std::size_t FilesRead = 0;
};

// Called after the file list is known (done 0) and after each file: done of total.
using GeneScanProgress = std::function<void(std::size_t done, std::size_t total)>;

GeneScanResult ScanCustomGenes(const std::filesystem::path& userDataFolder, const GeneScanProgress& progress = {},
                               const std::atomic<bool>* cancel = nullptr);

// The packages the scan reads, in order (those found before `cancel` was set).
std::vector<std::filesystem::path> CollectGenePackages(const std::filesystem::path& userDataFolder,
                                                       const std::atomic<bool>* cancel = nullptr);

// Reads one package. nullopt with `error` ok when the file holds no gene; nullopt with `error` set
// when it cannot be read whole (it is then ignored).
std::optional<FoundGene> ReadGenePackage(const std::filesystem::path& path, Status& error);

// "Data Read Error Found in:" CR LF, the path in double quotes, CR LF "This file will be ignored."
std::string GeneReadErrorMessage(const std::filesystem::path& path);

// The unsigned "subtype" of a text property set: decimal, or hexadecimal after "0x" or "$"; 0 when
// it is not such a number.
std::uint32_t ParseSubtypeText(std::string_view text);

}  // namespace vandrel
