// The vocabulary of editing: how a character is named across sorts and deletes, what a listener is
// told after an edit, the answer to "may this be edited?", and the checks every typed text passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/Status.h"

namespace vandrel {

// A character, by its package file name: unique in its Characters folder and unchanged by sorting,
// renaming or deleting other characters. Lists carry keys, never rows or pointers.
struct CharacterKey {
  std::string FileName;
  bool operator==(const CharacterKey&) const = default;
  bool empty() const { return FileName.empty(); }
};

// Why an operation on a character or household the open neighborhood lacks does nothing: "no
// character <file> in this neighborhood", "no household <number> in this neighborhood".
std::string NoSuchCharacterText(const CharacterKey& key);
inline Status NoSuchCharacter(const CharacterKey& key) { return Status::NotFound(NoSuchCharacterText(key)); }
std::string NoSuchHouseholdText(std::uint32_t household);
inline Status NoSuchHousehold(std::uint32_t household) { return Status::NotFound(NoSuchHouseholdText(household)); }

enum class ChangeKind {
  CharacterField,     // a description field, a property, a colour text or a flag of one character
  CharacterText,      // a first name, last name or biography (the character's list text changed)
  CharacterRemoved,   // a character was deleted from the neighborhood
  CharacterOrder,     // the character list was sorted anew (Sort)
  Household,          // a household's name, description, cash or members
  Neighborhood,       // the open neighborhood's name or description (its list text changed)
  NeighborhoodPicture,
  Relationship,
  FamilyTies,
  Genes,
  Opened,             // another neighborhood was opened: everything changed
  Saved,              // a save completed: flags were cleared, some values changed
  Catalogue,          // a neighborhood was added to the catalogue
};

// Which part of a household or of the open neighborhood changed.
enum class ChangedPart { None, Name, Description, Cash, Members };

// What changed, as a listener hears it right after the edit was stored.
struct Change {
  ChangeKind Kind = ChangeKind::Opened;
  CharacterKey Character{};         // the character concerned, where there is one
  std::uint32_t Household = 0;      // the household's instance, for Household
  std::uint16_t OwnerId = 0;        // the relationship's owner and target, for Relationship
  std::uint16_t TargetId = 0;
  std::string Field{};              // the character's field, gene or relationship value changed ("SkillBody", ...)
  ChangedPart Part = ChangedPart::None;  // for Household and Neighborhood
};
using ChangeListener = std::function<void(const Change&)>;

// Whether something may be edited, and if not, why (for a tooltip or a message).
struct Editability {
  bool Editable = true;
  std::string Reason;
  explicit operator bool() const { return Editable; }
  static Editability Yes() { return {}; }
  static Editability No(std::string reason) { return {false, std::move(reason)}; }
};

// ---- Typed text ---------------------------------------------------------------------------------

inline constexpr std::size_t kNameLimit = 30;          // first and last names, household and neighborhood names
inline constexpr std::size_t kDescriptionLimit = 1000; // biographies, household and neighborhood descriptions

enum class TextKind {
  SingleLine,  // a name: no line breaks
  MultiLine,   // a description: line breaks (CR, LF) allowed
};

// Checks text a person typed before it is stored: valid UTF-8, at most `limit` characters (code
// points), and no control characters other than line breaks in multi-line texts. Refused with the
// reason, naming `what` ("The first name", ...).
Status CheckTypedText(std::string_view text, TextKind kind, std::size_t limit, std::string_view what);

// Checks a name (a first or last name, a household's or neighborhood's name) before it is stored:
// the checks of a single-line text of at most kNameLimit characters, and none of the characters
// that change how the text around them is shown or that are no text at all: bidirectional
// controls (U+202A..U+202E, U+2066..U+2069, U+200E, U+200F, U+061C), the line and paragraph
// separators (U+2028, U+2029), the byte-order mark (U+FEFF) and noncharacters (U+FDD0..U+FDEF,
// and the last two code points of every plane). The joiners U+200C and U+200D, which some scripts
// need, are kept. Refused with the reason, naming `what` and the character.
Status CheckName(std::string_view text, std::string_view what);

// The number of characters (code points) of valid UTF-8 text.
std::size_t CharacterCount(std::string_view utf8);

}  // namespace vandrel
