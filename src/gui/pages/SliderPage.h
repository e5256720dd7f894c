// A page of level sliders (Personality, Skills/Needs): each slider shows one description field,
// its level label follows the slider, a person's move stores the position, and "Max All", "Random"
// and presets move sliders exactly as a person would.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "gui/shell/Page.h"
#include "workspace/PageRules.h"

class QLabel;
class QSlider;

namespace vandrel::gui {

class SliderPage : public Page {
  Q_OBJECT

 public:
  using Page::Page;

 protected:
  struct SliderRow {
    std::string_view Field;    // the description field ("Neat", "SkillCleaning")
    std::string_view Caption;  // the level label's caption ("Cleaning:"); empty: the bare number
    QSlider* Slider = nullptr;
    QLabel* Level = nullptr;
  };
  // Adds a row; returns its index. The page connects the slider to its own handler, which calls
  // SliderChange with this index.
  std::size_t AddSliderRow(std::string_view field, std::string_view caption, QSlider* slider, QLabel* level);

  // Sets every slider and label from the character's stored values (inside the fill guard).
  void FillSliders(const Character& character);
  // A slider moved: its label follows; unless the page is being filled, the position is stored.
  void SliderChange(std::size_t row, int position);
  // Moves the sliders of these fields as a person would: each row's own handling stores its value
  // (also when the slider already stood there, so what is shown is what is stored).
  void MoveSliders(const std::vector<FieldValue>& values);

  const std::vector<SliderRow>& Rows() const { return rows_; }

 private:
  QString LevelText(const SliderRow& row, int value) const;
  std::vector<SliderRow> rows_;
};

}  // namespace vandrel::gui
