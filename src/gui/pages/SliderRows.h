// The rows of level sliders on a page (Personality, Skills, Interests, Hobbies, Aspiration, the
// character's preferences and the job and class sliders). Each row is a slider that edits one
// description field and the labels that show its level. The rows
//   - adopt the page's slider by object name ("trkNeat") and its level label ("lblNeat"), so the
//     names tests and screen readers use stay those of the form;
//   - show a stored value, or none when the record holds none: the slider stands at 0 and the
//     label reads the caption alone;
//   - let every label follow its slider, and tell of a person's move by one signal, Moved, which
//     is not sent while the rows are being shown or the page is being filled;
//   - give a control state (shown, enabled, why not) to the slider, and show its labels with it;
//     the labels of a disabled slider stay readable or are disabled with it, one way for a page;
//   - move their sliders as "Max All", "Random" and presets say, telling Moved for every row they
//     move, also one whose slider already stands there: what the page shows is then what is
//     stored (an interest stored as 1500 shows the slider at its end, 1000, and "Max All" stores
//     1000).
// One label policy: a label reads the row's caption and level as its text function says; a label
// that names the slider (its buddy) keeps its access key and gives the slider the same text as
// its accessible name.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>

#include "presentation/PageRules.h"
#include "presentation/TraitRules.h"

class QLabel;
class QSlider;

namespace vandrel {
class Editor;
struct Character;
}  // namespace vandrel

namespace vandrel::gui {

// A person moved the slider of row `Row` (or a button moved it as a person would) to `Position`.
struct SliderMove {
  std::size_t Row = 0;
  std::string_view Field;  // the description field the row edits
  int Position = 0;
};

// How a label reads a level: from the row's caption and the value, nullopt when the record holds
// no value.
using LevelText = std::function<std::string(std::string_view caption, std::optional<int> value)>;

// The caption followed by the value in parentheses ("Cleaning:(500)"); the caption alone for no value.
std::string CaptionedLevel(std::string_view caption, std::optional<int> value);
// The value as a bare number ("500"); empty for no value.
std::string BareLevel(std::string_view caption, std::optional<int> value);
// A level text from a core label function for a known value and the caption alone otherwise.
LevelText KnownLevel(std::string (*label)(int value));

// One row as a page describes it.
struct SliderRow {
  std::string_view Field;           // the description field ("InterestPolitics")
  std::string_view Slider;          // the slider's object name ("trkPolitics")
  std::string_view Caption = {};    // what the label reads before the level ("Politics:")
  LevelText Text = CaptionedLevel;  // how the level label reads
  // The level label's object name; empty: "lbl" followed by the slider's name after "trk".
  std::string_view Label = {};
};

// What the labels of a disabled slider show.
enum class DisabledLabels {
  Readable,  // they stay readable (the slider alone is disabled and tells why)
  Disabled,  // they are disabled with the slider and tell why too
};

class SliderRows final : public QObject {
  Q_OBJECT

 public:
  // `page` holds the sliders and labels; `filling` tells whether its controls are being set
  // rather than moved by a person (its fill guard, or the panel switched off during long work).
  SliderRows(QWidget* page, std::function<bool()> filling, DisabledLabels labels = DisabledLabels::Readable);

  // Adopts the row's slider and level label; returns the row's index.
  std::size_t Add(const SliderRow& row);
  // A further label that follows the row's level with a text of its own.
  void AddLabel(std::size_t row, std::string_view labelName, LevelText text);

  std::size_t Count() const { return rows_.size(); }
  QSlider* Slider(std::size_t row) const { return rows_.at(row).Slider; }
  std::string_view Field(std::size_t row) const { return rows_.at(row).Field; }
  // The caption may depend on the character (a pet's interests); shown from the next Show on.
  void SetCaption(std::size_t row, std::string_view caption) { rows_.at(row).Caption = std::string(caption); }

  // Shows `value` (nullopt: the record holds none): the slider at the value (at 0 for none), the
  // labels reading the value itself, even one beyond the slider's ends.
  void Show(std::size_t row, std::optional<int> value);
  // Shows the character's stored field of every row; no values where `known` is false.
  void ShowStored(const Character& character, bool known = true);

  // The slider of a row shown (when `visible` too), enabled and explained as `state` says, and its
  // labels shown with it (and disabled with it, as the rows were made).
  void Apply(std::size_t row, const ControlState& state, bool visible = true);
  // Every row alike.
  void Apply(const ControlState& state);

  // Moves the rows of these fields to their values as a person would: Moved for each.
  void MoveTo(const std::vector<FieldValue>& values);
  // "Max All" and "Random" of a group of these rows for the character (the sliders the core finds
  // shown and enabled); "Random" draws from a generator seeded from the clock at each use.
  void MaxAll(const Editor& editor, const Character& character, SliderGroup group);
  void Randomize(const Editor& editor, const Character& character, SliderGroup group);

 signals:
  void Moved(const SliderMove& move);

 private:
  struct Label {
    QLabel* Widget = nullptr;
    LevelText Text;
  };
  struct Row {
    std::string_view Field;
    QSlider* Slider = nullptr;
    std::string Caption;
    std::vector<Label> Labels;
  };
  void ShowLevel(const Row& row, std::optional<int> value);
  void SliderChanged(std::size_t row, int position);

  QWidget* page_;
  std::function<bool()> filling_;
  DisabledLabels disabledLabels_;
  std::vector<Row> rows_;
  int showing_ = 0;  // the rows set their own sliders: no Moved
  LevelRandom random_;
};

}  // namespace vandrel::gui
