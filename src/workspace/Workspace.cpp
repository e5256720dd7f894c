/*
 * Answers questions about the open neighborhood by scanning the workspace's vectors from the
 * front, so the first match wins and a miss gives nullptr. Records refer to each other by number
 * rather than by pointer, and these lookups resolve those numbers on each call. The pointers
 * returned point into the vectors, so they last only until the vector is resized or replaced. The
 * end of the code turns stored bytes into text for display.
 */
#include "workspace/Workspace.h"

#include <algorithm>

#include "formats/Texts.h"

namespace vandrel {

// The search is written once, in the const overload; casting const away is sound because this
// object is itself not const.
Neighborhood* Workspace::Current() { return const_cast<Neighborhood*>(std::as_const(*this).Current()); }

const Neighborhood* Workspace::Current() const {
  // Without this test, a catalogue record with an empty path would pass for the open neighborhood.
  if (OpenPackage.empty()) return nullptr;
  for (const Neighborhood& n : Neighborhoods)
    if (n.PackagePath == OpenPackage) return &n;
  return nullptr;
}

// Assigns only the base part, so the members Workspace itself declares are untouched. Pointers
// into the old records dangle afterwards.
void Workspace::CloseNeighborhood() { static_cast<NeighborhoodData&>(*this) = NeighborhoodData{}; }

bool Workspace::HasUnsavedChanges() const {
  if (const Neighborhood* n = Current(); n && n->Modified) return true;
  auto modified = [](const auto& record) { return record.Modified; };
  return TiesModified || std::any_of(Characters.begin(), Characters.end(), modified) ||
         std::any_of(Households.begin(), Households.end(), modified) ||
         std::any_of(Relations.begin(), Relations.end(), modified) || std::any_of(Dna.begin(), Dna.end(), modified);
}

Household* Workspace::HouseholdOf(const Character& character) {
  return const_cast<Household*>(std::as_const(*this).HouseholdOf(character));
}

const Household* Workspace::HouseholdOf(const Character& character) const {
  // FamilyNumber written with 8 hex digits is compared with the household's instance text; as a
  // signed 16-bit value it widens with its sign.
  const auto number = static_cast<std::uint32_t>(static_cast<std::int32_t>(character.Record.FamilyNumber));
  // For example, -2 widens to 0xFFFFFFFE and does not match an instance of 0x0000FFFE.
  for (const Household& h : Households)
    if (h.InstanceId == number) return &h;
  return nullptr;
}

DNA* Workspace::DnaOf(const Character& character) {
  return const_cast<DNA*>(std::as_const(*this).DnaOf(character));
}

const DNA* Workspace::DnaOf(const Character& character) const {
  for (const DNA& d : Dna)
    if (d.InstanceId == character.InstanceId) return &d;
  return nullptr;
}

const Character* Workspace::CharacterWithId(const Id4& characterId) const {
  for (const Character& c : Characters)
    if (c.CharacterId == characterId) return &c;
  return nullptr;
}

const Character* Workspace::CharacterWithInstance(std::uint32_t instanceNumber) const {
  for (const Character& c : Characters)
    if (c.InstanceNumber() == instanceNumber) return &c;
  return nullptr;
}

Character* Workspace::CharacterWithFile(std::string_view fileName) {
  return const_cast<Character*>(std::as_const(*this).CharacterWithFile(fileName));
}

const Character* Workspace::CharacterWithFile(std::string_view fileName) const {
  for (const Character& c : Characters)
    if (c.FileName == fileName) return &c;
  return nullptr;
}

Household* Workspace::HouseholdWithInstance(std::uint32_t instance) {
  return const_cast<Household*>(std::as_const(*this).HouseholdWithInstance(instance));
}

const Household* Workspace::HouseholdWithInstance(std::uint32_t instance) const {
  for (const Household& h : Households)
    if (h.InstanceId == instance) return &h;
  return nullptr;
}

const Neighborhood* Workspace::NeighborhoodNamed(std::string_view folderName) const {
  for (const Neighborhood& n : Neighborhoods)
    if (n.FolderName == folderName) return &n;
  return nullptr;
}

std::string DisplayText(std::string_view stored) { return TrimBlanks(Utf8ToText(stored)); }

std::string HouseholdListText(const Household& household) {
  // NameFound decides, not the name's length: a blank name that was read stays blank, while an
  // unnamed household on lot 12 shows "12".
  return household.NameFound ? DisplayText(household.Name) : std::to_string(household.Record.LotInstance);
}

}  // namespace vandrel
