// The Hobbies/Talents page: the ten hobby enthusiasm values and the natural talent, which only a
// person's description of the FreeTime pack holds. "Max All" and "Random" move the sliders that are
// shown and enabled; the sliders' own handlers store.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "formats/CharacterDescription.h"
#include "gui/pages/LevelRows.h"
#include "gui/shell/Page.h"
#include "workspace/PageRules.h"

namespace Ui {
class HobbiesPage;
}

namespace vandrel::gui {

class HobbiesPage : public Page {
  Q_OBJECT

 public:
  HobbiesPage(const PageContext& context, QWidget* parent);
  ~HobbiesPage() override;

  // Handlers: one per slider, in field order, and the talent list.
  void trkCuisineChange(int position) { HobbyChange(kHobbyCuisine, position); }
  void trkArtsCraftsChange(int position) { HobbyChange(kHobbyArtsAndCrafts, position); }
  void trkFilmsLiteratureChange(int position) { HobbyChange(kHobbyFilmsAndLiterature, position); }
  void trkSportsHBChange(int position) { HobbyChange(kHobbySports, position); }
  void trkGamesChange(int position) { HobbyChange(kHobbyGames, position); }
  void trkNatureChange(int position) { HobbyChange(kHobbyNature, position); }
  void trkTinkeringChange(int position) { HobbyChange(kHobbyTinkering, position); }
  void trkFitnessChange(int position) { HobbyChange(kHobbyFitness, position); }
  void trkScienceChange(int position) { HobbyChange(kHobbyScience, position); }
  void trkMusicDanceChange(int position) { HobbyChange(kHobbyMusicAndDance, position); }
  void cbTalentChange(int index);
  void btnMaxHobbiesClick();
  void btnRandomHobbiesClick();

 protected:
  void Fill() override;

 private:
  void HobbyChange(std::size_t row, int position);
  void ShowTalent(const Character& character);

  std::unique_ptr<Ui::HobbiesPage> ui;
  std::array<LevelRow, kHobbyCount> rows_{};
  LevelRandom random_;
};

}  // namespace vandrel::gui
