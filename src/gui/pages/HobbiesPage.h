// The Hobbies/Talents page: the ten hobby enthusiasm values and the natural talent, which only a
// person's description of the FreeTime pack holds. "Max All" and "Random" move the sliders that are
// shown and enabled, and each of them stores.
#pragma once

#include <cstddef>
#include <memory>

#include "formats/CharacterDescription.h"
#include "gui/pages/SliderRows.h"
#include "gui/shell/Page.h"
#include "presentation/PageRules.h"

namespace Ui {
class HobbiesPage;
}

namespace vandrel::gui {

class HobbiesPage : public Page {
  Q_OBJECT

 public:
  HobbiesPage(const PageContext& context, QWidget* parent);
  ~HobbiesPage() override;

  // Handlers.
  void SliderMoved(const SliderMove& move);
  void OnTalentActivated(int index);
  void OnMaxHobbiesClicked();
  void OnRandomHobbiesClicked();

 protected:
  void Fill() override;

 private:
  void ShowTalent(const Character& character);

  std::unique_ptr<Ui::HobbiesPage> ui;
  SliderRows* rows_ = nullptr;  // the ten hobbies in field order
};

}  // namespace vandrel::gui
