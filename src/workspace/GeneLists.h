// The colour lists of the genes: the kinds of colour gene, the game's standard colours of each kind,
// the custom genes found in the download folders, and how a stored value maps to a list position
// and back. Each list holds a fixed head ("NA" and the standard colours of its kind) followed by
// one "* " entry per custom gene of its kind, in the order of the custom gene list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "environment/GeneScan.h"
#include "workspace/Workspace.h"

namespace vandrel {

// The value "NA" stores: 36 zeros.
inline constexpr const char* kNoColorValue = "000000000000000000000000000000000000";

enum class GeneKindOfList { Hair, Skin, Eye };

// The type text of a kind's gene resource ("8C1580B5", "4C158081", "2C1FD8A1").
const char* GeneKindText(GeneKindOfList kind);
std::optional<GeneKindOfList> GeneKindFromText(std::string_view text);

// One fixed entry: its text and the value it stores.
struct StandardColor {
  const char* Text;
  const char* Value;
};
// The standard colours of a kind (positions 1 upward; position 0 is "NA").
std::vector<StandardColor> StandardColors(GeneKindOfList kind);

// The custom gene list built from a scan: each gene's ListIndex is the position of its entry in the
// lists of its kind. Genes of an unknown kind are left out.
GeneModList BuildGeneModList(const std::vector<FoundGene>& genes);

// The entries of a list of `kind`: "NA", the standard colours, then "* " + display name per gene.
std::vector<std::string> GeneListEntries(GeneKindOfList kind, const GeneModList& mods);

// The position of a stored value in a list of `kind`: the standard colour with exactly this value
// (the 36 zeros of "NA" are not looked up), else the ListIndex of the last custom gene of the kind
// whose family equals it, else 0.
int GenePositionOf(GeneKindOfList kind, std::string_view value, const GeneModList& mods);
// What choosing `position` stores: 36 zeros for 0, a standard colour's value, a custom gene's
// family; nullopt for a position the list does not have.
std::optional<std::string> GeneValueAt(GeneKindOfList kind, int position, const GeneModList& mods);

}  // namespace vandrel
