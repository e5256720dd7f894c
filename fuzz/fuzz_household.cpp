// Household record reader and writer: an unchanged household is rebuilt byte for byte; a changed
// one reads back with its funds and members, and its length follows the member count.
#include <cstdint>
#include <cstdlib>

#include "formats/Household.h"

using namespace vandrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteSpan input(data, size);
  HouseholdRecord h;
  if (!ReadHousehold(input, h)) {
    Bytes out;
    if (WriteHousehold(input, h, out) || !out.empty()) std::abort();
    return 0;
  }
  Bytes same;
  if (!WriteHousehold(input, h, same) || same != Bytes(input.begin(), input.end())) std::abort();

  HouseholdRecord changed = h;
  changed.Cash = ~h.Cash;
  if (!changed.Members.empty()) changed.Members.erase(changed.Members.begin());
  changed.Members.push_back(Id4{1, 2, 3, 4});
  changed.Members.push_back(Id4{5, 6, 7, 8});
  Bytes out;
  if (!WriteHousehold(input, changed, out)) std::abort();
  if (out.size() + 4 * h.Members.size() != size + 4 * changed.Members.size()) std::abort();
  HouseholdRecord again;
  if (!ReadHousehold(out, again)) std::abort();
  if (again.Cash != changed.Cash || again.Members != changed.Members || again.LotInstance != h.LotInstance ||
      again.FamilyFriends != h.FamilyFriends || again.Version != h.Version)
    std::abort();
  return 0;
}
