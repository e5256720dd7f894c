// Save never writes a package from a damaged index: the file stays byte for byte as it was.
#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"
#include "WorkspaceFixture.h"
#include "workspace/WorkspaceSaver.h"

namespace vandrel::test {
namespace {

namespace fs = std::filesystem;

// Each case loads an undamaged neighborhood first and damages the file on disk only afterwards, so
// the load succeeds and the damage is met by the save alone.
TEST(DamagedIndexSave, ThePackageIsLeftAsItWasAndTheReasonShown) {
  struct Damage {
    const char* name;
    std::function<void(Bytes&)> apply;
    const char* says;
  };
  // Gives the file offset of the last 24-byte index entry. With 3 entries starting at offset 96
  // that is 96 + 2 * 24 = 144. The count must be at least 1, since 0 - 1 wraps around in unsigned
  // arithmetic.
  auto lastEntry = [](const Bytes& f) {
    return LoadLE32(&f[kHeaderIndexOffset]) + (LoadLE32(&f[kHeaderIndexCount]) - 1) * 24;
  };
  const Damage damages[] = {
      {"index size one more", [](Bytes& f) { StoreLE32(&f[kHeaderIndexSize], LoadLE32(&f[kHeaderIndexSize]) + 1); },
       "bytes long, not its"},
      {"last entry past the end", [&](Bytes& f) { StoreLE32(&f[lastEntry(f) + 20], 1u << 24); }, "past the end"},
      {"last entry inside the header", [&](Bytes& f) { StoreLE32(&f[lastEntry(f) + 16], 8); }, "inside the 96-byte"},
      {"count 0", [](Bytes& f) { StoreLE32(&f[kHeaderIndexCount], 0); }, "lists no entries"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    TempDir dir;
    NeighborhoodPlan plan = TypicalNeighborhood();
    plan.compressed = true;
    const fs::path package = WriteNeighborhood(dir.path(), plan);
    Workspace ws;
    BuiltInImageLibrary images;
    CollectingMessageSink messages;
    ASSERT_EQ(OpenAndLoad(ws, dir.path(), plan.folder, images, messages).result, LoadResult::Loaded);
    // Drops what loading reported, so that messages[0] below comes from the save.
    messages.messages.clear();

    Bytes damaged = ReadFileOrDie(package);
    d.apply(damaged);
    WriteFileOrDie(package, damaged);
    ws.Current()->Name = "Renamed";
    ws.Current()->Modified = true;
    SaveOutcome outcome = SaveWorkspace(ws, {images, messages});
    EXPECT_FALSE(outcome.ok());
    // The expected bytes are the damaged ones, not those first written: a refused save repairs
    // nothing either.
    EXPECT_EQ(ReadFileOrDie(package), damaged);
    EXPECT_TRUE(ws.Current()->Modified);
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_NE(messages.messages[0].find(d.says), std::string::npos) << messages.messages[0];
    EXPECT_TRUE(StrayTemporaryFiles(dir.path()).empty());
  }
}

}  // namespace
}  // namespace vandrel::test
