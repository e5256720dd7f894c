// Whole-process decoding: `vandrel-cli package verify` over a package of 250,000 resources,
// beside PeerVerifyAll, a minimal program that reads the same index and decodes every resource
// with the peer RefPack decoder. Both run as child processes, alternately; each figure (elapsed
// time, and processor time of the process) is the best of the runs, and the ratio is the peer's
// time over ours.
//
//   PeerVerifyBench [RUNS] [CLI]   (CLI: another build of vandrel-cli to time, for before/after figures)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchCorpus.h"
#include "platform/FileIo.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
using namespace vandrel;

constexpr int kCopies = 10;  // of the 25,000-resource generated neighborhood

struct Times {
  double wall = -1;  // seconds from start to exit; -1 when the run failed
  double cpu = -1;   // user and system time of the process
};

// Runs `program file` (`program package verify file` when `cli`) with its output discarded.
Times TimeProcess(const char* program, const std::string& file, bool cli) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string verb1 = "package", verb2 = "verify";
  std::vector<char*> args{const_cast<char*>(program)};
  if (cli) {
    args.push_back(verb1.data());
    args.push_back(verb2.data());
  }
  std::string path = file;
  args.push_back(path.data());
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = 0;
  struct rusage usage {};
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid) return {};
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  auto secondsOf = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return {seconds, secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime)};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const char* const cliPath = argc > 2 ? argv[2] : VANDREL_CLI_PATH;
  const fs::path root = fs::temp_directory_path() / ("vandrel-verify-bench-" + std::to_string(::getpid()));
  fs::create_directories(root);
  const fs::path file = root / "Large.package";

  std::printf("generating a package of %d resources ...\n", kCopies * 25000);
  {
    const auto corpus = bench::GenerateCorpus(1000);
    std::vector<std::pair<Bytes, bool>> stored;  // each resource encoded once, then repeated
    for (const auto& r : corpus) {
      auto encoded = QfsCompress(r.data);
      stored.emplace_back(encoded ? std::move(*encoded) : r.data, encoded.has_value());
    }
    PackageWriter writer(kIndexEntrySize24);
    for (int copy = 0; copy < kCopies; ++copy)
      for (std::size_t i = 0; i < corpus.size(); ++i) {
        ResourceKey key = corpus[i].key;
        key.instanceHi = static_cast<std::uint32_t>(copy);
        writer.AddStored(key, stored[i].first, stored[i].second, static_cast<std::uint32_t>(corpus[i].data.size()));
      }
    const Bytes image = writer.Build();
    if (Status s = WriteFileAtomic(file, image); !s.ok()) {
      std::fprintf(stderr, "%s\n", s.message().c_str());
      return 1;
    }
    std::printf("%s: %zu bytes, %zu entries\n", file.string().c_str(), image.size(), writer.entries().size());
  }

  // One unmeasured run of each warms the file cache.
  if (TimeProcess(cliPath, file.string(), true).wall < 0 ||
      TimeProcess(VANDREL_PEER_VERIFY_PATH, file.string(), false).wall < 0) {
    std::fprintf(stderr, "a verify run failed\n");
    return 1;
  }
  Times ours{1e9, 1e9}, peer{1e9, 1e9};
  for (int run = 0; run < runs; ++run) {
    const Times a = TimeProcess(cliPath, file.string(), true);
    const Times b = TimeProcess(VANDREL_PEER_VERIFY_PATH, file.string(), false);
    if (a.wall < 0 || b.wall < 0) {
      std::fprintf(stderr, "a verify run failed\n");
      return 1;
    }
    ours = {std::min(ours.wall, a.wall), std::min(ours.cpu, a.cpu)};
    peer = {std::min(peer.wall, b.wall), std::min(peer.cpu, b.cpu)};
  }
  std::printf("figures from one run (best of %d each); on a shared machine, compare the ratios\n", runs);
  std::printf("                                  elapsed          processor time\n");
  std::printf("PeerVerifyAll (peer decoder)      %7.3f s 1.00x   %7.3f s 1.00x\n", peer.wall, peer.cpu);
  std::printf("vandrel-cli package verify        %7.3f s %.2fx   %7.3f s %.2fx   (speed against the peer; target >= 1.5)\n",
              ours.wall, peer.wall / ours.wall, ours.cpu, peer.cpu / ours.cpu);
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
