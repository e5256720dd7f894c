/*
 * Holds small rules for the pages: control states, field tests, random levels and the cleaning of
 * typed text. The digits edits first clean and limit the text, then hand the number to the Editor,
 * and give back the cleaned text only when the Editor accepts it. FitDescription stores nothing
 * and leaves that to its caller.
 */
#include "presentation/PageRules.h"

#include <algorithm>
#include <chrono>

#include "formats/LifeStages.h"
#include "formats/Traits.h"
#include "workspace/Editor.h"

namespace vandrel {

ControlState MakeControl(bool visible, bool enabled, const Editability& editable) {
  ControlState state;
  state.Visible = visible;
  state.Enabled = enabled && editable.Editable;
  // A reason is kept only when editability alone disables the control; one the page itself
  // disables has none.
  if (enabled && !editable.Editable) state.Reason = editable.Reason;
  return state;
}

bool IsPet(const Character& character, const Packs& packs) {
  return packs.Pets && character.Record.Species >= kSpeciesLargeDog && character.Record.Species <= kSpeciesCat;
}

Editability FieldEditability(const Editor& editor, const Character& character, std::string_view field) {
  return editor.CanEditField(Editor::KeyOf(character), field);
}

bool FieldStored(const Character& character, std::string_view field) {
  const DescriptionField* f = FindDescriptionField(field);
  const DescriptionVersion* version = FindDescriptionVersion(character.Record.Version);
  return character.DescriptionFound && f && version && FieldPresent(*f, *version);
}

LevelRandom ClockSeededRandom() {
  const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  // Folds the high half of the tick count into the low half, because the generator uses only 32
  // bits of its seed.
  return LevelRandom(static_cast<LevelRandom::result_type>(ticks ^ (ticks >> 32)));
}

int RandomLevel(LevelRandom& random) {
  std::uniform_int_distribution<int> level(0, kRandomLevelMaximum);
  return level(random);
}

Result<DigitsEdit> EditDigitsField(Editor& editor, const CharacterKey& key, std::string_view field,
                                   std::string_view typed, std::size_t caret) {
  long long maximum = kInt16Maximum;
  // A field's own range can only lower the maximum: an upper bound of 1000 gives 1000, one of
  // 40000 still gives 32767.
  if (const DescriptionField* f = FindDescriptionField(field); f && f->Range)
    maximum = std::min<long long>(maximum, f->Range->Max);
  DigitsEdit edit = EditDigits(typed, caret, maximum);
  if (Status stored = editor.SetField(key, field, edit.Value); !stored) return stored;
  return edit;
}

Result<DigitsEdit> EditCash(Editor& editor, std::uint32_t household, std::string_view typed, std::size_t caret) {
  DigitsEdit edit = EditDigits(typed, caret, kInt32Maximum);
  if (Status stored = editor.SetHouseholdCash(household, edit.Value); !stored) return stored;
  return edit;
}

std::string_view AdvancedTicked(Editor& editor) {
  const int shown = editor.Config().AdvMsgCnt();
  if (shown >= kAdvancedWarningLimit) return {};
  // Counted before the warning is returned, and a failed save does not hold the warning back.
  // Counts 0 to 4 warn; 5 does not.
  editor.Config().SetAdvMsgCnt(shown + 1).IgnoreError();
  return kAdvancedWarning;
}

DescriptionText FitDescription(std::string_view typed, std::size_t limit) {
  DescriptionText out;
  std::size_t count = 0;
  for (std::size_t i = 0; i < typed.size();) {
    // One character: a line break (LF or CR LF) or the bytes of one code point.
    std::size_t next = i + 1;
    // A CR without an LF after it is no line break: it is copied as it stands and counts one.
    const bool lineBreak = typed[i] == '\n' || (typed[i] == '\r' && next < typed.size() && typed[next] == '\n');
    if (lineBreak && typed[i] == '\r') ++next;
    while (!lineBreak && next < typed.size() && (static_cast<unsigned char>(typed[next]) & 0xC0) == 0x80) ++next;
    const std::size_t add = lineBreak ? 2 : 1;
    // With a limit of 5, "abcd" and a line break stop at "abcd", since 4 + 2 exceeds 5.
    if (count + add > limit) {
      out.Cut = true;
      break;
    }
    count += add;
    if (lineBreak) {
      out.Shown += '\n';
      out.Stored += "\r\n";
    } else {
      out.Shown.append(typed.substr(i, next - i));
      out.Stored.append(typed.substr(i, next - i));
    }
    i = next;
  }
  return out;
}

}  // namespace vandrel
