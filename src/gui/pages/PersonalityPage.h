// The Personality page: the five traits as the current and as the birth personality, "Max All" and
// "Random" for each column, and the zodiac sign with its presets and its text.
#pragma once

#include <memory>

#include "gui/pages/SliderPage.h"
#include "workspace/TraitRules.h"

namespace Ui {
class PersonalityPage;
}

namespace vandrel::gui {

class PersonalityPage : public SliderPage {
  Q_OBJECT

 public:
  PersonalityPage(const PageContext& context, QWidget* parent);
  ~PersonalityPage() override;

  // Handlers.
  void trkNeatChange(int position);
  void trkOutgoingChange(int position);
  void trkActiveChange(int position);
  void trkPlayfulChange(int position);
  void trkNiceChange(int position);
  void trkOrgNeatChange(int position);
  void trkOrgOutgoingChange(int position);
  void trkOrgActiveChange(int position);
  void trkOrgPlayfulChange(int position);
  void trkOrgNiceChange(int position);
  void btnMaxPersonalityClick();
  void btnOrgMaxPersonalityClick();
  void btnRandomPersonalityClick();
  void btnOrgRandomPersonalityClick();
  void cbZodiacChange(int index);

 protected:
  void Fill() override;

 private:
  void ShowZodiacInfo(const std::string& text);
  void MaxAll(SliderGroup group);
  void Randomize(SliderGroup group);

  std::unique_ptr<Ui::PersonalityPage> ui;
  LevelRandom random_;
};

}  // namespace vandrel::gui
