// The package container: a 96-byte header, the resources' bytes, and an index of every resource.
//
// Header fields this program uses (little-endian uint32 at these offsets):
//   36 index entry count, 40 index offset, 44 index size in bytes,
//   48/52/56 hole index count/offset/size (written as 0 on every write).
// The entry size is not stored: it is index size / entry count (signed 32-bit division), 0 when
// either is 0. A 20-byte entry is type, group, instance, offset, size; a 24-byte entry adds the
// second instance word after the instance.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "base/MessageSink.h"
#include "base/Result.h"
#include "base/Status.h"

namespace vandrel {

inline constexpr std::size_t kPackageHeaderSize = 96;
inline constexpr std::size_t kHeaderIndexCount = 36;
inline constexpr std::size_t kHeaderIndexOffset = 40;
inline constexpr std::size_t kHeaderIndexSize = 44;
inline constexpr std::size_t kHeaderHoleCount = 48;
inline constexpr std::size_t kHeaderHoleOffset = 52;
inline constexpr std::size_t kHeaderHoleSize = 56;
inline constexpr std::int32_t kIndexEntrySize20 = 20;
inline constexpr std::int32_t kIndexEntrySize24 = 24;

// Type text of the compression directory, which lists the compressed resources of a package.
inline constexpr std::uint32_t kCompressionDirectoryType = 0xE86B1EEF;  // lists the compressed resources

struct IndexEntry {
  std::uint32_t TypeId = 0;
  std::uint32_t GroupId = 0;
  std::uint32_t InstanceId = 0;
  std::uint32_t InstanceHi = 0;  // only from 24-byte entries
  std::uint32_t Offset = 0;
  std::uint32_t Size = 0;
};

// A 4-byte value as 8 upper-case hex digits, last byte first: bytes FB 2E CE AA give "AACE2EFB".
std::string TypeText(std::uint32_t value);
// `count` bytes at `position` as hex text, in reading order, or each byte put in front when
// `reversed` (so a little-endian word reads as its type text). Fails past the end.
bool ReadHexText(ByteSpan data, std::size_t position, std::size_t count, bool reversed, std::string& text);
// Writes the low `width` bytes of `value` at `position` unless they already hold it.
bool PatchInt(Bytes& data, std::uint32_t value, std::size_t position, std::size_t width = 4);

// Reads a package's index. Returns the computed entry size (20 or 24 when entries were read; any
// other value, 0 included, leaves `entries` empty: an index error for the caller to report).
// 20-byte entries whose offset is at or past the end of the file are dropped. An index that runs
// past the end of the file is a data error: `error` is set, `entries` is empty and 0 is returned.
std::int32_t ReadIndex(ByteSpan file, std::vector<IndexEntry>& entries, Status* error = nullptr);

// A package's index as read, with what was found wrong with it. Reading takes what it can, as
// ReadIndex does; writing a package (flattening, saving) only ever starts from an index that is
// sound, because every resource a damaged index fails to list would be lost from the new file.
struct PackageIndex {
  // The header's fields, as stored.
  std::uint32_t entryCount = 0;
  std::uint32_t indexOffset = 0;
  std::uint32_t indexSize = 0;
  // The entry size by the rule above, and the entries read (20-byte entries pointing at or past
  // the end of the file are dropped).
  std::int32_t entrySize = 0;
  std::vector<IndexEntry> entries;
  // A data error: the header or the index runs past the end of the file.
  Status error;
  // Each thing found wrong, one sentence each: an index size that is not its entry count times
  // its entry size, an index or a resource inside the 96-byte header or past the end of the file,
  // entries dropped, a compression directory whose records cannot be read.
  std::vector<std::string> problems;

  // Entries were read: the entry size is 20 or 24 and the index lies within the file.
  bool usable() const;
  // The package holds nothing: entry count and index size are both 0.
  bool empty() const;
  // Sound enough to write a package from: usable or empty, and nothing found wrong.
  bool writable() const;
  // Ok when writable; otherwise Damaged, naming every problem.
  Status WriteStatus() const;
};
PackageIndex ReadPackageIndex(ByteSpan file);

enum class ExtractResult {
  Ok,            // `out` holds the resource's uncompressed bytes
  SizeMismatch,  // decoded, but not to the stated size: "Decompression Error" was shown; `out` holds the partial bytes
  DataError,     // the entry or the compressed data points outside the file or the output
};

// Appends the uncompressed bytes of `entry` to `out`. A resource is compressed exactly when its
// bytes 4 and 5 are 0x10 0xFB and the big-endian size in bytes 6..8 differs from the entry's size;
// every other resource (one too short to hold that 9-byte header included) is copied verbatim.
// Nothing outside the resource is ever used: an entry reaching past the end of the file, or
// compressed data that runs past the resource's end or refers back before the start of the
// output, is a DataError.
ExtractResult ExtractResource(ByteSpan file, const IndexEntry& entry, Bytes& out, MessageSink& messages);

// Whether the resource at `entry` is stored compressed (by the rule above); false for an entry
// outside the file.
bool IsCompressed(ByteSpan file, const IndexEntry& entry);

// The uncompressed bytes of `entry` when ExtractResource would return Ok for it, else nothing: the
// stored bytes themselves (inside `file`) when it is not compressed, else its decoded bytes at the
// start of `scratch`, which is only ever grown, so that one buffer serves many resources without
// filling memory again. The bytes are good until `scratch` is used again. Costs less than
// ExtractResource, which a caller uses for the details of a resource that fails here.
std::optional<ByteSpan> ResourceContents(ByteSpan file, const IndexEntry& entry, Bytes& scratch);

// A package on disk read a piece at a time: opening reads its header and index only, and each
// resource is read when it is asked for. What this costs follows from what is read, never from the
// size of the file, so a huge (or sparse) package costs no more than its index to list or look into.
class PackageReader {
 public:
  // Opens `path` and reads its header and index. When the file cannot be opened, status() says why
  // (NotFound, Refused for a folder or anything but a regular file, Io) and why() gives the cause
  // alone; a damaged index is not an open failure (index().error and index().problems say what).
  static PackageReader Open(const std::filesystem::path& path);

  const Status& status() const { return status_; }
  const std::string& why() const { return why_; }
  const PackageIndex& index() const { return index_; }
  std::uint64_t size() const { return size_; }

  // Replaces `out` with the stored bytes of `entry`. Fails when they reach past the end of the
  // file, when there are more than `limit` of them, or when reading fails.
  bool ReadStored(const IndexEntry& entry, Bytes& out, std::size_t limit);
  // Reads the `size` bytes at `offset` into `to`. Fails when they reach past the end of the file or
  // when reading fails; `to` then holds unspecified bytes.
  bool ReadRange(std::uint64_t offset, std::uint8_t* to, std::size_t size);
  // ExtractResource for one resource of this file, reading only its own bytes; a resource stored in
  // more than `limit` bytes is a DataError without being read.
  ExtractResult Extract(const IndexEntry& entry, Bytes& out, MessageSink& messages, std::size_t limit);

 private:
  std::unique_ptr<std::ifstream> in_;
  Status status_;
  std::string why_;
  PackageIndex index_;
  std::uint64_t size_ = 0;
};

// Writes a package image through PackageImage: the first 96 bytes of `sourceHeader` (zero-filled if
// shorter), then `resources[i]` for each entry in order (offsets and sizes of `entries` are
// updated), then the index in `entrySize` form (24-byte entries unless it is 20), with header
// fields 36/40/44 set and 48/52/56 zeroed. Callers save the image with WriteFileAtomic.
Bytes BuildPackage(ByteSpan sourceHeader, std::vector<IndexEntry>& entries, const std::vector<Bytes>& resources,
                   std::int32_t entrySize);

// The flattened (uncompressed) image of a package: every resource decoded, the last compression
// directory dropped, an earlier one reported ("Decompression List Error, Exists") and left out.
// Fails (and names the resource) when any resource does not decode cleanly, so that a damaged
// image never replaces a save; fails too, naming every problem, when the index is not sound enough
// to write from (PackageIndex::writable), rather than writing a new index that leaves out
// resources nobody could find again.
struct FlatPackage {
  Bytes image;
  std::int32_t entrySize = 0;
  std::vector<IndexEntry> entries;  // the index of `image`
};
Result<FlatPackage> FlattenImage(ByteSpan file, MessageSink& messages);

// Flattens the package at `path` in place, through one atomic replace. On failure the file is
// left byte for byte as it was and the status says why.
Status FlattenPackage(const std::filesystem::path& path, MessageSink& messages);

}  // namespace vandrel
