// The game's own packages, copied to a folder whose name is outside the code page: read, verified
// resource by resource, flattened in place on disk, and flattened again to the same bytes.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "WindowsTestSupport.h"
#include "package/Package.h"
#include "platform/FileIo.h"
#include "platform/FileOps.h"

namespace vandrel {
namespace {
namespace fs = std::filesystem;

TEST(RealPackagesOnWindows, CopyVerifyAndFlattenInPlace) {
  VANDREL_REQUIRE_CORPUS();
  test::TempDir dir;
  fs::path copy = dir.path() / test::kWideName;
  ASSERT_TRUE(CopyFolderContents(*test::CorpusDir(), copy));

  std::size_t packages = 0;
  for (const auto& entry : fs::directory_iterator(copy)) {
    if (entry.path().extension() != ".package") continue;
    ++packages;
    // Under a name of its own outside the code page too.
    fs::path path = copy / (test::kWideName + L" " + entry.path().filename().wstring());
    fs::rename(entry.path(), path);
    SCOPED_TRACE(path.string());

    auto original = ReadWholeFile(path);
    ASSERT_TRUE(original);
    std::vector<IndexEntry> entries;
    Status error;
    std::int32_t entrySize = ReadIndex(*original, entries, &error);
    ASSERT_TRUE(error.ok()) << error.message();
    ASSERT_TRUE(entrySize == kIndexEntrySize20 || entrySize == kIndexEntrySize24) << entrySize;
    CollectingMessageSink messages;
    for (const IndexEntry& e : entries) {
      Bytes data;
      EXPECT_EQ(ExtractResource(*original, e, data, messages), ExtractResult::Ok) << TypeText(e.TypeId);
    }
    EXPECT_TRUE(messages.messages.empty());

    Result<FlatPackage> expected = FlattenImage(*original, messages);
    ASSERT_TRUE(expected.ok()) << expected.status().message();
    Status flattened = FlattenPackage(path, messages);
    ASSERT_TRUE(flattened) << flattened.message();
    Bytes written = test::ReadFileOrDie(path);
    EXPECT_TRUE(written == expected->image);
    ASSERT_TRUE(FlattenPackage(path, messages));
    EXPECT_TRUE(test::ReadFileOrDie(path) == expected->image);
  }
  EXPECT_GT(packages, 0u);
  EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());
}

}  // namespace
}  // namespace vandrel
