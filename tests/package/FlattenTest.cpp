/*
 * Checks flattening on small packages built in memory, where the expected records and failures are
 * known exactly. PackageWriter produces the input, FlattenImage turns it into a new image, and
 * ExpectFlat reads that image back through its index to compare ids and contents. The later tests
 * run FlattenPackage on files in a temporary directory and check what is left on disk after
 * success and after failure. They share a write fault hook that outlives a single test, so the
 * fixture resets it.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "package/Package.h"
#include "package/PackageWriter.h"
#include "package/Qfs.h"
#include "platform/FileIo.h"

namespace vandrel {
namespace {
namespace fs = std::filesystem;

// One resource the flat image must hold, with its data in decoded form.
struct Expected {
  std::uint32_t type, instance;
  Bytes data;
};

// The expected list must be in index order, without the directory. A failed ASSERT leaves only
// this helper, and the calling test carries on.
void ExpectFlat(const Result<FlatPackage>& flat, std::int32_t entrySize, const std::vector<Expected>& expected) {
  ASSERT_TRUE(flat.ok()) << flat.status().message();
  std::vector<IndexEntry> entries;
  ASSERT_EQ(ReadIndex(flat->image, entries), entrySize);
  ASSERT_EQ(entries.size(), expected.size());
  EXPECT_EQ(LoadLE32(&flat->image[kHeaderIndexCount]), expected.size());
  // The size field counts bytes, not records: three entries take 60 bytes at entry size 20 and 72
  // at 24.
  EXPECT_EQ(LoadLE32(&flat->image[kHeaderIndexSize]), expected.size() * static_cast<std::size_t>(entrySize));
  NullMessageSink quiet;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i].TypeId, expected[i].type);
    EXPECT_EQ(entries[i].InstanceId, expected[i].instance);
    // Needed beside the data comparison: ExtractResource also decodes compressed resources, so
    // matching bytes alone would not show that the stored form is flat.
    EXPECT_FALSE(IsCompressed(flat->image, entries[i]));
    Bytes data;
    ASSERT_EQ(ExtractResource(flat->image, entries[i], data, quiet), ExtractResult::Ok);
    EXPECT_EQ(data, expected[i].data);
  }
}

TEST(FlattenImage, DecodesEverythingAndDropsTheDirectory) {
  const Bytes a = test::RepeatedText("character description ", 40), b = test::RepeatedText("short"), c = test::RepeatedText("text set ", 30);
  // The flat image has to keep the entry size of its source, so both layouts are tried.
  for (std::int32_t entrySize : {kIndexEntrySize20, kIndexEntrySize24}) {
    SCOPED_TRACE(entrySize);
    PackageWriter writer(entrySize);
    writer.Add(0xAACE2EFB, 1, 10, a, true).Add(0x43545353, 1, 11, b, false).Add(0x53545223, 1, 12, c, true);
    Bytes image = writer.Build();
    ASSERT_EQ(writer.entries().size(), 4u);  // directory appended

    CollectingMessageSink messages;
    Result<FlatPackage> flat = FlattenImage(image, messages);
    ExpectFlat(flat, entrySize, {{0xAACE2EFB, 10, a}, {0x43545353, 11, b}, {0x53545223, 12, c}});
    EXPECT_TRUE(messages.messages.empty());
    // Header bytes outside the index fields are kept.
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 36, flat->image.begin()));

    // A flat package flattens to the same bytes.
    Result<FlatPackage> again = FlattenImage(flat->image, messages);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->image, flat->image);
  }
}

TEST(FlattenImage, ASecondDirectoryIsReportedAndLeftOut) {
  // Two directories: the last is dropped silently, the earlier one is reported and not indexed.
  PackageWriter writer;
  const Bytes data = test::RepeatedText("relationship ", 20);
  writer.Add(0xCC364C2A, 1, 1, data, true)
      .AddStored(ResourceKey{kCompressionDirectoryType, kCompressionDirectoryGroupId, 7}, test::RepeatedText("old directory record", 1))
      .Add(0xCC364C2A, 1, 2, data, false);
  Bytes image = writer.Build();
  // Three added records plus the directory that Build appends make four; two remain once both
  // directories are gone.
  ASSERT_EQ(writer.entries().size(), 4u);

  CollectingMessageSink messages;
  Result<FlatPackage> flat = FlattenImage(image, messages);
  ExpectFlat(flat, kIndexEntrySize24, {{0xCC364C2A, 1, data}, {0xCC364C2A, 2, data}});
  // Comparing the whole list also proves that nothing was reported for the appended directory.
  EXPECT_EQ(messages.messages, std::vector<std::string>{"Decompression List Error, Exists"});
}

TEST(FlattenImage, ADamagedResourceFailsTheWholeFlattenAndNamesIt) {
  const Bytes good = test::RepeatedText("neighborhood ", 50);
  // A literal run of 4 with only 2 bytes left in the resource.
  const Bytes truncated = {14, 0, 0, 0, 0x10, 0xFB, 0, 0, 4, 0xE0, 'a', 'b'};
  Bytes wrongSize = QfsEncode(good);
  // Only the size field changes. The codes still decode in full, but give one byte less than the
  // header now states.
  StoreBE24(wrongSize.data() + kQfsSizeOffset, static_cast<std::uint32_t>(good.size() + 1));
  struct Case {
    const char* name;
    Bytes stored;
    const char* says;
  };
  const Case cases[] = {
      {"codes cut short", truncated, "lies outside the file or is damaged"},
      {"stated size wrong", wrongSize, "does not decompress to its stated size"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PackageWriter writer;
    // The intact resource goes first so that the message has to name the right one. Resources are
    // counted from 1 there, so index position 1 reads as resource 2, and ids are padded to eight
    // hex digits: 0x11 becomes 00000011.
    writer.Add(0xAACE2EFB, 1, 1, good, true).AddStored(ResourceKey{0x46414D49, 0x11, 0x22}, c.stored, true);
    Bytes image = writer.Build();
    CollectingMessageSink messages;
    Result<FlatPackage> flat = FlattenImage(image, messages);
    EXPECT_FALSE(flat.ok());
    EXPECT_NE(flat.status().message().find("resource 2 (type 46414D49, group 00000011, instance 00000022)"),
              std::string::npos)
        << flat.status().message();
    EXPECT_NE(flat.status().message().find(c.says), std::string::npos) << flat.status().message();
  }
}

TEST(FlattenImage, RefusesWhatItCannotIndex) {
  // With a single record the index size equals the entry size, so the 7 stored below gives 7 / 1 =
  // 7, which matches neither known layout.
  Bytes noIndex = PackageWriter().Add(1, 2, 3, test::RepeatedText("x")).Build();
  StoreLE32(&noIndex[kHeaderIndexSize], 7);  // entry size 7: the index cannot be read
  NullMessageSink quiet;
  EXPECT_FALSE(FlattenImage(noIndex, quiet).ok());
  EXPECT_FALSE(FlattenImage(Bytes(50, 0), quiet).ok());

  // An empty package stays an empty package.
  Bytes empty = PackageWriter().Build();
  Result<FlatPackage> flat = FlattenImage(empty, quiet);
  ASSERT_TRUE(flat.ok());
  EXPECT_EQ(flat->image, empty);
}

class FlattenPackageFile : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends the test early, so an installed fault cannot reach the writes of
  // a later test.
  void TearDown() override { SetAtomicWriteFaultHookForTesting(nullptr); }
  test::TempDir dir;
};

TEST_F(FlattenPackageFile, RewritesInPlace) {
  const Bytes data = test::RepeatedText("family ties ", 30);
  fs::path path = dir / "N001_Neighborhood.package";
  test::WriteFileOrDie(path, PackageWriter().Add(0x8C870743, 1, 1, data, true).Build());
  NullMessageSink quiet;
  ASSERT_TRUE(FlattenPackage(path, quiet).ok());
  Bytes after = test::ReadFileOrDie(path);
  Result<FlatPackage> flat = FlattenImage(after, quiet);
  ExpectFlat(flat, kIndexEntrySize24, {{0x8C870743, 1, data}});
  // ExpectFlat looks at the result of a second flatten, which would also pass if the file had been
  // left compressed. Equality with the bytes on disk shows that the file itself is flat.
  EXPECT_EQ(flat->image, after);
  EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());
}

TEST_F(FlattenPackageFile, NeverReplacesASaveWithADamagedOrPartialImage) {
  const Bytes data = test::RepeatedText("gene set ", 100);
  fs::path path = dir / "save.package";

  // A resource that does not decode: the file stays byte for byte as it was.
  Bytes broken = QfsEncode(data);
  // Cuts the end off the codes while the header keeps stating the full decoded size.
  broken.resize(broken.size() - 5);
  // The first resource decodes, so the failure comes when part of the work is already done.
  Bytes damaged = PackageWriter().Add(1, 1, 1, data, true).AddStored(ResourceKey{2, 2, 2}, broken, true).Build();
  test::WriteFileOrDie(path, damaged);
  NullMessageSink quiet;
  Status status = FlattenPackage(path, quiet);
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message().find("resource 2"), std::string::npos) << status.message();
  EXPECT_EQ(test::ReadFileOrDie(path), damaged);

  // A write that fails half-way: the original is intact and no temporary file is left.
  Bytes original = PackageWriter().Add(1, 1, 1, data, true).Build();
  test::WriteFileOrDie(path, original);
  // Returning true makes the write fail at that stage; the other stages proceed normally. The hook
  // stays installed until TearDown.
  SetAtomicWriteFaultHookForTesting([](AtomicWriteStage s) { return s == AtomicWriteStage::HalfWritten; });
  status = FlattenPackage(path, quiet);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(test::ReadFileOrDie(path), original);
  EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());

  // A missing file is an error, and nothing is created.
  EXPECT_FALSE(FlattenPackage(dir / "missing.package", quiet).ok());
  EXPECT_FALSE(fs::exists(dir / "missing.package"));
}

}  // namespace
}  // namespace vandrel
