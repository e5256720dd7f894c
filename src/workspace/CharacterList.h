// The character list: its item texts in the three sort orders, its sorting, and the Sort button's
// cycle First -> File -> Last -> First.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "environment/Settings.h"

namespace vandrel {

struct Character;

// The file name without its extension.
std::string FileNameStem(std::string_view fileName);

// The item text of a character, from its decoded, trimmed names and its file name:
//   First: "first last : file"   Last: "last, first : file"   File: "file : last, first"
std::string CharacterListText(const Character& character, SortOrder order);

// Rewrites every item text for `order` and sorts the list as the sorted list box does: by item
// text, ignoring case, equal texts keeping their order.
void ArrangeCharacterList(std::vector<Character>& characters, SortOrder order);

// The order that follows the one the current item's text shows, recognised from the text: a text
// beginning with the character's first name gives File, with its file name Last, with its last
// name First; nullopt when none fits.
std::optional<SortOrder> NextSortOrder(const Character& current);

// The Sort button: moves the list to the next order and returns the new order and the new index
// of the character that was current (the same character, found by its CharacterId). nullopt,
// with nothing changed, when the list is empty or the order is not recognised.
struct SortCycleResult {
  SortOrder order;
  std::size_t currentIndex;
};
std::optional<SortCycleResult> CycleSortOrder(std::vector<Character>& characters, std::size_t currentIndex);
// The Sort button whole: the cycle above, then the new order saved in the "Sort" setting.
std::optional<SortCycleResult> CycleSortOrder(std::vector<Character>& characters, std::size_t currentIndex,
                                              Settings& settings);

}  // namespace vandrel
