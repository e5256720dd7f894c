/*
 * Resource bytes and index entries grow side by side: each resource goes onto the end of one image
 * buffer, and its entry, stamped with the place those bytes took, goes onto a separate list. That
 * list becomes bytes only in Finish, because the index follows the last resource. Check has to
 * come before Finish, since offsets are narrowed to 32 bits on the way and Finish gives the buffer
 * away.
 */
#include "package/PackageImage.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vandrel {

namespace {
constexpr std::uint64_t kLargestOffset = std::numeric_limits<std::uint32_t>::max();
}  // namespace

PackageImage::PackageImage(ByteSpan source, std::size_t expectedSize, std::size_t expectedEntries) {
  out_.reserve(std::max(expectedSize, kPackageHeaderSize));
  index_.reserve(expectedEntries);
  out_.assign(kPackageHeaderSize, 0);
  std::memcpy(out_.data(), source.data(), std::min(source.size(), kPackageHeaderSize));
}

void PackageImage::Keep(IndexEntry entry, std::size_t offset) {
  entry.Offset = static_cast<std::uint32_t>(offset);
  // The size is whatever has been appended since `offset`, so Keep must run before the next
  // resource is appended: offset 96 and an image end of 106 give 10.
  entry.Size = static_cast<std::uint32_t>(out_.size() - offset);
  index_.push_back(entry);
}

void PackageImage::Add(const IndexEntry& entry, ByteSpan bytes) {
  const std::size_t offset = out_.size();
  Append(bytes);
  Keep(entry, offset);
}

Status PackageImage::Check() const {
  if (out_.size() > kLargestOffset)
    return Status::Damaged("the package would grow to " + std::to_string(out_.size()) +
                           " bytes, more than its index can address");
  return Status::Ok();
}

Bytes PackageImage::Finish(std::int32_t entrySize) {
  const std::int32_t size = entrySize == kIndexEntrySize20 ? kIndexEntrySize20 : kIndexEntrySize24;
  const std::size_t indexOffset = out_.size();
  const std::size_t indexSize = index_.size() * static_cast<std::size_t>(size);
  // The index is written in one go into room made for all of it.
  out_.resize(indexOffset + indexSize);
  // Taken after the resize, which may move the buffer.
  std::uint8_t* at = out_.data() + indexOffset;
  for (const IndexEntry& e : index_) {
    StoreLE32(at, e.TypeId);
    StoreLE32(at + 4, e.GroupId);
    StoreLE32(at + 8, e.InstanceId);
    at += 12;
    // The extra word moves the offset field from byte 12 of the entry to byte 16.
    if (size == kIndexEntrySize24) {
      StoreLE32(at, e.InstanceHi);
      at += 4;
    }
    StoreLE32(at, e.Offset);
    StoreLE32(at + 4, e.Size);
    at += 8;
  }
  const auto count = static_cast<std::uint32_t>(index_.size());
  PatchInt(out_, static_cast<std::uint32_t>(indexOffset), kHeaderIndexOffset);
  PatchInt(out_, count, kHeaderIndexCount);
  PatchInt(out_, count * static_cast<std::uint32_t>(size), kHeaderIndexSize);
  PatchInt(out_, 0, kHeaderHoleCount);
  PatchInt(out_, 0, kHeaderHoleOffset);
  PatchInt(out_, 0, kHeaderHoleSize);
  return std::move(out_);
}

}  // namespace vandrel
