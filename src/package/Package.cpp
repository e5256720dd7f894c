#include "package/Package.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "package/Qfs.h"
#include "platform/FileIo.h"

namespace vandrel {
namespace {

constexpr const char* kHexDigits = "0123456789ABCDEF";
constexpr const char* kDecompressionError = "Decompression Error";
constexpr const char* kSecondDirectoryError = "Decompression List Error, Exists";

// Where a resource's bytes lie in the file, or nothing when they reach past its end.
std::optional<ByteSpan> ResourceBytes(ByteSpan file, const IndexEntry& entry) {
  const std::uint64_t end = std::uint64_t{entry.Offset} + entry.Size;
  if (end > file.size()) return std::nullopt;
  return file.subspan(entry.Offset, entry.Size);
}

// The stated uncompressed size of a resource whose header reads as compressed, else nothing.
std::optional<std::uint32_t> StatedSize(ByteSpan resource) {
  if (resource.size() < kQfsHeaderSize) return std::nullopt;
  if (resource[kQfsSignatureOffset] != kQfsSignature0 || resource[kQfsSignatureOffset + 1] != kQfsSignature1)
    return std::nullopt;
  return LoadBE24(resource.data() + kQfsSizeOffset);
}

void AppendIndexEntry(Bytes& out, const IndexEntry& entry, std::int32_t entrySize) {
  AppendLE32(out, entry.TypeId);
  AppendLE32(out, entry.GroupId);
  AppendLE32(out, entry.InstanceId);
  if (entrySize == kIndexEntrySize24) AppendLE32(out, entry.InstanceHi);
  AppendLE32(out, entry.Offset);
  AppendLE32(out, entry.Size);
}

// Starts an image with the first 96 bytes of `source` (zero-filled if it is shorter).
Bytes StartImage(ByteSpan source) {
  Bytes out(kPackageHeaderSize, 0);
  std::memcpy(out.data(), source.data(), std::min(source.size(), kPackageHeaderSize));
  return out;
}

// Header fields 36/40/44 and the zeroed hole index, once the index has been appended.
void FinishHeader(Bytes& out, std::uint32_t indexOffset, std::uint32_t entryCount, std::int32_t entrySize) {
  PatchInt(out, indexOffset, kHeaderIndexOffset);
  PatchInt(out, entryCount, kHeaderIndexCount);
  PatchInt(out, entryCount * static_cast<std::uint32_t>(entrySize), kHeaderIndexSize);
  PatchInt(out, 0, kHeaderHoleCount);
  PatchInt(out, 0, kHeaderHoleOffset);
  PatchInt(out, 0, kHeaderHoleSize);
}

std::string DescribeEntry(const IndexEntry& entry, std::size_t position) {
  return "resource " + std::to_string(position + 1) + " (type " + TypeText(entry.TypeId) + ", group " +
         TypeText(entry.GroupId) + ", instance " + TypeText(entry.InstanceId) + ")";
}

}  // namespace

std::string TypeText(std::uint32_t value) {
  std::string text(8, '0');
  for (int i = 7; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kHexDigits[value & 15];
  return text;
}

bool ReadHexText(ByteSpan data, std::size_t position, std::size_t count, bool reversed, std::string& text) {
  text.clear();
  if (position > data.size() || count > data.size() - position) return false;
  text.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = data[position + i];
    const char digits[2] = {kHexDigits[b >> 4], kHexDigits[b & 15]};
    if (reversed) {
      text.insert(0, digits, 2);
    } else {
      text.append(digits, 2);
    }
  }
  return true;
}

bool PatchInt(Bytes& data, std::uint32_t value, std::size_t position, std::size_t width) {
  if (width == 0 || width > 4 || position > data.size() || width > data.size() - position) return false;
  auto readBack = [&] {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < width; ++i) v |= static_cast<std::uint32_t>(data[position + i]) << (8 * i);
    return v;
  };
  if (readBack() == value) return true;
  for (std::size_t i = 0; i < width; ++i) data[position + i] = static_cast<std::uint8_t>(value >> (8 * i));
  return readBack() == value;
}

std::int32_t ReadIndex(ByteSpan file, std::vector<IndexEntry>& entries, Status* error) {
  entries.clear();
  auto fail = [&](std::string message) {
    entries.clear();
    if (error) *error = Status::Damaged(std::move(message));
    return std::int32_t{0};
  };
  if (error) *error = Status::Ok();

  ByteReader header(file);
  header.Seek(kHeaderIndexCount);
  const std::uint32_t count = header.U32();
  const std::uint32_t indexOffset = header.U32();
  const std::uint32_t indexSize = header.U32();
  if (!header) return fail("the file ends inside the package header");

  // Signed 32-bit division, rounded toward zero; 64-bit arithmetic keeps INT_MIN / -1 defined.
  std::int32_t entrySize = 0;
  if (count != 0 && indexSize != 0) {
    const std::int64_t quotient =
        std::int64_t{static_cast<std::int32_t>(indexSize)} / std::int64_t{static_cast<std::int32_t>(count)};
    entrySize = static_cast<std::int32_t>(static_cast<std::uint32_t>(quotient));
  }
  if (entrySize != kIndexEntrySize20 && entrySize != kIndexEntrySize24) return entrySize;

  const std::uint64_t indexEnd = std::uint64_t{indexOffset} + std::uint64_t{count} * static_cast<std::uint64_t>(entrySize);
  if (indexEnd > file.size()) return fail("the index runs past the end of the file");

  ByteReader reader(file);
  reader.Seek(indexOffset);
  entries.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    IndexEntry entry;
    entry.TypeId = reader.U32();
    entry.GroupId = reader.U32();
    entry.InstanceId = reader.U32();
    if (entrySize == kIndexEntrySize24) entry.InstanceHi = reader.U32();
    entry.Offset = reader.U32();
    entry.Size = reader.U32();
    // A 20-byte entry pointing at or past the end of the file is dropped; 24-byte entries are kept.
    if (entrySize == kIndexEntrySize20 && entry.Offset >= file.size()) continue;
    entries.push_back(entry);
  }
  if (!reader) return fail("the index runs past the end of the file");
  return entrySize;
}

bool IsCompressed(ByteSpan file, const IndexEntry& entry) {
  auto bytes = ResourceBytes(file, entry);
  if (!bytes) return false;
  auto stated = StatedSize(*bytes);
  return stated && *stated != entry.Size;
}

ExtractResult ExtractResource(ByteSpan file, const IndexEntry& entry, Bytes& out, MessageSink& messages) {
  auto bytes = ResourceBytes(file, entry);
  if (!bytes) return ExtractResult::DataError;
  auto stated = StatedSize(*bytes);
  if (!stated || *stated == entry.Size) {
    AppendBytes(out, *bytes);
    return ExtractResult::Ok;
  }
  // The decoder may load (never use) bytes of the file past the resource.
  const std::size_t readablePast = file.size() - (std::size_t{entry.Offset} + entry.Size);
  switch (QfsDecode(bytes->subspan(kQfsHeaderSize), *stated, out, readablePast)) {
    case QfsResult::Ok:
      return ExtractResult::Ok;
    case QfsResult::SizeMismatch:
      messages.Show(kDecompressionError);
      return ExtractResult::SizeMismatch;
    case QfsResult::DataError:
      break;
  }
  return ExtractResult::DataError;
}

Bytes BuildPackage(ByteSpan sourceHeader, std::vector<IndexEntry>& entries, const std::vector<Bytes>& resources,
                   std::int32_t entrySize) {
  Bytes out = StartImage(sourceHeader);
  std::size_t total = out.size();
  for (const Bytes& r : resources) total += r.size();
  out.reserve(total + entries.size() * static_cast<std::size_t>(kIndexEntrySize24));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Bytes& data = i < resources.size() ? resources[i] : Bytes{};
    entries[i].Offset = static_cast<std::uint32_t>(out.size());
    entries[i].Size = static_cast<std::uint32_t>(data.size());
    AppendBytes(out, data);
  }
  const auto indexOffset = static_cast<std::uint32_t>(out.size());
  for (const IndexEntry& entry : entries) AppendIndexEntry(out, entry, entrySize);
  FinishHeader(out, indexOffset, static_cast<std::uint32_t>(entries.size()), entrySize);
  return out;
}

FlattenOutcome FlattenImage(ByteSpan file, MessageSink& messages) {
  FlattenOutcome result;
  if (file.size() < kPackageHeaderSize) {
    result.status = Status::Damaged("the file is shorter than a package header");
    return result;
  }
  std::vector<IndexEntry> entries;
  Status indexStatus;
  const std::int32_t entrySize = ReadIndex(file, entries, &indexStatus);
  if (!indexStatus.ok()) {
    result.status = indexStatus;
    return result;
  }
  if (entrySize != kIndexEntrySize20 && entrySize != kIndexEntrySize24 && LoadLE32(file.data() + kHeaderIndexCount) != 0) {
    // Writing an empty index over resources nobody can find would lose them all.
    result.status = Status::Damaged("the index cannot be read (entry size " + std::to_string(entrySize) + ")");
    return result;
  }

  // The last compression directory is dropped; any earlier one is reported and left out too.
  std::size_t lastDirectory = entries.size();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].TypeId == kCompressionDirectoryType) lastDirectory = i;

  // Resources are decoded straight into the image, one after another, each entry taking its new
  // offset and size; then the index follows.
  std::vector<IndexEntry> kept;
  kept.reserve(entries.size());
  Bytes image = StartImage(file);
  image.reserve(2 * file.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i == lastDirectory) continue;
    if (entries[i].TypeId == kCompressionDirectoryType) {
      messages.Show(kSecondDirectoryError);
      continue;
    }
    const std::size_t offset = image.size();
    switch (ExtractResource(file, entries[i], image, messages)) {
      case ExtractResult::Ok:
        break;
      case ExtractResult::SizeMismatch:
        result.status = Status::Damaged(DescribeEntry(entries[i], i) + " does not decompress to its stated size");
        return result;
      case ExtractResult::DataError:
        result.status = Status::Damaged(DescribeEntry(entries[i], i) + " lies outside the file or is damaged");
        return result;
    }
    IndexEntry entry = entries[i];
    entry.Offset = static_cast<std::uint32_t>(offset);
    entry.Size = static_cast<std::uint32_t>(image.size() - offset);
    kept.push_back(entry);
  }
  const auto indexOffset = static_cast<std::uint32_t>(image.size());
  for (const IndexEntry& entry : kept) AppendIndexEntry(image, entry, entrySize);
  FinishHeader(image, indexOffset, static_cast<std::uint32_t>(kept.size()), entrySize);

  result.entrySize = entrySize;  // 20 or 24, or anything for an empty index
  result.image = std::move(image);
  result.entries = std::move(kept);
  return result;
}

Status FlattenPackage(const std::filesystem::path& path, MessageSink& messages) {
  auto file = ReadWholeFile(path);
  if (!file) return Status::Io("Unable to read " + path.string());
  FlattenOutcome flat = FlattenImage(*file, messages);
  if (!flat.status.ok()) return Status::Io(path.string() + ": " + flat.status.message());
  return WriteFileAtomic(path, flat.image);
}

}  // namespace vandrel
