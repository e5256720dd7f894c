// The level rows of the Interests and Hobbies/Talents pages: a label that reads the row's caption
// followed by the slider's position in parentheses ("Cuisine:(500)"), and the slider (0..1000).
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <QLabel>
#include <QSlider>

#include "workspace/Editor.h"
#include "workspace/PageRules.h"

namespace vandrel::gui {

struct LevelRow {
  QLabel* label = nullptr;
  QSlider* slider = nullptr;
  std::string_view caption;  // as the core's row gives it for this character
  std::string_view field;    // the description field the slider stores into
};

// The label reads the caption and `value` ("Politics:(500)"), or the caption alone when the value is
// unknown; the slider's accessible name follows the label.
void ShowLevelLabel(LevelRow& row, std::optional<int> value);

// Sets the slider to the stored value of its field (the caller holds the fill guard) and the label
// to that value; unknown values leave the slider at 0 and the label without a number.
void ShowStoredLevel(LevelRow& row, const Character& character, bool known);

// Moves the sliders of these fields as a person would: each slider's own handler stores its value.
void MoveLevelSliders(std::span<LevelRow> rows, const std::vector<FieldValue>& values);

// Shows, enables and explains (tooltip) the label and the slider as the core's state says.
void ApplyState(LevelRow& row, const ControlState& state, bool visible);
void ApplyState(QWidget* control, const ControlState& state);

}  // namespace vandrel::gui
