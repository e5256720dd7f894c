// The game's programs are found among the running processes, under Wine too, in a process folder
// laid out as the system's.
#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "platform/Processes.h"

namespace vandrel::test {
namespace {

namespace fs = std::filesystem;

// A process of a fake process folder: its short name and its command line (arguments joined by NUL).
void AddProcess(const fs::path& root, const std::string& pid, const std::string& comm, const std::string& cmdline) {
  fs::create_directories(root / pid);
  std::ofstream(root / pid / "comm", std::ios::binary) << comm << '\n';
  std::ofstream(root / pid / "cmdline", std::ios::binary).write(cmdline.data(), static_cast<std::streamsize>(cmdline.size()));
}

std::string Args(std::initializer_list<std::string> args) {
  std::string joined;
  for (const std::string& a : args) joined += a + '\0';
  return joined;
}

TEST(ProcessesTest, GameProgramNames) {
  for (const char* yes : {"Sims2.exe", "SIMS2.EXE", "Sims2EP9.exe", "sims2ep1.exe", "Sims2SP8.exe", "Sims2EP10.exe"})
    EXPECT_TRUE(IsGameProgramName(yes)) << yes;
  for (const char* no : {"Sims2", "Sims2.exe.bak", "MySims2.exe", "Sims2EP.exe", "Sims2EPx.exe", "Sims2Launcher.exe",
                         "Sims3.exe", "wine-preloader", ""})
    EXPECT_FALSE(IsGameProgramName(no)) << no;
}

TEST(ProcessesTest, AWineProcessOfTheGameIsFoundByItsWindowsPath) {
#ifdef _WIN32
  GTEST_SKIP() << "the process folder is the Linux way; on Windows the process snapshot is read (the Windows "
                  "tests' RunningGame cases)";
#endif
  TempDir root;
  AddProcess(root.path(), "1", "systemd", Args({"/sbin/init"}));
  AddProcess(root.path(), "812", "bash", Args({"bash", "-l"}));
  // The short name Wine leaves is not the game's; its command line holds the Windows path.
  AddProcess(root.path(), "4242", "wine64-preload",
             Args({"C:\\Program Files (x86)\\EA GAMES\\The Sims 2 Mansion and Garden Stuff\\TSBin\\Sims2EP9.exe",
                   "-w"}));
  AddProcess(root.path(), "4243", "Sims2EP9.exe", Args({"C:\\Games\\TSBin\\Sims2EP9.exe"}));  // the same program again
  fs::create_directories(root / "self");  // not a process number
  EXPECT_EQ(RunningGamePrograms(root.path()), std::vector<std::string>{"Sims2EP9.exe"});
}

TEST(ProcessesTest, NoGameIsFoundWithoutOneOrWithoutAProcessFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "the process folder is the Linux way; on Windows the process snapshot is read (the Windows "
                  "tests' RunningGame cases)";
#endif
  TempDir root;
  AddProcess(root.path(), "1", "systemd", Args({"/sbin/init"}));
  AddProcess(root.path(), "77", "wineserver", Args({"/usr/bin/wineserver"}));
  AddProcess(root.path(), "78", "explorer.exe", Args({"C:\\windows\\explorer.exe", "/desktop"}));
  AddProcess(root.path(), "79", "less", Args({"less", "/home/me/Sims2EP9.exe.txt"}));
  EXPECT_TRUE(RunningGamePrograms(root.path()).empty());
  EXPECT_TRUE(RunningGamePrograms(root / "missing").empty());
}

}  // namespace
}  // namespace vandrel::test
