// Opening a package for a command: read whole, header and index checked, one clear line on failure.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Cli.h"
#include "base/Bytes.h"
#include "package/Package.h"

namespace vandrel::cli {

struct OpenedPackage {
  std::string path;
  Bytes file;
  std::uint32_t indexCount = 0;
  std::uint32_t indexOffset = 0;
  std::uint32_t indexSize = 0;
  std::int32_t entrySize = 0;
  std::vector<IndexEntry> entries;
  // What is wrong with the index (a data error first), empty for a sound one.
  std::vector<std::string> problems;
  bool indexUsable = false;  // entries were read (or the package is empty)
};

// Reads a package and its index; on failure prints one line and returns nothing. With
// `requireUsableIndex` an index from which no entry can be read is such a failure; without it the
// package is returned with its problems, for the commands that report them.
std::optional<OpenedPackage> OpenPackage(Context& ctx, const std::string& path, bool requireUsableIndex = true);

}  // namespace vandrel::cli
