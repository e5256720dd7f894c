// The documents folder comes from the shell's folder API, names outside the code page included.
#include <gtest/gtest.h>

#include <windows.h>

#include "TestSupport.h"
#include "WindowsTestSupport.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"

namespace vandrel {
namespace {
namespace fs = std::filesystem;

TEST(DocumentsFolder, IsTheShellsPersonalFolder) {
  fs::path documents = DocumentsFolder();
  EXPECT_TRUE(documents.is_absolute()) << documents.string();

  if (!test::Switch("VANDREL_DISPOSABLE_REGISTRY"))
    GTEST_SKIP() << "moves the documents folder setting: runs only in the test script's throwaway Wine prefix";
  test::TempDir dir;
  fs::path personal = dir.path() / test::kWideName / "Eigene Dateien";
  fs::create_directories(personal);
  test::PersonalFolderSetting setting(personal);
  ASSERT_TRUE(setting.set());

  fs::path found = DocumentsFolder();
  EXPECT_EQ(found, personal) << found.string();
  // The game's folder under it is reachable through the program's own file functions.
  fs::path game = found / "EA Games" / L"Die Sims\u2122 2";
  fs::create_directories(game);
  ASSERT_TRUE(WriteFileAtomic(game / "Neighborhoods.txt", AsBytes("x")));
  EXPECT_TRUE(fs::exists(personal / "EA Games" / L"Die Sims\u2122 2" / "Neighborhoods.txt"));
}

TEST(DocumentsFolder, JoiningAGameNameKeepsItsCharacters) {
  // The game's display name comes from the registry as UTF-8 text.
  fs::path joined = JoinWindowsPath(L"C:\\Users\\me\\Documents", "EA Games\\" + test::kWideNameUtf8 + "\\");
  EXPECT_EQ(joined, fs::path(L"C:\\Users\\me\\Documents\\EA Games\\" + test::kWideName));
}

}  // namespace
}  // namespace vandrel
