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

class FileReplace : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = dir.path() / test::kWideName;
    fs::create_directories(folder);
    target = folder / (test::kWideName + L"_Neighborhood.package");
    test::WriteFileOrDie(target, AsBytes("years of play"));
  }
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
  EXPECT_EQ(temporaries[0].filename().wstring().rfind(L"." + target.filename().wstring() + L".", 0), 0u)
      << temporaries[0].string();

  fs::path fresh = folder / L"\u015C new.package";
  ASSERT_TRUE(WriteFileAtomic(fresh, AsBytes("fresh")));
  EXPECT_EQ(ToString(test::ReadFileOrDie(fresh)), "fresh");
  EXPECT_FALSE(ReadWholeFile(folder / L"\u015C missing.package"));
}

TEST_F(FileReplace, AReadOnlyFileIsRefusedAndKept) {
  test::SetReadOnly(target, true);
  Status status = WriteFileAtomic(target, AsBytes("lost"));
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message().find(test::kWideNameUtf8 + "_Neighborhood.package"), std::string::npos)
      << status.message();
  EXPECT_TRUE(test::IsReadOnly(target));
  ExpectUntouched();
}

TEST_F(FileReplace, ATargetHeldOpenFailsAndKeepsTheOldFile) {
  HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Status status = WriteFileAtomic(target, AsBytes("lost"));
  CloseHandle(held);
  EXPECT_FALSE(status.ok());
  // The reason is the one the system gave for this failure.
  EXPECT_NE(status.message().find("could not replace the file (Permission denied)"), std::string::npos)
      << status.message();
  ExpectUntouched();

  // Once the other handle is closed, the replace goes through.
  ASSERT_TRUE(WriteFileAtomic(target, AsBytes("saved")));
  EXPECT_EQ(ToString(test::ReadFileOrDie(target)), "saved");
}

TEST_F(FileReplace, AMissingFolderFailsWithoutCreatingIt) {
  fs::path missing = folder / L"\u015C missing" / "a.package";
  Status status = WriteFileAtomic(missing, AsBytes("x"));
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message().find("No such file or directory"), std::string::npos) << status.message();
  EXPECT_FALSE(fs::exists(missing.parent_path()));
  // A folder in the target's place is not replaced.
  EXPECT_FALSE(WriteFileAtomic(folder, AsBytes("x")).ok());
  EXPECT_TRUE(fs::is_directory(folder));
}

}  // namespace
}  // namespace vandrel
