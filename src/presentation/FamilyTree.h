// The family tree of a character, without its widgets: who its parents, spouse, siblings and
// children are, whom the parent chooser offers, and how changing or removing a parent rewrites the
// character's ties.
//
// Everything works on ids (the characters' description instance numbers, as the ties name them),
// not on loaded characters: a relative whose package is missing is still shown (as unknown) and
// keeps its ties when the other parent changes.
//
// The order of the ties matters to the game: the rewrite removes and appends them in one fixed
// order (RemoveParentAndSiblingTies, then AppendTiesFromSlots). The pure functions take the current
// list and return the new one, which the page hands to Editor::SetFamilyTies; ChangeParent and
// RemoveParent do both steps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Status.h"
#include "formats/FamilyTies.h"
#include "workspace/Edits.h"
#include "workspace/Workspace.h"

namespace vandrel {

class Editor;

enum class ParentSlot { First, Second };

// One relative as the page shows it.
struct TreePerson {
  std::uint16_t Id = 0;
  std::optional<CharacterKey> Key;  // the loaded character with this id; none when its package is missing
  std::string Name;                 // its full name (the picture's hint), or "Unknown character (id N)"
  bool Grey = false;                // shown in grey: it belongs to no household
};

struct FamilyTreeView {
  std::optional<TreePerson> FirstParent;  // the other end of the last First Parent tie
  std::optional<TreePerson> SecondParent;
  std::optional<TreePerson> Spouse;
  std::vector<TreePerson> Siblings;  // one per Sibling tie, sorted by name
  std::vector<TreePerson> Children;  // one per Child tie, sorted by name
  // Whether the parent menus ("Add Parent", "Change Parent", "Remove Parent") work, and why not.
  Editability ParentMenus;
};

// The text shown for a relative whose package is not loaded.
std::string UnknownRelativeName(std::uint16_t id);

// The tree of `self` from the ties it owns; a later tie of the same kind replaces an earlier one in
// a parent or spouse slot. `tiesEditable` is Editor::CanEditFamilyTies().
FamilyTreeView ViewFamilyTree(const Workspace& workspace, const Character& self, const Editability& tiesEditable);

// ---- The parent chooser --------------------------------------------------------------------------

struct ParentCandidate {
  CharacterKey Key;
  std::uint16_t Id = 0;
  std::string Text;     // the character's text in the character list
  std::string Refusal;  // why the character cannot be chosen; empty when it can
};
struct ParentChooser {
  std::vector<ParentCandidate> Candidates;  // sorted by text, as the sorted list box sorts
  std::optional<std::size_t> Preselected;   // the candidate in the slot now, if it can be chosen
};
// Every loaded character that can be named by a tie, except the character itself, the parent in the
// other slot and its descendants (as a parent, a descendant would make a loop). A spouse is offered
// but cannot be chosen, and says why.
ParentChooser ParentCandidates(const Workspace& workspace, const Character& self, ParentSlot slot);

// ---- Rewriting the ties ----------------------------------------------------------------------------

// Deletes, scanning from the last tie to the first, each tie of `self` of kind First Parent, Second
// Parent or Sibling, and after each such tie every tie of its other end that points back at `self`.
FamilyTieList RemoveParentAndSiblingTies(FamilyTieList ties, std::uint16_t self);

// Appends the ties of the two parent slots, first slot first: for a parent P, a sibling pair
// (self, Sibling, C), (C, Sibling, self) for each child C of P (scanning P's Child ties from the
// last to the first), then (self, First Parent, P) and (P, Child, self); the same for the second
// parent Q with Second Parent, where a child already tied to `self` in any way gets no pair. No tie
// is appended that the list already holds, and `self` never becomes its own sibling.
void AppendTiesFromSlots(FamilyTieList& ties, std::uint16_t self, std::optional<std::uint16_t> firstParent,
                         std::optional<std::uint16_t> secondParent);

// The new list after putting `parent` into `slot`; nullopt when it is the parent there already.
// `first` and `second` are the slots as shown.
std::optional<FamilyTieList> TiesWithParent(const FamilyTieList& ties, std::uint16_t self, ParentSlot slot,
                                            std::uint16_t parent, std::optional<std::uint16_t> first,
                                            std::optional<std::uint16_t> second);
// The new list after emptying `slot`; nullopt when the slot is empty already.
std::optional<FamilyTieList> TiesWithoutParent(const FamilyTieList& ties, std::uint16_t self, ParentSlot slot,
                                               std::optional<std::uint16_t> first,
                                               std::optional<std::uint16_t> second);

// "Change Parent" / "Add Parent" with the chooser's choice: refused unless the family ties can be
// edited and `parent` is one of ParentCandidates(); choosing the parent already there changes
// nothing.
Status ChangeParent(Editor& editor, const CharacterKey& self, ParentSlot slot, const CharacterKey& parent);
// "Remove Parent": the other parent keeps its tie and its children stay siblings.
Status RemoveParent(Editor& editor, const CharacterKey& self, ParentSlot slot);

}  // namespace vandrel
