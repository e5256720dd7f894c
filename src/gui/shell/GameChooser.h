// The question of the start when the search of every prefix found more than one game: which one to
// edit. The answer is remembered in the "GamePrefix" setting, and the question is not asked again
// while that game is still found.
#pragma once

#include <optional>
#include <vector>

#include <QDialog>

#include "environment/Prefixes.h"
#include "environment/Settings.h"

class QListWidget;

namespace vandrel::gui {

class GameChooser : public QDialog {
  Q_OBJECT

 public:
  explicit GameChooser(std::vector<FoundGame> games, QWidget* parent = nullptr);
  // The game of the selected row.
  const FoundGame& Chosen() const;
  QListWidget* List() const { return list_; }

 private:
  std::vector<FoundGame> games_;
  QListWidget* list_ = nullptr;
};

// Whether the start must ask: more than one game and the remembered one not among them.
bool NeedsGameChoice(const std::vector<FoundGame>& games, const Settings& settings);

// At the start, without --wine-prefix or --user-data and without a "UserData" setting: finds every
// game and, when the player must choose, asks and remembers the answer. False when the player
// cancelled.
bool ChooseGameAtStart(Settings settings, bool explicitChoice);

}  // namespace vandrel::gui
