/*
 * Shows the open neighborhood's name, description, version and picture beside a three-level tree
 * of backups, and passes edits and backup commands on to the editor and the shell. Fill draws the
 * whole page; later, the handlers write to the editor, and EditorChanged redraws what a new
 * picture or a save touches. Drawing can set off the same signals as typing, so the edit handlers
 * return while Filling() holds, and later redraws of the texts or the tree run under a FillGuard.
 * Slow work goes through RunLongWork in two steps that share their result by shared_ptr: the first
 * computes it without touching a widget, the second reports it on the page.
 */
#include "gui/pages/NeighborhoodPage.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTreeWidget>

#include "environment/Catalogue.h"
#include "environment/RestorePoints.h"
#include "formats/Bmp.h"
#include "formats/Jpeg.h"
#include "formats/Png.h"
#include "formats/Resample.h"
#include "gui/pages/PageControls.h"
#include "gui/shell/BackupActions.h"
#include "gui/shell/Interaction.h"
#include "gui/shell/Pictures.h"
#include "platform/FileIo.h"
#include "ui_NeighborhoodPage.h"
#include "workspace/NeighborhoodCheck.h"

namespace vandrel::gui {

namespace {

// The item data role that holds a node's depth in the tree: 0 for the root, 1 for a group, 2 for a
// backup.
constexpr int kLevelRole = Qt::UserRole;

// No item gives -1, which matches no level, so callers may pass a null current item. An item
// without a stored level would read as 0, like the root, which is why RebuildTree sets the role on
// each item it makes.
int LevelOf(const QTreeWidgetItem* item) { return item ? item->data(0, kLevelRole).toInt() : -1; }

// A chosen picture read, decoded whole and fitted into the neighborhood picture's box, written as a
// small PNG of this program's own: the slow part of Replace Image, done off the window's thread.
// The editor then takes the small file on the window's thread (an exact copy, as it already fits).
struct PreparedPicture {
  // To be looked at first: after a failure, folder and file may be unset or name nothing usable.
  Status status;
  // QTemporaryDir removes its directory when destroyed, so the picture exists only as long as some
  // copy of this pointer does. Sharing it also lets the whole struct be assigned from one place to
  // another.
  std::shared_ptr<QTemporaryDir> folder;
  // Lies inside folder and must not be used after folder is gone.
  std::filesystem::path file;
};

// Takes and returns plain values and touches no widget, so it can run on another thread. Each
// failure comes back as a status instead of a message, and the caller reports it.
PreparedPicture PreparePicture(const std::filesystem::path& source) {
  PreparedPicture prepared;
  auto data = ReadWholeFile(source);
  if (!data) {
    prepared.status = Status::Io("Unable to read " + source.string());
    return prepared;
  }
  std::string why;
  std::optional<Bitmap> picture;
  // Only the start of the PNG signature: enough to pick the decoder, which then judges the rest of
  // the file.
  static constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};
  const ByteSpan bytes = *data;
  // The content picks the decoder, not the file's extension: a file called photo.png that starts
  // with FF D8 FF is decoded as JPEG. The size is tested before the bytes are read, so a file of
  // two bytes falls through to the later cases without reading past its end.
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    picture = DecodeWholeJpeg(bytes, &why);
  else if (bytes.size() >= 4 && std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin()))
    picture = DecodePng(bytes, &why);
  else if (IsBmp(bytes))
    picture = DecodeBmp(bytes, &why);
  else
    why = "it is not a JPEG, PNG or BMP picture";
  // A decoder may hand back a picture with no pixels and give no reason; the message then says
  // that it is empty.
  if (!picture || picture->empty()) {
    prepared.status = Status::Damaged("The picture " + source.string() + " cannot be used: " +
                                      (why.empty() ? "it is empty" : why));
    return prepared;
  }
  prepared.folder = std::make_shared<QTemporaryDir>();
  // QTemporaryDir does not throw when the directory cannot be made; isValid is the only sign of
  // it.
  if (!prepared.folder->isValid()) {
    prepared.status = Status::Io("Unable to prepare the picture " + source.string() + ": no temporary folder");
    return prepared;
  }
  prepared.file = std::filesystem::path(prepared.folder->path().toStdString()) / "picture.png";
  const Bitmap fitted = FitToBox(*picture, kNeighborhoodPictureWidth, kNeighborhoodPictureHeight);
  prepared.status = WriteFileAtomic(prepared.file, EncodePng(fitted));
  return prepared;
}

}  // namespace

// The order matters: setupUi makes the controls that everything after it uses, and the menus and
// their actions must exist before they are connected. The menus are children of the page, so Qt
// deletes them with it.
NeighborhoodPage::NeighborhoodPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), ui(std::make_unique<Ui::NeighborhoodPage>()) {
  ui->setupUi(this);
  // Comes before the spin box's accessible name is copied to its inner text box below, as that
  // copy takes the name as it stands at that moment.
  NameControlsFromLabels(this);
  for (QPlainTextEdit* memo : findChildren<QPlainTextEdit*>()) memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A left press already opens or closes a node; with Qt's own double-click handling on as well,
  // the two would work against each other.
  ui->tvNGBD->setExpandsOnDoubleClick(false);
  ui->tvNGBD->setIndentation(16);
  ui->tvNGBD->setIconSize(QSize(16, 16));

  backupMenu_ = new QMenu(this);
  auto* restore = backupMenu_->addAction(QStringLiteral("Restore"));
  restore->setObjectName(QStringLiteral("mNGBDRestore"));
  auto* remove = backupMenu_->addAction(QStringLiteral("Delete"));
  remove->setObjectName(QStringLiteral("mNGBDDelete"));
  auto* path = backupMenu_->addAction(QStringLiteral("Show Path"));
  path->setObjectName(QStringLiteral("mNGBDShowPath"));
  groupMenu_ = new QMenu(this);
  mnuTVExpand_ = groupMenu_->addAction(QStringLiteral("Expand"));
  mnuTVExpand_->setObjectName(QStringLiteral("mnuTVExpand"));
  auto* groupPath = groupMenu_->addAction(QStringLiteral("Show Path"));
  groupPath->setObjectName(QStringLiteral("mnuShowPath"));
  pictureMenu_ = new QMenu(this);
  auto* replace = pictureMenu_->addAction(QStringLiteral("Replace Image"));
  replace->setObjectName(QStringLiteral("ReplaceImage1"));

  // textEdited is sent for typing only, not for setText. The memo's textChanged, connected below,
  // is also sent for setPlainText, so its handler depends on the Filling() test.
  connect(ui->edtNGBDName, &QLineEdit::textEdited, this, &NeighborhoodPage::OnNameEdited);
  connect(ui->edtNGBDName, &QLineEdit::editingFinished, this, &NeighborhoodPage::OnNameEditingFinished);
  connect(ui->memNGBDDescription, &QPlainTextEdit::textChanged, this, &NeighborhoodPage::OnDescriptionChanged);
  connect(ui->imgNGBD, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu(pictureMenu_, ui->imgNGBD->mapToGlobal(at)); });
  connect(replace, &QAction::triggered, this, &NeighborhoodPage::OnReplacePictureTriggered);
  // itemPressed comes for every mouse button. Without the test for the left one, a right click
  // would open or close the node just before its menu appears.
  connect(ui->tvNGBD, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item) {
    if (QGuiApplication::mouseButtons() & Qt::LeftButton) OnBackupTreeItemPressed(item);
  });
  connect(ui->tvNGBD, &QWidget::customContextMenuRequested, this, &NeighborhoodPage::OnBackupTreeContextMenuRequested);
  connect(mnuTVExpand_, &QAction::triggered, this, &NeighborhoodPage::OnExpandTriggered);
  // Both menus share this handler: it works from the selected node, whose level tells a group from
  // a backup.
  connect(groupPath, &QAction::triggered, this, &NeighborhoodPage::mNGBDShowPathClick);
  connect(restore, &QAction::triggered, this, &NeighborhoodPage::mNGBDRestoreClick);
  connect(remove, &QAction::triggered, this, &NeighborhoodPage::mNGBDDeleteClick);
  connect(path, &QAction::triggered, this, &NeighborhoodPage::mNGBDShowPathClick);
  connect(ui->btnBackup, &QPushButton::clicked, this, &NeighborhoodPage::OnBackupClicked);
  connect(ui->btnArchiveLoc, &QPushButton::clicked, this, &NeighborhoodPage::OnBackupLocationClicked);
  connect(ui->btnCheckNGBD, &QPushButton::clicked, this, &NeighborhoodPage::OnCheckClicked);
  // The spin box's text box takes the focus: it carries the spin box's name.
  if (auto* box = ui->spnRestorePointsKept->findChild<QLineEdit*>())
    box->setAccessibleName(ui->spnRestorePointsKept->accessibleName());
  connect(ui->ckRestorePoints, &QCheckBox::toggled, this, &NeighborhoodPage::OnRestorePointsToggled);
  connect(ui->spnRestorePointsKept, &QSpinBox::valueChanged, this, &NeighborhoodPage::OnRestorePointsKeptChanged);
  ui->tvNGBD->installEventFilter(this);
}

NeighborhoodPage::~NeighborhoodPage() = default;

// ---- Showing -----------------------------------------------------------------------------------

void NeighborhoodPage::Fill() {
  FillTexts();
  ShowPicture();
  // The view that the tree was built from is kept, as it also carries the advice told below.
  const BackupTreeView tree = RebuildTree();
  FillRestorePoints();
  // No backup at all: advise making one before changing anything.
  if (const Neighborhood* open = editor().Current(); open && !tree.MissingBackupAdvice.empty())
    TellOnOpening(open->FolderName, {tree.MissingBackupAdvice});
}

// Setting the check box and the spin box sends their change signals, which the handlers ignore
// while the page is filling, so settings just read are not written back. For the same reason the
// spin box and its label are switched on or off here and not left to OnRestorePointsToggled.
void NeighborhoodPage::FillRestorePoints() {
  const bool on = RestorePointsEnabled(editor().Config());
  ui->ckRestorePoints->setChecked(on);
  ui->spnRestorePointsKept->setValue(RestorePointsKept(editor().Config()));
  ui->spnRestorePointsKept->setEnabled(on);
  ui->lblRestorePointsKept->setEnabled(on);
}

// Switching restore points off leaves the stored count alone: a count of 5 is still there when
// they are switched on again.
void NeighborhoodPage::OnRestorePointsToggled(bool on) {
  if (Filling()) return;
  Report(editor().Config().WriteInteger(kSettingRestorePoints, on ? 1 : 0));
  ui->spnRestorePointsKept->setEnabled(on);
  ui->lblRestorePointsKept->setEnabled(on);
}

// Each change of the value is stored at once, so stepping from 3 to 5 one at a time writes 4 and
// then 5.
void NeighborhoodPage::OnRestorePointsKeptChanged(int kept) {
  if (Filling()) return;
  Report(editor().Config().WriteInteger(kSettingRestorePointsKept, kept));
}

void NeighborhoodPage::FillTexts() {
  const NeighborhoodTextsView view = ViewNeighborhoodTexts(editor());
  // The box is about to show the stored name again, so an earlier refusal no longer applies; left
  // in place, it would be reported the next time the person leaves the box.
  refusedName_.reset();
  ui->edtNGBDName->setText(ToQString(view.Name));
  ui->memNGBDDescription->setPlainText(ToQString(view.Description));
  ui->lblNGBDVersion->setText(ToQString(view.VersionLabel));
  for (QWidget* box : {static_cast<QWidget*>(ui->edtNGBDName), static_cast<QWidget*>(ui->memNGBDDescription)}) {
    box->setEnabled(view.Texts.Editable);
    // An editable box gets an empty tooltip, or the reason from a neighborhood that could not be
    // edited would stay on it.
    box->setToolTip(view.Texts.Editable ? QString() : ToQString(view.Texts.Reason));
  }
}

void NeighborhoodPage::ShowPicture() {
  // A neighborhood without picture shows none (never the previous neighborhood's).
  ui->imgNGBD->clear();
  const Neighborhood* open = editor().Current();
  if (!open) return;
  const QString file = PathText(editor().NeighborhoodPicturePath(open->FolderName));
  if (!QFileInfo::exists(file)) return;
  QPixmap picture(file);
  if (picture.isNull()) return;
  // Keeps the proportions within the label's inner area: a 256 by 128 picture in a 128 by 128
  // label is drawn 128 by 64.
  ui->imgNGBD->setPixmap(picture.scaled(ui->imgNGBD->contentsRect().size(), Qt::KeepAspectRatio,
                                        Qt::SmoothTransformation));
}

// Changes the icons on the items already there, so a new color scheme leaves the selection and the
// open nodes as they are.
void NeighborhoodPage::SetTreeIcons() {
  QIcon root(frame().SchemePicture("IMGTreeRoot"));
  QIcon node;
  node.addPixmap(frame().SchemePicture("IMGTreeNode"), QIcon::Normal);
  // The view itself switches to the Selected pixmap for the selected row, so no icon has to be
  // changed when the selection moves.
  node.addPixmap(frame().SchemePicture("IMGTreeNodeSelected"), QIcon::Selected);
  QTreeWidgetItemIterator it(ui->tvNGBD);
  for (; *it; ++it) (*it)->setIcon(0, LevelOf(*it) == 0 ? root : node);
}

// clear() deletes the old items, so no item pointer may be kept across this call. The selection
// and the open nodes are not carried over: the open neighborhood's group is selected and opened,
// or else the root is selected.
BackupTreeView NeighborhoodPage::RebuildTree() {
  BackupTreeView view = ViewBackupTree(editor());
  QTreeWidget* tree = ui->tvNGBD;
  tree->clear();
  auto* root = new QTreeWidgetItem(tree, QStringList(QString::fromUtf8(kBackupTreeRootText)));
  root->setData(0, kLevelRole, 0);
  QTreeWidgetItem* openGroup = nullptr;
  for (std::size_t g = 0; g < view.Backups.size(); ++g) {
    const BackupGroup& group = view.Backups[g];
    auto* groupItem = new QTreeWidgetItem(root, QStringList(ToQString(group.Text)));
    groupItem->setData(0, kLevelRole, 1);
    // A backup's text is its identity here: SelectedNode hands it on to the restore, delete and
    // path routines, so it must stay the bare backup name.
    for (const std::string& backup : group.Backups)
      (new QTreeWidgetItem(groupItem, QStringList(ToQString(backup))))->setData(0, kLevelRole, 2);
    if (view.OpenGroup == g) openGroup = groupItem;
  }
  // Has to follow the loop, as the icon depends on the level stored in each item.
  SetTreeIcons();
  tree->setCurrentItem(root);
  if (openGroup) {
    // The root is opened too, since an open group under a closed root would not be seen.
    root->setExpanded(true);
    openGroup->setExpanded(true);
    tree->setCurrentItem(openGroup);
  }
  return view;
}

void NeighborhoodPage::SchemeChanged() { SetTreeIcons(); }

void NeighborhoodPage::EditorChanged(const Change& change) {
  if (change.Kind == ChangeKind::NeighborhoodPicture) ShowPicture();
  // The texts are read again after a save only while the page is visible. The guard keeps the
  // refilled memo from being taken for an edit.
  if (change.Kind == ChangeKind::Saved && isVisible()) {
    FillGuard guard(*this);
    FillTexts();
  }
}

// ---- Editing -----------------------------------------------------------------------------------

void NeighborhoodPage::OnNameEdited(const QString& text) {
  if (Filling()) return;
  // A name on its way (emptied to be typed anew) is not refused at each key: the refusal is told
  // when the person leaves the box, and the stored name then comes back.
  Status status = editor().SetNeighborhoodName(ToUtf8(text));
  // An accepted key forgets an earlier refusal: clearing "Oak" to type "Elm" is refused while the
  // box is empty and forgotten at the "E".
  if (status.ok()) refusedName_.reset();
  else refusedName_ = std::move(status);
}

void NeighborhoodPage::OnNameEditingFinished() {
  if (!refusedName_) return;
  // Taken out before it is reported: should the report take the focus and send editingFinished a
  // second time, that call finds nothing left to tell.
  const Status refused = std::move(*refusedName_);
  refusedName_.reset();
  Report(refused);
  FillGuard guard(*this);
  FillTexts();
}

void NeighborhoodPage::OnDescriptionChanged() {
  if (Filling()) return;
  // FitMemo cuts an overlong text with the memo's signals blocked, so this handler is not entered
  // again from here. If the editor refuses the text, the memo goes back to the stored one.
  if (!Report(editor().SetNeighborhoodDescription(FitMemo(ui->memNGBDDescription)))) {
    FillGuard guard(*this);
    FillTexts();
  }
}

void NeighborhoodPage::OnReplacePictureTriggered() {
  const Neighborhood* open = editor().Current();
  if (!open || Filling()) return;
  const auto start = editor().NeighborhoodPicturePath(open->FolderName).parent_path();
  auto chosen = prompts().ChooseOpenFile(start, kReplacePictureFilter);
  std::error_code ec;
  // With the error code, a path that cannot be looked up counts as missing instead of throwing.
  // Nothing is changed or told in that case, just as after Cancel.
  if (!chosen || !std::filesystem::exists(*chosen, ec)) return;
  if (!prompts().AskOkCancel(kReplacePictureQuestion)) return;
  // Decoding a large picture takes a while: it is done off the window's thread, and the editor
  // writes the fitted picture when it is ready.
  auto prepared = std::make_shared<PreparedPicture>();
  // Both functions hold prepared, so the result outlives this handler, and the temporary folder is
  // still there when the editor reads the file from it.
  frame().RunLongWork([source = *chosen, prepared](MessageSink&, Prompts&) { *prepared = PreparePicture(source); },
                      [this, prepared] {
                        if (Report(prepared->status)) Report(editor().ReplaceNeighborhoodPicture(prepared->file));
                        // Drawn after a failure as well, so the page shows whatever picture file
                        // is there now.
                        ShowPicture();
                      });
}

// ---- The backup tree ---------------------------------------------------------------------------

BackupNode NeighborhoodPage::SelectedNode() const {
  const QTreeWidgetItem* item = ui->tvNGBD->currentItem();
  // With nothing selected the result is a default node.
  if (!item) return {};
  return {LevelOf(item), ToUtf8(item->text(0))};
}

// Opens a closed root or group and closes an open one; backups and a null item are ignored.
// Closing the root goes through collapseAll, so its groups are closed too when it is opened again.
void NeighborhoodPage::OnBackupTreeItemPressed(QTreeWidgetItem* item) {
  const int level = LevelOf(item);
  if (level != 0 && level != 1) return;
  if (!item->isExpanded()) item->setExpanded(true);
  else if (level == 1) item->setExpanded(false);
  else ui->tvNGBD->collapseAll();
}

void NeighborhoodPage::OnExpandTriggered() { OnBackupTreeItemPressed(ui->tvNGBD->currentItem()); }

void NeighborhoodPage::OnBackupTreeContextMenuRequested(const QPoint& position) {
  QTreeWidgetItem* item = ui->tvNGBD->itemAt(position);
  // The menu's actions work on the current item, so the one under the mouse is made current first.
  // A request away from any row uses the item that was current already.
  if (item) ui->tvNGBD->setCurrentItem(item);
  else item = ui->tvNGBD->currentItem();
  if (!item) return;
  // The menu opens at the mouse when that is on the item, otherwise below the item's row. Both
  // points are in the viewport's coordinates, so the viewport maps them to the screen.
  const QPoint at = ui->tvNGBD->viewport()->mapToGlobal(item == ui->tvNGBD->itemAt(position)
                                                            ? position
                                                            : ui->tvNGBD->visualItemRect(item).bottomLeft());
  if (LevelOf(item) == kBackupNodeLevel) {
    PopupMenu(backupMenu_, at + QPoint(5, 0));
  } else {
    // The action toggles the node, so its text is set from the node's state each time the menu
    // opens.
    mnuTVExpand_->setText(item->isExpanded() ? QStringLiteral("Collapse") : QStringLiteral("Expand"));
    PopupMenu(groupMenu_, at + QPoint(5, 0));
  }
}

bool NeighborhoodPage::eventFilter(QObject* watched, QEvent* event) {
  // Enter on a root or group node does what a left click does.
  if (watched == ui->tvNGBD && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ui->tvNGBD->currentItem()) {
      OnBackupTreeItemPressed(ui->tvNGBD->currentItem());
      // The key is used up here even on a backup node, where the press handler does nothing.
      return true;
    }
  }
  return Page::eventFilter(watched, event);
}

void NeighborhoodPage::OnBackupClicked() {
  if (!editor().Current() || Filling()) return;
  RunBackup(frame(), editor(), messages(), prompts(), [this] {
    FillGuard guard(*this);
    RebuildTree();
  });
}

void NeighborhoodPage::OnCheckClicked() {
  const Neighborhood* open = editor().Current();
  if (!open || Filling()) return;
  // The check gets its own copy of the data, so it does not read the editor's model from another
  // thread.
  auto data = std::make_shared<const NeighborhoodData>(static_cast<const NeighborhoodData&>(editor().Model()));
  auto text = std::make_shared<std::string>();
  const std::string folder = open->FolderName;
  frame().RunLongWork(
      [data, text, folder](MessageSink&, Prompts&) {
        // An unreadable package is not a separate failure: its message takes the place of the
        // report and is shown the same way.
        auto package = ReadWholeFile(data->OpenPackage);
        *text = package ? CheckReportText(CheckNeighborhood(*data, *package), folder)
                        : "The neighborhood package " + data->OpenPackage.string() + " cannot be read.";
      },
      [this, text] { messages().Show(*text); });
}

void NeighborhoodPage::mNGBDRestoreClick() {
  const BackupNode node = SelectedNode();
  // The root and the groups are no backups; they get a message and nothing is restored.
  if (node.Level != kBackupNodeLevel) {
    messages().Show(kSelectBackupMessage);
    return;
  }
  const Neighborhood* open = editor().Current();
  const std::string target = BackupOwner(node.Text);
  // The node is captured by value, as this may run only after the question about unsaved changes,
  // when the selection need no longer be the same.
  auto restore = [this, node] {
    RunRestore(frame(), editor(), messages(), prompts(), node, [this](const RestoreOutcome& outcome) {
      {
        // The inner block ends the guard before OpenNeighborhood is called, so that the reopening
        // does not run with this page still marked as filling.
        FillGuard guard(*this);
        RebuildTree();
      }
      if (outcome.ReloadOpen && outcome.Status == RestoreStatus::Restored) frame().OpenNeighborhood(outcome.FolderName);
    });
  };
  // Restoring the open neighborhood replaces what is loaded: unsaved changes are saved or dropped first.
  if (open && open->FolderName == target) frame().ConfirmUnsaved(restore, {});
  else restore();
}

void NeighborhoodPage::mNGBDDeleteClick() {
  const BackupNode node = SelectedNode();
  if (node.Level != kBackupNodeLevel) {
    messages().Show(kSelectBackupMessage);
    return;
  }
  RunDeleteBackup(frame(), editor(), messages(), prompts(), node, [this] {
    // The tree is rebuilt from the stored backups instead of taking out one item, so it shows what
    // is there after the deletion.
    FillGuard guard(*this);
    RebuildTree();
  });
}

void NeighborhoodPage::mNGBDShowPathClick() {
  // BackupContext needs a message sink, but only the path is wanted here, so a sink without output
  // is passed.
  NullMessageSink none;
  const BackupContext context{editor().Environment(), editor().Config(), none, prompts()};
  messages().Show(BackupPathOf(context, SelectedNode()).string());
}

void NeighborhoodPage::OnBackupLocationClicked() {
  if (Filling()) return;
  // A new location can change every group in the tree, so the page is shown anew through the frame
  // instead of having single items changed.
  RunChangeBackupLocation(frame(), editor(), messages(), prompts(), [this] { frame().ShowPage(QStringLiteral("btnNeighborhood")); });
}

}  // namespace vandrel::gui

