/*
 * Reads and rewrites family relations kept as one flat list of ties, each pointing one way from an
 * owner to another person, so both directions of a relation are separate entries. The view and the
 * parent chooser only read the list. A parent change resolves the character, reads its two parent
 * slots, strips its parent and sibling ties from a copy, and builds them again from the new slots.
 * The finished list then replaces the old one through the Editor in a single call, so the
 * workspace is not touched while the list is half rewritten.
 */
#include "presentation/FamilyTree.h"

#include <algorithm>
#include <set>

#include "environment/Catalogue.h"
#include "presentation/RelationshipRules.h"
#include "workspace/Editor.h"

namespace vandrel {

namespace {

constexpr std::uint32_t kLargestTieId = 0xFFFF;

// The tie id of a character, when a tie can name it.
std::optional<std::uint16_t> TieIdOf(const Character& c) {
  // Ties hold 16-bit ids. Without this test an instance number such as 0x10005 would be cut to 5
  // and name a different character.
  if (c.InstanceNumber() > kLargestTieId) return std::nullopt;
  return static_cast<std::uint16_t>(c.InstanceNumber());
}

TreePerson PersonOf(const Workspace& ws, std::uint16_t id) {
  TreePerson person;
  person.Id = id;
  if (const Character* c = ws.CharacterWithInstance(id)) {
    person.Key = Editor::KeyOf(*c);
    person.Name = FullName(*c);
    person.Grey = ShownInGrey(*c);
  } else {
    // `Key` stays empty here, which tells the page that there is no loaded character to go to.
    person.Name = UnknownRelativeName(id);
  }
  return person;
}

void SortByName(std::vector<TreePerson>& people) {
  std::stable_sort(people.begin(), people.end(),
                   [](const TreePerson& a, const TreePerson& b) { return ItemTextLess(a.Name, b.Name); });
}

struct Slots {
  std::optional<std::uint16_t> first, second;
};

// A later tie of the same kind overwrites an earlier one, as in ViewFamilyTree, so the slots that
// get rewritten are the slots that are shown.
Slots SlotsOf(const FamilyTieList& ties, std::uint16_t self) {
  Slots slots;
  for (const FamilyTie& t : ties) {
    if (t.OwnerId != self) continue;
    if (t.TieKind == kTieFirstParent) slots.first = t.OtherId;
    if (t.TieKind == kTieSecondParent) slots.second = t.OtherId;
  }
  return slots;
}

// Everyone descended from `self`, by Child ties and by the parent ties that point back.
std::set<std::uint16_t> DescendantsOf(const FamilyTieList& ties, std::uint16_t self) {
  // `found` is both the result and the record of who has been visited. A person is queued only
  // when first inserted, so the walk ends even when the ties form a circle.
  std::set<std::uint16_t> found;
  std::vector<std::uint16_t> pending{self};
  while (!pending.empty()) {
    const std::uint16_t person = pending.back();
    pending.pop_back();
    for (const FamilyTie& t : ties) {
      std::optional<std::uint16_t> child;
      if (t.OwnerId == person && t.TieKind == kTieChild) child = t.OtherId;
      // A parent tie runs from child to parent, so here the owner is the child. With (2, First
      // Parent, 1) and (2, Child, 3), the descendants of 1 are 2 and 3, although 1 owns no Child
      // tie.
      if (t.OtherId == person && (t.TieKind == kTieFirstParent || t.TieKind == kTieSecondParent)) child = t.OwnerId;
      if (child && *child != self && found.insert(*child).second) pending.push_back(*child);
    }
  }
  return found;
}

// Looks at both ends, so a marriage recorded on one side only still counts.
std::set<std::uint16_t> SpousesOf(const FamilyTieList& ties, std::uint16_t self) {
  std::set<std::uint16_t> spouses;
  for (const FamilyTie& t : ties) {
    if (t.TieKind != kTieSpouse) continue;
    if (t.OwnerId == self) spouses.insert(t.OtherId);
    if (t.OtherId == self) spouses.insert(t.OwnerId);
  }
  return spouses;
}

void AppendOnce(FamilyTieList& ties, const FamilyTie& tie) {
  if (std::find(ties.begin(), ties.end(), tie) == ties.end()) ties.push_back(tie);
}

// Checks one direction only, but accepts a tie of whatever kind.
bool TiedTo(const FamilyTieList& ties, std::uint16_t owner, std::uint16_t other) {
  return std::any_of(ties.begin(), ties.end(),
                     [&](const FamilyTie& t) { return t.OwnerId == owner && t.OtherId == other; });
}

void AppendParent(FamilyTieList& ties, std::uint16_t self, std::uint16_t parent, std::uint32_t parentKind,
                  bool skipTiedChildren) {
  // The start is taken from the size before anything is appended and the index only falls, so the
  // new ties are not scanned. For self 4 and first parent 1 with Child ties to 2 and then 3, the
  // pairs with 3 are appended, then those with 2, then (4, First Parent, 1) and (1, Child, 4).
  for (std::size_t i = ties.size(); i-- > 0;) {
    const FamilyTie tie = ties[i];  // a copy: appending may move the list
    if (tie.OwnerId != parent || tie.TieKind != kTieChild || tie.OtherId == self) continue;
    const std::uint16_t child = tie.OtherId;
    if (skipTiedChildren && TiedTo(ties, self, child)) continue;
    AppendOnce(ties, {self, kTieSibling, child});
    AppendOnce(ties, {child, kTieSibling, self});
  }
  AppendOnce(ties, {self, parentKind, parent});
  AppendOnce(ties, {parent, kTieChild, self});
}

struct Resolved {
  const Character* self = nullptr;
  std::uint16_t id = 0;
};

// `out` is complete only when the status is Ok. The general permission is tested first, so its
// reason wins over one about this character.
Status Resolve(const Editor& editor, const CharacterKey& key, Resolved& out) {
  if (Editability e = editor.CanEditFamilyTies(); !e) return Status::Refused(e.Reason);
  out.self = editor.FindCharacter(key);
  if (!out.self) return NoSuchCharacter(key);
  const auto id = TieIdOf(*out.self);
  if (!id) return Status::Refused(out.self->FileName + " cannot be named by a family tie");
  out.id = *id;
  return Status::Ok();
}

}  // namespace

std::string UnknownRelativeName(std::uint16_t id) { return "Unknown character (id " + std::to_string(id) + ")"; }

FamilyTreeView ViewFamilyTree(const Workspace& workspace, const Character& self, const Editability& tiesEditable) {
  FamilyTreeView view;
  view.ParentMenus = tiesEditable;
  const auto id = TieIdOf(self);
  if (!id) {
    // Replaces the answer only when the ties could otherwise be edited, which keeps a more general
    // reason visible.
    if (tiesEditable) view.ParentMenus = Editability::No(self.FileName + " cannot be named by a family tie");
    return view;
  }
  for (const FamilyTie& t : workspace.FamilyTies) {
    if (t.OwnerId != *id) continue;
    switch (t.TieKind) {
      case kTieFirstParent: view.FirstParent = PersonOf(workspace, t.OtherId); break;
      case kTieSecondParent: view.SecondParent = PersonOf(workspace, t.OtherId); break;
      case kTieSpouse: view.Spouse = PersonOf(workspace, t.OtherId); break;
      case kTieSibling: view.Siblings.push_back(PersonOf(workspace, t.OtherId)); break;
      case kTieChild: view.Children.push_back(PersonOf(workspace, t.OtherId)); break;
      default: break;  // kinds without a name are not shown
    }
  }
  SortByName(view.Siblings);
  SortByName(view.Children);
  return view;
}

ParentChooser ParentCandidates(const Workspace& workspace, const Character& self, ParentSlot slot) {
  ParentChooser chooser;
  const auto id = TieIdOf(self);
  if (!id) return chooser;
  const Slots slots = SlotsOf(workspace.FamilyTies, *id);
  const auto current = slot == ParentSlot::First ? slots.first : slots.second;
  const auto other = slot == ParentSlot::First ? slots.second : slots.first;
  std::set<std::uint16_t> excluded = DescendantsOf(workspace.FamilyTies, *id);
  const std::set<std::uint16_t> spouses = SpousesOf(workspace.FamilyTies, *id);
  // DescendantsOf leaves `self` out of its result, so it has to be added here.
  excluded.insert(*id);
  if (other) excluded.insert(*other);
  for (const Character& c : workspace.Characters) {
    const auto candidate = TieIdOf(c);
    if (!candidate || excluded.count(*candidate)) continue;
    std::string refusal;
    // Only spouses that passed the exclusion above get here. One who is also a descendant or the
    // other parent is not offered at all.
    if (spouses.count(*candidate))
      refusal = FullName(c) + " is the spouse of " + FullName(self) + " and cannot also be a parent";
    chooser.Candidates.push_back({Editor::KeyOf(c), *candidate, c.ListText, std::move(refusal)});
  }
  // The chooser's list box sorts its entries by text.
  std::stable_sort(chooser.Candidates.begin(), chooser.Candidates.end(),
                   [](const ParentCandidate& a, const ParentCandidate& b) { return ItemTextLess(a.Text, b.Text); });
  // Runs after sorting because `Preselected` is an index into the sorted list. With an empty slot
  // the loop does not run and nothing is preselected.
  for (std::size_t i = 0; i < chooser.Candidates.size() && current; ++i)
    if (chooser.Candidates[i].Id == *current && chooser.Candidates[i].Refusal.empty()) {
      chooser.Preselected = i;
      break;
    }
  return chooser;
}

FamilyTieList RemoveParentAndSiblingTies(FamilyTieList ties, std::uint16_t self) {
  std::size_t i = ties.size();
  while (i-- > 0) {
    if (i >= ties.size()) continue;
    // A copy, because the erasures below move the elements and the other end's id is still needed
    // afterwards.
    const FamilyTie tie = ties[i];
    if (tie.OwnerId != self ||
        (tie.TieKind != kTieFirstParent && tie.TieKind != kTieSecondParent && tie.TieKind != kTieSibling))
      continue;
    ties.erase(ties.begin() + static_cast<std::ptrdiff_t>(i));
    // Every tie of the other end that points back at `self`; those before `i` shift the scan.
    std::size_t removedBefore = 0;
    for (std::size_t j = ties.size(); j-- > 0;) {
      // The kind is not tested, so a parent's Child tie and a sibling's Sibling tie go alike, and
      // so does a tie of another kind from the same person.
      if (ties[j].OwnerId != tie.OtherId || ties[j].OtherId != self) continue;
      ties.erase(ties.begin() + static_cast<std::ptrdiff_t>(j));
      if (j < i) ++removedBefore;
    }
    // Keeps the scan on the next unseen tie. If index 5 was erased and ties at 1 and 3 went with
    // it, `i` becomes 3 and the next step reads 2, where the former index 4 now stands.
    i -= removedBefore;
  }
  return ties;
}

void AppendTiesFromSlots(FamilyTieList& ties, std::uint16_t self, std::optional<std::uint16_t> firstParent,
                         std::optional<std::uint16_t> secondParent) {
  // The last argument matters for a child tied to `self` in another way, say as a spouse: through
  // the first parent it still gets a sibling pair, through the second it is passed over.
  if (firstParent && *firstParent != self) AppendParent(ties, self, *firstParent, kTieFirstParent, false);
  if (secondParent && *secondParent != self) AppendParent(ties, self, *secondParent, kTieSecondParent, true);
}

std::optional<FamilyTieList> TiesWithParent(const FamilyTieList& ties, std::uint16_t self, ParentSlot slot,
                                            std::uint16_t parent, std::optional<std::uint16_t> first,
                                            std::optional<std::uint16_t> second) {
  // Refers to one of the by-value parameters, so assigning through it changes what is handed to
  // AppendTiesFromSlots below.
  auto& target = slot == ParentSlot::First ? first : second;
  if (target == parent) return std::nullopt;
  target = parent;
  FamilyTieList result = RemoveParentAndSiblingTies(ties, self);
  AppendTiesFromSlots(result, self, first, second);
  return result;
}

std::optional<FamilyTieList> TiesWithoutParent(const FamilyTieList& ties, std::uint16_t self, ParentSlot slot,
                                               std::optional<std::uint16_t> first,
                                               std::optional<std::uint16_t> second) {
  auto& target = slot == ParentSlot::First ? first : second;
  if (!target) return std::nullopt;
  target.reset();
  // Sibling ties do not say which parent they came from, so all are dropped and those of the
  // remaining parent are built again. Siblings shared only through the removed parent disappear.
  FamilyTieList result = RemoveParentAndSiblingTies(ties, self);
  AppendTiesFromSlots(result, self, first, second);
  return result;
}

Status ChangeParent(Editor& editor, const CharacterKey& self, ParentSlot slot, const CharacterKey& parent) {
  Resolved r;
  if (Status s = Resolve(editor, self, r); !s.ok()) return s;
  const Workspace& ws = editor.Model();
  // Builds the chooser's list again, so the choice is tested against the present ties and by the
  // same rules the page showed.
  const ParentChooser chooser = ParentCandidates(ws, *r.self, slot);
  auto it = std::find_if(chooser.Candidates.begin(), chooser.Candidates.end(),
                         [&](const ParentCandidate& c) { return c.Key == parent; });
  if (it == chooser.Candidates.end())
    return Status::Refused(parent.FileName + " cannot be a parent of " + r.self->FileName);
  if (!it->Refusal.empty()) return Status::Refused(it->Refusal);
  const Slots slots = SlotsOf(ws.FamilyTies, r.id);
  auto ties = TiesWithParent(ws.FamilyTies, r.id, slot, it->Id, slots.first, slots.second);
  if (!ties) return Status::Ok();
  return editor.SetFamilyTies(std::move(*ties));
}

Status RemoveParent(Editor& editor, const CharacterKey& self, ParentSlot slot) {
  Resolved r;
  if (Status s = Resolve(editor, self, r); !s.ok()) return s;
  const Workspace& ws = editor.Model();
  const Slots slots = SlotsOf(ws.FamilyTies, r.id);
  auto ties = TiesWithoutParent(ws.FamilyTies, r.id, slot, slots.first, slots.second);
  // The slot was empty, so the Editor is not asked to store anything.
  if (!ties) return Status::Ok();
  return editor.SetFamilyTies(std::move(*ties));
}

}  // namespace vandrel
