// Linked into every test program: before any test runs, HOME, the XDG folders and WINEPREFIX (on
// Windows the profile and application data folders) point at a temporary folder, so no test can
// read or write the real user's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "TestSupport.h"

namespace {

class IsolatedHomeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { home_ = vandrel::test::IsolateHome("home"); }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

 private:
  std::filesystem::path home_;
};

const auto* const kIsolatedHome = ::testing::AddGlobalTestEnvironment(new IsolatedHomeEnvironment);

}  // namespace
