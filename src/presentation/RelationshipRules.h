// The Relationships page without its widgets: what its list holds, what each control shows for a
// chosen relationship, and the edits a person's change turns into (all through the Editor).
//
// Words used here: the selected character is the one chosen in the character list; the
// relationship character is the one chosen in this page's list; the forward entry is the
// relationship whose owner is the selected character and whose target is the relationship
// character; the reverse entry has owner and target swapped.
//
// Showing never stores anything: every function that describes the page reads only. In particular,
// when the two entries disagree on a mirrored flag each box shows its own entry's bit; the flag
// becomes equal in both entries only when the person toggles one of the two boxes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Status.h"
#include "formats/Attraction.h"
#include "formats/Relationship.h"
#include "workspace/Edits.h"
#include "workspace/Workspace.h"

namespace vandrel {

class Editor;
enum class RelationValue;

// ---- The flag boxes ---------------------------------------------------------------------------

// One flag's pair of boxes. A mirrored flag stays equal in both directions; an Advanced one (its
// boxes and labels) is shown only while the Advanced setting is on.
struct RelationFlagBox {
  RelationFlag Flag;
  const char* ForwardBox;  // "ckCrush"
  const char* ReverseBox;  // "ckCrush2"
  const char* Caption;     // "Crush"
  bool Mirrored;
  bool Advanced;
};
const std::array<RelationFlagBox, 10>& RelationFlagBoxes();
const RelationFlagBox& FlagBox(RelationFlag flag);
inline bool FlagBoxVisible(const RelationFlagBox& box, bool advanced) { return advanced || !box.Advanced; }

// ---- Names ------------------------------------------------------------------------------------

// The decoded, trimmed first and last names joined by one blank.
std::string FullName(const Character& character);

// ---- The relationship list ----------------------------------------------------------------------

// One item of the list: a forward entry and a loaded character it names. Items carry ids and the
// character's key, never positions in other lists.
struct RelationshipItem {
  std::string Text;          // the relationship character's text in the character list
  std::uint16_t OwnerId = 0;  // the selected character
  std::uint16_t TargetId = 0; // the relationship character
  CharacterKey Target;
};

// One item per entry owned by `selected` and per loaded character the entry's target names, sorted
// by text as the sorted list box sorts (ignoring case, equal texts in entry order). An entry whose
// target is no loaded character gives no item.
std::vector<RelationshipItem> RelationshipItems(const Workspace& workspace, const Character& selected);

// ---- The attraction part -------------------------------------------------------------------------

// The selected character's traits, turn-ons and turn-off. Visible (the eight trait labels, the four
// headings, the three lists) only when the character has a body and its description holds the
// attraction bytes (version 41 and later); the lists leave out "Robots", "Plantsimism" and
// "Lycanthropy" when it lacks the extension bytes (before version 47).
struct AttractionPart {
  bool Visible = false;
  std::string TraitsHeading;   // lblSelAttractionTraits: "Attraction Traits for " + name + ":"
  std::string TurnOnsHeading;  // lblTurnOns: "Turn Ons for " + name + ":"
  std::string TurnOffHeading;  // lblTurnOff: "Turn Off for " + name + ":"
  std::vector<std::string> Traits;      // lblTrait1.. in order; at most eight
  std::vector<TurnEntry> ListEntries;   // the rows of cbTurnOn1, cbTurnOn2 and cbTurnOff
  int TurnOn1Row = 0;
  int TurnOn2Row = 0;
  int TurnOffRow = 0;
  // Shown once when the page opens, in this order: the traits' bits 14 and 15, then the turn-ons',
  // then the turn-off's ("AttractionTraitsA2 Bit 6", "AttractionTurnOnsA2 7", ...).
  std::vector<std::string> Messages;
};
AttractionPart AttractionOf(const Character& selected);

// ---- The page -------------------------------------------------------------------------------------

struct RelationshipsPageView {
  std::vector<RelationshipItem> Items;
  // Sliders, boxes, the list and "Max Both Relationships" are enabled, and lblSimLike, lblSim2Like
  // and the four value labels shown, only when the list has items. Item 0 is then shown
  // (ShowRelationship).
  bool ControlsEnabled = false;
  AttractionPart Attraction;
};
RelationshipsPageView ViewRelationshipsPage(const Editor& editor, const Character& selected);

// What one side's controls show.
struct RelationSideView {
  std::int32_t ShortTerm = 0;  // as stored (may lie outside -100..100)
  std::int32_t LongTerm = 0;
  int ShortTermSlider = 0;     // the stored value clamped to the slider's range
  int LongTermSlider = 0;
  std::string ShortTermLabel;  // "Short Term: " + slider position
  std::string LongTermLabel;   // "Long Term: " + slider position
  std::array<bool, 10> Flags{};  // by the order of RelationFlagBoxes()
  bool Flag(RelationFlag flag) const;
};

struct RelationshipView {
  RelationSideView Forward;
  // Both panels are shown, and the relationship can be edited, only when a reverse entry exists.
  bool HasReverse = false;
  RelationSideView Reverse;
  std::string SimLike;   // "How much " + selected + " likes " + relationship character
  std::string Sim2Like;  // "How much " + relationship character + " likes " + selected
  // The relationship character's traits: shown when both characters have a body.
  std::string RelTraitsHeading;  // "Attraction Traits for " + name + ":", or empty
  std::vector<std::string> RelTraits;
  // Mirrored flags on which the two entries disagree (each box shows its own entry).
  std::vector<RelationFlag> Disagreements;
};
// nullopt when the item's entry is no longer in the list.
std::optional<RelationshipView> ShowRelationship(const Workspace& workspace, const RelationshipItem& item);

// ---- Edits ------------------------------------------------------------------------------------------

enum class RelationSide { Forward, Reverse };

// A slider moved: the side's entries (every entry of that owner and target) take the value.
// Refused when the relationship has no reverse entry (its panels are hidden) or the value lies
// outside -100..100.
Status MoveRelationshipSlider(Editor& editor, const RelationshipItem& item, RelationSide side, RelationValue which,
                              int value);
// A box toggled. A flag that is not mirrored changes the side's entries; a mirrored flag ends equal
// in both directions whichever side was toggled.
Status ToggleRelationshipBox(Editor& editor, const RelationshipItem& item, RelationSide side, RelationFlag flag,
                             bool on);
// "Max Both Relationships": both values of both directions to 100, and Friend and Best Friend set
// in both.
Status MaxBothRelationships(Editor& editor, const RelationshipItem& item);

// A choice in one of the three turn lists (rows of AttractionPart::ListEntries): stores the bits of
// TurnBitsFor() into the fields the description has. Refused, with nothing stored, for a character
// whose attraction part is not shown or for a row the list does not have.
Status ChooseTurns(Editor& editor, const CharacterKey& key, int turnOn1Row, int turnOn2Row, int turnOffRow);

}  // namespace vandrel
