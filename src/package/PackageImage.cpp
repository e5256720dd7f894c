#include "package/PackageImage.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vandrel {

namespace {
constexpr std::uint64_t kLargestOffset = std::numeric_limits<std::uint32_t>::max();
}  // namespace

PackageImage::PackageImage(ByteSpan source, std::size_t expectedSize) {
  out_.reserve(std::max(expectedSize, kPackageHeaderSize));
  out_.assign(kPackageHeaderSize, 0);
  std::memcpy(out_.data(), source.data(), std::min(source.size(), kPackageHeaderSize));
}

void PackageImage::Keep(IndexEntry entry, std::size_t offset) {
  entry.Offset = static_cast<std::uint32_t>(offset);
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
  const auto indexOffset = static_cast<std::uint32_t>(out_.size());
  out_.reserve(out_.size() + index_.size() * static_cast<std::size_t>(size));
  for (const IndexEntry& e : index_) {
    AppendLE32(out_, e.TypeId);
    AppendLE32(out_, e.GroupId);
    AppendLE32(out_, e.InstanceId);
    if (size == kIndexEntrySize24) AppendLE32(out_, e.InstanceHi);
    AppendLE32(out_, e.Offset);
    AppendLE32(out_, e.Size);
  }
  const auto count = static_cast<std::uint32_t>(index_.size());
  PatchInt(out_, indexOffset, kHeaderIndexOffset);
  PatchInt(out_, count, kHeaderIndexCount);
  PatchInt(out_, count * static_cast<std::uint32_t>(size), kHeaderIndexSize);
  PatchInt(out_, 0, kHeaderHoleCount);
  PatchInt(out_, 0, kHeaderHoleOffset);
  PatchInt(out_, 0, kHeaderHoleSize);
  return std::move(out_);
}

}  // namespace vandrel
