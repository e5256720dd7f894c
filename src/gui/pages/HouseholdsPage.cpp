/*
 * Shows one household at a time and passes edits of its name, description, cash and members to the
 * editor. Fill, a choice in the list and a refused edit lead to ShowHousehold, which reads a view
 * of the household, writes the controls under a FillGuard and keeps the instance in shown_. The
 * handlers that store text work on shown_ and return while the page is filling, so what the page
 * writes itself is not stored back. A refused name waits in refusedName_ until the box is left; a
 * refused description or cash brings the stored values back at once.
 */
#include "gui/pages/HouseholdsPage.h"

#include <algorithm>
#include <vector>

#include <QPlainTextEdit>

#include "environment/Catalogue.h"
#include "formats/Resample.h"
#include "gui/pages/CharacterRows.h"
#include "gui/pages/PageControls.h"
#include "gui/shell/Interaction.h"
#include "gui/shell/Pictures.h"
#include "presentation/HouseholdRules.h"
#include "presentation/PageRules.h"
#include "ui_HouseholdsPage.h"

namespace vandrel::gui {

namespace {

constexpr int kKeyRole = Qt::UserRole;
constexpr int kGreyRole = Qt::UserRole + 1;


}  // namespace

HouseholdsPage::HouseholdsPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), ui(std::make_unique<Ui::HouseholdsPage>()) {
  ui->setupUi(this);
  NameControlsFromLabels(this);
  for (QPlainTextEdit* memo : findChildren<QPlainTextEdit*>()) memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ui->cbHouseMembers->setItemDelegate(new CharacterRowDelegate(
      {.TextDx = 4, .TextDy = 8, .Height = kMemberRowHeight, .FocusFrame = false}, ui->cbHouseMembers));
  ui->cbHouseMembers->setIconSize(QSize(kListPictureSize, kListPictureSize));
  // QComboBox::activated and QLineEdit::textEdited fire for a person's action and not for
  // setCurrentIndex or setText, so rebuilding a list or filling a box does not call these
  // handlers.
  connect(ui->cbHouseHold, &QComboBox::activated, this, &HouseholdsPage::OnHouseholdActivated);
  connect(ui->edtHouseholdName, &QLineEdit::textEdited, this, &HouseholdsPage::OnNameEdited);
  connect(ui->edtHouseholdName, &QLineEdit::editingFinished, this, &HouseholdsPage::OnNameEditingFinished);
  // QPlainTextEdit has no signal for typed text alone: textChanged also fires when the page sets
  // the text, and the Filling() check in OnDescriptionChanged is what keeps that from being
  // stored.
  connect(ui->memHouseholdDescription, &QPlainTextEdit::textChanged, this,
          &HouseholdsPage::OnDescriptionChanged);
  connect(ui->edtCash, &QLineEdit::textEdited, this, &HouseholdsPage::OnCashEdited);
  connect(ui->cbHouseMembers, &QComboBox::activated, this, &HouseholdsPage::OnMemberActivated);
  connect(ui->btnMoveIn, &QPushButton::clicked, this, &HouseholdsPage::OnMoveInClicked);
}

HouseholdsPage::~HouseholdsPage() = default;

// ---- Showing -----------------------------------------------------------------------------------

void HouseholdsPage::Fill() {
  const Character* c = CurrentCharacter();
  if (!c) return;
  ui->lblLingeringNumber->setText(QStringLiteral("LingeringNumber: ") + QString::number(c->Record.LingeringNumber));
  ui->lblGhostFlags->setText(QStringLiteral("GhostFlags: ") + QString::number(c->Record.GhostFlags));
  ui->lblFamilyNumber->setText(QStringLiteral("FamilyNumber: ") + QString::number(c->Record.FamilyNumber));
  // The list must hold its entries before ShowHousehold runs, because that looks the household up
  // in it with findData.
  RebuildHouseholdList();
  // The character's own household, found through its FamilyNumber.
  if (const Household* own = editor().Model().HouseholdOf(*c)) {
    ShowHousehold(own->InstanceId);
    return;
  }
  // No household of its own: the page goes on showing the household it showed (for this character).
  if (shown_ && editor().Model().HouseholdWithInstance(*shown_)) ShowHousehold(*shown_);
  else ClearHousehold();
}

void HouseholdsPage::RebuildHouseholdList() {
  ui->cbHouseHold->clear();
  for (const HouseholdItem& h : HouseholdList(editor()))
    ui->cbHouseHold->addItem(ToQString(h.Text), QVariant::fromValue<std::uint32_t>(h.Instance));
  int selected = -1;
  // Clearing the list lost the selection, so it is looked up again by instance; findData gives -1
  // for an instance that is no longer listed, and that leaves nothing selected.
  if (shown_) selected = ui->cbHouseHold->findData(QVariant::fromValue<std::uint32_t>(*shown_));
  ui->cbHouseHold->setCurrentIndex(selected);
}

void HouseholdsPage::ClearHousehold() {
  // Emptied before the boxes are cleared: clearing the description can fire textChanged, and
  // without a shown household OnDescriptionChanged returns even when no fill is under way.
  shown_.reset();
  ui->cbHouseHold->setCurrentIndex(-1);
  ui->cbHouseMembers->clear();
  ui->lblMemberNames->clear();
  ui->edtHouseholdName->clear();
  ui->memHouseholdDescription->clear();
  hasMembers_ = false;
  SetHouseholdControlsVisible(false);
  ui->btnMoveIn->hide();
}

void HouseholdsPage::SetHouseholdControlsVisible(bool visible) {
  // The casts give the braced list one element type; with mixed widget classes the loop would not
  // compile.
  for (QWidget* w : {static_cast<QWidget*>(ui->edtCash), static_cast<QWidget*>(ui->lblCash),
                     static_cast<QWidget*>(ui->lblFamFriends), static_cast<QWidget*>(ui->cbHouseMembers),
                     static_cast<QWidget*>(ui->lblMemberNames),
                     static_cast<QWidget*>(ui->lblHouseMembers), static_cast<QWidget*>(ui->edtHouseholdName),
                     static_cast<QWidget*>(ui->lblHouseholdName), static_cast<QWidget*>(ui->memHouseholdDescription),
                     static_cast<QWidget*>(ui->lblHouseholdDescription)})
    w->setVisible(visible);
}

void HouseholdsPage::ShowHousehold(std::uint32_t instance) {
  FillGuard guard(*this);
  const Character* current = CurrentCharacter();
  const HouseholdPageView view = ViewHousehold(editor(), instance, current);
  // An instance the view cannot find empties the page, so no edit can go to it: the handlers need
  // shown_.
  if (!view.Found) {
    ClearHousehold();
    return;
  }
  shown_ = instance;
  refusedName_.reset();
  ui->cbHouseHold->setCurrentIndex(ui->cbHouseHold->findData(QVariant::fromValue<std::uint32_t>(instance)));
  ui->cbHouseMembers->clear();
  memberOfShown_ = view.CurrentIsMember;
  QStringList names;
  for (const HouseholdMember& member : view.Members) {
    // A member whose character is not found still gets a row, with its text and an empty picture.
    const Character* c = editor().FindCharacter(member.Key);
    const QPixmap picture = c ? CharacterPixmap(c->Picture.get(), ShownInGrey(*c), kListPictureSize) : QPixmap();
    ui->cbHouseMembers->addItem(QIcon(picture), ToQString(member.Text), ToQString(member.Key.FileName));
    names << ToQString(member.Text);
  }
  // When the current character is not a member, findData gives -1 and the closed list stays blank.
  ui->cbHouseMembers->setCurrentIndex(current ? ui->cbHouseMembers->findData(ToQString(current->FileName)) : -1);
  // The closed list shows one member: everyone is named under it.
  ui->lblMemberNames->setText(CountedNames(names, QStringLiteral("member"), QStringLiteral("members"),
                                           QStringLiteral("\n")));
  ui->edtHouseholdName->setText(ToQString(view.Name));
  ui->memHouseholdDescription->setPlainText(ToQString(view.Description));
  hasMembers_ = !view.Members.empty();
  SetHouseholdControlsVisible(hasMembers_);
  if (hasMembers_) {
    ui->lblHouseHoldFile->setText(ToQString(view.LotLabel));
    ui->lblFamFriends->setText(ToQString(view.FriendsLabel));
    ui->edtCash->setText(ToQString(view.CashText));
    for (QWidget* box : {static_cast<QWidget*>(ui->edtHouseholdName),
                         static_cast<QWidget*>(ui->memHouseholdDescription)}) {
      box->setEnabled(view.Texts.Editable);
      box->setToolTip(view.Texts.Editable ? QString() : ToQString(view.Texts.Reason));
    }
  }
  // Comes last because it reads hasMembers_ and memberOfShown_, both set above.
  UpdateMoveIn();
}

void HouseholdsPage::UpdateMoveIn() {
  // Outside Advanced mode, or for a household without members, the button is hidden; for a
  // household the character already belongs to it stays in sight but disabled.
  ui->btnMoveIn->setVisible(hasMembers_ && frame().Advanced());
  ui->btnMoveIn->setEnabled(!memberOfShown_);
}

void HouseholdsPage::ApplyAdvanced(bool) { UpdateMoveIn(); }

void HouseholdsPage::EditorChanged(const Change& change) {
  switch (change.Kind) {
    case ChangeKind::Opened:
      // The instance belonged to what was open before and could match another household now, so it
      // is forgotten; the next Fill builds the household list again.
      shown_.reset();
      ui->cbHouseHold->clear();
      ui->cbHouseMembers->clear();
      break;
    case ChangeKind::Household:
      if (change.Part == ChangedPart::Name) {
        // The list entry follows the name at once and stays selected.
        const int at = ui->cbHouseHold->findData(QVariant::fromValue<std::uint32_t>(change.Household));
        if (const Household* h = editor().Model().HouseholdWithInstance(change.Household); h && at >= 0)
          ui->cbHouseHold->setItemText(at, ToQString(HouseholdListText(*h)));
      }
      break;
    case ChangeKind::CharacterRemoved:
    case ChangeKind::CharacterText:
      // Member rows name characters: show them again (without the one that went).
      if (shown_) ShowHousehold(*shown_);
      break;
    default: break;
  }
}

// ---- Editing -----------------------------------------------------------------------------------

void HouseholdsPage::OnHouseholdActivated(int index) {
  if (Filling() || index < 0) return;
  ShowHousehold(ui->cbHouseHold->itemData(index).value<std::uint32_t>());
}

void HouseholdsPage::OnNameEdited(const QString& text) {
  if (Filling() || !shown_) return;
  // A name on its way (emptied to be typed anew) is not refused at each key: the refusal is told
  // when the person leaves the box, and the stored name then comes back.
  Status status = editor().SetHouseholdName(*shown_, ToUtf8(text));
  // The last text decides: emptying the box keeps a refusal, and typing an accepted name after it
  // drops that refusal, so nothing is reported on leaving.
  if (status.ok()) refusedName_.reset();
  else refusedName_ = std::move(status);
}

void HouseholdsPage::OnNameEditingFinished() {
  if (!refusedName_ || !shown_) return;
  const Status refused = std::move(*refusedName_);
  // Emptied before Report, so if telling the refusal takes the focus and editingFinished fires
  // again, the second call finds nothing to tell.
  refusedName_.reset();
  Report(refused);
  ShowHousehold(*shown_);
}

void HouseholdsPage::OnDescriptionChanged() {
  if (Filling() || !shown_) return;
  if (!Report(editor().SetHouseholdDescription(*shown_, FitMemo(ui->memHouseholdDescription)))) ShowHousehold(*shown_);
}

void HouseholdsPage::OnCashEdited(const QString& text) {
  if (Filling() || !shown_) return;
  const Result<DigitsEdit> edit = EditCash(editor(), *shown_, ToUtf8(text), CaretOf(ui->edtCash));
  if (!Report(edit.status())) {
    ShowHousehold(*shown_);
    return;
  }
  FillGuard guard(*this);
  ShowCleaned(ui->edtCash, *edit);
}

void HouseholdsPage::OnMemberActivated(int index) {
  if (Filling() || index < 0) return;
  frame().SelectCharacter(CharacterKey{ToUtf8(ui->cbHouseMembers->itemData(index).toString())});
}

void HouseholdsPage::OnMoveInClicked() {
  if (Filling() || !shown_) return;
  Report(editor().MoveIn(CurrentKey(), *shown_));
  // Shown again whether the move succeeded or not, so the member list and the button follow the
  // stored state.
  ShowHousehold(*shown_);
}

}  // namespace vandrel::gui

