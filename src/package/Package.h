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
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "base/MessageSink.h"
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

// Writes a package image: the first 96 bytes of `sourceHeader` (zero-filled if shorter), then
// `resources[i]` for each entry in order (offsets and sizes of `entries` are updated), then the
// index in `entrySize` form (24-byte entries unless it is 20), with header fields 36/40/44 set
// and 48/52/56 zeroed. This is the one way a package is written; callers save the image with
// WriteFileAtomic.
Bytes BuildPackage(ByteSpan sourceHeader, std::vector<IndexEntry>& entries, const std::vector<Bytes>& resources,
                   std::int32_t entrySize);

// The flattened (uncompressed) image of a package: every resource decoded, the last compression
// directory dropped, an earlier one reported ("Decompression List Error, Exists") and left out.
// Fails (and names the resource) when any resource does not decode cleanly, so that a damaged
// image never replaces a save; fails too when the index cannot be read, rather than writing an
// empty index over resources nobody could find again.
struct FlattenOutcome {
  Status status;
  Bytes image;
  std::int32_t entrySize = 0;
  std::vector<IndexEntry> entries;  // the index of `image`
};
FlattenOutcome FlattenImage(ByteSpan file, MessageSink& messages);

// Flattens the package at `path` in place, through one atomic replace. On failure the file is
// left byte for byte as it was and the status says why.
Status FlattenPackage(const std::filesystem::path& path, MessageSink& messages);

}  // namespace vandrel
