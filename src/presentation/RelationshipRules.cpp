/*
 * Turns stored relationship entries into what the page shows, and a person's changes into Editor
 * calls. A relationship is two separate entries, one per direction, and an item carries the two
 * ids from which either is looked up afresh on each call. The view functions only read. The
 * slider, box and "Max Both" edits first pass CheckEditable, then translate a side into an owner
 * and a target. ChooseTurns takes another path: it rebuilds the attraction part to learn what its
 * row numbers mean, checks the fields, then stores them.
 */
#include "presentation/RelationshipRules.h"

#include <algorithm>

#include "environment/Catalogue.h"
#include "workspace/Editor.h"

namespace vandrel {

namespace {

// The order matters beyond display: a box's index here is also its index in
// RelationSideView::Flags, so both follow when a row is moved. The Mirrored column decides which
// flags ToggleRelationshipBox writes twice and which ones ShowRelationship compares.
const std::array<RelationFlagBox, 10> kBoxes{{
    {RelationFlag::Crush, "ckCrush", "ckCrush2", "Crush", false, false},
    {RelationFlag::Love, "ckLove", "ckLove2", "Love", false, false},
    {RelationFlag::Engaged, "ckEngaged", "ckEngaged2", "Engaged", true, true},
    {RelationFlag::Married, "ckMarried", "ckMarried2", "Married", true, true},
    {RelationFlag::Friend, "ckFriend", "ckFriend2", "Friend", false, false},
    {RelationFlag::BestFriend, "ckBestFriend", "ckBestFriend2", "Best Friend", false, false},
    {RelationFlag::Steady, "ckSteady", "ckSteady2", "Steady", true, true},
    {RelationFlag::Enemy, "ckEnemy", "ckEnemy2", "Enemy", false, false},
    {RelationFlag::UnAvailable, "ckUnAvailable", "ckUnAvailable2", "Unavailable", true, true},
    {RelationFlag::Acquaintance, "ckAquaintance", "ckAquaintance2", "Acquaintance", true, false},
}};

// A flag with no row gives 0, the index of the Crush box, so a flag passed here needs its row in
// kBoxes.
std::size_t BoxIndex(RelationFlag flag) {
  for (std::size_t i = 0; i < kBoxes.size(); ++i)
    if (kBoxes[i].Flag == flag) return i;
  return 0;
}

// Labels are made from the clamped values, not the stored ones: a stored 130 gives slider 100 and
// "Short Term: 100", while ShortTerm keeps 130. Showing such an entry therefore does not change
// it.
RelationSideView SideOf(const Relationship& entry) {
  RelationSideView view;
  view.ShortTerm = entry.ShortTerm;
  view.LongTerm = entry.LongTerm;
  view.ShortTermSlider = std::clamp<std::int32_t>(entry.ShortTerm, kRelationValueMin, kRelationValueMax);
  view.LongTermSlider = std::clamp<std::int32_t>(entry.LongTerm, kRelationValueMin, kRelationValueMax);
  view.ShortTermLabel = "Short Term: " + std::to_string(view.ShortTermSlider);
  view.LongTermLabel = "Long Term: " + std::to_string(view.LongTermSlider);
  for (std::size_t i = 0; i < kBoxes.size(); ++i) view.Flags[i] = HasFlag(entry, kBoxes[i].Flag);
  return view;
}

// The version must be known as well as the description found, because the version decides which
// groups of bytes exist. An unknown version counts as having none.
bool HasAttractionBytes(const Character& c) {
  const DescriptionVersion* v = FindDescriptionVersion(c.Record.Version);
  return c.DescriptionFound && v && DescriptionHasGroup(*v, DescriptionGroup::Attraction);
}

// Asked apart from the attraction group, since versions 41 to 46 have that group but not this one.
bool HasExtensionBytes(const Character& c) {
  const DescriptionVersion* v = FindDescriptionVersion(c.Record.Version);
  return c.DescriptionFound && v && DescriptionHasGroup(*v, DescriptionGroup::AttractionExtension);
}

// The relationship can be edited only while both of its entries exist (its panels are shown).
Status CheckEditable(const Workspace& ws, const RelationshipItem& item) {
  // The two failures differ: a missing forward entry is NotFound, because the item itself is out
  // of date, while a missing reverse entry is Refused. Callers test this before their first edit,
  // so neither case changes an entry.
  if (!FindRelationship(ws.Relations, item.OwnerId, item.TargetId))
    return Status::NotFound("no relationship of " + std::to_string(item.OwnerId) + " to " +
                            std::to_string(item.TargetId));
  if (!FindRelationship(ws.Relations, item.TargetId, item.OwnerId))
    return Status::Refused("the relationship of " + std::to_string(item.TargetId) + " to " +
                           std::to_string(item.OwnerId) + " is not stored, so this relationship cannot be edited");
  return Status::Ok();
}

// Together with TargetOf this turns a side into ids. For an item from 5 to 9, Forward is owner 5
// and target 9, and Reverse is owner 9 and target 5.
std::uint16_t OwnerOf(const RelationshipItem& item, RelationSide side) {
  return side == RelationSide::Forward ? item.OwnerId : item.TargetId;
}
std::uint16_t TargetOf(const RelationshipItem& item, RelationSide side) {
  return side == RelationSide::Forward ? item.TargetId : item.OwnerId;
}

}  // namespace

const std::array<RelationFlagBox, 10>& RelationFlagBoxes() { return kBoxes; }
const RelationFlagBox& FlagBox(RelationFlag flag) { return kBoxes[BoxIndex(flag)]; }

bool RelationSideView::Flag(RelationFlag flag) const { return Flags[BoxIndex(flag)]; }

std::string FullName(const Character& character) {
  return DisplayText(character.FirstName) + " " + DisplayText(character.LastName);
}

std::vector<RelationshipItem> RelationshipItems(const Workspace& workspace, const Character& selected) {
  std::vector<RelationshipItem> items;
  for (const Relationship& r : workspace.Relations) {
    if (!IdMatchesInstance(r.OwnerId, selected.InstanceNumber())) continue;
    // The inner loop does not stop at the first match, so one entry gives as many items as there
    // are characters its target id matches. Those items share both ids and differ in text and key.
    for (const Character& c : workspace.Characters)
      if (IdMatchesInstance(r.TargetId, c.InstanceNumber()))
        items.push_back({c.ListText, r.OwnerId, r.TargetId, Editor::KeyOf(c)});
  }
  std::stable_sort(items.begin(), items.end(),
                   [](const RelationshipItem& a, const RelationshipItem& b) { return ItemTextLess(a.Text, b.Text); });
  return items;
}

// Works as both the view and the gate for edits: ChooseTurns refuses when Visible is false here.
// The early return leaves everything at its defaults, with no rows and no messages.
AttractionPart AttractionOf(const Character& selected) {
  AttractionPart part;
  if (!selected.HasBody || !HasAttractionBytes(selected)) return part;
  const bool extension = HasExtensionBytes(selected);
  const std::string name = FullName(selected);
  part.Visible = true;
  part.TraitsHeading = "Attraction Traits for " + name + ":";
  part.TurnOnsHeading = "Turn Ons for " + name + ":";
  part.TurnOffHeading = "Turn Off for " + name + ":";
  part.Traits = ShownTraits(selected.Record.AttractionTraits);
  // Has to be filled before the rows below are looked up, because a row is a position in this
  // list, and the list's content depends on the extension bytes.
  part.ListEntries = TurnListEntries(extension);
  const TurnChoices shown = ShownTurnChoices(selected.Record.TurnOnBits, selected.Record.TurnOnBits2, selected.Record.TurnOffBits,
                                             selected.Record.TurnOffBits2, extension);
  part.TurnOn1Row = TurnListRowOfEntry(part.ListEntries, shown.TurnOn1);
  part.TurnOn2Row = TurnListRowOfEntry(part.ListEntries, shown.TurnOn2);
  part.TurnOffRow = TurnListRowOfEntry(part.ListEntries, shown.TurnOff);
  // Only the traits and the first turn-on and turn-off fields give messages; the two "Bits2"
  // fields are not consulted. The order of the three calls is the order in which the messages are
  // shown.
  for (const std::vector<std::string>& messages :
       {AttractionTraitMessages(selected.Record.AttractionTraits), TurnOnMessages(selected.Record.TurnOnBits),
        TurnOffMessages(selected.Record.TurnOffBits)})
    part.Messages.insert(part.Messages.end(), messages.begin(), messages.end());
  return part;
}

RelationshipsPageView ViewRelationshipsPage(const Editor& editor, const Character& selected) {
  const Workspace& workspace = editor.Model();
  RelationshipsPageView page;
  page.Items = RelationshipItems(workspace, selected);
  page.ControlsEnabled = !page.Items.empty();
  // Does not depend on the list: a character without relationships can still show its attraction
  // part.
  page.Attraction = AttractionOf(selected);
  return page;
}

// Fills the view in stages and returns early with what it has. Without a reverse entry only
// Forward is set; without the other character loaded, both sides and the disagreements are set but
// the texts stay empty.
std::optional<RelationshipView> ShowRelationship(const Workspace& workspace, const RelationshipItem& item) {
  const Relationship* forward = FindRelationship(workspace.Relations, item.OwnerId, item.TargetId);
  if (!forward) return std::nullopt;
  RelationshipView view;
  view.Forward = SideOf(*forward);
  const Relationship* reverse = FindRelationship(workspace.Relations, item.TargetId, item.OwnerId);
  if (!reverse) return view;
  view.HasReverse = true;
  view.Reverse = SideOf(*reverse);
  // Flags that are not mirrored may rightly differ, such as a Crush felt on one side only, so they
  // are not reported.
  for (const RelationFlagBox& box : kBoxes)
    if (box.Mirrored && view.Forward.Flag(box.Flag) != view.Reverse.Flag(box.Flag))
      view.Disagreements.push_back(box.Flag);

  const Character* selected = workspace.CharacterWithInstance(item.OwnerId);
  const Character* other = workspace.CharacterWithInstance(item.TargetId);
  if (!other) return view;
  // A selected character that is not loaded leaves its name empty in both texts and also keeps the
  // traits hidden.
  const std::string selectedName = selected ? FullName(*selected) : std::string();
  const std::string otherName = FullName(*other);
  view.SimLike = "How much " + selectedName + " likes " + otherName;
  view.Sim2Like = "How much " + otherName + " likes " + selectedName;
  // Both bodies are required, but the attraction bytes only of the other character, whose traits
  // these are.
  if (selected && selected->HasBody && other->HasBody && HasAttractionBytes(*other)) {
    view.RelTraitsHeading = "Attraction Traits for " + otherName + ":";
    view.RelTraits = ShownTraits(other->Record.AttractionTraits);
  }
  return view;
}

Status MoveRelationshipSlider(Editor& editor, const RelationshipItem& item, RelationSide side, RelationValue which,
                              int value) {
  if (Status s = CheckEditable(editor.Model(), item); !s.ok()) return s;
  // The value is passed on as it is, with no clamping, so one outside the range is refused and not
  // silently changed.
  return editor.SetRelationshipValue(OwnerOf(item, side), TargetOf(item, side), which, value);
}

Status ToggleRelationshipBox(Editor& editor, const RelationshipItem& item, RelationSide side, RelationFlag flag,
                             bool on) {
  if (Status s = CheckEditable(editor.Model(), item); !s.ok()) return s;
  // The toggled side is written first, and a refusal there leaves the other side untouched. For a
  // mirrored flag the same value then goes to the swapped ids: toggling Married on the Reverse
  // side of 5 to 9 writes 9 to 5, then 5 to 9. Since both get `on`, an earlier disagreement ends
  // too.
  if (Status s = editor.SetRelationshipFlag(OwnerOf(item, side), TargetOf(item, side), flag, on); !s.ok()) return s;
  if (!FlagBox(flag).Mirrored) return Status::Ok();
  const RelationSide other = side == RelationSide::Forward ? RelationSide::Reverse : RelationSide::Forward;
  return editor.SetRelationshipFlag(OwnerOf(item, other), TargetOf(item, other), flag, on);
}

Status MaxBothRelationships(Editor& editor, const RelationshipItem& item) {
  if (Status s = CheckEditable(editor.Model(), item); !s.ok()) return s;
  // Makes eight edits, two values and two flags for each side, and stops at the first one refused.
  // Friend and Best Friend are not mirrored flags, so each direction has to be set by itself.
  for (RelationSide side : {RelationSide::Forward, RelationSide::Reverse}) {
    const std::uint16_t owner = OwnerOf(item, side), target = TargetOf(item, side);
    for (RelationValue which : {RelationValue::ShortTerm, RelationValue::LongTerm})
      if (Status s = editor.SetRelationshipValue(owner, target, which, kRelationValueMax); !s.ok()) return s;
    for (RelationFlag flag : {RelationFlag::Friend, RelationFlag::BestFriend})
      if (Status s = editor.SetRelationshipFlag(owner, target, flag, true); !s.ok()) return s;
  }
  return Status::Ok();
}

// Takes all three rows even when one list changed, because the stored bits are worked out from the
// three choices together.
Status ChooseTurns(Editor& editor, const CharacterKey& key, int turnOn1Row, int turnOn2Row, int turnOffRow) {
  const Character* c = editor.FindCharacter(key);
  if (!c) return NoSuchCharacter(key);
  // The rows are resolved against a list built the same way as the shown one, so a row number
  // means the same entry in both.
  const AttractionPart part = AttractionOf(*c);
  if (!part.Visible)
    return Status::Refused(c->HasBody ? c->FileName + " has no attraction data"
                                      : c->FileName + " has no body, so it has no turn-ons");
  const auto on1 = TurnListEntryOfRow(part.ListEntries, turnOn1Row);
  const auto on2 = TurnListEntryOfRow(part.ListEntries, turnOn2Row);
  const auto off = TurnListEntryOfRow(part.ListEntries, turnOffRow);
  if (!on1 || !on2 || !off) return Status::Refused("the turn lists have no such entry");
  const TurnBits bits = TurnBitsFor({*on1, *on2, *off});

  // Every field is checked before any is stored.
  const std::pair<const char*, long long> bytes[] = {{"TurnOnBits2", bits.TurnOnBits2},
                                                     {"Carried415", bits.Carried415},
                                                     {"TurnOffBits2", bits.TurnOffBits2},
                                                     {"Carried417", bits.Carried417}};
  // The four fields in `bytes` are checked and stored only with the extension bytes; an older
  // description takes just TurnOnBits and TurnOffBits.
  const bool extension = HasExtensionBytes(*c);
  for (const char* name : {"TurnOnBits", "TurnOffBits"})
    if (Editability e = editor.CanEditField(key, name); !e) return Status::Refused(e.Reason);
  if (extension)
    for (const auto& [name, value] : bytes)
      if (Editability e = editor.CanEditField(key, name); !e) return Status::Refused(e.Reason);

  // The lookup result is used directly, so both names must stay in the description field table.
  if (Status s = editor.SetIdField(key, *FindDescriptionField("TurnOnBits"), bits.TurnOnBits); !s.ok()) return s;
  if (Status s = editor.SetIdField(key, *FindDescriptionField("TurnOffBits"), bits.TurnOffBits); !s.ok()) return s;
  if (extension)
    for (const auto& [name, value] : bytes)
      if (Status s = editor.SetField(key, name, value); !s.ok()) return s;
  return Status::Ok();
}

}  // namespace vandrel
