// Which neighborhood the selection dialog offers at start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "environment/Neighborhood.h"

namespace vandrel {

// The folder of the neighborhood preselected at start among `listed` (in the dialog's order), or
// empty for none. `setting` is the "NGBD" setting: the neighborhood open when the program last
// closed. When it is listed it is the one; when it names one no longer listed, none is. On a first
// start (no setting) it is the first of the game's main neighborhoods (folder "N..."), where a
// newcomer's own families live, rather than whatever sorts first.
std::string PreselectedNeighborhood(const std::vector<Neighborhood>& listed, std::string_view setting);

}  // namespace vandrel
