/*
 * Keeps a row's label in step with its slider and with the number stored for the character.
 * Showing goes from the field lookup to the slider and then to the label, while MoveLevelSliders
 * only sets slider positions.
 */
#include "gui/pages/LevelRows.h"

#include "formats/CharacterDescription.h"
#include "formats/Traits.h"
#include "gui/shell/Interaction.h"
#include "gui/shell/Page.h"

namespace vandrel::gui {

void ShowLevelLabel(LevelRow& row, std::optional<int> value) {
  const QString text = value ? ToQString(LevelLabel(row.caption, *value)) : ToQString(row.caption);
  SetTextKeepingKey(row.label, text);
  row.slider->setAccessibleName(text);
}

void ShowStoredLevel(LevelRow& row, const Character& character, bool known) {
  std::optional<int> value;
  if (const DescriptionField* field = FindDescriptionField(row.field); known && field)
    value = static_cast<int>(GetFieldNumber(character, *field));
  // setValue clamps to the slider's range, so a stored 1200 stands at 1000. The label is written
  // afterwards and so has the last word over anything a valueChanged handler writes.
  row.slider->setValue(value.value_or(0));
  // The label reads the stored number even where the slider cannot show it (outside 0..1000).
  ShowLevelLabel(row, value);
}

void MoveLevelSliders(std::span<LevelRow> rows, const std::vector<FieldValue>& values) {
  for (const FieldValue& v : values)
    for (LevelRow& row : rows)
      if (row.field == v.Field) row.slider->setValue(v.Value);
}

void ApplyState(QWidget* control, const ControlState& state) {
  control->setVisible(state.Visible);
  control->setEnabled(state.Enabled);
  control->setToolTip(ToQString(state.Reason));
}

void ApplyState(LevelRow& row, const ControlState& state, bool visible) {
  ControlState shown = state;
  // The extra flag can only hide a row: a state that is hidden stays hidden even with visible
  // true.
  shown.Visible = state.Visible && visible;
  ApplyState(row.label, shown);
  ApplyState(row.slider, shown);
}

}  // namespace vandrel::gui
