/*
 * Keeps each slider, its labels and its field in one row and separates showing a value from moving
 * it. Show sets the slider while showing_ is raised, so SliderChanged updates labels but sends
 * nothing. A change with showing_ at 0 and filling_() false is sent on as Moved. MoveTo joins the
 * two: it shows the value quietly, then emits Moved itself, once per matching row. Nothing is
 * stored here; that is left to the receiver of the signal.
 */
#include "gui/pages/SliderRows.h"

#include <QLabel>
#include <QSlider>

#include "formats/CharacterDescription.h"
#include "formats/Traits.h"
#include "gui/pages/PageControls.h"
#include "gui/shell/Interaction.h"
#include "workspace/Editor.h"

namespace vandrel::gui {

namespace {

// Counts the rows' own setting of their sliders.
class Showing {
 public:
  // A count rather than a flag, so an inner scope that ends does not lift the block of an outer
  // one.
  explicit Showing(int& count) : count_(count) { ++count_; }
  ~Showing() { --count_; }
  Showing(const Showing&) = delete;
  Showing& operator=(const Showing&) = delete;

 private:
  int& count_;
};

}  // namespace

std::string CaptionedLevel(std::string_view caption, std::optional<int> value) {
  return value ? LevelLabel(caption, *value) : std::string(caption);
}

std::string BareLevel(std::string_view, std::optional<int> value) {
  return value ? std::to_string(*value) : std::string();
}

LevelText KnownLevel(std::string (*label)(int value)) {
  return [label](std::string_view caption, std::optional<int> value) {
    return value ? label(*value) : std::string(caption);
  };
}

SliderRows::SliderRows(QWidget* page, std::function<bool()> filling, DisabledLabels labels)
    : QObject(page), page_(page), filling_(std::move(filling)), disabledLabels_(labels), random_(ClockSeededRandom()) {}

std::size_t SliderRows::Add(const SliderRow& row) {
  const QString sliderName = ToQString(row.Slider);
  auto* slider = page_->findChild<QSlider*>(sliderName);
  const QString labelName = row.Label.empty() ? QStringLiteral("lbl") + sliderName.mid(3) : ToQString(row.Label);
  auto* label = page_->findChild<QLabel*>(labelName);
  Q_ASSERT(slider && label);
  const std::size_t index = rows_.size();
  // The caption is copied but the field name stays a view, so the text behind Field must outlive
  // the rows.
  rows_.push_back({row.Field, slider, std::string(row.Caption), {{label, row.Text}}});
  // Captures the index, not a reference to the row, since a later Add may reallocate rows_.
  connect(slider, &QSlider::valueChanged, this, [this, index](int position) { SliderChanged(index, position); });
  return index;
}

void SliderRows::AddLabel(std::size_t row, std::string_view labelName, LevelText text) {
  auto* label = page_->findChild<QLabel*>(ToQString(labelName));
  Q_ASSERT(label);
  rows_.at(row).Labels.push_back({label, std::move(text)});
}

void SliderRows::ShowLevel(const Row& row, std::optional<int> value) {
  for (const Label& label : row.Labels) ShowLabelText(label.Widget, ToQString(label.Text(row.Caption, value)));
}

void SliderRows::Show(std::size_t row, std::optional<int> value) {
  const Row& r = rows_.at(row);
  {
    Showing showing(showing_);
    r.Slider->setValue(value.value_or(0));
  }
  // Must follow setValue, whose signal writes the slider's clamped position into the labels. For
  // 1500 on a slider that ends at 1000, they read 1000 for a moment and 1500 after this line.
  ShowLevel(r, value);
}

void SliderRows::ShowStored(const Character& character, bool known) {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    std::optional<int> value;
    if (const DescriptionField* field = FindDescriptionField(rows_[i].Field); known && field)
      value = static_cast<int>(GetFieldNumber(character.Record, *field));
    Show(i, value);
  }
}

void SliderRows::Apply(std::size_t row, const ControlState& state, bool visible) {
  ControlState shown = state;
  // Both conditions must hold: the page can hide a row that the state would show, but not the
  // reverse.
  shown.Visible = state.Visible && visible;
  const Row& r = rows_.at(row);
  ApplyState(shown, {r.Slider});
  for (const Label& label : r.Labels) {
    if (disabledLabels_ == DisabledLabels::Disabled) ApplyState(shown, {label.Widget});
    else ApplyState(shown, {}, {label.Widget});
  }
}

void SliderRows::Apply(const ControlState& state) {
  for (std::size_t i = 0; i < rows_.size(); ++i) Apply(i, state);
}

void SliderRows::SliderChanged(std::size_t row, int position) {
  const Row& r = rows_.at(row);
  ShowLevel(r, position);
  if (showing_ > 0 || filling_()) return;
  emit Moved({row, r.Field, position});
}

// Fields that match no row are skipped. The emitted position is the requested value, not the
// slider's clamped one.
void SliderRows::MoveTo(const std::vector<FieldValue>& values) {
  if (filling_()) return;
  for (const FieldValue& value : values)
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i].Field != value.Field) continue;
      Show(i, value.Value);
      // Told even when the slider stood there already: the record may hold a value it cannot show.
      emit Moved({i, rows_[i].Field, value.Value});
    }
}

void SliderRows::MaxAll(const Editor& editor, const Character& character, SliderGroup group) {
  MoveTo(MaxAllValues(editor, character, group));
}

void SliderRows::Randomize(const Editor& editor, const Character& character, SliderGroup group) {
  // Seeds afresh for each use, so the draw does not continue the sequence begun in the
  // constructor.
  random_ = ClockSeededRandom();
  MoveTo(RandomValues(editor, character, group, random_));
}

}  // namespace vandrel::gui
