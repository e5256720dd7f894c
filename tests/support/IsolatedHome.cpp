// Linked into every test program: before any test runs, HOME, the XDG folders and WINEPREFIX (on
// Windows the profile and application data folders) point at a temporary folder, so no test can
// read or write the real user's files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "TestSupport.h"

namespace {

class IsolatedHomeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* env = std::getenv("VANDREL_TEST_TMP");
    std::filesystem::path root = env && *env ? std::filesystem::path(env) : std::filesystem::temp_directory_path();
    home_ = root / ("home-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home_);
    auto set = [&](const char* name, const std::filesystem::path& p) {
      std::filesystem::create_directories(p);
      vandrel::test::SetEnv(name, vandrel::test::Utf8(p));
    };
#ifdef _WIN32
    // The Unix variables are left alone here: under Wine they name host folders (its recycle bin is
    // the host's trash), which the test script points at a throwaway home.
    set("USERPROFILE", home_);
    set("APPDATA", home_ / "AppData" / "Roaming");
    set("LOCALAPPDATA", home_ / "AppData" / "Local");
#else
    set("HOME", home_);
    set("XDG_CONFIG_HOME", home_ / ".config");
    set("XDG_DATA_HOME", home_ / ".local/share");
    set("XDG_CACHE_HOME", home_ / ".cache");
    set("XDG_DOCUMENTS_DIR", home_ / "Documents");
    set("WINEPREFIX", home_ / ".wine");
#endif
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

 private:
  std::filesystem::path home_;
};

const auto* const kIsolatedHome = ::testing::AddGlobalTestEnvironment(new IsolatedHomeEnvironment);

}  // namespace
