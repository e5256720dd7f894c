// Family ties record: reading never leaves the bytes, and whatever was read writes back into a
// record that reads as the same list.
#include <cstdint>
#include <cstdlib>

#include "formats/FamilyTies.h"

using namespace vandrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FamilyTiesReadResult read = ReadFamilyTies(ByteSpan(data, size));
  const Bytes written = WriteFamilyTies(read.ties);
  const FamilyTiesReadResult again = ReadFamilyTies(written);
  if (!again.complete || again.ties.size() != read.ties.size()) std::abort();
  // Grouping by owner keeps each owner's ties in order; the whole list is equal when every
  // owner's ties were contiguous, which a second write always makes so.
  if (WriteFamilyTies(again.ties) != written) std::abort();
  return 0;
}
