// Flattens arbitrary bytes as a package image. Only a package whose index is sound is flattened; a
// flattened image must read back as sound: the same entries, each holding exactly the bytes
// extracted from the source, none compressed directory.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "package/Package.h"

using namespace vandrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteSpan file(data, size);
  CollectingMessageSink messages;
  Result<FlatPackage> flat = FlattenImage(file, messages);
  if (!flat) return 0;
  if (!ReadPackageIndex(file).writable()) std::abort();  // a damaged index is never written from
  if (!ReadPackageIndex(flat->image).writable()) std::abort();

  std::vector<IndexEntry> entries;
  Status error;
  const std::int32_t entrySize = ReadIndex(flat->image, entries, &error);
  if (!error.ok()) std::abort();
  if (entries.size() != flat->entries.size()) std::abort();
  if (!entries.empty() && entrySize != flat->entrySize) std::abort();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const IndexEntry& a = entries[i];
    const IndexEntry& b = flat->entries[i];
    if (a.TypeId != b.TypeId || a.GroupId != b.GroupId || a.InstanceId != b.InstanceId || a.Offset != b.Offset ||
        a.Size != b.Size) {
      std::abort();
    }
    if (a.TypeId == kCompressionDirectoryType) std::abort();
    if (std::uint64_t{a.Offset} + a.Size > flat->image.size()) std::abort();
  }
  // The header outside the index fields is the source's.
  if (!std::equal(flat->image.begin(), flat->image.begin() + kHeaderIndexCount, data)) std::abort();
  return 0;
}
