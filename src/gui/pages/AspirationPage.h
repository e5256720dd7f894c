// The Aspiration/Influence page: the primary and (with FreeTime) secondary aspiration, the
// aspiration level and score, the reward points, influence, and the FreeTime long-term aspiration.
//
// The reward points box stores when the focus leaves it (or on Return). An entry in progress belongs
// to the character it was typed for: when the character list changes while the box still holds
// the typing (a wheel over the list does not take the focus), the entry is stored into that
// character, never into the one shown next, and into none when that character is gone.
#pragma once

#include <memory>
#include <optional>

#include "gui/pages/SliderRows.h"
#include "gui/shell/Page.h"

namespace Ui {
class AspirationPage;
}

namespace vandrel::gui {

class AspirationPage : public Page {
  Q_OBJECT

 public:
  AspirationPage(const PageContext& context, QWidget* parent);
  ~AspirationPage() override;
  void ApplyAdvanced(bool on) override;
  void EditorChanged(const Change& change) override;
  void SchemeChanged() override;

  // Handlers.
  void OnAspirationActivated();
  void SliderMoved(const SliderMove& move);
  void OnRewardPointsEdited(const QString& text);
  void OnRewardPointsFocusLost();
  void OnLtaUnlocksActivated(int index);

 protected:
  void Fill() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct PendingPoints {
    CharacterKey key;  // the character the text was typed for
    QString text;
  };
  void ShowAspirations(const Character& character);
  void ShowUnlocks(const Character& character);
  void ShowRewardPoints(const Character& character);
  void ApplyAspirationStates(const Character& character);
  void CommitRewardPoints();
  void CommitRewardPointsLater();

  std::unique_ptr<Ui::AspirationPage> ui;
  SliderRows* rows_ = nullptr;  // level, score, influence level, long-term aspiration level
  std::optional<PendingPoints> pendingPoints_;
};

}  // namespace vandrel::gui
