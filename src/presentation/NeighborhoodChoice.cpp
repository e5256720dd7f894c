/*
 * Picks the folder the list starts on in one pass, in list order, where the first match wins.
 */
#include "presentation/NeighborhoodChoice.h"

namespace vandrel {

std::string PreselectedNeighborhood(const std::vector<Neighborhood>& listed, std::string_view setting) {
  for (const Neighborhood& n : listed)
    if (setting.empty() ? n.FolderName.starts_with('N') : n.FolderName == setting) return n.FolderName;
  return {};
}

}  // namespace vandrel
