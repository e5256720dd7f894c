/*
 * Builds each character's list text and keeps the sorted order as indexes into the records, which
 * themselves do not move. ArrangeCharacterList writes the texts and sorts; SortCharacterList alone
 * relies on texts written earlier. ListedCharacters turns the indexes into pointers.
 */
#include "workspace/CharacterList.h"

#include <algorithm>
#include <numeric>

#include "environment/Catalogue.h"
#include "formats/Texts.h"
#include "workspace/Workspace.h"

namespace vandrel {

std::string FileNameStem(std::string_view fileName) {
  // Cuts at the last dot only: "a.b.package" gives "a.b".
  auto dot = fileName.rfind('.');
  return std::string(dot == std::string_view::npos ? fileName : fileName.substr(0, dot));
}

std::string CharacterListText(const Character& character, SortOrder order) {
  std::string first = DisplayText(character.FirstName);
  std::string last = DisplayText(character.LastName);
  std::string file = FileNameStem(character.FileName);
  switch (order) {
    case SortOrder::Last: return last + ", " + first + " : " + file;
    case SortOrder::File: return file + " : " + last + ", " + first;
    case SortOrder::First: break;
  }
  return first + " " + last + " : " + file;
}

void ArrangeCharacterList(NeighborhoodData& data, SortOrder order) {
  for (Character& c : data.Characters) c.ListText = CharacterListText(c, order);
  SortCharacterList(data);
}

void SortCharacterList(NeighborhoodData& data) {
  data.ListOrder.resize(data.Characters.size());
  // Starts from 0, 1, 2 and so on, so the stable sort leaves equal texts in record order.
  std::iota(data.ListOrder.begin(), data.ListOrder.end(), std::size_t{0});
  std::stable_sort(data.ListOrder.begin(), data.ListOrder.end(), [&](std::size_t a, std::size_t b) {
    return ItemTextLess(data.Characters[a].ListText, data.Characters[b].ListText);
  });
}

std::vector<const Character*> ListedCharacters(const NeighborhoodData& data) {
  std::vector<const Character*> listed;
  listed.reserve(data.ListOrder.size());
  // An index past the end, left from a time when there were more records, is skipped.
  for (std::size_t i : data.ListOrder)
    if (i < data.Characters.size()) listed.push_back(&data.Characters[i]);
  return listed;
}

}  // namespace vandrel
