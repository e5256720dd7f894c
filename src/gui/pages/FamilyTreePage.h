// The family tree page: the selected character, its two parents and its spouse as pictures on a
// tree, its siblings and children in lists. Choosing a relative makes it the selected character;
// the parents' pop-up menus add, change and remove a parent, which rewrites the character's parent
// and sibling ties.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QPoint>

#include "formats/Resample.h"
#include "gui/shell/Page.h"
#include "presentation/FamilyTree.h"

class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QAction;

namespace Ui {
class FamilyTreePage;
}

namespace vandrel::gui {

class ParentChooserDialog;

class FamilyTreePage : public Page {
  Q_OBJECT

 public:
  FamilyTreePage(const PageContext& context, QWidget* parent);
  ~FamilyTreePage() override;
  void SchemeChanged() override;

  // How the parent chooser is run: by default modally (exec). Tests give a function that makes the
  // choice on the shown chooser (choosing an entry and pressing OK or Cancel) instead.
  using ChooserRun = std::function<void(ParentChooserDialog&)>;
  void SetChooserRun(ChooserRun run) { chooserRun_ = std::move(run); }

  // The tree as last shown.
  const FamilyTreeView& ShownTree() const { return view_; }

  // Handlers.
  void OnSelectParent1Triggered();
  void OnSelectParent2Triggered();
  void OnSelectSpouseTriggered();
  void OnChildActivated(int index);
  void OnSiblingActivated(int index);
  void OnChangeParent1Triggered();
  void OnChangeParent2Triggered();
  void OnRemoveParent1Triggered();
  void OnRemoveParent2Triggered();

 protected:
  void Fill() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One picture place: a parent slot, the spouse or the character itself.
  struct Place {
    QFrame* panel = nullptr;
    QLabel* picture = nullptr;
    QLabel* name = nullptr;
    QString hint;                  // the picture's hint while it is empty
    QMenu* filledMenu = nullptr;   // the picture's menu (popFirstParent, ...)
    QMenu* emptyMenu = nullptr;    // the panel's menu while the place is empty (popAddParent1, ...)
    std::optional<TreePerson> person;
    // The picture's size: a relative's is resampled to kSlotPictureSize; nullopt shows the picture at its
    // own size: the place grows to the left and evenly up and down from where it was laid out, so it
    // never reaches the spouse beside it, and its name stays centred below it.
    std::optional<int> pictureSize = kSlotPictureSize;
    QRect laidOut;
  };

  QMenu* MakeMenu(const char* name);
  QAction* AddAction(QMenu* menu, const char* name, const QString& text);
  void ShowPlace(Place& place, const std::optional<TreePerson>& person);
  void StylePlace(Place& place);
  void StyleTexts();
  void FillList(QComboBox* list, const std::vector<TreePerson>& people);
  void ShowMenu(Place& place, const QPoint& at);
  void SelectPerson(const std::optional<TreePerson>& person);
  void ChangeParent(ParentSlot slot);
  void RemoveParent(ParentSlot slot);
  Place* PlaceOf(QObject* panel);

  std::unique_ptr<Ui::FamilyTreePage> ui;
  Place self_;
  Place first_;
  Place second_;
  Place spouse_;
  QAction* mnuSelectParent1_ = nullptr;
  QAction* mnuSelectParent2_ = nullptr;
  QAction* mnuSelectSpouse_ = nullptr;
  QList<QAction*> parentEdits_;  // Add, Change and Remove of both slots
  FamilyTreeView view_;
  ChooserRun chooserRun_;
};

}  // namespace vandrel::gui
