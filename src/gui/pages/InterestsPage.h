// The Interests page: the eighteen interests of the selected character; a pet reads nine of them
// under its own names and does not see the other nine. "Max All" and "Random" move the sliders that
// are shown and enabled; the sliders' own handlers store.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "formats/CharacterDescription.h"
#include "gui/pages/LevelRows.h"
#include "gui/shell/Page.h"
#include "workspace/PageRules.h"

namespace Ui {
class InterestsPage;
}

namespace vandrel::gui {

class InterestsPage : public Page {
  Q_OBJECT

 public:
  InterestsPage(const PageContext& context, QWidget* parent);
  ~InterestsPage() override;

  // Handlers: one per slider, in field order.
  void trkPoliticsChange(int position) { InterestChange(kInterestPolitics, position); }
  void trkMoneyChange(int position) { InterestChange(kInterestMoney, position); }
  void trkEnvironmentChange(int position) { InterestChange(kInterestEnvironment, position); }
  void trkCrimeChange(int position) { InterestChange(kInterestCrime, position); }
  void trkEntertainmentChange(int position) { InterestChange(kInterestEntertainment, position); }
  void trkCultureChange(int position) { InterestChange(kInterestCulture, position); }
  void trkFoodChange(int position) { InterestChange(kInterestFood, position); }
  void trkHealthChange(int position) { InterestChange(kInterestHealth, position); }
  void trkFashionChange(int position) { InterestChange(kInterestFashion, position); }
  void trkSportsChange(int position) { InterestChange(kInterestSports, position); }
  void trkParanormalChange(int position) { InterestChange(kInterestParanormal, position); }
  void trkTravelChange(int position) { InterestChange(kInterestTravel, position); }
  void trkWorkChange(int position) { InterestChange(kInterestWork, position); }
  void trkWeatherChange(int position) { InterestChange(kInterestWeather, position); }
  void trkAnimalsChange(int position) { InterestChange(kInterestAnimals, position); }
  void trkSchoolChange(int position) { InterestChange(kInterestSchool, position); }
  void trkToysChange(int position) { InterestChange(kInterestToys, position); }
  void trkSciFiChange(int position) { InterestChange(kInterestSciFi, position); }
  void btnMaxInterestsClick();
  void btnRandomInterestsClick();

 protected:
  void Fill() override;

 private:
  void InterestChange(std::size_t row, int position);

  std::unique_ptr<Ui::InterestsPage> ui;
  std::array<LevelRow, kInterestCount> rows_{};
  LevelRandom random_;
};

}  // namespace vandrel::gui
