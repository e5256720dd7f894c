// Whole-process decoding: `vandrel-cli package verify` over a package of 250,000 resources,
// beside PeerVerifyAll, a minimal program that reads the same index and decodes every resource
// with the peer RefPack decoder. Both run as child processes, alternately; each figure is the best
// of the runs, and the ratio is the peer's time over ours.
//
//   PeerVerifyBench [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchCorpus.h"
#include "platform/FileIo.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
using namespace vandrel;

constexpr int kCopies = 10;  // of the 25,000-resource generated neighborhood

// Runs `program file` with its output discarded; returns the seconds it took, or -1 when it failed.
double TimeProcess(const char* program, const std::string& file) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string verb1 = "package", verb2 = "verify";
  std::vector<char*> args{const_cast<char*>(program)};
  const bool cli = std::string(program) == VANDREL_CLI_PATH;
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
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0 || waitpid(pid, &status, 0) != pid) return -1;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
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
  if (TimeProcess(VANDREL_CLI_PATH, file.string()) < 0 || TimeProcess(VANDREL_PEER_VERIFY_PATH, file.string()) < 0) {
    std::fprintf(stderr, "a verify run failed\n");
    return 1;
  }
  double ours = 1e9, peer = 1e9;
  for (int run = 0; run < runs; ++run) {
    const double a = TimeProcess(VANDREL_CLI_PATH, file.string());
    const double b = TimeProcess(VANDREL_PEER_VERIFY_PATH, file.string());
    if (a < 0 || b < 0) {
      std::fprintf(stderr, "a verify run failed\n");
      return 1;
    }
    ours = std::min(ours, a);
    peer = std::min(peer, b);
  }
  std::printf("figures from one run (best of %d each); on a shared machine, compare the ratio\n", runs);
  std::printf("PeerVerifyAll (peer decoder)      %8.3f s   1.00x\n", peer);
  std::printf("vandrel-cli package verify        %8.3f s   %.2fx the peer's speed (target >= 1.5)\n", ours,
              peer / ours);
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
