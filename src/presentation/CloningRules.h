// What the cloning page shows for the selected character: which of its buttons work, why a body
// cannot be cloned onto it, and the characters it may take a body or genes from.
#pragma once

#include <string>
#include <vector>

#include "workspace/Cloning.h"

namespace vandrel {

struct CloneSourceItem {
  CharacterKey Key;
  std::string Text;  // the character's text in the character list
};

struct CloningPageView {
  bool DirectCloneEnabled = false;  // btnCloneGet
  bool GetCloneEnabled = false;     // btnCloneImport
  bool CreateCloneEnabled = false;  // btnCloneExport
  std::string PreviousCloneMessage; // lblPreviousClone; shown when not empty
  // Every other character with a body and no pending clone, sorted by its text as the lists sort
  // (characters of one text keep their list order).
  std::vector<CloneSourceItem> Sources;
};
CloningPageView ViewCloningPage(const Editor& editor, const Character& selected);

}  // namespace vandrel
