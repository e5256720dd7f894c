// The Skills/Needs page: the seven skills with "Max All" and "Random", and with the FreeTime pack
// the decay speed of the seven needs, one row of four buttons each, and "Lotsa Free Time".
#pragma once

#include <array>
#include <memory>

#include "formats/CharacterDescription.h"
#include "gui/pages/SliderRows.h"
#include "gui/shell/Page.h"

class QButtonGroup;
class QRadioButton;

namespace Ui {
class SkillsPage;
}

namespace vandrel::gui {

inline constexpr std::size_t kNeedColumnCount = 4;

class SkillsPage : public Page {
  Q_OBJECT

 public:
  SkillsPage(const PageContext& context, QWidget* parent);
  ~SkillsPage() override;

  // Handlers.
  void SliderMoved(const SliderMove& move);
  void OnMaxSkillsClicked();
  void OnRandomSkillsClicked();
  void OnFreeTimeClicked();
  // A person clicked the button of `column` in the row of `need` (also one already chosen: a stored
  // value that is none of the four shows "Normal", and choosing "Normal" then stores 0).
  void OnNeedButtonClicked(std::size_t need, std::size_t column);

 protected:
  void Fill() override;

 private:
  std::unique_ptr<Ui::SkillsPage> ui;
  SliderRows* rows_ = nullptr;  // the seven skills
  std::array<std::array<QRadioButton*, kNeedColumnCount>, kNeedCount> needButtons_{};
};

#undef VANDREL_NEED_ROW_HANDLERS

}  // namespace vandrel::gui
