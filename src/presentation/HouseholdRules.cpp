/*
 * Both functions copy what the page needs out of the editor's model into plain view structs, which
 * start blank and are filled only as far as the lookups succeed.
 */
#include "presentation/HouseholdRules.h"

#include <algorithm>

#include "environment/Catalogue.h"
#include "workspace/Editor.h"

namespace vandrel {

std::vector<HouseholdItem> HouseholdList(const Editor& editor) {
  std::vector<HouseholdItem> items;
  for (const Household& h : editor.Model().Households) items.push_back({h.InstanceId, HouseholdListText(h)});
  std::stable_sort(items.begin(), items.end(),
                   [](const HouseholdItem& a, const HouseholdItem& b) { return ItemTextLess(a.Text, b.Text); });
  return items;
}

HouseholdPageView ViewHousehold(const Editor& editor, std::uint32_t instance, const Character* current) {
  HouseholdPageView view;
  const Household* h = editor.Model().HouseholdWithInstance(instance);
  if (!h) return view;
  view.Found = true;
  for (const Id4& id : h->Record.Members) {
    if (current && id == current->CharacterId) view.CurrentIsMember = true;
    // Every loaded character with this id is listed; an id that no loaded character carries adds
    // nothing.
    for (const Character& c : editor.Model().Characters)
      if (c.CharacterId == id) view.Members.push_back({Editor::KeyOf(c), DisplayText(c.FirstName) + " " + DisplayText(c.LastName)});
  }
  // Members whose texts compare equal keep the order of the household record's ids.
  std::stable_sort(view.Members.begin(), view.Members.end(),
                   [](const HouseholdMember& a, const HouseholdMember& b) { return ItemTextLess(a.Text, b.Text); });
  // Found is already set, so the caller can tell this case from a missing household.
  if (view.Members.empty()) return view;
  view.Name = DisplayText(h->Name);
  view.Description = DisplayText(h->Description);
  view.LotLabel = "Lot File : " + std::to_string(h->Record.LotInstance);
  view.FriendsLabel = std::to_string(h->Record.FamilyFriends) + " Family Friends";
  // The cast wraps a negative amount: -1 shows as 4294967295.
  view.CashText = std::to_string(static_cast<std::uint32_t>(h->Record.Cash));
  view.Texts = editor.CanEditHouseholdTexts(instance);
  return view;
}

}  // namespace vandrel
