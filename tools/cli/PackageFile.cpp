#include "PackageFile.h"

#include <cstring>

#include "platform/FileIo.h"
#include "platform/Paths.h"

namespace vandrel::cli {

std::optional<OpenedPackage> OpenPackage(Context& ctx, const std::string& path, bool requireUsableIndex) {
  OpenedPackage p;
  p.path = path;
  Result<Bytes> read = ReadFileBytes(PathFromUtf8(path));
  if (!read) {
    Fail(ctx, "cannot read " + path + ": " + read.status().message());
    return std::nullopt;
  }
  p.file = std::move(read).value();
  if (p.file.size() < kPackageHeaderSize) {
    Fail(ctx, path + " is not a package (shorter than the 96-byte header)");
    return std::nullopt;
  }
  if (std::memcmp(p.file.data(), "DBPF", 4) != 0) {
    Fail(ctx, path + " is not a package (no DBPF signature)");
    return std::nullopt;
  }
  PackageIndex index = ReadPackageIndex(p.file);
  p.indexCount = index.entryCount;
  p.indexOffset = index.indexOffset;
  p.indexSize = index.indexSize;
  p.entrySize = index.entrySize;
  p.indexUsable = index.usable() || index.empty();
  if (!index.error.ok()) p.problems.push_back(index.error.message());
  p.problems.insert(p.problems.end(), index.problems.begin(), index.problems.end());
  p.entries = std::move(index.entries);
  if (requireUsableIndex && !p.indexUsable) {
    Fail(ctx, path + ": the index cannot be read: " + p.problems.front());
    return std::nullopt;
  }
  return p;
}

}  // namespace vandrel::cli
