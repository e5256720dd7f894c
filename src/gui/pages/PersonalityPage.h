// The Personality page: the five traits as the current and as the birth personality, "Max All" and
// "Random" for each column, and the zodiac sign with its presets and its text.
#pragma once

#include <memory>

#include "gui/pages/SliderRows.h"
#include "gui/shell/Page.h"

namespace Ui {
class PersonalityPage;
}

namespace vandrel::gui {

class PersonalityPage : public Page {
  Q_OBJECT

 public:
  PersonalityPage(const PageContext& context, QWidget* parent);
  ~PersonalityPage() override;

  // Handlers.
  void SliderMoved(const SliderMove& move);
  void OnMaxPersonalityClicked();
  void OnMaxOriginalPersonalityClicked();
  void OnRandomPersonalityClicked();
  void OnRandomOriginalPersonalityClicked();
  void OnZodiacActivated(int index);

 protected:
  void Fill() override;

 private:
  void ShowZodiacInfo(const std::string& text);

  std::unique_ptr<Ui::PersonalityPage> ui;
  SliderRows* rows_ = nullptr;  // the five current traits, then the five birth traits
};

}  // namespace vandrel::gui
