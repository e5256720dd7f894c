#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "package/Package.h"
#include "package/PackageWriter.h"
#include "package/Qfs.h"

namespace vandrel {
namespace {

// A package image put together by hand: the header fields given, then `words` (little-endian
// uint32) from offset 96 on, where the index is expected.
Bytes RawPackage(std::uint32_t count, std::uint32_t indexSize, const std::vector<std::uint32_t>& words,
                 std::size_t padTo = 0) {
  Bytes file(kPackageHeaderSize, 0);
  std::memcpy(file.data(), "DBPF", 4);
  StoreLE32(file.data() + kHeaderIndexCount, count);
  StoreLE32(file.data() + kHeaderIndexOffset, static_cast<std::uint32_t>(kPackageHeaderSize));
  StoreLE32(file.data() + kHeaderIndexSize, indexSize);
  for (auto w : words) AppendLE32(file, w);
  if (file.size() < padTo) file.resize(padTo, 0);
  return file;
}

TEST(ReadIndex, EntrySizeIsIndexSizeOverCount) {
  // Three entries' worth of index words (enough for 24-byte entries), offsets inside the file.
  std::vector<std::uint32_t> words;
  for (int i = 0; i < 18; ++i) words.push_back(1);
  struct Case {
    std::uint32_t count, size;
    std::int32_t entrySize;
    std::size_t entries;
  };
  const Case cases[] = {
      {3, 72, 24, 3},
      {3, 60, 20, 3},
      {3, 64, 21, 0},
      {3, 0, 0, 0},
      {0, 72, 0, 0},
      {4, 72, 18, 0},
      {0xFFFFFFFFu, 0x80000000u, static_cast<std::int32_t>(0x80000000u), 0},  // INT_MIN / -1
      {0xFFFFFFFFu, 0xFFFFFFE8u, 24, 0},  // -24 / -1: 24, but the index would run far past the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " entries, " << c.size << " bytes");
    Bytes file = RawPackage(c.count, c.size, words);
    std::vector<IndexEntry> entries(2);  // whatever was there is dropped
    Status error;
    std::int32_t got = ReadIndex(file, entries, &error);
    EXPECT_EQ(entries.size(), c.entries);
    if (c.count == 0xFFFFFFFFu && c.entrySize == 24) {
      EXPECT_EQ(got, 0);
      EXPECT_FALSE(error.ok());
    } else {
      EXPECT_EQ(got, c.entrySize);
      EXPECT_TRUE(error.ok());
    }
  }
}

TEST(ReadIndex, ReadsBothEntryFormsInDiskOrder) {
  Bytes file20 = RawPackage(2, 40, {0x10, 0x20, 0x30, 0, 4, 0x11, 0x21, 0x31, 1, 2});
  std::vector<IndexEntry> entries;
  ASSERT_EQ(ReadIndex(file20, entries), 20);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].TypeId, 0x11u);
  EXPECT_EQ(entries[1].GroupId, 0x21u);
  EXPECT_EQ(entries[1].InstanceId, 0x31u);
  EXPECT_EQ(entries[1].Offset, 1u);
  EXPECT_EQ(entries[1].Size, 2u);

  Bytes file24 = RawPackage(2, 48, {0x10, 0x20, 0x30, 0x40, 0, 4, 0x11, 0x21, 0x31, 0x41, 1, 2});
  ASSERT_EQ(ReadIndex(file24, entries), 24);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].InstanceHi, 0x40u);
  EXPECT_EQ(entries[1].InstanceHi, 0x41u);
  EXPECT_EQ(entries[1].Offset, 1u);
  EXPECT_EQ(entries[1].Size, 2u);
}

TEST(ReadIndex, DropsOnlyTwentyByteEntriesPointingAtOrPastTheEnd) {
  // The file is 96 + index bytes long; offsets are compared with that length.
  const std::uint32_t length20 = 96 + 3 * 20;
  Bytes file20 = RawPackage(3, 60, {1, 0, 0, length20 - 1, 1, 2, 0, 0, length20, 0, 3, 0, 0, 0xFFFFFFFFu, 0});
  ASSERT_EQ(file20.size(), length20);
  std::vector<IndexEntry> entries;
  ASSERT_EQ(ReadIndex(file20, entries), 20);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].TypeId, 1u);

  const std::uint32_t length24 = 96 + 2 * 24;
  Bytes file24 = RawPackage(2, 48, {1, 0, 0, 0, length24, 0, 2, 0, 0, 0, 0xFFFFFFFFu, 0});
  ASSERT_EQ(ReadIndex(file24, entries), 24);
  EXPECT_EQ(entries.size(), 2u);
}

TEST(ReadIndex, AnIndexRunningPastTheEndIsADataError) {
  struct Case {
    const char* name;
    Bytes file;
  };
  Bytes offsetPastEnd = RawPackage(1, 24, {1, 2, 3, 4, 0, 0});
  StoreLE32(offsetPastEnd.data() + kHeaderIndexOffset, 0xFFFFFFF0u);
  const Case cases[] = {
      {"index cut short", RawPackage(3, 72, {1, 2, 3, 4, 5, 6, 7, 8})},
      {"index offset past the end", offsetPastEnd},
      {"file ends inside the header", Bytes(40, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<IndexEntry> entries(1);
    Status error;
    EXPECT_EQ(ReadIndex(c.file, entries, &error), 0);
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(error.ok());
  }
}

TEST(TypeText, WritesTheLastByteFirst) {
  const std::uint8_t stored[] = {0x53, 0x53, 0x54, 0x43};
  EXPECT_EQ(TypeText(LoadLE32(stored)), "43545353");
  EXPECT_EQ(TypeText(0xAACE2EFB), "AACE2EFB");
  EXPECT_EQ(TypeText(0x0000000A), "0000000A");

  const std::uint8_t data[] = {0xFB, 0x2E, 0xCE, 0xAA, 0x01};
  std::string text;
  ASSERT_TRUE(ReadHexText(data, 0, 4, true, text));
  EXPECT_EQ(text, "AACE2EFB");
  ASSERT_TRUE(ReadHexText(data, 2, 3, false, text));
  EXPECT_EQ(text, "CEAA01");
  ASSERT_TRUE(ReadHexText(data, 5, 0, false, text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(ReadHexText(data, 3, 3, false, text));
  EXPECT_FALSE(ReadHexText(data, 6, 0, true, text));
}

TEST(PatchInt, WritesTheLowBytesAndChecksThem) {
  Bytes data = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_TRUE(PatchInt(data, 0x08070605, 4));  // already there
  EXPECT_EQ(data, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(PatchInt(data, 0xAABBCCDD, 2));
  EXPECT_EQ(data, (Bytes{1, 2, 0xDD, 0xCC, 0xBB, 0xAA, 7, 8}));
  // A value wider than the field cannot be read back.
  EXPECT_FALSE(PatchInt(data, 0x12345, 0, 2));
  EXPECT_EQ(LoadLE16(data.data()), 0x2345);
  // Out of range: nothing written, nothing grown.
  EXPECT_FALSE(PatchInt(data, 1, 5));
  EXPECT_EQ(data.size(), 8u);
  EXPECT_EQ(data[7], 8);
}

// Extraction -----------------------------------------------------------------------------------

IndexEntry EntryAt(std::uint32_t offset, std::uint32_t size) {
  IndexEntry e;
  e.Offset = offset;
  e.Size = size;
  return e;
}

TEST(ExtractResource, CopiesWhatIsNotCompressedVerbatim) {
  // Bytes 4-5 are 0x10 0xFB but the stated size (000010 = 16) equals the stored size.
  const Bytes looksCompressed = {0, 0, 0, 0, 0x10, 0xFB, 0x00, 0x00, 0x10, 1, 2, 3, 4, 5, 6, 7};
  // Too short to hold the 9-byte header: copied whatever bytes 4 and 5 are.
  const Bytes shortOne = {9, 9, 9, 9, 0x10, 0xFB, 0x00};
  const Bytes plain = {'h', 'e', 'l', 'l', 'o'};
  for (const Bytes* resource : {&looksCompressed, &shortOne, &plain}) {
    Bytes file = {0xEE, 0xEE};
    AppendBytes(file, *resource);
    AppendBytes(file, Bytes{0x10, 0xFB, 0, 0, 0});  // whatever follows is never read
    IndexEntry entry = EntryAt(2, static_cast<std::uint32_t>(resource->size()));
    Bytes out;
    CollectingMessageSink messages;
    EXPECT_EQ(ExtractResource(file, entry, out, messages), ExtractResult::Ok);
    EXPECT_EQ(out, *resource);
    EXPECT_FALSE(IsCompressed(file, entry));
    EXPECT_TRUE(messages.messages.empty());
  }
}

TEST(ExtractResource, DecodesCompressedResources) {
  Bytes original;
  for (int i = 0; i < 500; ++i) AppendText(original, "household funds ");
  Bytes file = {1, 2, 3};
  Bytes stored = QfsEncode(original);
  AppendBytes(file, stored);
  IndexEntry entry = EntryAt(3, static_cast<std::uint32_t>(stored.size()));
  EXPECT_TRUE(IsCompressed(file, entry));
  Bytes out = {0x7F};  // appended to
  CollectingMessageSink messages;
  ASSERT_EQ(ExtractResource(file, entry, out, messages), ExtractResult::Ok);
  ASSERT_EQ(out.size(), original.size() + 1);
  EXPECT_TRUE(std::equal(original.begin(), original.end(), out.begin() + 1));
}

TEST(ExtractResource, ReportsMismatchesAndRefusesToReadOutside) {
  CollectingMessageSink messages;
  Bytes out;
  // Stated 20 bytes, but the codes produce 4: "Decompression Error", the 4 bytes are kept.
  const Bytes shortDecode = {0, 0, 0, 0, 0x10, 0xFB, 0, 0, 20, 0xE0, 'a', 'b', 'c', 'd', 0xFC};
  EXPECT_EQ(ExtractResource(shortDecode, EntryAt(0, 15), out, messages), ExtractResult::SizeMismatch);
  EXPECT_EQ(ToString(out), "abcd");
  EXPECT_EQ(messages.messages, std::vector<std::string>{"Decompression Error"});

  // The resource's codes run into the next resource: a data error, not a read of the neighbour.
  const Bytes cutCodes = {0, 0, 0, 0, 0x10, 0xFB, 0, 0, 4, 0xE0, 'a', 'b', /* next: */ 'c', 'd'};
  out.clear();
  EXPECT_EQ(ExtractResource(cutCodes, EntryAt(0, 12), out, messages), ExtractResult::DataError);

  // Entries reaching past the end of the file.
  const Bytes small(32, 0);
  for (auto entry : {EntryAt(30, 3), EntryAt(33, 0), EntryAt(0xFFFFFFF0u, 0x20), EntryAt(1, 0xFFFFFFFFu)}) {
    out.clear();
    EXPECT_EQ(ExtractResource(small, entry, out, messages), ExtractResult::DataError);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(IsCompressed(small, entry));
  }
  EXPECT_EQ(messages.messages.size(), 1u);
}

TEST(ExtractResource, RefusesAStatedSizeItsDataCouldNeverGive) {
  CollectingMessageSink messages;
  // Six code bytes cannot give 16 MiB: refused before room is made for it.
  const Bytes boast = {0, 0, 0, 0, 0x10, 0xFB, 0xFF, 0xFF, 0xFF, 0xE0, 'a', 'b', 'c', 'd', 0xFC};
  Bytes out;
  EXPECT_EQ(ExtractResource(boast, EntryAt(0, 15), out, messages), ExtractResult::DataError);
  EXPECT_TRUE(out.empty());
  EXPECT_LT(out.capacity(), std::size_t{1} << 20);
  // Data as dense as the codes allow (each 4-byte code copying 1,028 bytes) still decodes.
  Bytes dense = {0, 0, 0, 0, 0x10, 0xFB, 0x00, 0x40, 0x44, 0xE0, 'a', 'b', 'c', 'd'};
  for (int i = 0; i < 16; ++i) AppendBytes(dense, Bytes{0xCC, 0x00, 0x00, 0xFF});
  dense.push_back(0xFC);
  EXPECT_EQ(ExtractResource(dense, EntryAt(0, static_cast<std::uint32_t>(dense.size())), out, messages),
            ExtractResult::Ok);
  EXPECT_EQ(out.size(), 4u + 16u * 1028u);
  EXPECT_TRUE(messages.messages.empty());
}

TEST(PackageReader, ReadsTheIndexAndOnlyTheResourcesAskedFor) {
  Bytes original;
  for (int i = 0; i < 300; ++i) AppendText(original, "neighbors ");
  PackageWriter writer;
  writer.Add(0x43545353, 1, 2, original, true).Add(0x8C870743, 1, 3, Bytes(40, 7));
  const Bytes image = writer.Build();
  const test::TempDir dir;
  const auto path = dir / "file.package";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  {  // the reader holds the file open to the end of this block; Windows removes no open file
    PackageReader file = PackageReader::Open(path);
    ASSERT_TRUE(file.status().ok()) << file.status().message();
    const PackageIndex fromMemory = ReadPackageIndex(image);
    EXPECT_EQ(file.size(), image.size());
    EXPECT_EQ(file.index().entrySize, fromMemory.entrySize);
    EXPECT_EQ(file.index().problems, fromMemory.problems);
    ASSERT_EQ(file.index().entries.size(), fromMemory.entries.size());
    NullMessageSink quiet;
    for (const IndexEntry& e : fromMemory.entries) {
      Bytes fromFile, expected;
      EXPECT_EQ(file.Extract(e, fromFile, quiet, 1 << 20), ExtractResource(image, e, expected, quiet));
      EXPECT_EQ(fromFile, expected);
      // A resource stored in more bytes than the caller allows is not read.
      if (e.Size > 1) {
        EXPECT_EQ(file.Extract(e, fromFile, quiet, e.Size - 1), ExtractResult::DataError);
      }
    }
  }
  std::filesystem::remove(path);

  const PackageReader folder = PackageReader::Open(dir.path());
  EXPECT_EQ(folder.status().kind(), StatusKind::Refused);
  EXPECT_EQ(folder.why(), "it is a folder");
  EXPECT_EQ(PackageReader::Open(path).status().kind(), StatusKind::NotFound);
}

// Writing --------------------------------------------------------------------------------------

TEST(BuildPackage, LaysOutResourcesIndexAndHeader) {
  for (std::int32_t entrySize : {kIndexEntrySize20, kIndexEntrySize24}) {
    SCOPED_TRACE(entrySize);
    Bytes header(kPackageHeaderSize + 10, 0xA5);  // every header byte but 36..59 is copied
    std::vector<IndexEntry> entries(3);
    for (std::uint32_t i = 0; i < 3; ++i) {
      entries[i].TypeId = 0x100 + i;
      entries[i].GroupId = 0x200 + i;
      entries[i].InstanceId = 0x300 + i;
      entries[i].InstanceHi = 0x400 + i;
      entries[i].Offset = 999;
      entries[i].Size = 999;
    }
    const std::vector<Bytes> resources = {{1, 2, 3}, {}, {4, 5}};
    Bytes image = BuildPackage(header, entries, resources, entrySize);

    const std::uint32_t indexOffset = 96 + 5;
    ASSERT_EQ(image.size(), indexOffset + 3u * static_cast<std::uint32_t>(entrySize));
    for (std::size_t i = 0; i < kPackageHeaderSize; ++i) {
      if (i >= kHeaderIndexCount && i < kHeaderHoleSize + 4) continue;
      ASSERT_EQ(image[i], 0xA5) << i;
    }
    EXPECT_EQ(LoadLE32(&image[kHeaderIndexCount]), 3u);
    EXPECT_EQ(LoadLE32(&image[kHeaderIndexOffset]), indexOffset);
    EXPECT_EQ(LoadLE32(&image[kHeaderIndexSize]), 3u * static_cast<std::uint32_t>(entrySize));
    EXPECT_EQ(LoadLE32(&image[kHeaderHoleCount]), 0u);
    EXPECT_EQ(LoadLE32(&image[kHeaderHoleOffset]), 0u);
    EXPECT_EQ(LoadLE32(&image[kHeaderHoleSize]), 0u);
    EXPECT_EQ(entries[0].Offset, 96u);
    EXPECT_EQ(entries[1].Offset, 99u);
    EXPECT_EQ(entries[1].Size, 0u);
    EXPECT_EQ(entries[2].Offset, 99u);
    EXPECT_EQ(entries[2].Size, 2u);

    std::vector<IndexEntry> read;
    ASSERT_EQ(ReadIndex(image, read), entrySize);
    ASSERT_EQ(read.size(), 3u);
    for (const auto& e : read) {
      std::size_t i = e.TypeId - 0x100;
      EXPECT_EQ(e.GroupId, entries[i].GroupId);
      EXPECT_EQ(e.InstanceId, entries[i].InstanceId);
      EXPECT_EQ(e.Offset, entries[i].Offset);
      EXPECT_EQ(e.Size, entries[i].Size);
      if (entrySize == kIndexEntrySize24) {
        EXPECT_EQ(e.InstanceHi, entries[i].InstanceHi);
      }
    }
  }
}

TEST(PackageWriter, CompressesOnRequestAndListsItInTheDirectory) {
  Bytes repetitive(5000, 'z');
  Bytes tiny = {1, 2};
  for (std::int32_t entrySize : {kIndexEntrySize20, kIndexEntrySize24}) {
    SCOPED_TRACE(entrySize);
    PackageWriter writer(entrySize);
    writer.Add(ResourceKey{0xAACE2EFB, 0x7FD46CD0, 0x12, 0x34}, repetitive, true)
        .Add(0x43545353, 1, 2, tiny, false);
    Bytes image = writer.Build();
    std::vector<IndexEntry> entries;
    ASSERT_EQ(ReadIndex(image, entries), entrySize);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(IsCompressed(image, entries[0]));
    EXPECT_FALSE(IsCompressed(image, entries[1]));
    EXPECT_EQ(entries[2].TypeId, kCompressionDirectoryType);

    Bytes directory;
    NullMessageSink quiet;
    ASSERT_EQ(ExtractResource(image, entries[2], directory, quiet), ExtractResult::Ok);
    Bytes expected;
    AppendLE32(expected, 0xAACE2EFB);
    AppendLE32(expected, 0x7FD46CD0);
    AppendLE32(expected, 0x12);
    if (entrySize == kIndexEntrySize24) AppendLE32(expected, 0x34);
    AppendLE32(expected, 5000);
    EXPECT_EQ(directory, expected);

    Bytes out;
    ASSERT_EQ(ExtractResource(image, entries[0], out, quiet), ExtractResult::Ok);
    EXPECT_EQ(out, repetitive);
  }
}

}  // namespace
}  // namespace vandrel
