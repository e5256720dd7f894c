// The packages written by the game itself: every resource decodes, and flattening keeps them all.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "package/Package.h"
#include "package/Qfs.h"

namespace vandrel {
namespace {

// Pairs a source index entry with its decoded bytes, so both can be compared with the flattened
// image.
struct Decoded {
  IndexEntry entry;
  Bytes data;
};

// Returns the resources in index order, which the test below needs to pair them with the flattened
// index. The checks are EXPECT because a gtest ASSERT cannot be used in a function that returns a
// value; a resource that fails is still appended, so positions stay aligned. The flag is set but
// not cleared here, so the caller starts it at false.
std::vector<Decoded> DecodeAll(ByteSpan file, bool& anyCompressed) {
  std::vector<IndexEntry> entries;
  std::vector<Decoded> out;
  Status error;
  std::int32_t entrySize = ReadIndex(file, entries, &error);
  EXPECT_TRUE(error.ok()) << error.message();
  EXPECT_TRUE(entrySize == kIndexEntrySize20 || entrySize == kIndexEntrySize24) << entrySize;
  CollectingMessageSink messages;
  for (const auto& e : entries) {
    Decoded d{e, {}};
    if (IsCompressed(file, e)) {
      anyCompressed = true;
      auto stated = LoadBE24(file.data() + e.Offset + kQfsSizeOffset);
      EXPECT_EQ(ExtractResource(file, e, d.data, messages), ExtractResult::Ok) << TypeText(e.TypeId);
      EXPECT_EQ(d.data.size(), stated);
      // The codec's own output decodes to the same bytes.
      Bytes reencoded = QfsEncode(d.data);
      Bytes again;
      // QfsDecode takes the codes without their header, so the header is cut off and the decoded
      // size is passed separately.
      EXPECT_EQ(QfsDecode(ByteSpan(reencoded).subspan(kQfsHeaderSize), stated, again), QfsResult::Ok);
      EXPECT_TRUE(again == d.data);
    } else {
      EXPECT_EQ(ExtractResource(file, e, d.data, messages), ExtractResult::Ok);
      EXPECT_EQ(d.data.size(), e.Size);
    }
    out.push_back(std::move(d));
  }
  EXPECT_TRUE(messages.messages.empty());
  return out;
}

TEST(RealPackages, EveryResourceDecodesAndFlatteningKeepsThemAll) {
  VANDREL_REQUIRE_CORPUS();
  auto packages = test::CorpusPackages();
  ASSERT_FALSE(packages.empty());
  for (const auto& path : packages) {
    SCOPED_TRACE(path.filename().string());
    const Bytes file = test::ReadFileOrDie(path);
    bool anyCompressed = false;
    std::vector<Decoded> decoded = DecodeAll(file, anyCompressed);

    CollectingMessageSink messages;
    Result<FlatPackage> flat = FlattenImage(file, messages);
    ASSERT_TRUE(flat.ok()) << flat.status().message();
    EXPECT_TRUE(messages.messages.empty());
    // The index must be the last thing in the image, at 24 bytes per entry: with three entries it
    // starts 72 bytes before the end.
    EXPECT_EQ(LoadLE32(&flat->image[kHeaderIndexOffset]), flat->image.size() - flat->entries.size() * 24);
    EXPECT_EQ(LoadLE32(&flat->image[kHeaderHoleCount]), 0u);
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + kHeaderIndexCount, flat->image.begin()));

    std::vector<IndexEntry> entries;
    ASSERT_EQ(ReadIndex(flat->image, entries), kIndexEntrySize24);
    // Same resources in the same order, minus the directory, with the decoded bytes.
    std::size_t j = 0;
    // j moves only for records that are kept. If the directory is third of four records, source
    // positions 0, 1 and 3 pair with flat positions 0, 1 and 2. The count check after the loop
    // catches surplus entries.
    for (const auto& d : decoded) {
      if (d.entry.TypeId == kCompressionDirectoryType) continue;
      ASSERT_LT(j, entries.size());
      const IndexEntry& e = entries[j++];
      EXPECT_EQ(e.TypeId, d.entry.TypeId);
      EXPECT_EQ(e.GroupId, d.entry.GroupId);
      EXPECT_EQ(e.InstanceId, d.entry.InstanceId);
      EXPECT_EQ(e.InstanceHi, d.entry.InstanceHi);
      EXPECT_FALSE(IsCompressed(flat->image, e));
      // Fatal, because the next line reads this many bytes from the image.
      ASSERT_EQ(e.Size, d.data.size());
      EXPECT_TRUE(std::equal(d.data.begin(), d.data.end(), flat->image.begin() + e.Offset));
    }
    EXPECT_EQ(j, entries.size());
    for (const auto& e : entries) EXPECT_NE(e.TypeId, kCompressionDirectoryType);

    // Flattening a flat image must change nothing.
    Result<FlatPackage> twice = FlattenImage(flat->image, messages);
    ASSERT_TRUE(twice.ok());
    EXPECT_TRUE(twice->image == flat->image);
  }
}

}  // namespace
}  // namespace vandrel
