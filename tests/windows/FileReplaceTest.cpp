// The atomic replace and whole-file reads on Windows file semantics: UTF-16 names, read-only files,
// files held open by another handle.
#include <gtest/gtest.h>

#include <windows.h>

#include "TestSupport.h"
#include "WindowsTestSupport.h"
#include "platform/FileIo.h"

namespace vandrel {
namespace {
namespace fs = std::filesystem;

// Each test starts with a target holding "years of play", the text ExpectUntouched compares
// against, in a folder whose name is also outside the code page.
class FileReplace : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = dir.path() / test::kWideName;
    fs::create_directories(folder);
    target = folder / (test::kWideName + L"_Neighborhood.package");
    test::WriteFileOrDie(target, AsBytes("years of play"));
  }
  // The hook outlives the test body that sets it and may refer to that body's local variables, so
  // it must be cleared before another test writes a file. TearDown does this even after a failed
  // ASSERT.
  void TearDown() override { SetAtomicWriteFaultHookForTesting(nullptr); }

  // Fails the test when the target changed or a temporary file was left beside it.
  void ExpectUntouched() {
    EXPECT_EQ(ToString(test::ReadFileOrDie(target)), "years of play");
    EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());
  }

  test::TempDir dir;
  fs::path folder;
  fs::path target;
};

TEST_F(FileReplace, ReplacesAFileWhoseNameIsOutsideTheCodePage) {
  // The temporary file is named after the target, beside it.
  std::vector<fs::path> temporaries;
  // The temporary file exists only during the write, so the hook looks for it at the rename stage,
  // when it is still beside the target. Returning false lets the write carry on.
  SetAtomicWriteFaultHookForTesting([&](AtomicWriteStage stage) {
    if (stage == AtomicWriteStage::Rename) temporaries = test::StrayTemporaryFiles(folder);
    return false;
  });
  ASSERT_TRUE(WriteFileAtomic(target, AsBytes("a new week")));
  EXPECT_EQ(ToString(test::ReadFileOrDie(target)), "a new week");
  auto read = ReadWholeFile(target);
  ASSERT_TRUE(read);
  EXPECT_EQ(ToString(*read), "a new week");
  EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());
  ASSERT_EQ(temporaries.size(), 1u);
  EXPECT_EQ(temporaries[0].parent_path(), folder);
  // rfind with position 0 can match only at the start, so a result of 0 means the name begins with
  // this prefix. The rest of the name varies from write to write.
  EXPECT_EQ(temporaries[0].filename().wstring().rfind(L"." + target.filename().wstring() + L"~vandrel-", 0), 0u)
      << temporaries[0].string();
  EXPECT_TRUE(IsTemporaryName(temporaries[0].filename().string()));

  // The hook is still set, and this write fills `temporaries` again, so the checks on the first
  // write's temporary file have to come before it.
  fs::path fresh = folder / L"\u015C new.package";
  ASSERT_TRUE(WriteFileAtomic(fresh, AsBytes("fresh")));
  EXPECT_EQ(ToString(test::ReadFileOrDie(fresh)), "fresh");
  EXPECT_FALSE(ReadWholeFile(folder / L"\u015C missing.package"));
}

TEST_F(FileReplace, AReadOnlyFileIsRefusedAndKept) {
  test::SetReadOnly(target, true);
  Status status = WriteFileAtomic(target, AsBytes("lost"));
  EXPECT_EQ(status.kind(), StatusKind::Refused) << status.message();
  EXPECT_NE(status.message().find("read-only"), std::string::npos) << status.message();
  EXPECT_NE(status.message().find(test::kWideNameUtf8 + "_Neighborhood.package"), std::string::npos)
      << status.message();
  // The refusal must also leave the attribute alone: clearing it to attempt the write and then
  // failing would change the player's file.
  EXPECT_TRUE(test::IsReadOnly(target));
  ExpectUntouched();
}

TEST_F(FileReplace, ATargetHeldOpenFailsAndKeepsTheOldFile) {
  // Sharing only for reading lets others read the file but not write, delete or rename it, so the
  // replace fails while this handle is open.
  HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Status status = WriteFileAtomic(target, AsBytes("lost"));
  // Closed before the checks, because the second write below needs the target free.
  CloseHandle(held);
  EXPECT_FALSE(status.ok());
  // The reason names the file and the other program that holds it.
  EXPECT_NE(status.message().find(test::kWideNameUtf8 + "_Neighborhood.package"), std::string::npos)
      << status.message();
  EXPECT_NE(status.message().find("another program has the file open, most likely the game"), std::string::npos)
      << status.message();
  ExpectUntouched();

  // Once the other handle is closed, the replace goes through.
  ASSERT_TRUE(WriteFileAtomic(target, AsBytes("saved")));
  EXPECT_EQ(ToString(test::ReadFileOrDie(target)), "saved");
}

TEST_F(FileReplace, ReadsSayWhyTheyFail) {
  // Each case pairs a path that cannot be read with the kind and the piece of text its status must
  // carry.
  struct Case {
    fs::path path;
    StatusKind kind;
    const char* why;
  };
  for (const Case& c : {Case{folder / L"\u015C missing.package", StatusKind::NotFound, "Unable to read"},
                        Case{folder, StatusKind::Refused, "it is a folder"}}) {
    // UnableToRead puts the path into the message but must keep the kind of the status it is
    // given, since callers can tell a missing file from a refused one only by that kind.
    const Status read = UnableToRead(c.path, ReadFileBytes(c.path).status());
    EXPECT_EQ(read.kind(), c.kind) << read.message();
    EXPECT_NE(read.message().find(c.why), std::string::npos) << read.message();
    EXPECT_NE(read.message().find(c.path.string()), std::string::npos) << read.message();
  }
  Result<Bytes> read = ReadFileBytes(target);
  ASSERT_TRUE(read.ok()) << read.status().message();
  EXPECT_EQ(ToString(*read), "years of play");
}

TEST_F(FileReplace, TemporariesOfEndedProcessesAreSweptOnTheNextWrite) {
  long ended = test::EndedProcessId();
  ASSERT_GT(ended, 0);
  // This process has to stay alive until the write below is over, because its id is what marks the
  // `alive` file as still in use.
  test::RunningProcess running;
  ASSERT_GT(running.id(), 0);
  // The names follow the pattern of real temporaries: a dot, the item's name, "~vandrel-", the
  // process id, a suffix and ".tmp". With an ended id of 1234, the folder becomes ".N001
  // 01-02-2008 030405~vandrel-1234-def456.tmp", whose own digits and hyphens before the marker
  // must not be taken for the id.
  const std::wstring crashed = L"." + target.filename().wstring() + L"~vandrel-" + std::to_wstring(ended) + L"-abc123.tmp";
  const std::wstring crashedFolder = L".N001 01-02-2008 030405~vandrel-" + std::to_wstring(ended) + L"-def456.tmp";
  const std::wstring alive = L".x.package~vandrel-" + std::to_wstring(running.id()) + L"-abc123.tmp";
  for (const std::wstring& name : {crashed, alive}) test::WriteFileOrDie(folder / name, AsBytes("partial"));
  // The leftover folder is not empty, so sweeping it takes a recursive delete. Its name is
  // unrelated to the target's, which shows that the sweep covers more than the target's own
  // leftovers.
  test::WriteFileOrDie(folder / crashedFolder / "N001_Neighborhood.package", AsBytes("partial"));

  ASSERT_TRUE(WriteFileAtomic(target, AsBytes("saved")));
  EXPECT_FALSE(fs::exists(folder / crashed));
  EXPECT_FALSE(fs::exists(folder / crashedFolder));
  EXPECT_TRUE(fs::exists(folder / alive)) << "a running process's file is left alone";
  fs::remove(folder / alive);
}

TEST_F(FileReplace, AMissingFolderFailsWithoutCreatingIt) {
  fs::path missing = folder / L"\u015C missing" / "a.package";
  Status status = WriteFileAtomic(missing, AsBytes("x"));
  EXPECT_FALSE(status.ok());
  // The write must report the missing folder, not create it: a mistyped path would otherwise seem
  // to save.
  EXPECT_NE(status.message().find("No such file or directory"), std::string::npos) << status.message();
  EXPECT_FALSE(fs::exists(missing.parent_path()));
  // A folder in the target's place is not replaced.
  EXPECT_FALSE(WriteFileAtomic(folder, AsBytes("x")).ok());
  EXPECT_TRUE(fs::is_directory(folder));
}

}  // namespace
}  // namespace vandrel
