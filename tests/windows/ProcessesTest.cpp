// Whether the game is running, from the process snapshot: a program of one of the game's names is
// found while it runs, and no longer once it has ended.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "TestSupport.h"
#include "platform/Processes.h"

namespace vandrel {
namespace {
namespace fs = std::filesystem;

// A copy of the command interpreter under `name`, running (suspended) while the object lives.
class RunningCopy {
 public:
  RunningCopy(const fs::path& folder, const std::wstring& name) {
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    const fs::path copy = folder / name;
    std::error_code ec;
    if (!fs::copy_file(fs::path(system) / L"cmd.exe", copy, ec)) return;
    std::wstring commandLine = L"\"" + copy.wstring() + L"\" /c exit 0";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(copy.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process))
      return;
    CloseHandle(process.hThread);
    process_ = process.hProcess;
  }
  ~RunningCopy() { End(); }
  RunningCopy(const RunningCopy&) = delete;
  RunningCopy& operator=(const RunningCopy&) = delete;
  bool running() const { return process_ != nullptr; }
  void End() {
    if (!process_) return;
    TerminateProcess(process_, 0);
    WaitForSingleObject(process_, INFINITE);
    CloseHandle(process_);
    process_ = nullptr;
  }

 private:
  HANDLE process_ = nullptr;
};

bool Found(const std::string& name) {
  const std::vector<std::string> running = RunningGamePrograms();
  return std::find(running.begin(), running.end(), name) != running.end();
}

TEST(RunningGame, AProgramOfTheGamesNameIsFoundWhileItRuns) {
  test::TempDir dir;
  EXPECT_FALSE(Found("Sims2EP9.exe"));
  {
    RunningCopy game(dir.path(), L"Sims2EP9.exe");
    RunningCopy other(dir.path(), L"Sims2Launcher.exe");
    ASSERT_TRUE(game.running() && other.running());
    const std::vector<std::string> running = RunningGamePrograms();
    EXPECT_EQ(running, std::vector<std::string>{"Sims2EP9.exe"}) << ::testing::PrintToString(running);
    game.End();
    EXPECT_FALSE(Found("Sims2EP9.exe"));
  }
}

}  // namespace
}  // namespace vandrel
