// The character list: its item texts in the three sort orders and its order, kept apart from the
// order the records are stored in.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "environment/Settings.h"

namespace vandrel {

struct Character;
struct NeighborhoodData;

// The file name without its extension.
std::string FileNameStem(std::string_view fileName);

// The item text of a character, from its decoded, trimmed names and its file name:
//   First: "first last : file"   Last: "last, first : file"   File: "file : last, first"
std::string CharacterListText(const Character& character, SortOrder order);

// Rewrites every item text for `order`, then sorts the list again (SortCharacterList).
void ArrangeCharacterList(NeighborhoodData& data, SortOrder order);

// Builds the list's order afresh from the item texts, as the sorted list box orders them: by item
// text, ignoring case, equal texts in the order the files were read. The records stay where they
// are.
void SortCharacterList(NeighborhoodData& data);

// The characters in the list's order.
std::vector<const Character*> ListedCharacters(const NeighborhoodData& data);

}  // namespace vandrel
