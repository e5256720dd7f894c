// Helpers shared by every test program: temporary folders, the real-package corpus, running the CLI.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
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
void WriteFileOrDie(const std::filesystem::path& path, ByteSpan data);

#ifdef VANDREL_CLI_PATH
struct CliResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};
// Runs vandrel-cli with the given arguments (no shell involved) and captures its output.
CliResult RunCli(const std::vector<std::string>& args);
#endif

// Files in `folder` (recursively) whose names start with a dot and end in ".tmp": left-over
// temporary files of an interrupted atomic write.
std::vector<std::filesystem::path> StrayTemporaryFiles(const std::filesystem::path& folder);

// Runs `body` in a child process as a user without special rights (the "nobody" account when the
// tests run as root, which ignores file permissions) and returns its result; nullopt when no such
// user can be arranged. The child's files stay readable: only the rights of its user change. POSIX only.
#ifndef _WIN32
std::optional<int> RunAsUnprivilegedUser(const std::function<int()>& body);
#endif

}  // namespace vandrel::test
