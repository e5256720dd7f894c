// Reads a package index from arbitrary bytes and extracts every entry; also runs the decoder on
// the raw input and checks that the compressor's output decodes back to its input.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "package/Package.h"
#include "package/Qfs.h"

using namespace vandrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteSpan file(data, size);

  std::vector<IndexEntry> entries;
  Status error;
  ReadIndex(file, entries, &error);
  NullMessageSink quiet;
  for (const IndexEntry& entry : entries) {
    Bytes out;
    const bool compressed = IsCompressed(file, entry);
    ExtractResult result = ExtractResource(file, entry, out, quiet);
    if (result == ExtractResult::Ok && !compressed && out.size() != entry.Size) std::abort();
  }

  // The decoder on its own: the first three bytes state the size, the rest are control codes.
  if (size >= 3) {
    ByteSpan codes = file.subspan(3);
    const std::uint32_t stated = LoadBE24(data);
    Bytes out;
    QfsResult grown = QfsDecode(codes, stated, out);
    // Into a caller's buffer of exactly the stated size (capped), with and without room past it.
    const std::size_t capacity = std::min<std::size_t>(stated, 1 << 16);
    std::vector<std::uint8_t> buffer(capacity + 64);
    std::size_t produced = 0;
    QfsResult exact = QfsDecodeInto(codes, buffer.data(), capacity, produced);
    if (capacity == stated) {
      // Both decode against the same stated size: they must agree on success and on the bytes.
      if ((exact == QfsResult::Ok) != (grown == QfsResult::Ok)) std::abort();
      if (exact == QfsResult::Ok && (produced != capacity || out.size() != capacity ||
                                     !std::equal(buffer.begin(), buffer.begin() + capacity, out.begin()))) {
        std::abort();
      }
    }
    QfsResult wide = QfsDecodeInto(codes, buffer.data(), capacity, produced, buffer.size());
    if (wide != exact) std::abort();
  }

  // Round trip through the compressor.
  ByteSpan sample = file.first(std::min<std::size_t>(size, 8192));
  Bytes encoded = QfsEncode(sample);
  Bytes decoded;
  if (QfsDecode(ByteSpan(encoded).subspan(kQfsHeaderSize), static_cast<std::uint32_t>(sample.size()), decoded) !=
          QfsResult::Ok ||
      !std::equal(decoded.begin(), decoded.end(), sample.begin(), sample.end())) {
    std::abort();
  }
  return 0;
}
