#include "PackageFile.h"

#include <cstring>

#include "platform/FileIo.h"

namespace vandrel::cli {

// Reads a package and its index; on failure prints one line and returns nothing.
std::optional<OpenedPackage> OpenPackage(Context& ctx, const std::string& path) {
  OpenedPackage p;
  p.path = path;
  auto data = ReadWholeFile(path);
  if (!data) {
    Fail(ctx, "cannot read " + path);
    return std::nullopt;
  }
  p.file = std::move(*data);
  if (p.file.size() < kPackageHeaderSize) {
    Fail(ctx, path + " is not a package (shorter than the 96-byte header)");
    return std::nullopt;
  }
  if (std::memcmp(p.file.data(), "DBPF", 4) != 0) {
    Fail(ctx, path + " is not a package (no DBPF signature)");
    return std::nullopt;
  }
  p.indexCount = LoadLE32(&p.file[kHeaderIndexCount]);
  p.indexOffset = LoadLE32(&p.file[kHeaderIndexOffset]);
  p.indexSize = LoadLE32(&p.file[kHeaderIndexSize]);
  Status error;
  p.entrySize = ReadIndex(p.file, p.entries, &error);
  if (!error.ok()) {
    Fail(ctx, path + ": " + error.message());
    return std::nullopt;
  }
  if (p.entrySize != kIndexEntrySize20 && p.entrySize != kIndexEntrySize24 && p.indexCount != 0) {
    Fail(ctx, path + ": the index cannot be read (entry size " + std::to_string(p.entrySize) +
                  ", neither 20 nor 24)");
    return std::nullopt;
  }
  return p;
}

}  // namespace vandrel::cli
