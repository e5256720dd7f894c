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

constexpr wchar_t kUserShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// Points the user's "Personal" shell folder elsewhere for one test and puts the old setting back.
class PersonalFolderSetting {
 public:
  explicit PersonalFolderSetting(const fs::path& folder) {
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUserShellFolders, 0, KEY_READ | KEY_SET_VALUE, &key_) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    DWORD size = 0;
    if (RegQueryValueExW(key_, L"Personal", nullptr, &oldType_, nullptr, &size) == ERROR_SUCCESS) {
      old_.resize(size);
      hadOld_ = RegQueryValueExW(key_, L"Personal", nullptr, &oldType_, old_.data(), &size) == ERROR_SUCCESS;
    }
    std::wstring text = folder.wstring();
    set_ = RegSetValueExW(key_, L"Personal", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }
  ~PersonalFolderSetting() {
    if (!key_) return;
    if (hadOld_)
      RegSetValueExW(key_, L"Personal", 0, oldType_, old_.data(), static_cast<DWORD>(old_.size()));
    else
      RegDeleteValueW(key_, L"Personal");
    RegCloseKey(key_);
  }
  bool set() const { return set_; }

 private:
  HKEY key_ = nullptr;
  DWORD oldType_ = 0;
  std::vector<BYTE> old_;
  bool hadOld_ = false;
  bool set_ = false;
};

TEST(DocumentsFolder, IsTheShellsPersonalFolder) {
  fs::path documents = DocumentsFolder();
  EXPECT_TRUE(documents.is_absolute()) << documents.string();

  if (!test::Switch("VANDREL_DISPOSABLE_REGISTRY"))
    GTEST_SKIP() << "moves the documents folder setting: runs only in the test script's throwaway Wine prefix";
  test::TempDir dir;
  fs::path personal = dir.path() / test::kWideName / "Eigene Dateien";
  fs::create_directories(personal);
  PersonalFolderSetting setting(personal);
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
