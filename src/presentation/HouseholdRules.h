// What the households page shows: the list of the neighborhood's households, and one household
// with its loaded members, texts, lot, family friends and cash. Stores nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "workspace/Edits.h"

namespace vandrel {

class Editor;
struct Character;

struct HouseholdItem {
  std::uint32_t Instance = 0;
  std::string Text;  // HouseholdListText
};
// Every household of the neighborhood, sorted by its text as the lists sort (households of one
// text keep their stored order).
std::vector<HouseholdItem> HouseholdList(const Editor& editor);

struct HouseholdMember {
  CharacterKey Key;
  std::string Text;  // the shown first and last name
};
struct HouseholdPageView {
  bool Found = false;                    // the household exists
  std::vector<HouseholdMember> Members;  // its members that are loaded, sorted by text
  bool CurrentIsMember = false;          // the selected character is one of its members
  // The rest is filled only when a member is loaded: a household nobody loaded shows no texts.
  std::string Name, Description;
  std::string LotLabel;      // "Lot File : 12"
  std::string FriendsLabel;  // "3 Family Friends"
  std::string CashText;      // as an unsigned 32-bit number
  Editability Texts = Editability::Yes();  // the name and description boxes
};
HouseholdPageView ViewHousehold(const Editor& editor, std::uint32_t instance, const Character* current);

}  // namespace vandrel
