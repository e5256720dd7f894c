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

// The four buttons of one need's row: rb<Need>0Click, rb<Need>12Click, rb<Need>24Click and
// rb<Need>36Click, each choosing its column.
#define VANDREL_NEED_ROW_HANDLERS(Need, row)         \
  void rb##Need##0Click() { NeedButtonClick(row, 0); }  \
  void rb##Need##12Click() { NeedButtonClick(row, 1); } \
  void rb##Need##24Click() { NeedButtonClick(row, 2); } \
  void rb##Need##36Click() { NeedButtonClick(row, 3); }

class SkillsPage : public Page {
  Q_OBJECT

 public:
  SkillsPage(const PageContext& context, QWidget* parent);
  ~SkillsPage() override;

  // Handlers.
  void SliderMoved(const SliderMove& move);
  void btnMaxSkillsClick();
  void btnRandomSkillsClick();
  void btnFreeTimeClick();
  VANDREL_NEED_ROW_HANDLERS(Hunger, kNeedHunger)
  VANDREL_NEED_ROW_HANDLERS(Comfort, kNeedComfort)
  VANDREL_NEED_ROW_HANDLERS(Bladder, kNeedBladder)
  VANDREL_NEED_ROW_HANDLERS(Energy, kNeedEnergy)
  VANDREL_NEED_ROW_HANDLERS(Hygiene, kNeedHygiene)
  VANDREL_NEED_ROW_HANDLERS(Fun, kNeedFun)
  VANDREL_NEED_ROW_HANDLERS(Social, kNeedSocial)

 protected:
  void Fill() override;

 private:
  // A person chose the button of `column` in the row of `need` (also one already chosen: a stored
  // value that is none of the four shows "Normal", and choosing "Normal" then stores 0).
  void NeedButtonClick(std::size_t need, std::size_t column);

  std::unique_ptr<Ui::SkillsPage> ui;
  SliderRows* rows_ = nullptr;  // the seven skills
  std::array<std::array<QRadioButton*, kNeedColumnCount>, kNeedCount> needButtons_{};
};

#undef VANDREL_NEED_ROW_HANDLERS

}  // namespace vandrel::gui
