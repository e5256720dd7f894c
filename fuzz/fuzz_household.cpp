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
  changed.Record.Cash = ~h.Record.Cash;
  if (!changed.Record.Members.empty()) changed.Record.Members.erase(changed.Record.Members.begin());
  changed.Record.Members.push_back(Id4{1, 2, 3, 4});
  changed.Record.Members.push_back(Id4{5, 6, 7, 8});
  Bytes out;
  if (!WriteHousehold(input, changed, out)) std::abort();
  if (out.size() + 4 * h.Record.Members.size() != size + 4 * changed.Record.Members.size()) std::abort();
  HouseholdRecord again;
  if (!ReadHousehold(out, again)) std::abort();
  if (again.Record.Cash != changed.Record.Cash || again.Record.Members != changed.Record.Members || again.Record.LotInstance != h.Record.LotInstance ||
      again.Record.FamilyFriends != h.Record.FamilyFriends || again.Record.Version != h.Record.Version)
    std::abort();
  return 0;
}
