// What the character pages share: the state of a control (shown, enabled, and why not), the pet
// test, values for sliders, the "Random" generator, and the digits boxes that store into a field.
//
// The pages' rules live in CharacterRules.h, TraitRules.h, AspirationRules.h, JobRules.h and
// UniversityRules.h. Each page has a View... function that computes what the page shows for a
// character (lists, selected entries, label texts, control states) and stores nothing, and Pick...
// / Edit... functions that turn a person's choice into edits through the Editor, which validates,
// stores and marks the character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "base/Status.h"
#include "formats/Packs.h"
#include "presentation/TypedNumbers.h"
#include "workspace/Edits.h"

namespace vandrel {

class Editor;
struct Character;

// A control (or a group of controls that go together) as the page shows it. A control that is
// disabled because the value cannot be edited carries the reason (for a tooltip).
struct ControlState {
  bool Visible = true;
  bool Enabled = true;
  std::string Reason;
};

// Shown when `visible`; enabled when `enabled` and `editable` allows it.
ControlState MakeControl(bool visible, bool enabled, const Editability& editable = Editability::Yes());

// A character counts as a pet when the Pets pack is installed and its species is 1, 2 or 3.
bool IsPet(const Character& character, const Packs& packs);

// Whether a description field of the character can be edited (Editor::CanEditField).
Editability FieldEditability(const Editor& editor, const Character& character, std::string_view field);

// Whether the character's description holds the field: the description was found, its version is
// known and has the field. Otherwise the record holds no value of it and the page shows none.
bool FieldStored(const Character& character, std::string_view field);

// A value for the slider of one field, as "Max All", "Random" and the zodiac give them; the page
// moves the slider and the slider's own handler stores the value.
struct FieldValue {
  std::string_view Field;
  std::int16_t Value;
  bool operator==(const FieldValue&) const = default;
};

// The generator behind the "Random" buttons. Each page owns one; ClockSeededRandom seeds it from
// the clock.
using LevelRandom = std::mt19937;
LevelRandom ClockSeededRandom();
// An independent whole number 0..998 (never 999 or 1000).
int RandomLevel(LevelRandom& random);

// A digits box that stores a 16-bit description field (the day boxes, fitness preference,
// pension): cleans the text, limits the number to 0..32767 (or the field's own range), and stores
// it. Gives what the box shows afterwards, or the Editor's refusal (the box then shows the record).
Result<DigitsEdit> EditDigitsField(Editor& editor, const CharacterKey& key, std::string_view field,
                                std::string_view typed, std::size_t caret);

// The household page's cash box: cleaned as a digits box and limited to 0..2147483647.
Result<DigitsEdit> EditCash(Editor& editor, std::uint32_t household, std::string_view typed, std::size_t caret);

// Ticking Advanced warns the first kAdvancedWarningLimit times in the program's life (the count is
// kept in the settings): returns the warning to show, counted, or an empty text once they are used up.
inline constexpr int kAdvancedWarningLimit = 5;
inline constexpr std::string_view kAdvancedWarning =
    "Using the Advanced settings available in this program can have adverse and unusual effects when using the "
    "game.\r\nPlease check the User Guide for details on using each of these settings and the known effects they may "
    "have during game play.";
std::string_view AdvancedTicked(Editor& editor);

// A description box (a biography, a household's or the neighborhood's description) as typed. The
// box shows a line break as LF and the record stores it as CR LF; the limit counts the stored
// characters (code points), so a line break counts two. What goes beyond the limit is cut off and
// the rest kept; a character or a line break is never split.
struct DescriptionText {
  std::string Shown;   // the start of the typed text that fits, as the box shows it
  std::string Stored;  // the same text as the record stores it
  bool Cut = false;    // whether typed text was cut off
};
DescriptionText FitDescription(std::string_view typed, std::size_t limit = kDescriptionLimit);

}  // namespace vandrel
