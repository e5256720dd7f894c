// The neighborhood page: the open neighborhood's name, description, version and picture, and the
// stored backups of all neighborhoods in a tree, from which backups are made, restored, deleted and
// located.
#pragma once

#include <memory>
#include <optional>

#include "environment/Backups.h"
#include "gui/shell/Page.h"
#include "presentation/NeighborhoodRules.h"

class QMenu;
class QAction;
class QTreeWidgetItem;

namespace Ui {
class NeighborhoodPage;
}

namespace vandrel::gui {

inline constexpr const char* kReplacePictureFilter =
    "All (*.png;*.jpg;*.jpeg;*.bmp)|*.png;*.jpg;*.jpeg;*.bmp|Portable Network Graphics (*.png)|*.png|JPEG Image File "
    "(*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmap Files (*.bmp)|*.bmp";
inline constexpr const char* kReplacePictureQuestion =
    "If you continue the currently assigned neighborhood image will be replaced.\r\nClick OK to continue.\r\n";

class NeighborhoodPage : public Page {
  Q_OBJECT

 public:
  NeighborhoodPage(const PageContext& context, QWidget* parent);
  ~NeighborhoodPage() override;
  void EditorChanged(const Change& change) override;
  void SchemeChanged() override;

  // Handlers.
  void OnNameEdited(const QString& text);
  void OnNameEditingFinished();
  void OnDescriptionChanged();
  void OnReplacePictureTriggered();
  void OnBackupTreeItemPressed(QTreeWidgetItem* item);
  void OnBackupTreeContextMenuRequested(const QPoint& position);
  void OnExpandTriggered();
  void OnBackupClicked();
  void OnBackupLocationClicked();
  // Checks the open neighborhood off the window's thread and shows the report; writes nothing.
  void OnCheckClicked();
  void mNGBDRestoreClick();
  void mNGBDDeleteClick();
  void mNGBDShowPathClick();
  // The restore point before the first save of a run: on or off, and how many are kept (settings).
  void OnRestorePointsToggled(bool on);
  void OnRestorePointsKeptChanged(int kept);

  // The pop-up menus of the tree (for tests): a backup's, and the root's and groups'.
  QMenu* BackupMenu() const { return backupMenu_; }
  QMenu* GroupMenu() const { return groupMenu_; }

 protected:
  void Fill() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A name typed but refused (empty, or holding a character a name may not hold): the stored name
  // stays, and the reason is told when the person leaves the box.
  std::optional<Status> refusedName_;
  BackupNode SelectedNode() const;
  // Fills the backup tree; returns what it shows.
  BackupTreeView RebuildTree();
  void ShowPicture();
  void FillTexts();
  void FillRestorePoints();
  void SetTreeIcons();

  std::unique_ptr<Ui::NeighborhoodPage> ui;
  QMenu* backupMenu_ = nullptr;
  QMenu* groupMenu_ = nullptr;
  QMenu* pictureMenu_ = nullptr;
  QAction* mnuTVExpand_ = nullptr;
};

}  // namespace vandrel::gui
