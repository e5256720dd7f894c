// The households page: the household of the selected character (or the one chosen in the list),
// its name, description, cash, family friends and members, and Move In in Advanced mode.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "gui/shell/Page.h"

namespace Ui {
class HouseholdsPage;
}

namespace vandrel::gui {

inline constexpr int kMemberRowHeight = 34;

class HouseholdsPage : public Page {
  Q_OBJECT

 public:
  HouseholdsPage(const PageContext& context, QWidget* parent);
  ~HouseholdsPage() override;
  void ApplyAdvanced(bool on) override;
  void EditorChanged(const Change& change) override;

  // The household shown, by its instance; nullopt when none.
  std::optional<std::uint32_t> ShownHousehold() const { return shown_; }

  // Handlers.
  void OnHouseholdActivated(int index);
  void OnNameEdited(const QString& text);
  void OnNameEditingFinished();
  void OnDescriptionChanged();
  void OnCashEdited(const QString& text);
  void OnMemberActivated(int index);
  void OnMoveInClicked();

 protected:
  void Fill() override;

 private:
  void RebuildHouseholdList();
  void ShowHousehold(std::uint32_t instance);
  void ClearHousehold();
  void SetHouseholdControlsVisible(bool visible);
  void UpdateMoveIn();

  std::unique_ptr<Ui::HouseholdsPage> ui;
  std::optional<std::uint32_t> shown_;
  // A name typed but refused (empty, or holding a character a name may not hold): the stored name
  // stays, and the reason is told when the person leaves the box.
  std::optional<Status> refusedName_;
  bool memberOfShown_ = false;  // the current character is a member of the shown household
  bool hasMembers_ = false;
};

}  // namespace vandrel::gui
