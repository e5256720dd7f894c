// Decoding speed of compressed resources: decodes every compressed resource of the real package
// corpus and prints MB/s of output, beside memcpy of the same output volume (resource by
// resource) measured in the same run.
//
//   DecodeBench [CORPUS_DIR] [SECONDS_PER_FIGURE]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/MessageSink.h"
#include "Throughput.h"
#include "package/Package.h"
#include "package/Qfs.h"
#include "platform/FileIo.h"

namespace {
namespace fs = std::filesystem;
using vandrel::bench::Measure;

struct Resource {
  vandrel::ByteSpan codes;  // after the 9-byte header
  vandrel::IndexEntry entry;
  std::size_t fileIndex;
  std::size_t size;  // stated uncompressed size
  std::size_t outOffset;
  std::size_t readablePast;  // bytes of the file after the resource
};

volatile std::uint8_t g_sink;

}  // namespace

int main(int argc, char** argv) {
  using namespace vandrel;
  fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::path(VANDREL_CORPUS_DIR);
  double seconds = argc > 2 ? std::atof(argv[2]) : 5.0;
  if (!fs::is_directory(dir)) {
    std::fprintf(stderr, "corpus folder not found: %s\n", dir.string().c_str());
    return 1;
  }

  std::vector<fs::path> paths;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".package") paths.push_back(e.path());
  std::sort(paths.begin(), paths.end());

  std::vector<Bytes> files;
  for (const auto& p : paths) {
    auto data = ReadWholeFile(p);
    if (!data) {
      std::fprintf(stderr, "cannot read %s\n", p.string().c_str());
      return 1;
    }
    files.push_back(std::move(*data));
  }

  std::vector<Resource> resources;
  std::size_t total = 0, compressedTotal = 0;
  for (std::size_t f = 0; f < files.size(); ++f) {
    std::vector<IndexEntry> entries;
    ReadIndex(files[f], entries);
    for (const auto& e : entries) {
      if (!IsCompressed(files[f], e)) continue;
      ByteSpan stored = ByteSpan(files[f]).subspan(e.Offset, e.Size);
      Resource r{stored.subspan(kQfsHeaderSize), e, f, LoadBE24(stored.data() + kQfsSizeOffset), total,
                 files[f].size() - e.Offset - e.Size};
      resources.push_back(r);
      total += r.size;
      compressedTotal += e.Size;
    }
  }
  if (resources.empty()) {
    std::fprintf(stderr, "no compressed resources in %s\n", dir.string().c_str());
    return 1;
  }

  // Check once that everything decodes, and keep the output as the memcpy source.
  Bytes reference(total);
  for (const auto& r : resources) {
    std::size_t produced = 0;
    if (QfsDecodeInto(r.codes, reference.data() + r.outOffset, r.size, produced) != QfsResult::Ok) {
      std::fprintf(stderr, "a resource failed to decode\n");
      return 1;
    }
  }
  Bytes output(total + 64);  // room for the decoder's whole-chunk writes past the last resource

  auto decodePass = [&] {
    for (const auto& r : resources) {
      std::size_t produced = 0;
      QfsDecodeInto(r.codes, output.data() + r.outOffset, r.size, produced, output.size() - r.outOffset,
                    r.readablePast);
    }
    g_sink = output[total / 2];
  };
  auto extractPass = [&] {
    NullMessageSink quiet;
    Bytes out;
    for (const auto& r : resources) {
      out.clear();
      ExtractResource(files[r.fileIndex], r.entry, out, quiet);
    }
    g_sink = out.empty() ? 0 : out[0];
  };
  auto memcpyPass = [&] {
    for (const auto& r : resources) std::memcpy(output.data() + r.outOffset, reference.data() + r.outOffset, r.size);
    g_sink = output[total / 3];
  };

  std::printf("corpus: %zu packages, %zu compressed resources, %.2f MB stored -> %.2f MB decoded (mean %.0f bytes)\n",
              files.size(), resources.size(), compressedTotal / 1e6, total / 1e6,
              static_cast<double>(total) / static_cast<double>(resources.size()));
  // Short trials of each, interleaved so that all three see the same machine load; the best
  // trial of each counts.
  const int trials = 15;
  double copy = 0, decode = 0, extract = 0;
  for (int t = 0; t < trials; ++t) {
    copy = std::max(copy, Measure(memcpyPass, total, seconds / trials));
    decode = std::max(decode, Measure(decodePass, total, seconds / trials));
    extract = std::max(extract, Measure(extractPass, total, seconds / trials));
  }
  if (!std::equal(reference.begin(), reference.end(), output.begin())) {
    std::fprintf(stderr, "decoded output differs from the first pass\n");
    return 1;
  }
  std::printf("memcpy (same output, per resource)  %8.0f MB/s   1.000x\n", copy);
  std::printf("QfsDecodeInto (pre-sized buffer)     %8.0f MB/s   %.3fx of memcpy\n", decode, decode / copy);
  std::printf("ExtractResource (fresh output)       %8.0f MB/s   %.3fx of memcpy\n", extract, extract / copy);
  return 0;
}
