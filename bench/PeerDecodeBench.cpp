// Decoding speed against the peer RefPack decoder, both in this process, on two corpora: every
// compressed resource of the real packages, and a generated neighborhood of 25,000 resources
// (descriptions, texts, property sets, gene sets, thumbnails, relationship records) written by
// the product's own writers and encoder. Each figure is MB/s of output, the best of interleaved
// short trials, and the ratio against the peer measured beside it. Every output is compared with
// the peer's first, as a second opinion on the decoder.
//
//   PeerDecodeBench [CORPUS_DIR] [SECONDS_PER_FIGURE] [ONLY_TYPE_HEX]
//   (VANDREL_BENCH_CLOCK=thread: count the thread's processor time instead of elapsed time)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BenchCorpus.h"
#include "Throughput.h"
#include "base/MessageSink.h"
#include "package/Package.h"
#include "package/Qfs.h"
#include "platform/FileIo.h"
#include "qfs.h"  // the peer decoder, from its own folder

namespace {
namespace fs = std::filesystem;
using vandrel::bench::Measure;
using namespace vandrel;

struct Resource {
  ByteSpan stored;  // header included
  IndexEntry entry;
  std::size_t fileIndex;
  std::size_t size;  // stated uncompressed size
  std::size_t outOffset;
  std::size_t readablePast;  // bytes of the file after the resource
};

struct Corpus {
  std::string name;
  std::vector<Bytes> files;
  std::vector<Resource> resources;
  std::size_t total = 0, stored = 0;
};

volatile std::uint8_t g_sink;

// Only resources of this type, when set (for looking into one kind at a time).
std::uint32_t g_onlyType = 0;
// Whether figures count the thread's processor time (VANDREL_BENCH_CLOCK=thread) rather than
// elapsed time.
bool g_threadTime = false;

void Collect(Corpus& corpus) {
  for (std::size_t f = 0; f < corpus.files.size(); ++f) {
    const Bytes& file = corpus.files[f];
    std::vector<IndexEntry> entries;
    ReadIndex(file, entries);
    for (const auto& e : entries) {
      if (!IsCompressed(file, e) || (g_onlyType && e.TypeId != g_onlyType)) continue;
      ByteSpan stored = ByteSpan(file).subspan(e.Offset, e.Size);
      Resource r{stored, e, f, LoadBE24(stored.data() + kQfsSizeOffset), corpus.total,
                 file.size() - e.Offset - e.Size};
      corpus.resources.push_back(r);
      corpus.total += r.size;
      corpus.stored += e.Size;
    }
  }
}

// Like Measure, but counts the processor time of this thread: on a busy machine the time the
// thread waits for a processor would otherwise land on whichever decoder it happened to.
template <class Pass>
double MeasureThreadTime(Pass pass, std::size_t bytesPerPass, double seconds) {
  auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  };
  std::size_t passes = 0;
  const double start = now();
  double elapsed = 0;
  do {
    pass();
    ++passes;
    elapsed = now() - start;
  } while (elapsed < seconds);
  return static_cast<double>(bytesPerPass) * static_cast<double>(passes) / elapsed / 1e6;
}

// Returns false when the decoders disagree or fail.
bool Run(const Corpus& corpus, double seconds) {
  const std::size_t total = corpus.total;
  std::printf("\n%s: %zu compressed resources, %.2f MB stored -> %.2f MB decoded (mean %.0f bytes)\n",
              corpus.name.c_str(), corpus.resources.size(), corpus.stored / 1e6, total / 1e6,
              static_cast<double>(total) / static_cast<double>(corpus.resources.size()));

  Bytes peerOut(total + 64), ours(total + 64);
  for (const auto& r : corpus.resources) {
    if (!qfs_decompress(r.stored.data(), static_cast<int>(r.stored.size()), peerOut.data() + r.outOffset,
                        static_cast<int>(r.size))) {
      std::fprintf(stderr, "the peer decoder refused a resource\n");
      return false;
    }
    std::size_t produced = 0;
    if (QfsDecodeInto(r.stored.subspan(kQfsHeaderSize), ours.data() + r.outOffset, r.size, produced) !=
        QfsResult::Ok) {
      std::fprintf(stderr, "a resource failed to decode\n");
      return false;
    }
  }
  if (!std::equal(peerOut.begin(), peerOut.begin() + static_cast<std::ptrdiff_t>(total), ours.begin())) {
    std::fprintf(stderr, "the decoders disagree\n");
    return false;
  }

  auto peerPass = [&] {
    for (const auto& r : corpus.resources)
      qfs_decompress(r.stored.data(), static_cast<int>(r.stored.size()), peerOut.data() + r.outOffset,
                     static_cast<int>(r.size));
    g_sink = peerOut[total / 2];
  };
  // Into one pre-sized buffer, as the peer decodes; the room after each resource is the next one's.
  auto intoPass = [&] {
    for (const auto& r : corpus.resources) {
      std::size_t produced = 0;
      QfsDecodeInto(r.stored.subspan(kQfsHeaderSize), ours.data() + r.outOffset, r.size, produced,
                    ours.size() - r.outOffset, r.readablePast);
    }
    g_sink = ours[total / 2];
  };
  // The product's path: each resource appended to a reused vector.
  auto extractPass = [&] {
    NullMessageSink quiet;
    Bytes out;
    out.reserve(1 << 20);
    for (const auto& r : corpus.resources) {
      out.clear();
      ExtractResource(corpus.files[r.fileIndex], r.entry, out, quiet);
    }
    g_sink = out.empty() ? 0 : out[0];
  };

  // The product's path for many resources in turn: each decoded into one reused buffer.
  auto contentsPass = [&] {
    Bytes scratch;
    std::size_t sum = 0;
    for (const auto& r : corpus.resources) {
      if (auto contents = ResourceContents(corpus.files[r.fileIndex], r.entry, scratch)) sum += contents->size();
    }
    g_sink = static_cast<std::uint8_t>(sum);
  };

  const int trials = 15;
  double peer = 0, into = 0, extract = 0, contents = 0;
  auto measure = g_threadTime ? MeasureThreadTime<std::function<void()>> : Measure<std::function<void()>>;
  for (int t = 0; t < trials; ++t) {
    peer = std::max(peer, measure(peerPass, total, seconds / trials));
    into = std::max(into, measure(intoPass, total, seconds / trials));
    extract = std::max(extract, measure(extractPass, total, seconds / trials));
    contents = std::max(contents, measure(contentsPass, total, seconds / trials));
  }
  if (!std::equal(peerOut.begin(), peerOut.begin() + static_cast<std::ptrdiff_t>(total), ours.begin())) {
    std::fprintf(stderr, "decoded output differs from the peer's\n");
    return false;
  }
  std::printf("  peer qfs_decompress (pre-sized)     %8.0f MB/s   1.00x\n", peer);
  std::printf("  QfsDecodeInto (pre-sized)           %8.0f MB/s   %.2fx of the peer (target >= 2.0)\n", into,
              into / peer);
  std::printf("  ExtractResource (reused vector)     %8.0f MB/s   %.2fx of the peer\n", extract, extract / peer);
  std::printf("  ResourceContents (reused buffer)    %8.0f MB/s   %.2fx of the peer\n", contents, contents / peer);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::path(VANDREL_CORPUS_DIR);
  double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
  if (argc > 3) g_onlyType = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 16));
  const char* clock = std::getenv("VANDREL_BENCH_CLOCK");
  g_threadTime = clock && std::string(clock) == "thread";

  Corpus real;
  real.name = "real packages";
  std::vector<fs::path> paths;
  if (fs::is_directory(dir))
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".package") paths.push_back(e.path());
  std::sort(paths.begin(), paths.end());
  for (const auto& p : paths) {
    auto data = ReadWholeFile(p);
    if (!data) {
      std::fprintf(stderr, "cannot read %s\n", p.string().c_str());
      return 1;
    }
    real.files.push_back(std::move(*data));
  }
  Collect(real);

  Corpus generated;
  generated.name = "generated neighborhood";
  {
    PackageWriter writer(kIndexEntrySize24);
    for (const auto& r : bench::GenerateCorpus(1000)) writer.Add(r.key, r.data, true);
    generated.files.push_back(writer.Build());
  }
  Collect(generated);

  std::printf("figures from one run; on a shared machine, compare the ratios, not the MB/s (%s)\n",
              g_threadTime ? "processor time of the thread" : "elapsed time");
  bool ok = true;
  if (real.resources.empty())
    std::printf("\nno real packages in %s: skipped\n", dir.string().c_str());
  else
    ok = Run(real, seconds) && ok;
  ok = Run(generated, seconds) && ok;
  return ok ? 0 : 1;
}
