/*
 * Checks that WriteFileAtomic either replaces a file whole or leaves it as it was, and that
 * ReadWholeFile fails on what is not a file. The tests work on real files in the fixture's
 * temporary folder. Faults are injected through a hook that is installed per stage and cleared
 * again after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "TestSupport.h"
#include "platform/FileIo.h"

namespace vandrel {
namespace {
namespace fs = std::filesystem;

class AtomicWrite : public ::testing::Test {
 protected:
  // The hook outlives the test that set it, so one left installed would make the writes of later
  // tests in the same process fail.
  void TearDown() override { SetAtomicWriteFaultHookForTesting(nullptr); }
  test::TempDir dir;
};

TEST_F(AtomicWrite, ReplacesTheTargetAndLeavesNoTemporaryFile) {
  fs::path target = dir / "N001_Neighborhood.package";
  test::WriteFileOrDie(target, AsBytes("old contents"));
  ASSERT_TRUE(WriteFileAtomic(target, AsBytes("new contents, longer than before")));
  EXPECT_EQ(ToString(test::ReadFileOrDie(target)), "new contents, longer than before");
  EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());

  fs::path fresh = dir / "fresh.package";
  ASSERT_TRUE(WriteFileAtomic(fresh, AsBytes("")));
  EXPECT_EQ(fs::file_size(fresh), 0u);
}

// The hook fails a write by returning true for the stage it is asked about. Whichever stage that
// is, the caller gets an error naming the file, the 13 old bytes stay readable and no temporary
// file is left.
TEST_F(AtomicWrite, AFaultAtAnyStageLeavesTheOriginalIntact) {
  for (auto stage : {AtomicWriteStage::Create, AtomicWriteStage::HalfWritten, AtomicWriteStage::Flush,
                     AtomicWriteStage::Rename}) {
    SCOPED_TRACE(static_cast<int>(stage));
    fs::path target = dir / "save.package";
    test::WriteFileOrDie(target, AsBytes("years of play"));
    SetAtomicWriteFaultHookForTesting([stage](AtomicWriteStage s) { return s == stage; });
    Bytes big(1 << 20, 0x5A);
    Status status = WriteFileAtomic(target, big);
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message().find("save.package"), std::string::npos) << status.message();
    EXPECT_EQ(ToString(test::ReadFileOrDie(target)), "years of play");
    EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());
  }
}

// Folder and file permission bits are POSIX; the Windows tests cover read-only files and open handles.
#ifndef _WIN32
TEST_F(AtomicWrite, AnUnwritableFolderFailsCleanly) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  fs::path folder = dir / "locked";
  fs::create_directory(folder);
  test::WriteFileOrDie(folder / "a.package", AsBytes("keep"));
  // Read and execute without write: the file inside can still be found and read, but the folder
  // accepts no new or renamed entry.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(WriteFileAtomic(folder / "a.package", AsBytes("lost")).ok());
  // Write permission has to come back before the fixture ends, or the temporary folder's contents
  // could not be removed.
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(ToString(test::ReadFileOrDie(folder / "a.package")), "keep");
}

#endif

TEST_F(AtomicWrite, ReadWholeFileReadsFilesOnly) {
  test::WriteFileOrDie(dir / "a.package", AsBytes("abc"));
  auto data = ReadWholeFile(dir / "a.package");
  ASSERT_TRUE(data);
  EXPECT_EQ(ToString(*data), "abc");
  EXPECT_FALSE(ReadWholeFile(dir.path()));
  EXPECT_FALSE(ReadWholeFile(dir / "missing.package"));
}

#ifndef _WIN32
TEST_F(AtomicWrite, KeepsTheTargetsPermissions) {
  fs::path target = dir / "ro.package";
  test::WriteFileOrDie(target, AsBytes("x"));
  // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement
  // that lost the old mode would show.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(WriteFileAtomic(target, AsBytes("y")));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
#endif

}  // namespace
}  // namespace vandrel
