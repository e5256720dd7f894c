// The registry backend on the registry API, reading keys as the game's 32-bit installer writes them
// (reg.exe with /reg:32 puts them in the 32-bit view).
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "WindowsTestSupport.h"
#include "platform/Registry.h"
#include "platform/WindowsText.h"

namespace vandrel {
namespace {

constexpr wchar_t kGameKey32[] = L"HKLM\\Software\\Vandrel Tests\\Game";
constexpr char kGamePath[] = "Software\\Vandrel Tests\\Game";
// Outside every 8-bit code page, and a character that takes two UTF-16 units.
const std::wstring kDisplayName = L"Die Sims\u2122 2 \u015C \u30B7\u30E0\u30BA \U0001F3E0";
const std::string kDisplayNameUtf8 =
    "Die Sims\xE2\x84\xA2 2 \xC5\x9C \xE3\x82\xB7\xE3\x83\xA0\xE3\x82\xBA \xF0\x9F\x8F\xA0";

int RegAdd(const std::wstring& key, std::vector<std::wstring> valueArgs, const wchar_t* view) {
  std::vector<std::string> args{"add", Narrow(key)};
  for (const std::wstring& arg : valueArgs) args.push_back(Narrow(arg));
  args.push_back(Narrow(view));
  args.push_back("/f");
  return test::RunProgram("reg.exe", args).exitCode;
}

class WindowsRegistryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!test::Switch("VANDREL_DISPOSABLE_REGISTRY")) return;
    const wchar_t* v32 = L"/reg:32";
    const wchar_t* v64 = L"/reg:64";
    prepared = RegAdd(kGameKey32, {L"/v", L"DisplayName", L"/t", L"REG_SZ", L"/d", kDisplayName}, v32) == 0 &&
               RegAdd(kGameKey32, {L"/v", L"Install Dir", L"/t", L"REG_EXPAND_SZ", L"/d", L"%ProgramFiles%\\EA GAMES\\"},
                      v32) == 0 &&
               RegAdd(kGameKey32, {L"/v", L"EPsInstalled", L"/t", L"REG_DWORD", L"/d", L"7"}, v32) == 0 &&
               RegAdd(kGameKey32, {L"/v", L"Empty", L"/t", L"REG_SZ", L"/d", L""}, v32) == 0 &&
               RegAdd(kGameKey32, {L"/ve", L"/d", L"default text"}, v32) == 0 &&
               // The same key in the 64-bit view, and a key that only the 64-bit view has.
               RegAdd(kGameKey32, {L"/v", L"DisplayName", L"/d", L"64-bit view"}, v64) == 0 &&
               RegAdd(L"HKLM\\Software\\Vandrel Tests\\Only64", {L"/v", L"DisplayName", L"/d", L"x"}, v64) == 0 &&
               RegAdd(L"HKCU\\Software\\Vandrel Tests\\User", {L"/v", L"Language", L"/d", L"de"}, v32) == 0;
  }
  void SetUp() override {
    if (!test::Switch("VANDREL_DISPOSABLE_REGISTRY"))
      GTEST_SKIP() << "writes test keys into the registry: runs only in the test script's throwaway Wine prefix";
    ASSERT_TRUE(prepared) << "reg.exe could not write the test keys";
    registry = OpenWindowsRegistry();
  }
  static inline bool prepared = false;
  std::unique_ptr<Registry> registry;
};

TEST_F(WindowsRegistryTest, ReadsTheThirtyTwoBitViewAsTheInstallerWroteIt) {
  EXPECT_EQ(registry->ReadString(RegistryRoot::LocalMachine, kGamePath, "DisplayName"), kDisplayNameUtf8);
  // Key and value names in any case, with a leading backslash.
  EXPECT_EQ(registry->ReadString(RegistryRoot::LocalMachine, "\\SOFTWARE\\vandrel tests\\GAME", "displayname"),
            kDisplayNameUtf8);
  EXPECT_TRUE(registry->KeyExists(RegistryRoot::LocalMachine, "Software\\Vandrel Tests"));
  // A key that lives in the 64-bit view only is not there for a 32-bit program.
  EXPECT_FALSE(registry->KeyExists(RegistryRoot::LocalMachine, "Software\\Vandrel Tests\\Only64"));
  // The current user's software key is one for both views.
  EXPECT_EQ(registry->ReadString(RegistryRoot::CurrentUser, "Software\\Vandrel Tests\\User", "Language"), "de");
}

TEST_F(WindowsRegistryTest, ReadsEachKindOfValue) {
  auto key = registry->OpenKey(RegistryRoot::LocalMachine, kGamePath);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->ReadString("Install Dir"), "%ProgramFiles%\\EA GAMES\\");  // expandable, left unexpanded
  EXPECT_EQ(key->ReadString("Empty"), "");
  EXPECT_EQ(key->ReadString(""), "default text");
  EXPECT_EQ(key->ReadInteger("EPsInstalled"), 7u);
  // A value of another kind is no value of the kind asked for.
  EXPECT_EQ(key->ReadString("EPsInstalled"), std::nullopt);
  EXPECT_EQ(key->ReadInteger("DisplayName"), std::nullopt);
}

TEST_F(WindowsRegistryTest, MissingKeysAndValuesAreNothing) {
  EXPECT_EQ(registry->OpenKey(RegistryRoot::LocalMachine, "Software\\Vandrel Tests\\No Such Game"), nullptr);
  EXPECT_EQ(registry->OpenKey(RegistryRoot::CurrentUser, "Software\\Vandrel Tests\\Game"), nullptr);
  EXPECT_EQ(registry->ReadString(RegistryRoot::LocalMachine, "Software\\Vandrel Tests\\No Such Game", "DisplayName"),
            std::nullopt);
  auto key = registry->OpenKey(RegistryRoot::LocalMachine, kGamePath);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->ReadString("No Such Value"), std::nullopt);
  EXPECT_EQ(key->ReadInteger("No Such Value"), std::nullopt);
  // Looking never creates.
  EXPECT_FALSE(registry->KeyExists(RegistryRoot::LocalMachine, "Software\\Vandrel Tests\\No Such Game"));
}

}  // namespace
}  // namespace vandrel
