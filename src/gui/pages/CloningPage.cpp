#include "gui/pages/CloningPage.h"

#include <algorithm>
#include <vector>

#include <QAbstractItemView>
#include <QCheckBox>

#include "environment/Catalogue.h"
#include "formats/Resample.h"
#include "gui/pages/CharacterRows.h"
#include "gui/shell/Interaction.h"
#include "gui/shell/Pictures.h"
#include "presentation/CloningRules.h"
#include "presentation/RelationshipRules.h"
#include "ui_CloningPage.h"
#include "workspace/Editor.h"

namespace vandrel::gui {

namespace {

// Where the group boxes go: columns of four rows, in the order of the groups, hidden ones left out;
// each column as wide as its widest caption.
constexpr int kBoxesLeft = 12;
constexpr int kBoxesTop = 336;
constexpr int kBoxColumnGap = 16;
constexpr int kBoxRowHeight = 26;
constexpr int kBoxRows = 4;
constexpr int kBoxSlack = 8;  // the scheme's indicator is drawn a little wider than the style measures it

}  // namespace

CloningPage::CloningPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), ui(std::make_unique<Ui::CloningPage>()) {
  ui->setupUi(this);
  NameControlsFromLabels(this);
  for (const CloneGroupBox& box : CloneGroupBoxes())
    boxes_.push_back(findChild<QCheckBox*>(QString::fromLatin1(box.Control)));
  // The source pictures are made when their rows are drawn.
  ui->cbCloningSelect->setItemDelegate(new CharacterRowDelegate(
      {.TextDx = 4, .TextDy = 8, .Height = kCloneSourceRowHeight, .FocusFrame = false}, ui->cbCloningSelect,
      [this](const QModelIndex& index) {
        return SourcePicture(CharacterKey{ToUtf8(index.data(Qt::UserRole).toString())});
      }));
  ui->cbCloningSelect->setIconSize(QSize(kListPictureSize, kListPictureSize));
  ui->cbCloningSelect->view()->setMinimumWidth(360);
  ui->imgCloneOld->setAccessibleName(QStringLiteral("Character to clone onto"));
  ui->imgCloneNew->setAccessibleName(QStringLiteral("Clone source"));
  connect(ui->cbCloningSelect, &QComboBox::activated, this, &CloningPage::OnSourceActivated);
  connect(ui->btnCloneGet, &QPushButton::clicked, this, &CloningPage::OnDirectCloneClicked);
  connect(ui->btnCloneImport, &QPushButton::clicked, this, &CloningPage::OnGetCloneClicked);
  connect(ui->btnCloneExport, &QPushButton::clicked, this, &CloningPage::OnCreateCloneClicked);
}

CloningPage::~CloningPage() = default;

// ---- Showing -----------------------------------------------------------------------------------

void CloningPage::Fill() {
  PlaceGroupBoxes();
  if (!CurrentCharacter()) return;
  // Body and Genes are checked each time the page opens; the other boxes keep their state.
  for (std::size_t i = 0; i < boxes_.size(); ++i)
    if (CloneGroupBoxes()[i].CheckedOnOpen) boxes_[i]->setChecked(true);
  ui->cbCloningSelect->clear();
  Refresh();
}

void CloningPage::PlaceGroupBoxes() {
  const Packs packs = editor().InstalledPacks();
  QWidget* previous = ui->btnCloneExport;
  int shown = 0, left = kBoxesLeft, columnWidth = 0;
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    QCheckBox* box = boxes_[i];
    const bool visible = CloneGroupShown(CloneGroupBoxes()[i], packs);
    box->setVisible(visible);
    if (!visible) continue;
    if (shown > 0 && shown % kBoxRows == 0) {
      left += columnWidth + kBoxColumnGap;
      columnWidth = 0;
    }
    const int width = box->sizeHint().width() + kBoxSlack;
    columnWidth = std::max(columnWidth, width);
    box->setGeometry(left, kBoxesTop + (shown % kBoxRows) * kBoxRowHeight, width, box->height());
    setTabOrder(previous, box);
    previous = box;
    ++shown;
  }
}

void CloningPage::Refresh() {
  FillGuard guard(*this);
  const Character* c = CurrentCharacter();
  if (!c) return;
  // The character to clone onto, always in colour.
  ui->imgCloneOld->setPixmap(CharacterPixmap(c->Picture.get(), false));
  ui->imgCloneOld->setToolTip(ToQString(FullName(*c)));

  const CloningPageView view = ViewCloningPage(editor(), *c);
  ui->btnCloneGet->setEnabled(view.DirectCloneEnabled);
  ui->btnCloneImport->setEnabled(view.GetCloneEnabled);
  ui->btnCloneExport->setEnabled(view.CreateCloneEnabled);
  ui->lblPreviousClone->setText(ToQString(view.PreviousCloneMessage));
  ui->lblPreviousClone->setVisible(!view.PreviousCloneMessage.empty());

  // The chosen source stays chosen while it is offered.
  const CharacterKey chosen = ChosenSource();
  ui->cbCloningSelect->clear();
  for (const CloneSourceItem& s : view.Sources) ui->cbCloningSelect->addItem(ToQString(s.Text), ToQString(s.Key.FileName));
  // No source is chosen until the player chooses one: a body or genes are never offered by default.
  const int selected = chosen.empty() ? -1 : ui->cbCloningSelect->findData(ToQString(chosen.FileName));
  ui->cbCloningSelect->setCurrentIndex(selected);
  ShowSourcePicture();
}

void CloningPage::ShowSourcePicture() {
  ui->imgCloneNew->clear();
  ui->imgCloneNew->setToolTip(QString());
  const Character* source = editor().FindCharacter(ChosenSource());
  if (!source) return;
  // The closed list shows the chosen row with its picture too.
  ui->cbCloningSelect->setItemIcon(ui->cbCloningSelect->currentIndex(), QIcon(SourcePicture(ChosenSource())));
  ui->imgCloneNew->setPixmap(CharacterPixmap(source->Picture.get(), ShownInGrey(*source)));
  ui->imgCloneNew->setToolTip(ToQString(FullName(*source)));
}

QPixmap CloningPage::SourcePicture(const CharacterKey& key) {
  const Character* source = editor().FindCharacter(key);
  if (!source) return {};
  const bool grey = ShownInGrey(*source);
  RowPicture& row = rowPictures_[key.FileName];
  // The cache holds the picture it was made from, so a replaced picture is never mistaken for it.
  if (row.from != source->Picture || row.grey != grey) {
    row.from = source->Picture;
    row.grey = grey;
    row.pixmap = CharacterPixmap(source->Picture.get(), grey, kListPictureSize);
  }
  return row.pixmap;
}

CloneGroups CloningPage::CheckedGroups() const {
  CloneGroups groups;
  for (std::size_t i = 0; i < boxes_.size(); ++i) groups.*(CloneGroupBoxes()[i].Group) = boxes_[i]->isChecked();
  return groups;
}

CharacterKey CloningPage::ChosenSource() const {
  const int index = ui->cbCloningSelect->currentIndex();
  if (index < 0) return {};
  return CharacterKey{ToUtf8(ui->cbCloningSelect->itemData(index).toString())};
}

void CloningPage::EditorChanged(const Change& change) {
  switch (change.Kind) {
    case ChangeKind::Opened:
      ui->cbCloningSelect->clear();
      rowPictures_.clear();
      break;
    case ChangeKind::CharacterText:
    case ChangeKind::CharacterRemoved:
      // Source rows name characters: show them again while the page is shown.
      if (!isHidden() && CurrentCharacter()) Refresh();
      break;
    default: break;
  }
}

// ---- Cloning -----------------------------------------------------------------------------------

void CloningPage::OnSourceActivated(int index) {
  if (Filling() || index < 0) return;
  ShowSourcePicture();
}

void CloningPage::Finish(const Status& status) {
  Report(status);
  Refresh();
}

void CloningPage::OnDirectCloneClicked() {
  if (Filling()) return;
  const CharacterKey source = ChosenSource();
  if (source.empty()) return;
  // A body or genes of another species or life stage can leave the character broken in the game.
  const CloneGroups groups = CheckedGroups();
  const Character* from = editor().FindCharacter(source);
  const Character* onto = CurrentCharacter();
  if (from && onto && (groups.Body || groups.Genes) &&
      (from->Record.Species != onto->Record.Species || from->Record.LifeStage != onto->Record.LifeStage)) {
    const std::string question = FullName(*from) + " is of another " +
                                 (from->Record.Species != onto->Record.Species ? "species" : "life stage") + " than " +
                                 FullName(*onto) + ". Taking " + (groups.Body ? "the body" : "the genes") +
                                 " from it can leave " + FullName(*onto) +
                                 " broken in the game.\r\nAre you sure you want to do this?";
    if (!prompts().AskYesNo(question)) return;
  }
  Finish(DirectClone(editor(), CurrentKey(), source, CheckedGroups(), messages()));
}

void CloningPage::OnGetCloneClicked() {
  if (Filling()) return;
  Finish(GetAClone(editor(), CurrentKey(), CheckedGroups(), prompts(), messages()));
}

void CloningPage::OnCreateCloneClicked() {
  if (Filling()) return;
  Finish(CreateAClone(editor(), CurrentKey(), prompts()));
}

}  // namespace vandrel::gui

