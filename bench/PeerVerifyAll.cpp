// The baseline of PeerVerifyBench: a minimal program that reads a package's index and decodes
// every compressed resource with the peer RefPack decoder (copying the others), then prints how
// many failed. It uses nothing of the product.
//
//   PeerVerifyAll FILE
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "qfs.h"

namespace {

std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: PeerVerifyAll FILE\n");
    return 2;
  }
  std::FILE* f = std::fopen(argv[1], "rb");
  if (!f) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 2;
  }
  std::fseek(f, 0, SEEK_END);
  const long length = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  std::vector<unsigned char> file(static_cast<std::size_t>(length));
  if (std::fread(file.data(), 1, file.size(), f) != file.size()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  std::fclose(f);
  if (file.size() < 96 || std::memcmp(file.data(), "DBPF", 4) != 0) {
    std::fprintf(stderr, "not a package\n");
    return 2;
  }
  const std::uint32_t count = Le32(&file[36]);
  const std::uint32_t indexOffset = Le32(&file[40]);
  const std::size_t entrySize = Le32(&file[60]) == 2 ? 24 : 20;
  if (indexOffset > file.size() || count > (file.size() - indexOffset) / entrySize) {
    std::fprintf(stderr, "the index lies outside the file\n");
    return 2;
  }
  std::size_t failed = 0, compressed = 0;
  std::vector<unsigned char> out;
  for (std::uint32_t i = 0; i < count; ++i) {
    const unsigned char* e = &file[indexOffset + i * entrySize];
    const std::size_t at = entrySize - 8;  // offset and size end each entry
    const std::uint32_t offset = Le32(e + at), size = Le32(e + at + 4);
    if (offset > file.size() || size > file.size() - offset) {
      ++failed;
      continue;
    }
    const unsigned char* data = &file[offset];
    const std::uint32_t stated = size >= 9 && data[4] == 0x10 && data[5] == 0xFB
                                     ? (static_cast<std::uint32_t>(data[6]) << 16) | (data[7] << 8) | data[8]
                                     : size;
    out.resize(stated);
    if (stated != size) {
      ++compressed;
      if (!qfs_decompress(data, static_cast<int>(size), out.data(), static_cast<int>(stated))) ++failed;
    } else {
      std::memcpy(out.data(), data, size);
    }
  }
  std::printf("%s: %u resources (%zu compressed), %zu failed\n", argv[1], count, compressed, failed);
  return failed ? 1 : 0;
}
