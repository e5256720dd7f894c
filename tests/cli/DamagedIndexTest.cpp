// Packages whose index is damaged: read as far as they can be, reported, and never written from.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "TestSupport.h"
#include "package/Package.h"
#include "package/PackageWriter.h"

namespace vandrel {
namespace {
namespace fs = std::filesystem;

// Three resources, the first compressed, and the compression directory last.
Bytes SoundPackage(std::int32_t entrySize) {
  // The compression directory that Build adds is the fourth entry, so the index is 4 * 24 = 96
  // bytes with wide entries and 4 * 20 = 80 with narrow ones. The expected messages below count on
  // this.
  PackageWriter writer(entrySize);
  writer.Add(0xAACE2EFB, 1, 1, test::RepeatedText("description ", 40), true)
      .Add(0x43545353, 1, 2, test::RepeatedText("names ", 10))
      .Add(0x8C870743, 1, 3, test::RepeatedText("ties ", 10));
  return writer.Build();
}

// The position of field `field` (0 type ... of the entry's own layout) of entry `i`.
std::size_t EntryField(const Bytes& file, std::size_t i, std::size_t field) {
  // The entry size comes from the header itself, 96 / 4 = 24 for a wide index. The header's count
  // and size must therefore still be sound when this is called; a count of 0 would divide by zero.
  const std::size_t entrySize = LoadLE32(&file[kHeaderIndexSize]) / LoadLE32(&file[kHeaderIndexCount]);
  return LoadLE32(&file[kHeaderIndexOffset]) + i * entrySize + field * 4;
}
// Wide entries hold one more 4-byte field before the offset, which makes the offset field 4
// instead of 3. The size field follows it directly, so callers reach the size by adding 4 to this
// position.
std::size_t OffsetField(const Bytes& file, std::size_t i) {
  const bool wide = LoadLE32(&file[kHeaderIndexSize]) / LoadLE32(&file[kHeaderIndexCount]) == 24;
  return EntryField(file, i, wide ? 4 : 3);
}

// One way to damage a package: apply changes, in place, a sound image that was built with
// entrySize.
struct Damage {
  const char* name;
  std::int32_t entrySize;
  std::function<void(Bytes&)> apply;
  const char* says;     // part of what verify and flatten report
  bool readable;        // entries can still be read for viewing
};

std::vector<Damage> Damages() {
  // The sum wraps at 32 bits, so a delta of 0xFFFFFFFF takes one away. The returned function
  // copies field and delta, since it runs after this call has ended.
  auto add = [](std::size_t field, std::uint32_t delta) {
    return [=](Bytes& f) { StoreLE32(&f[field], LoadLE32(&f[field]) + delta); };
  };
  // A wrong count hides the entry size: 96 / 3 = 32 and 80 / 5 = 16 are neither 20 nor 24, so
  // nothing can be read. With the size one too large, 97 / 4 still gives 24 and the entries stay
  // readable. Messages number resources from one, while OffsetField counts from zero, so
  // OffsetField(f, 1) damages "resource 2".
  return {
      {"count 0 with a non-zero size", 24, [](Bytes& f) { StoreLE32(&f[kHeaderIndexCount], 0); },
       "lists no entries but is 96 bytes long", false},
      {"count one short", 24, add(kHeaderIndexCount, 0xFFFFFFFFu), "neither 20 nor 24 bytes an entry", false},
      {"count one more", 20, add(kHeaderIndexCount, 1), "neither 20 nor 24 bytes an entry", false},
      {"size one more than the entries", 24, add(kHeaderIndexSize, 1), "not its 4 entries times 24 bytes", true},
      {"offset inside the header", 24, [](Bytes& f) { StoreLE32(&f[OffsetField(f, 1)], 10); },
       "resource 2 (type 43545353, group 00000001, instance 00000002) starts at offset 10, inside the 96-byte",
       true},
      {"entry past the end", 24, [](Bytes& f) { StoreLE32(&f[OffsetField(f, 2) + 4], 1u << 20); },
       "resource 3 (type 8C870743, group 00000001, instance 00000003) ends at offset", true},
      {"20-byte entry starting past the end", 20,
       [](Bytes& f) { StoreLE32(&f[OffsetField(f, 2)], static_cast<std::uint32_t>(f.size())); },
       "resource 3 (type 8C870743, group 00000001, instance 00000003) starts at offset", true},
      {"unreadable compression directory", 24, [](Bytes& f) { StoreLE32(&f[OffsetField(f, 3) + 4], 19); },
       "the compression directory (resource 4", true},
      {"index starting inside the header", 20, [](Bytes& f) { StoreLE32(&f[kHeaderIndexOffset], 4); },
       "the index starts at offset 4", true},
      {"one block named twice", 24,
       [](Bytes& f) {
         // Offset and size are both copied, so the third entry covers exactly the first one's
         // bytes. The next row moves just the offset, to one byte inside the second resource, and
         // expects the message for a partial overlap.
         StoreLE32(&f[OffsetField(f, 2)], LoadLE32(&f[OffsetField(f, 0)]));
         StoreLE32(&f[OffsetField(f, 2) + 4], LoadLE32(&f[OffsetField(f, 0) + 4]));
       },
       "resource 3 (type 8C870743, group 00000001, instance 00000003) names the same bytes as resource 1", true},
      {"resources overlapping", 20, [](Bytes& f) { StoreLE32(&f[OffsetField(f, 2)], LoadLE32(&f[OffsetField(f, 1)]) + 1); },
       "resource 3 (type 8C870743, group 00000001, instance 00000003) shares bytes with resource 2 (type 43545353", true},
  };
}

class DamagedIndex : public ::testing::Test {
 protected:
  test::TempDir dir;
};

// Runs every damage through the index reader, both flatten functions and the command line. Being
// readable is separate from being writable: some damaged indexes can still be viewed, but none may
// be the source of a new image.
TEST_F(DamagedIndex, IsReportedReadAsFarAsItCanBeAndNeverWrittenFrom) {
  for (const Damage& d : Damages()) {
    SCOPED_TRACE(d.name);
    Bytes file = SoundPackage(d.entrySize);
    // Proves the image sound before it is damaged, so the failures that follow come from the
    // damage alone.
    ASSERT_TRUE(ReadPackageIndex(file).writable());
    d.apply(file);

    const PackageIndex index = ReadPackageIndex(file);
    EXPECT_FALSE(index.writable());
    EXPECT_EQ(index.usable(), d.readable);
    const Status why = index.WriteStatus();
    EXPECT_EQ(why.kind(), StatusKind::Damaged);
    EXPECT_NE(why.message().find(d.says), std::string::npos) << why.message();
    // Looks for a minus sign before a digit, which is how a large unsigned offset or size would
    // appear if it were printed as signed.
    EXPECT_FALSE(std::regex_search(why.message(), std::regex("[ (]-[0-9]"))) << "sizes are unsigned: " << why.message();

    NullMessageSink quiet;
    Result<FlatPackage> flat = FlattenImage(file, quiet);
    EXPECT_FALSE(flat.ok()) << "an image was made from a damaged index";

    const fs::path path = dir / "N001_Neighborhood.package";
    test::WriteFileOrDie(path, file);
    EXPECT_FALSE(FlattenPackage(path.string(), quiet).ok());
    // The refusal must also leave the file as it was, byte for byte, because this flatten works on
    // a path and not on an image in memory.
    EXPECT_EQ(test::ReadFileOrDie(path), file);

    test::CliResult verify = test::RunCli({"package", "verify", path.string()});
    EXPECT_EQ(verify.exitCode, 1);
    EXPECT_NE((verify.out + verify.err).find(d.says), std::string::npos) << verify.out << verify.err;

    const fs::path copy = dir / "copy.package";
    // Flattening in place and flattening to another file are both tried: the first must not touch
    // its source, the second must not create the copy.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"package", "flatten", path.string()},
          std::vector<std::string>{"package", "flatten", path.string(), "-o", copy.string()}}) {
      test::CliResult flatten = test::RunCli(args);
      EXPECT_EQ(flatten.exitCode, 1);
      EXPECT_TRUE(flatten.out.empty()) << flatten.out;
      EXPECT_NE(flatten.err.find("nothing written"), std::string::npos) << flatten.err;
    }
    EXPECT_EQ(test::ReadFileOrDie(path), file);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());
  }
}

// The counterpart of the test above: without damage, both entry sizes verify, flatten in place and
// can be written from afterwards. A check that refused everything would pass the other test but
// fail here.
TEST_F(DamagedIndex, ASoundPackageStillVerifiesAndFlattens) {
  for (std::int32_t entrySize : {kIndexEntrySize20, kIndexEntrySize24}) {
    const fs::path path = dir / "N001_Neighborhood.package";
    test::WriteFileOrDie(path, SoundPackage(entrySize));
    test::CliResult verify = test::RunCli({"package", "verify", path.string()});
    EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
    test::CliResult flatten = test::RunCli({"package", "flatten", path.string()});
    EXPECT_EQ(flatten.exitCode, 0) << flatten.err;
    EXPECT_TRUE(ReadPackageIndex(test::ReadFileOrDie(path)).writable());
  }
}

}  // namespace
}  // namespace vandrel
