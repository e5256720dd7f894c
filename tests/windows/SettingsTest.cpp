// The program's settings in the registry: reading them leaves the registry as it was; the key is
// made by the first value written.
#include <gtest/gtest.h>

#include <windows.h>

#include "TestSupport.h"
#include "WindowsTestSupport.h"
#include "environment/Settings.h"
#include "platform/WindowsText.h"

namespace vandrel {
namespace {

// Opens the key and never creates it, so the check cannot itself make the key whose absence the
// tests assert. A failure of any kind counts as no key.
bool SettingsKeyExists() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Widen(kSettingsRegistryKey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

// The result is not looked at, since deleting a key that is not there fails and that is a normal
// start; SetUp() asserts the outcome instead.
void RemoveSettingsKey() { RegDeleteTreeW(HKEY_CURRENT_USER, Widen(kSettingsRegistryKey).c_str()); }

class RegistrySettings : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::Switch("VANDREL_DISPOSABLE_REGISTRY"))
      GTEST_SKIP() << "removes the program's settings key: runs only in the test script's throwaway Wine prefix";
    RemoveSettingsKey();
    ASSERT_FALSE(SettingsKeyExists());
  }
  void TearDown() override {
    // GoogleTest calls TearDown() after a skipped SetUp() too, so without this second check a
    // skipped run would delete the user's real settings.
    if (test::Switch("VANDREL_DISPOSABLE_REGISTRY")) RemoveSettingsKey();
  }
};

TEST_F(RegistrySettings, ReadingEveryValueWritesNothing) {
  const Settings settings = Settings::ForCurrentUser();
  EXPECT_EQ(settings.Ngbd(), "");
  EXPECT_EQ(settings.ColorScheme(), kDefaultColorScheme);
  EXPECT_FALSE(settings.Advanced());
  EXPECT_EQ(settings.AdvMsgCnt(), 0);
  EXPECT_EQ(settings.ArchiveLoc(), "");
  EXPECT_EQ(settings.ClonePath(), "");
  EXPECT_EQ(settings.Sort(), SortOrder::First);
  EXPECT_FALSE(settings.UserData());
  EXPECT_FALSE(settings.Packs());
  EXPECT_FALSE(settings.Language());
  EXPECT_FALSE(SettingsKeyExists());

  // The command line reads them at its start and on every command that looks at the game.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"environment"}, {"backups"}}) {
    const test::CliResult run = test::RunCli(args);
    // Any other exit code passes, since this loop is about the registry and not about the
    // commands' success.
    EXPECT_NE(run.exitCode, -1);
    EXPECT_FALSE(SettingsKeyExists()) << args[0] << " wrote the registry: " << run.err;
  }
}

TEST_F(RegistrySettings, TheFirstWriteMakesTheKeyAndValuesRoundTrip) {
  Settings settings = Settings::ForCurrentUser();
  ASSERT_TRUE(settings.SetArchiveLoc("C:\\Backups \xC3\x85ngstr\xC3\xB6m\\"));
  EXPECT_TRUE(SettingsKeyExists());
  ASSERT_TRUE(settings.SetColorScheme(0));
  EXPECT_EQ(settings.ArchiveLoc(), "C:\\Backups \xC3\x85ngstr\xC3\xB6m\\");
  // A second object reads the scheme, so the value must have got out of the object that set it.
  EXPECT_EQ(Settings::ForCurrentUser().ColorScheme(), 0);
}

}  // namespace
}  // namespace vandrel
