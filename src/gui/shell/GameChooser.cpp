#include "gui/shell/GameChooser.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "environment/GameInstall.h"
#include "gui/shell/Interaction.h"
#include "platform/Paths.h"

namespace vandrel::gui {

GameChooser::GameChooser(std::vector<FoundGame> games, QWidget* parent)
    : QDialog(parent), games_(std::move(games)) {
  setWindowTitle(QStringLiteral("Choose the game"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("&Games found:"), this);
  list_ = new QListWidget(this);
  label->setBuddy(list_);
  list_->setAccessibleName(QStringLiteral("Games found:"));
  for (const FoundGame& game : games_) {
    const QString userData =
        game.UserDataFolder.empty() ? QStringLiteral("(user data not found)") : PathText(game.UserDataFolder);
    auto* item = new QListWidgetItem(QStringLiteral("%1 — %2\n%3\n%4")
                                         .arg(ToQString(game.DisplayName.empty() ? "The Sims 2" : game.DisplayName),
                                              ToQString(LauncherName(game.Launcher)), PathText(game.Prefix), userData),
                                     list_);
    item->setToolTip(userData);
  }
  list_->setCurrentRow(0);
  list_->setMinimumWidth(560);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setAccessibleName(buttons->button(QDialogButtonBox::Ok)->text().remove('&'));
  buttons->button(QDialogButtonBox::Cancel)
      ->setAccessibleName(buttons->button(QDialogButtonBox::Cancel)->text().remove('&'));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  layout->addWidget(label);
  layout->addWidget(list_);
  layout->addWidget(buttons);
}

const FoundGame& GameChooser::Chosen() const {
  const int row = list_->currentRow();
  return games_[row >= 0 && static_cast<std::size_t>(row) < games_.size() ? static_cast<std::size_t>(row) : 0];
}

bool NeedsGameChoice(const std::vector<FoundGame>& games, const Settings& settings) {
  if (games.size() < 2) return false;
  const std::string remembered = settings.ReadString(kSettingGamePrefix);
  if (remembered.empty()) return true;
  for (const FoundGame& game : games) {
    std::error_code ec;
    if (std::filesystem::equivalent(game.Prefix, PathFromUtf8(remembered), ec)) return false;
  }
  return true;
}

bool ChooseGameAtStart(Settings settings, bool explicitChoice) {
#ifdef _WIN32
  (void)settings;  // Windows has one registry, hence one game
  (void)explicitChoice;
  return true;
#else
  if (explicitChoice || settings.UserData()) return true;
  GameSearch search = FindGames(PrefixSearchForCurrentUser());
  if (!NeedsGameChoice(search.Games, settings)) return true;
  GameChooser chooser(std::move(search.Games));
  if (chooser.exec() != QDialog::Accepted) return false;
  // Not remembering it only means asking again next time.
  settings.WriteString(kSettingGamePrefix, chooser.Chosen().Prefix.string()).IgnoreError();
  return true;
#endif
}

}  // namespace vandrel::gui
