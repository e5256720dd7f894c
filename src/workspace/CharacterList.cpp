#include "workspace/CharacterList.h"

#include <algorithm>

#include "environment/Catalogue.h"
#include "formats/Texts.h"
#include "workspace/Workspace.h"

namespace vandrel {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string FileNameStem(std::string_view fileName) {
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

void ArrangeCharacterList(std::vector<Character>& characters, SortOrder order) {
  for (auto& c : characters) c.ListText = CharacterListText(c, order);
  std::stable_sort(characters.begin(), characters.end(), [](const Character& a, const Character& b) {
    return ItemTextLess(a.ListText, b.ListText);
  });
}

std::optional<SortOrder> NextSortOrder(const Character& current) {
  const std::string& text = current.ListText;
  if (StartsWith(text, DisplayText(current.FirstName))) return SortOrder::File;
  if (StartsWith(text, FileNameStem(current.FileName))) return SortOrder::Last;
  if (StartsWith(text, DisplayText(current.LastName))) return SortOrder::First;
  return std::nullopt;
}

std::optional<SortCycleResult> CycleSortOrder(std::vector<Character>& characters, std::size_t currentIndex) {
  if (characters.empty() || currentIndex >= characters.size()) return std::nullopt;
  auto next = NextSortOrder(characters[currentIndex]);
  if (!next) return std::nullopt;
  const Id4 rememberedId = characters[currentIndex].CharacterId;
  ArrangeCharacterList(characters, *next);
  std::size_t index = 0;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (characters[i].CharacterId == rememberedId) {
      index = i;
      break;
    }
  }
  return SortCycleResult{*next, index};
}

std::optional<SortCycleResult> CycleSortOrder(std::vector<Character>& characters, std::size_t currentIndex,
                                              Settings& settings) {
  auto result = CycleSortOrder(characters, currentIndex);
  // The order is remembered for the next load; a settings file that cannot be written costs only that.
  if (result) settings.SetSort(result->order).IgnoreError();
  return result;
}

}  // namespace vandrel
