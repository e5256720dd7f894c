// Helpers shared by every test program: temporary folders, the real-package corpus, running the CLI.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Bytes.h"

namespace vandrel::test {

// A fresh folder removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The folder of real packages written by the game, or nullopt when it is not there.
std::optional<std::filesystem::path> CorpusDir();
std::vector<std::filesystem::path> CorpusPackages();

// Skips the current test with a clear message when the corpus folder is absent.
#define VANDREL_REQUIRE_CORPUS()                                                              \
  do {                                                                                        \
    if (!::vandrel::test::CorpusDir())                                                        \
      GTEST_SKIP() << "real package corpus not found at " VANDREL_CORPUS_DIR ", test skipped"; \
  } while (0)

Bytes ReadFileOrDie(const std::filesystem::path& path);
// `text` written `times` times over, as resource contents for a test package.
inline Bytes RepeatedText(std::string_view text, int times = 1) {
  Bytes out;
  for (int i = 0; i < times; ++i) AppendText(out, text);
  return out;
}
void WriteFileOrDie(const std::filesystem::path& path, ByteSpan data);

// A path as UTF-8 text, the form the environment functions below and the CLI's arguments take.
std::string Utf8(const std::filesystem::path& path);

// The process environment, read and changed as UTF-8 text on every platform.
std::optional<std::string> GetEnv(const std::string& name);
void SetEnv(const std::string& name, const std::string& value);
void UnsetEnv(const std::string& name);

// Points HOME, the XDG folders and WINEPREFIX (on Windows the profile and application data folders)
// at new folders inside "<name>-<process id>" in the tests' temporary folder, so that nothing run
// afterwards reads or writes the real user's files. Returns that folder; the caller removes it.
std::filesystem::path IsolateHome(const std::string& name);

// Changes to an environment: a variable and its new value, or nullopt to remove it.
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Applies `changes` to this process's environment while it lives, then puts back what was there.
class ScopedEnv {
 public:
  explicit ScopedEnv(const EnvChanges& changes);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  EnvChanges saved_;
};

struct ProcessResult {
  int exitCode = -1;     // -1: it could not be started; 128 + n: ended by signal n
  bool exited = false;   // it ended on its own (not by a signal, an abort or a crash)
  std::string out;
  std::string err;
};

// Where a program's standard output goes: captured, or a pipe whose reader has gone (every
// write fails).
enum class Output { Captured, ReaderGone };

struct RunOptions {
  EnvChanges env{};                 // changes to this process's environment for the program
  Output output = Output::Captured;
  std::size_t memoryLimit = 0;      // bytes of memory the program may take (address space on
                                    // Linux, committed memory of a job on Windows); 0: no limit
};

// Runs `program` with `args`, each passed as one argument (no shell involved), with an empty
// standard input; waits for it and captures its outputs. A program named without a folder is
// looked up on the search path.
ProcessResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const RunOptions& options = {});

#ifdef VANDREL_CLI_PATH
using CliResult = ProcessResult;
// Runs vandrel-cli with the given arguments.
CliResult RunCli(const std::vector<std::string>& args, const RunOptions& options = {});
#endif

// Files in `folder` (recursively) whose names start with a dot and end in ".tmp": left-over
// temporary files of an interrupted atomic write.
std::vector<std::filesystem::path> StrayTemporaryFiles(const std::filesystem::path& folder);

// Runs `body` in a child process as a user without special rights (the "nobody" account when the
// tests run as root, which ignores file permissions) and returns its result; nullopt when no such
// user can be arranged, which is always so on Windows: a test program cannot take another account
// there. The child's files stay readable: only the rights of its user change.
std::optional<int> RunAsUnprivilegedUser(const std::function<int()>& body);

}  // namespace vandrel::test
