// Builds package images in memory: the fixtures of the tests, the demo data generator and the fuzz
// seeds. Resources are written in the order they were added, each stored verbatim or compressed;
// when any is compressed, a compression directory (type "E86B1EEF") listing them is appended last,
// as the game does: one record per compressed resource of type, group, instance, [second instance
// for 24-byte packages,] uncompressed size, each a little-endian uint32.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Bytes.h"
#include "package/Package.h"

namespace vandrel {

// The compression directory's key as the game writes it.
inline constexpr std::uint32_t kCompressionDirectoryGroupId = 0xE86B1EEF;
inline constexpr std::uint32_t kCompressionDirectoryInstanceId = 0x286B1F03;

// Identity of a resource within a package. `instanceHi` is written only to 24-byte indexes.
struct ResourceKey {
  std::uint32_t typeId = 0;
  std::uint32_t groupId = 0;
  std::uint32_t instanceId = 0;
  std::uint32_t instanceHi = 0;
};

class PackageWriter {
 public:
  explicit PackageWriter(std::int32_t entrySize = kIndexEntrySize24);

  // Adds a resource holding `data` (its uncompressed bytes). With `compressed` it is stored
  // compressed and listed in the compression directory, unless compression cannot represent it
  // (16 MiB or more, or an encoding whose stated size would equal its stored size, which readers
  // take for an uncompressed resource): then it is stored verbatim and not listed.
  PackageWriter& Add(std::uint32_t typeId, std::uint32_t groupId, std::uint32_t instanceId, ByteSpan data,
                     bool compressed = false);
  PackageWriter& Add(const ResourceKey& key, ByteSpan data, bool compressed = false);

  // Adds a resource whose stored bytes are exactly `stored` (already compressed, or deliberately
  // damaged). With `listInDirectory` it gets a directory record with `uncompressedSize`.
  PackageWriter& AddStored(const ResourceKey& key, ByteSpan stored, bool listInDirectory = false,
                           std::uint32_t uncompressedSize = 0);

  // Whether to append the compression directory when something is compressed (default true).
  PackageWriter& WriteCompressionDirectory(bool write);

  // The complete package image: the 96-byte header ("DBPF", version 1.1, index version 7), the
  // resources, then the index.
  Bytes Build() const;

  // The index entries of the last Build() (offsets and sizes as written), directory included.
  const std::vector<IndexEntry>& entries() const { return built_; }

  std::int32_t entrySize() const { return entrySize_; }

 private:
  struct Item {
    ResourceKey key;
    Bytes stored;
    bool listed = false;
    std::uint32_t uncompressedSize = 0;
  };
  std::int32_t entrySize_;
  bool writeDirectory_ = true;
  std::vector<Item> items_;
  mutable std::vector<IndexEntry> built_;
};

}  // namespace vandrel
