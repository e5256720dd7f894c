/*
 * Collects resources as items holding their final stored bytes, then turns the whole list into a
 * package image on request. Compression happens when an item is added, so Build only copies stored
 * bytes, derives index entries and directory records in one pass, and leaves the layout to
 * BuildPackage. The items stay in place, so more can be added and Build called again; each call
 * replaces the entries kept from the one before.
 */
#include "package/PackageWriter.h"

#include <cstring>

#include "package/Qfs.h"

namespace vandrel {
namespace {

// Header fields written for a fresh package: signature, version 1.1, index version 7.1 or 7.2.
constexpr std::size_t kHeaderSignature = 0;
constexpr std::size_t kHeaderMajorVersion = 4;
constexpr std::size_t kHeaderMinorVersion = 8;
constexpr std::size_t kHeaderIndexMajorVersion = 32;
constexpr std::size_t kHeaderIndexMinorVersion = 60;
constexpr std::uint32_t kPackageMajorVersion = 1;
constexpr std::uint32_t kPackageMinorVersion = 1;
constexpr std::uint32_t kIndexMajorVersion = 7;
constexpr std::uint32_t kIndexMinorVersion20 = 1;
constexpr std::uint32_t kIndexMinorVersion24 = 2;

}  // namespace

// Anything but 20 becomes 24, so later tests have just these two sizes to tell apart.
PackageWriter::PackageWriter(std::int32_t entrySize)
    : entrySize_(entrySize == kIndexEntrySize20 ? kIndexEntrySize20 : kIndexEntrySize24) {}

PackageWriter& PackageWriter::Add(std::uint32_t typeId, std::uint32_t groupId, std::uint32_t instanceId, ByteSpan data,
                                  bool compressed) {
  return Add(ResourceKey{typeId, groupId, instanceId, 0}, data, compressed);
}

PackageWriter& PackageWriter::Add(const ResourceKey& key, ByteSpan data, bool compressed) {
  Item item;
  item.key = key;
  if (compressed) {
    if (auto encoded = QfsCompress(data)) {
      item.stored = std::move(*encoded);
      item.listed = true;
      item.uncompressedSize = static_cast<std::uint32_t>(data.size());
    }
  }
  // Reached when compression was not asked for or gave nothing, so here an item is listed only if
  // its stored bytes are the encoded ones.
  if (!item.listed) item.stored.assign(data.begin(), data.end());
  items_.push_back(std::move(item));
  return *this;
}

PackageWriter& PackageWriter::AddStored(const ResourceKey& key, ByteSpan stored, bool listInDirectory,
                                        std::uint32_t uncompressedSize) {
  Item item;
  item.key = key;
  item.stored.assign(stored.begin(), stored.end());
  item.listed = listInDirectory;
  item.uncompressedSize = uncompressedSize;
  items_.push_back(std::move(item));
  return *this;
}

PackageWriter& PackageWriter::WriteCompressionDirectory(bool write) {
  writeDirectory_ = write;
  return *this;
}

Bytes PackageWriter::Build() const {
  Bytes header(kPackageHeaderSize, 0);
  std::memcpy(header.data() + kHeaderSignature, "DBPF", 4);
  StoreLE32(header.data() + kHeaderMajorVersion, kPackageMajorVersion);
  StoreLE32(header.data() + kHeaderMinorVersion, kPackageMinorVersion);
  StoreLE32(header.data() + kHeaderIndexMajorVersion, kIndexMajorVersion);
  StoreLE32(header.data() + kHeaderIndexMinorVersion,
            entrySize_ == kIndexEntrySize24 ? kIndexMinorVersion24 : kIndexMinorVersion20);

  std::vector<IndexEntry> entries;
  std::vector<Bytes> resources;
  Bytes directory;
  for (const Item& item : items_) {
    IndexEntry entry;
    entry.TypeId = item.key.typeId;
    entry.GroupId = item.key.groupId;
    entry.InstanceId = item.key.instanceId;
    // A 20-byte entry has no room for this word; zeroing it keeps entries() in line with what the
    // image holds.
    entry.InstanceHi = entrySize_ == kIndexEntrySize24 ? item.key.instanceHi : 0;
    entries.push_back(entry);
    resources.push_back(item.stored);
    if (item.listed) {
      AppendLE32(directory, item.key.typeId);
      AppendLE32(directory, item.key.groupId);
      AppendLE32(directory, item.key.instanceId);
      if (entrySize_ == kIndexEntrySize24) AppendLE32(directory, item.key.instanceHi);
      // Ends a record of 16 bytes, or 20 with the second instance word: two listed resources in a
      // 24-byte package make 40 bytes.
      AppendLE32(directory, item.uncompressedSize);
    }
  }
  // The directory gets an index entry but no record of itself, since the records were gathered
  // before it was added.
  if (writeDirectory_ && !directory.empty()) {
    IndexEntry entry;
    entry.TypeId = kCompressionDirectoryType;
    entry.GroupId = kCompressionDirectoryGroupId;
    entry.InstanceId = kCompressionDirectoryInstanceId;
    entries.push_back(entry);
    resources.push_back(std::move(directory));
  }
  // Fills in the offsets and sizes in `entries`, so they can be kept only after this call.
  Bytes image = BuildPackage(header, entries, resources, entrySize_);
  built_ = std::move(entries);
  return image;
}

}  // namespace vandrel
