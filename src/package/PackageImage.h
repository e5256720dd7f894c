// The one way a package image is assembled: a copy of the source's 96-byte header, the resources
// appended one after another (each index entry taking the offset and size its bytes got), then the
// index in the source's entry size and the header's index fields (count, offset and size; the
// hole index zeroed). Building, flattening and saving all write their packages through it.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Bytes.h"
#include "base/Status.h"
#include "package/Package.h"

namespace vandrel {

class PackageImage {
 public:
  // Starts with the first 96 bytes of `source` (zero-filled if it is shorter); `expectedSize`
  // reserves room for the whole image (its index included) and `expectedEntries` for its entries.
  explicit PackageImage(ByteSpan source, std::size_t expectedSize = 0, std::size_t expectedEntries = 0);

  // The bytes so far, for writers that patch a resource after appending it.
  Bytes& out() { return out_; }
  std::size_t size() const { return out_.size(); }

  // Appends a resource's bytes (stored or rebuilt); Keep then puts it in the index.
  void Copy(ByteSpan stored) { AppendBytes(out_, stored); }
  void Append(ByteSpan bytes) { AppendBytes(out_, bytes); }

  // Keeps `entry` in the index with the resource that starts at `offset` and ends at the image's end.
  void Keep(IndexEntry entry, std::size_t offset);
  // Appends `bytes` as the resource of `entry`.
  void Add(const IndexEntry& entry, ByteSpan bytes);

  // The index entries kept so far, with their offsets and sizes in the image.
  const std::vector<IndexEntry>& entries() const { return index_; }

  // Ok while every offset and size fits the index's 32-bit fields; Damaged once the image has
  // outgrown them (its index would point at the wrong bytes).
  Status Check() const;

  // Appends the index in `entrySize` form (24-byte entries unless it is 20) and sets the header's
  // fields 36, 40 and 44, and 48, 52 and 56 to 0. Returns the image; the object is spent.
  Bytes Finish(std::int32_t entrySize);

 private:
  Bytes out_;
  std::vector<IndexEntry> index_;
};

}  // namespace vandrel
