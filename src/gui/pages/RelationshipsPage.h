// The relationships page: the selected character's attraction traits, turn-ons and turn-off, the
// list of the characters it has a relationship with, and both directions of the chosen
// relationship (short- and long-term values and the flags), side by side.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/shell/Page.h"
#include "presentation/RelationshipRules.h"

class QCheckBox;
class QLabel;
class QSlider;

namespace Ui {
class RelationshipsPage;
}

namespace vandrel::gui {

class RelationshipsPage : public Page {
  Q_OBJECT

 public:
  RelationshipsPage(const PageContext& context, QWidget* parent);
  ~RelationshipsPage() override;
  void ApplyAdvanced(bool on) override;
  void EditorChanged(const Change& change) override;

  // The relationship shown (its forward entry's owner and target); nullopt when none.
  std::optional<RelationshipItem> ShownItem() const;

  // Handlers.
  void OnRelationActivated(int index);
  void OnShortTermChanged(int position);
  void OnLongTermChanged(int position);
  void OnShortTerm2Changed(int position);
  void OnLongTerm2Changed(int position);
  // The twenty flag boxes share one handler: the box's side and flag.
  void OnFlagToggled(RelationSide side, RelationFlag flag, bool checked);
  void OnMaxBothClicked();
  void OnTurnOnActivated();

 protected:
  void Fill() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct FlagControls {
    QCheckBox* box = nullptr;
    QLabel* label = nullptr;
  };
  struct SideControls {
    QWidget* panel = nullptr;
    QLabel* heading = nullptr;
    QSlider* shortTerm = nullptr;
    QSlider* longTerm = nullptr;
    QLabel* shortTermLabel = nullptr;
    QLabel* longTermLabel = nullptr;
    std::array<FlagControls, 10> flags{};  // in the order of RelationFlagBoxes()
  };

  void ShowAttraction(const AttractionPart& part);
  void ShowTurnChoices(const AttractionPart& part);
  void ShowChosenRelationship();
  void ShowSide(SideControls& side, const RelationSideView& view);
  void ClearRelationship(bool enabled);
  void SetRelationControlsEnabled(bool enabled);
  void MoveSlider(RelationSide side, RelationValue which, int position);
  void ApplyAdvancedToFlags();

  std::unique_ptr<Ui::RelationshipsPage> ui;
  std::array<QLabel*, kShownTraitCount> traitLabels_{};
  std::array<QLabel*, kShownTraitCount> relTraitLabels_{};
  SideControls forward_;
  SideControls reverse_;
  std::vector<RelationshipItem> items_;  // the list's items, by row
};

}  // namespace vandrel::gui
