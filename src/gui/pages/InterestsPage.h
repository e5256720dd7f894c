// The Interests page: the eighteen interests of the selected character; a pet reads nine of them
// under its own names and does not see the other nine. "Max All" and "Random" move the sliders that
// are shown and enabled, and each of them stores.
#pragma once

#include <cstddef>
#include <memory>

#include "formats/CharacterDescription.h"
#include "gui/pages/SliderRows.h"
#include "gui/shell/Page.h"
#include "presentation/PageRules.h"

namespace Ui {
class InterestsPage;
}

namespace vandrel::gui {

class InterestsPage : public Page {
  Q_OBJECT

 public:
  InterestsPage(const PageContext& context, QWidget* parent);
  ~InterestsPage() override;

  // Handlers.
  void SliderMoved(const SliderMove& move);
  void OnMaxInterestsClicked();
  void OnRandomInterestsClicked();

 protected:
  void Fill() override;

 private:
  std::unique_ptr<Ui::InterestsPage> ui;
  SliderRows* rows_ = nullptr;  // the eighteen interests in field order
};

}  // namespace vandrel::gui
