/*
 * Links sliders and level labels to description fields by row index. Setting a slider can emit
 * valueChanged, so code that only shows a value holds a FillGuard, and SliderChange then updates
 * the label without storing.
 */
#include "gui/pages/SliderPage.h"

#include <QLabel>
#include <QSlider>

#include "formats/Traits.h"
#include "gui/shell/Interaction.h"

namespace vandrel::gui {

std::size_t SliderPage::AddSliderRow(std::string_view field, std::string_view caption, QSlider* slider, QLabel* level) {
  rows_.push_back({field, caption, slider, level});
  return rows_.size() - 1;
}

QString SliderPage::LevelText(const SliderRow& row, int value) const {
  return row.Caption.empty() ? QString::number(value) : ToQString(LevelLabel(row.Caption, value));
}

void SliderPage::FillSliders(const Character& character) {
  FillGuard guard(*this);
  for (const SliderRow& row : rows_) {
    const DescriptionField* field = FindDescriptionField(row.Field);
    // A field name without a description counts as 0.
    const int value = field ? static_cast<int>(GetFieldNumber(character, *field)) : 0;
    row.Slider->setValue(value);
    // The label tells the stored value, even one beyond the slider's ends.
    SetTextKeepingKey(row.Level, LevelText(row, value));
  }
}

void SliderPage::SliderChange(std::size_t row, int position) {
  const SliderRow& r = rows_.at(row);
  // Comes before the fill test, so the label follows the slider during a fill too.
  SetTextKeepingKey(r.Level, LevelText(r, position));
  if (Filling()) return;
  if (!Report(editor().SetField(CurrentKey(), r.Field, position))) FillPage();
}

void SliderPage::MoveSliders(const std::vector<FieldValue>& values) {
  for (const FieldValue& value : values)
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i].Field != value.Field) continue;
      {
        // Ends before SliderChange is called: held longer it would block the store, and without it
        // a moving slider would store the value twice.
        FillGuard guard(*this);
        rows_[i].Slider->setValue(value.Value);
      }
      SliderChange(i, value.Value);
    }
}

}  // namespace vandrel::gui
