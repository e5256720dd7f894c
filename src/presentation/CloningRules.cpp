/*
 * Works out from the selected character's body and pending clone which cloning buttons work and
 * which message explains the rest, then gathers and sorts the characters it may copy from. The
 * sources do not depend on the button states.
 */
#include "presentation/CloningRules.h"

#include <algorithm>

#include "environment/Catalogue.h"
#include "workspace/Editor.h"

namespace vandrel {

CloningPageView ViewCloningPage(const Editor& editor, const Character& selected) {
  const Workspace& workspace = editor.Model();
  const Packs& packs = editor.InstalledPacks();
  CloningPageView page;
  // Either sign is enough: the flag, or a clone source that has been named.
  const bool pending = selected.ClonePending || !selected.CloneSource.empty();
  if (selected.HasBody && !pending) {
    page.DirectCloneEnabled = page.GetCloneEnabled = page.CreateCloneEnabled = true;
  } else if (selected.HasBody) {
    page.PreviousCloneMessage = kCloneInProgressMessage;
    // A pending clone blocks taking another one, but creating a clone from this character stays
    // possible.
    page.CreateCloneEnabled = true;
  } else if (selected.Record.Species > 0 && packs.Pets) {
    page.PreviousCloneMessage = kPetCloningMessage;
  } else {
    page.PreviousCloneMessage = kMemoriesOnlyMessage;
  }
  for (const Character& c : workspace.Characters) {
    if (c.FileName == selected.FileName || !c.HasBody || c.ClonePending || !c.CloneSource.empty()) continue;
    page.Sources.push_back({Editor::KeyOf(c), c.ListText});
  }
  std::stable_sort(page.Sources.begin(), page.Sources.end(),
                   [](const CloneSourceItem& a, const CloneSourceItem& b) { return ItemTextLess(a.Text, b.Text); });
  return page;
}

}  // namespace vandrel
