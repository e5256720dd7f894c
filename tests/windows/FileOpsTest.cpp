// Recycling delete, plain delete, and the folder copy and move on Windows: the shell's recycle bin,
// UTF-16 names, read-only files, name clashes, other volumes.
#include <gtest/gtest.h>

#include <algorithm>

#include "TestSupport.h"
#include "WindowsTestSupport.h"
#include "platform/FileIo.h"
#include "platform/FileOps.h"

namespace vandrel {
namespace {
namespace fs = std::filesystem;

// The names in a folder, sorted, as UTF-16.
std::vector<std::wstring> Names(const fs::path& folder) {
  // The names stay wide because a conversion to narrow text could lose characters outside the code
  // page. They are sorted because a directory iterator promises no order, and the result is
  // compared with a fixed list.
  std::vector<std::wstring> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().wstring());
  std::sort(names.begin(), names.end());
  return names;
}

// A neighborhood-like tree: a package, a read-only character file in a subfolder.
void MakeTree(const fs::path& root, const std::string& contents) {
  // Neither `root` nor the subfolder is created here, so WriteFileOrDie is relied on to make
  // missing parent folders. The tree has exactly two top-level entries, one file and one folder,
  // and the item counts and name lists in the tests depend on that.
  test::WriteFileOrDie(root / (test::kWideName + L".package"), AsBytes(contents));
  test::WriteFileOrDie(root / L"Characters \u015C" / L"N001_User00001.package", AsBytes("character " + contents));
  // The attribute goes on last, since a read-only file can no longer be opened for writing.
  test::SetReadOnly(root / L"Characters \u015C" / L"N001_User00001.package", true);
}

// Counts what a test adds to the recycle bin. The bin belongs to the user and may already hold
// items, so SetUp notes the count beforehand and the tests look only at the difference.
class RecyclingDelete : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::Switch("VANDREL_NO_RECYCLE_BIN")) GTEST_SKIP() << "this run has no recycle bin";
    auto count = test::RecycleBinItemCount();
    ASSERT_TRUE(count) << "no recycle bin here";
    before = *count;
  }
  // An unreadable bin yields -1 - before, which is negative, so it can match none of the expected
  // counts, not even 0.
  long long Added() { return test::RecycleBinItemCount().value_or(-1) - before; }
  test::TempDir dir;
  long long before = 0;
};

TEST_F(RecyclingDelete, MovesFilesAndFoldersToTheRecycleBin) {
  fs::path file = dir.path() / (test::kWideName + L".package");
  test::WriteFileOrDie(file, AsBytes("x"));
  ASSERT_TRUE(MoveToTrash(file)) << file.string();
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(Added(), 1);

  // A folder with a read-only file in it, named with forward slashes and a trailing separator.
  fs::path folder = dir.path() / test::kWideName;
  MakeTree(folder, "tree");
  // generic_wstring turns the separators into forward slashes, so the path handed over has the
  // form a caller might type, not the one the shell uses itself.
  Status status = MoveToTrash(fs::path(folder.generic_wstring() + L"/"));
  ASSERT_TRUE(status) << status.message();
  EXPECT_FALSE(fs::exists(folder));
  // A folder counts as one item however much it holds: the file above and this tree make 2, both
  // measured from the count in SetUp.
  EXPECT_EQ(Added(), 2);
}

TEST_F(RecyclingDelete, EmptiesAFolderAndKeepsIt) {
  fs::path folder = dir.path() / test::kWideName;
  MakeTree(folder, "tree");
  ASSERT_TRUE(MoveContentsToTrash(folder));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_empty(folder));
  // The two top-level entries go to the bin as separate items, and the folder itself is not among
  // them.
  EXPECT_EQ(Added(), 2);
}

TEST_F(RecyclingDelete, AMissingItemIsAnError) {
  Status status = MoveToTrash(dir.path() / L"\u015C missing.package");
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message().find("does not exist"), std::string::npos) << status.message();
  EXPECT_EQ(Added(), 0);
}

// Run by the test script in a Wine session whose recycle bin cannot be reached: the shell then
// deletes for good unless asked not to.
TEST(RecyclingDeleteWithoutBin, FailsAndKeepsTheItem) {
  // The same switch skips the RecyclingDelete tests, so a run exercises either those or this one.
  if (!test::Switch("VANDREL_NO_RECYCLE_BIN")) GTEST_SKIP() << "needs a run without a recycle bin (the test script)";
  test::TempDir dir;
  fs::path file = dir.path() / (test::kWideName + L".package");
  test::WriteFileOrDie(file, AsBytes("years of play"));
  Status status = MoveToTrash(file);
  EXPECT_FALSE(status.ok());
  // Reading the contents back shows that the file is still the original at its old path, not
  // merely that something exists there.
  EXPECT_EQ(ToString(test::ReadFileOrDie(file)), "years of play");
  EXPECT_NE(status.message().find(test::kWideNameUtf8), std::string::npos) << status.message();
}

TEST(PlainDelete, RemovesATreeWithReadOnlyFiles) {
  test::TempDir dir;
  fs::path folder = dir.path() / test::kWideName;
  MakeTree(folder, "tree");
  Status status = DeleteItem(folder);
  ASSERT_TRUE(status) << status.message();
  EXPECT_FALSE(fs::exists(folder));
}

// Both folders get the same tree with different contents, so every top-level name of `from`
// clashes in `to`, and the text "old" or "new" tells which side a file came from.
class FolderCopyMove : public ::testing::Test {
 protected:
  void SetUp() override {
    from = dir.path() / L"from \u015C";
    to = dir.path() / L"to \u30B7";
    MakeTree(from, "new");
    MakeTree(to, "old");
  }
  // `to` holds the old items and the new ones under the next free names.
  void ExpectMerged() {
    // The order follows UTF-16 code units: " (2).package" sorts before ".package" because a space
    // (0x20) is less than a dot (0x2E), while the bare folder name precedes its longer " (2)"
    // form.
    EXPECT_EQ(Names(to), (std::vector<std::wstring>{L"Characters \u015C", L"Characters \u015C (2)",
                                                    test::kWideName + L" (2).package", test::kWideName + L".package"}));
    EXPECT_EQ(ToString(test::ReadFileOrDie(to / (test::kWideName + L".package"))), "old");
    EXPECT_EQ(ToString(test::ReadFileOrDie(to / (test::kWideName + L" (2).package"))), "new");
    // A clashing folder arrives whole under a new name. It is not merged into the old one, so the
    // file inside keeps its own name.
    EXPECT_EQ(ToString(test::ReadFileOrDie(to / L"Characters \u015C (2)" / L"N001_User00001.package")),
              "character new");
  }
  test::TempDir dir;
  fs::path from, to;
};

TEST_F(FolderCopyMove, FreeNamesKeepTheirCharacters) {
  // The number goes before the extension so that the file remains a .package. A name without an
  // extension gets it at the end, and a name not yet taken comes back unchanged.
  EXPECT_EQ(FreeNameIn(to, test::kWideName + L".package"), fs::path(test::kWideName + L" (2).package"));
  EXPECT_EQ(FreeNameIn(to, L"Characters \u015C"), fs::path(L"Characters \u015C (2)"));
  EXPECT_EQ(FreeNameIn(to, L"\u30B7 free.package"), fs::path(L"\u30B7 free.package"));
}

TEST_F(FolderCopyMove, CopyKeepsBothOnANameClash) {
  Status status = CopyFolderContents(from, to);
  ASSERT_TRUE(status) << status.message();
  ExpectMerged();
  EXPECT_EQ(Names(from).size(), 2u);
  EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());
}

TEST_F(FolderCopyMove, MoveKeepsBothOnANameClashAndEmptiesTheSource) {
  Status status = MoveFolderContents(from, to);
  ASSERT_TRUE(status) << status.message();
  ExpectMerged();
  EXPECT_TRUE(fs::is_empty(from));
}

TEST_F(FolderCopyMove, MoveToAnotherVolume) {
  auto other = test::OtherVolumeFolder();
  if (!other) GTEST_SKIP() << "no folder on another volume (VANDREL_OTHER_VOLUME_DIR)";
  test::TempDir scratch;  // only for a unique name
  // Only the folder on the other volume exists so far. The unique folder and the one inside it are
  // left for the move to create.
  fs::path target = *other / (L"vandrel-" + scratch.path().filename().wstring()) / L"to \u30B7";
  // Being a destructor, this also runs when an ASSERT leaves the test early. The read-only
  // attribute is cleared first because it can stop a file from being deleted, and the error_code
  // overloads keep the filesystem calls from throwing here.
  struct Cleanup {
    fs::path root;
    ~Cleanup() {
      std::error_code ec;
      for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
           it.increment(ec))
        test::SetReadOnly(it->path(), false);
      fs::remove_all(root, ec);
    }
  } cleanup{target.parent_path()};

  Status status = MoveFolderContents(from, target);
  ASSERT_TRUE(status) << status.message();
  EXPECT_TRUE(fs::is_empty(from));
  EXPECT_EQ(ToString(test::ReadFileOrDie(target / (test::kWideName + L".package"))), "new");
  EXPECT_EQ(ToString(test::ReadFileOrDie(target / L"Characters \u015C" / L"N001_User00001.package")), "character new");
}

TEST_F(FolderCopyMove, IntoItselfIsRefused) {
  // The target lies inside the source and does not exist yet. The last check covers both calls: a
  // refusal has to come before the target folder is created.
  EXPECT_FALSE(CopyFolderContents(from, from / L"inner \u015C").ok());
  EXPECT_FALSE(MoveFolderContents(from, from / L"inner \u015C").ok());
  EXPECT_FALSE(fs::exists(from / L"inner \u015C"));
}

}  // namespace
}  // namespace vandrel
