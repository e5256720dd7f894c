#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#ifdef _WIN32
#include <process.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace vandrel::test {
namespace fs = std::filesystem;

namespace {
fs::path TestTmpRoot() {
  const char* env = std::getenv("VANDREL_TEST_TMP");
  fs::path root = env && *env ? fs::path(env) : fs::temp_directory_path() / "vandrel-tests";
  fs::create_directories(root);
  return root;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

TempDir::TempDir() {
  static std::mt19937_64 rng{std::random_device{}()};
  for (;;) {
    path_ = TestTmpRoot() / ("t" + std::to_string(::getpid()) + "-" + std::to_string(rng() % 1000000000));
    std::error_code ec;
    if (fs::create_directory(path_, ec)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // Make everything writable again first, so tests that remove write bits clean up too.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::optional<fs::path> CorpusDir() {
  fs::path p = VANDREL_CORPUS_DIR;
  std::error_code ec;
  if (fs::is_directory(p, ec)) return p;
  return std::nullopt;
}

std::vector<fs::path> CorpusPackages() {
  std::vector<fs::path> out;
  auto dir = CorpusDir();
  if (!dir) return out;
  for (const auto& e : fs::directory_iterator(*dir))
    if (e.path().extension() == ".package") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

Bytes ReadFileOrDie(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::string s = Slurp(path);
  return Bytes(s.begin(), s.end());
}

void WriteFileOrDie(const fs::path& path, ByteSpan data) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

#ifdef VANDREL_CLI_PATH
CliResult RunCli(const std::vector<std::string>& args) {
  TempDir capture;
  fs::path outPath = capture / "out", errPath = capture / "err";
  std::vector<std::string> argvStore{VANDREL_CLI_PATH};
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  CliResult result;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  return result;
}
#endif

std::vector<fs::path> StrayTemporaryFiles(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() > 4 && name[0] == '.' && name.ends_with(".tmp")) out.push_back(it->path());
  }
  return out;
}

#ifndef _WIN32
std::optional<int> RunAsUnprivilegedUser(const std::function<int()>& body) {
  constexpr int kCannotDrop = 125;
  constexpr uid_t kNobody = 65534;
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(kCannotDrop);
    if (::geteuid() == 0) ::_exit(kCannotDrop);
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return std::nullopt;
  if (!WIFEXITED(status)) return 128 + WTERMSIG(status);  // a crash is a result, not a skip
  if (WEXITSTATUS(status) == kCannotDrop) return std::nullopt;
  return WEXITSTATUS(status);
}
#endif

}  // namespace vandrel::test
