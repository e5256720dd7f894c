#include "package/Package.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>

#include "package/PackageImage.h"
#include "package/Qfs.h"
#include "platform/FileIo.h"

namespace vandrel {
namespace {

constexpr const char* kHexDigits = "0123456789ABCDEF";
constexpr const char* kDecompressionError = "Decompression Error";
constexpr const char* kSecondDirectoryError = "Decompression List Error, Exists";
// A compression directory record: type, group, instance, [second instance,] uncompressed size.
constexpr std::uint32_t kDirectoryRecordSize20 = 16;
constexpr std::uint32_t kDirectoryRecordSize24 = 20;
// Problems with single resources are named one by one up to this many, then counted.
constexpr std::size_t kNamedResourceProblems = 10;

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

std::string DescribeEntry(const IndexEntry& entry, std::size_t position) {
  return "resource " + std::to_string(position + 1) + " (type " + TypeText(entry.TypeId) + ", group " +
         TypeText(entry.GroupId) + ", instance " + TypeText(entry.InstanceId) + ")";
}

// Resources whose bytes are shared with another resource: one block named twice (or more) by the
// index, or two ranges that overlap. Such an index is never written from: a flattened copy would
// hold the block once for every time it is named.
void SharedRanges(PackageIndex& index, std::uint64_t fileSize) {
  struct Range {
    std::uint64_t begin, end;
    std::size_t position;
  };
  std::vector<Range> ranges;
  ranges.reserve(index.entries.size());
  for (std::size_t i = 0; i < index.entries.size(); ++i) {
    const IndexEntry& e = index.entries[i];
    const std::uint64_t end = std::uint64_t{e.Offset} + e.Size;
    if (e.Size != 0 && end <= fileSize) ranges.push_back({e.Offset, end, i});
  }
  // The game lays resources out in index order, so the ranges are mostly in order already.
  const auto before = [](const Range& a, const Range& b) {
    return a.begin != b.begin ? a.begin < b.begin : a.position < b.position;
  };
  if (!std::is_sorted(ranges.begin(), ranges.end(), before)) std::sort(ranges.begin(), ranges.end(), before);
  std::size_t shared = 0;
  const Range* reaching = nullptr;  // the range seen so far that reaches furthest
  for (const Range& r : ranges) {
    if (reaching && r.begin < reaching->end) {
      if (++shared <= kNamedResourceProblems) {
        const bool same = r.begin == reaching->begin && r.end == reaching->end;
        const std::size_t first = std::min(r.position, reaching->position);
        const std::size_t second = std::max(r.position, reaching->position);
        index.problems.push_back(DescribeEntry(index.entries[second], second) +
                                 (same ? " names the same bytes as " : " shares bytes with ") +
                                 DescribeEntry(index.entries[first], first));
      }
    }
    if (!reaching || r.end > reaching->end) reaching = &r;
  }
  if (shared > kNamedResourceProblems)
    index.problems.push_back(std::to_string(shared - kNamedResourceProblems) +
                             " more resources share bytes with another resource");
}

// Each byte of compressed data gives at most this many bytes of output (a 4-byte code copies up to
// 1,028 bytes and takes 3 literals).
constexpr std::uint64_t kLargestExpansion = 258;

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

namespace {

// Reads the index from the header's bytes (the file's first 96 bytes, or all of a shorter file),
// the file's size and a way to fetch the index's own bytes: nothing else of the file is needed.
PackageIndex ReadIndexParts(ByteSpan head, std::uint64_t fileSize,
                            const std::function<std::optional<ByteSpan>(std::uint64_t, std::size_t)>& indexBytes) {
  PackageIndex index;
  auto fail = [&](std::string message) {
    index.entries.clear();
    index.error = Status::Damaged(std::move(message));
    return std::move(index);
  };

  ByteReader header(head);
  header.Seek(kHeaderIndexCount);
  index.entryCount = header.U32();
  index.indexOffset = header.U32();
  index.indexSize = header.U32();
  if (!header) return fail("the file ends inside the package header");
  if (fileSize < kPackageHeaderSize)
    index.problems.push_back("the file is " + std::to_string(fileSize) + " bytes long, shorter than the " +
                             std::to_string(kPackageHeaderSize) + "-byte package header");

  const std::uint32_t count = index.entryCount;
  const std::uint32_t size = index.indexSize;
  // Signed 32-bit division, rounded toward zero; 64-bit arithmetic keeps INT_MIN / -1 defined.
  if (count != 0 && size != 0) {
    const std::int64_t quotient =
        std::int64_t{static_cast<std::int32_t>(size)} / std::int64_t{static_cast<std::int32_t>(count)};
    index.entrySize = static_cast<std::int32_t>(static_cast<std::uint32_t>(quotient));
  }
  const std::int32_t entrySize = index.entrySize;
  const bool known = entrySize == kIndexEntrySize20 || entrySize == kIndexEntrySize24;
  if (count == 0 && size != 0) {
    index.problems.push_back("the index lists no entries but is " + std::to_string(size) + " bytes long");
  } else if (count != 0 && size == 0) {
    index.problems.push_back("the index lists " + std::to_string(count) + " entries but is 0 bytes long");
  } else if (count != 0 && !known) {
    index.problems.push_back("the index is " + std::to_string(size) + " bytes long for " + std::to_string(count) +
                             " entries, which is neither 20 nor 24 bytes an entry");
  } else if (known && std::uint64_t{count} * static_cast<std::uint64_t>(entrySize) != size) {
    index.problems.push_back("the index is " + std::to_string(size) + " bytes long, not its " + std::to_string(count) +
                             " entries times " + std::to_string(entrySize) + " bytes (" +
                             std::to_string(std::uint64_t{count} * static_cast<std::uint64_t>(entrySize)) + ")");
  }
  if (!known) return index;

  const std::uint64_t indexEnd =
      std::uint64_t{index.indexOffset} + std::uint64_t{count} * static_cast<std::uint64_t>(entrySize);
  if (indexEnd > fileSize) return fail("the index runs past the end of the file");
  if (index.indexOffset < kPackageHeaderSize)
    index.problems.push_back("the index starts at offset " + std::to_string(index.indexOffset) + ", inside the " +
                             std::to_string(kPackageHeaderSize) + "-byte package header");

  std::size_t resourceProblems = 0;
  auto resourceProblem = [&](const IndexEntry& entry, std::size_t position, const std::string& what) {
    if (++resourceProblems <= kNamedResourceProblems) index.problems.push_back(DescribeEntry(entry, position) + " " + what);
  };
  const std::uint32_t directoryRecord = entrySize == kIndexEntrySize24 ? kDirectoryRecordSize24 : kDirectoryRecordSize20;
  const std::optional<ByteSpan> stored =
      indexBytes(index.indexOffset, static_cast<std::size_t>(indexEnd - index.indexOffset));
  if (!stored) return fail("the index cannot be read");
  const std::size_t step = static_cast<std::size_t>(entrySize);
  if (stored->size() < std::size_t{count} * step) return fail("the index runs past the end of the file");
  // Entries are read straight into their place; one left out is written over by the next.
  index.entries.resize(count);
  std::size_t kept = 0;
  const std::uint8_t* at = stored->data();
  const std::size_t hi = entrySize == kIndexEntrySize24 ? 4 : 0;
  for (std::uint32_t i = 0; i < count; ++i, at += step) {
    IndexEntry& entry = index.entries[kept];
    entry.TypeId = LoadLE32(at);
    entry.GroupId = LoadLE32(at + 4);
    entry.InstanceId = LoadLE32(at + 8);
    entry.InstanceHi = hi ? LoadLE32(at + 12) : 0;
    entry.Offset = LoadLE32(at + 12 + hi);
    entry.Size = LoadLE32(at + 16 + hi);
    const std::uint64_t end = std::uint64_t{entry.Offset} + entry.Size;
    // A 20-byte entry pointing at or past the end of the file is dropped; 24-byte entries are kept.
    if (entrySize == kIndexEntrySize20 && entry.Offset >= fileSize) {
      resourceProblem(entry, i, "starts at offset " + std::to_string(entry.Offset) + ", past the end of the file (" +
                                    std::to_string(fileSize) + " bytes), and was left out");
      continue;
    }
    if (end > fileSize) {
      resourceProblem(entry, i, "ends at offset " + std::to_string(end) + ", past the end of the file (" +
                                    std::to_string(fileSize) + " bytes)");
    } else if (entry.Size != 0 && entry.Offset < kPackageHeaderSize) {
      resourceProblem(entry, i, "starts at offset " + std::to_string(entry.Offset) + ", inside the " +
                                    std::to_string(kPackageHeaderSize) + "-byte package header");
    } else if (entry.TypeId == kCompressionDirectoryType && entry.Size % directoryRecord != 0) {
      index.problems.push_back("the compression directory (" + DescribeEntry(entry, i) + ") cannot be read: its " +
                               std::to_string(entry.Size) + " bytes are not whole records of " +
                               std::to_string(directoryRecord) + " bytes");
    }
    ++kept;
  }
  index.entries.resize(kept);
  SharedRanges(index, fileSize);
  if (resourceProblems > kNamedResourceProblems)
    index.problems.push_back(std::to_string(resourceProblems - kNamedResourceProblems) +
                             " more resources lie outside the file or inside its header");
  return index;
}

}  // namespace

PackageIndex ReadPackageIndex(ByteSpan file) {
  return ReadIndexParts(file.first(std::min(file.size(), kPackageHeaderSize)), file.size(),
                        [&](std::uint64_t offset, std::size_t size) -> std::optional<ByteSpan> {
                          return file.subspan(static_cast<std::size_t>(offset), size);
                        });
}

PackageReader PackageReader::Open(const std::filesystem::path& path) {
  PackageReader p;
  auto fail = [&](Status status, const std::string& why) {
    p.why_ = why;
    p.status_ = std::move(status);
    p.in_.reset();
    return std::move(p);
  };
  auto message = [&](const std::string& why) { return "Unable to read " + path.string() + ": " + why; };
  std::error_code ec;
  // Only regular files are read: a folder opens as a stream on some systems, a pipe may never end.
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  if (st.type() == std::filesystem::file_type::not_found) return fail(Status::NotFound(message(ec.message())), ec.message());
  if (ec) return fail(Status::Io(message(ec.message())), ec.message());
  if (std::filesystem::is_directory(st)) return fail(Status::Refused(message("it is a folder")), "it is a folder");
  if (!std::filesystem::is_regular_file(st))
    return fail(Status::Refused(message("it is not a regular file")), "it is not a regular file");
  errno = 0;
  p.in_ = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!*p.in_) {
    const std::string why = WhyNotOpenedForReading(path);
    return fail(Status::Io(message(why)), why);
  }
  p.in_->seekg(0, std::ios::end);
  const std::streamoff size = p.in_->tellg();
  if (size < 0) return fail(Status::Io(message("its size cannot be read")), "its size cannot be read");
  p.size_ = static_cast<std::uint64_t>(size);

  Bytes head(static_cast<std::size_t>(std::min<std::uint64_t>(p.size_, kPackageHeaderSize)));
  p.in_->seekg(0);
  if (!p.in_->read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size())))
    return fail(Status::Io(message("the file ended early")), "the file ended early");
  Bytes stored;
  bool readFailed = false;
  p.index_ = ReadIndexParts(head, p.size_, [&](std::uint64_t offset, std::size_t length) -> std::optional<ByteSpan> {
    stored.resize(length);
    p.in_->clear();
    p.in_->seekg(static_cast<std::streamoff>(offset));
    if (!p.in_->read(reinterpret_cast<char*>(stored.data()), static_cast<std::streamsize>(length))) {
      readFailed = true;
      return std::nullopt;
    }
    return ByteSpan(stored);
  });
  if (readFailed) return fail(Status::Io(message("the index cannot be read")), "the index cannot be read");
  return p;
}

bool PackageReader::ReadStored(const IndexEntry& entry, Bytes& out, std::size_t limit) {
  out.clear();
  if (!in_) return false;
  const std::uint64_t end = std::uint64_t{entry.Offset} + entry.Size;
  if (end > size_ || entry.Size > limit) return false;
  out.resize(entry.Size);
  in_->clear();
  in_->seekg(static_cast<std::streamoff>(entry.Offset));
  if (!in_->read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()))) {
    out.clear();
    return false;
  }
  return true;
}

bool PackageReader::ReadRange(std::uint64_t offset, std::uint8_t* to, std::size_t size) {
  if (!in_ || offset > size_ || size > size_ - offset) return false;
  in_->clear();
  in_->seekg(static_cast<std::streamoff>(offset));
  return static_cast<bool>(in_->read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(size)));
}

ExtractResult PackageReader::Extract(const IndexEntry& entry, Bytes& out, MessageSink& messages, std::size_t limit) {
  Bytes stored;
  if (!ReadStored(entry, stored, limit)) return ExtractResult::DataError;
  IndexEntry alone = entry;
  alone.Offset = 0;
  return ExtractResource(stored, alone, out, messages);
}

bool PackageIndex::usable() const {
  return error.ok() && (entrySize == kIndexEntrySize20 || entrySize == kIndexEntrySize24);
}

bool PackageIndex::empty() const { return error.ok() && entryCount == 0 && indexSize == 0; }

bool PackageIndex::writable() const { return (usable() || empty()) && problems.empty(); }

Status PackageIndex::WriteStatus() const {
  if (writable()) return Status::Ok();
  std::string message = error.ok() ? std::string() : error.message();
  for (const std::string& problem : problems) message += (message.empty() ? "" : "; ") + problem;
  if (message.empty()) message = "the index cannot be read";
  return Status::Damaged(message);
}

std::int32_t ReadIndex(ByteSpan file, std::vector<IndexEntry>& entries, Status* error) {
  PackageIndex index = ReadPackageIndex(file);
  if (error) *error = index.error;
  entries = std::move(index.entries);
  return index.error.ok() ? index.entrySize : 0;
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
  // A stated size the data could never decode to is refused before any room is made for it.
  if (*stated > (std::uint64_t{bytes->size()} - kQfsHeaderSize) * kLargestExpansion + kQfsHeaderSize)
    return ExtractResult::DataError;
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

std::optional<ByteSpan> ResourceContents(ByteSpan file, const IndexEntry& entry, Bytes& scratch) {
  auto bytes = ResourceBytes(file, entry);
  if (!bytes) return std::nullopt;
  auto stated = StatedSize(*bytes);
  if (!stated || *stated == entry.Size) return *bytes;
  if (*stated > (std::uint64_t{bytes->size()} - kQfsHeaderSize) * kLargestExpansion + kQfsHeaderSize)
    return std::nullopt;
  // Room past the stated size lets the decoder's whole-chunk copies run to the end.
  constexpr std::size_t kSlack = 64;
  if (scratch.size() < *stated + kSlack) scratch.resize(std::max<std::size_t>(*stated + kSlack, 2 * scratch.size()));
  const std::size_t readablePast = file.size() - (std::size_t{entry.Offset} + entry.Size);
  std::size_t produced = 0;
  if (QfsDecodeInto(bytes->subspan(kQfsHeaderSize), scratch.data(), *stated, produced, scratch.size(),
                    readablePast) != QfsResult::Ok)
    return std::nullopt;
  return ByteSpan(scratch.data(), *stated);
}

Bytes BuildPackage(ByteSpan sourceHeader, std::vector<IndexEntry>& entries, const std::vector<Bytes>& resources,
                   std::int32_t entrySize) {
  std::size_t total = kPackageHeaderSize + entries.size() * static_cast<std::size_t>(kIndexEntrySize24);
  for (const Bytes& r : resources) total += r.size();
  PackageImage image(sourceHeader, total);
  for (std::size_t i = 0; i < entries.size(); ++i)
    image.Add(entries[i], i < resources.size() ? ByteSpan(resources[i]) : ByteSpan());
  entries = image.entries();
  return image.Finish(entrySize);
}

Result<FlatPackage> FlattenImage(ByteSpan file, MessageSink& messages) {
  // Writing a new index from a damaged one would lose every resource it fails to list.
  const PackageIndex index = ReadPackageIndex(file);
  if (!index.writable()) return index.WriteStatus();
  const std::vector<IndexEntry>& entries = index.entries;

  // The last compression directory is dropped; any earlier one is reported and left out too.
  std::size_t lastDirectory = entries.size();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].TypeId == kCompressionDirectoryType) lastDirectory = i;

  // Resources are decoded straight into the image, one after another, each entry taking its new
  // offset and size; then the index follows. A resource that fails is named in the status alone:
  // the decoder's own message would only say the same thing less precisely.
  NullMessageSink decoderMessages;
  PackageImage image(file, 2 * file.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i == lastDirectory) continue;
    if (entries[i].TypeId == kCompressionDirectoryType) {
      messages.Show(kSecondDirectoryError);
      continue;
    }
    const std::size_t offset = image.size();
    switch (ExtractResource(file, entries[i], image.out(), decoderMessages)) {
      case ExtractResult::Ok:
        break;
      case ExtractResult::SizeMismatch:
        return Status::Damaged(DescribeEntry(entries[i], i) + " does not decompress to its stated size");
      case ExtractResult::DataError:
        return Status::Damaged(DescribeEntry(entries[i], i) + " lies outside the file or is damaged");
    }
    image.Keep(entries[i], offset);
  }
  if (Status fits = image.Check(); !fits) return fits;
  FlatPackage flat;
  flat.entrySize = index.entrySize;  // 20 or 24, or anything for an empty index
  flat.entries = image.entries();
  flat.image = image.Finish(index.entrySize);
  return flat;
}

Status FlattenPackage(const std::filesystem::path& path, MessageSink& messages) {
  Result<Bytes> file = ReadFileBytes(path);
  if (!file) return UnableToRead(path, file.status());
  Result<FlatPackage> flat = FlattenImage(*file, messages);
  if (!flat) return flat.status().WithContext(path.string());
  return WriteFileAtomic(path, flat->image);
}

}  // namespace vandrel
