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
#include "ui_HouseholdsPage.h"

namespace vandrel::gui {

namespace {

constexpr int kKeyRole = Qt::UserRole;
constexpr int kGreyRole = Qt::UserRole + 1;

QString Unsigned(std::uint32_t value) { return QString::number(value); }

}  // namespace

CleanedDigits CleanCashText(const QString& typed) {
  CleanedDigits out;
  out.text = typed;
  for (QChar& c : out.text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) c = QLatin1Char('0');
  bool ok = false;
  const long long value = out.text.isEmpty() ? 0 : out.text.toLongLong(&ok);
  out.value = out.text.isEmpty() ? 0 : (ok ? value : kCashLimit);
  if (out.value > kCashLimit) {
    out.value = kCashLimit;
    out.text = QString::number(kCashLimit);
  }
  return out;
}

HouseholdsPage::HouseholdsPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), ui(std::make_unique<Ui::HouseholdsPage>()) {
  ui->setupUi(this);
  NameControlsFromLabels(this);
  for (QPlainTextEdit* memo : findChildren<QPlainTextEdit*>()) memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ui->cbHouseMembers->setItemDelegate(new CharacterRowDelegate(
      {.TextDx = 4, .TextDy = 8, .Height = kMemberRowHeight, .FocusFrame = false}, ui->cbHouseMembers));
  ui->cbHouseMembers->setIconSize(QSize(kListPictureSize, kListPictureSize));
  connect(ui->cbHouseHold, &QComboBox::activated, this, &HouseholdsPage::cbHouseHoldChange);
  connect(ui->edtHouseholdName, &QLineEdit::textEdited, this, &HouseholdsPage::edtHouseholdNameKeyUp);
  connect(ui->edtHouseholdName, &QLineEdit::editingFinished, this, &HouseholdsPage::HouseholdNameEditingFinished);
  connect(ui->memHouseholdDescription, &QPlainTextEdit::textChanged, this,
          &HouseholdsPage::memHouseholdDescriptionKeyUp);
  connect(ui->edtCash, &QLineEdit::textEdited, this, &HouseholdsPage::edtCashKeyUp);
  connect(ui->cbHouseMembers, &QComboBox::activated, this, &HouseholdsPage::cbHouseMembersChange);
  connect(ui->btnMoveIn, &QPushButton::clicked, this, &HouseholdsPage::btnMoveInClick);
}

HouseholdsPage::~HouseholdsPage() = default;

// ---- Showing -----------------------------------------------------------------------------------

void HouseholdsPage::Fill() {
  const Character* c = CurrentCharacter();
  if (!c) return;
  ui->lblLingeringNumber->setText(QStringLiteral("LingeringNumber: ") + QString::number(c->LingeringNumber));
  ui->lblGhostFlags->setText(QStringLiteral("GhostFlags: ") + QString::number(c->GhostFlags));
  ui->lblFamilyNumber->setText(QStringLiteral("FamilyNumber: ") + QString::number(c->FamilyNumber));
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
  std::vector<const Household*> households;
  for (const Household& h : editor().Model().Households) households.push_back(&h);
  std::stable_sort(households.begin(), households.end(), [](const Household* a, const Household* b) {
    return ItemTextLess(HouseholdListText(*a), HouseholdListText(*b));
  });
  ui->cbHouseHold->clear();
  for (const Household* h : households)
    ui->cbHouseHold->addItem(ToQString(HouseholdListText(*h)), QVariant::fromValue<std::uint32_t>(h->InstanceId));
  int selected = -1;
  if (shown_) selected = ui->cbHouseHold->findData(QVariant::fromValue<std::uint32_t>(*shown_));
  ui->cbHouseHold->setCurrentIndex(selected);
}

void HouseholdsPage::ClearHousehold() {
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
  const Household* h = editor().Model().HouseholdWithInstance(instance);
  if (!h) {
    ClearHousehold();
    return;
  }
  shown_ = instance;
  refusedName_.reset();
  ui->cbHouseHold->setCurrentIndex(ui->cbHouseHold->findData(QVariant::fromValue<std::uint32_t>(instance)));
  ui->cbHouseMembers->clear();
  ui->edtHouseholdName->clear();
  ui->memHouseholdDescription->clear();
  const Character* current = CurrentCharacter();
  memberOfShown_ = false;
  struct Row {
    QString text;
    const Character* character;
  };
  std::vector<Row> rows;
  for (const Id4& id : h->Members) {
    if (current && id == current->CharacterId) memberOfShown_ = true;
    for (const Character& c : editor().Model().Characters) {
      if (c.CharacterId != id) continue;
      rows.push_back({ToQString(DisplayText(c.FirstName) + " " + DisplayText(c.LastName)), &c});
      ui->edtHouseholdName->setText(ToQString(DisplayText(h->Name)));
      ui->memHouseholdDescription->setPlainText(ToQString(DisplayText(h->Description)));
    }
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return ItemTextLess(ToUtf8(a.text), ToUtf8(b.text)); });
  for (const Row& row : rows) {
    const QPixmap picture = CharacterPixmap(row.character->Picture.get(), ShownInGrey(*row.character), kListPictureSize);
    ui->cbHouseMembers->addItem(QIcon(picture), row.text, ToQString(row.character->FileName));
  }
  ui->cbHouseMembers->setCurrentIndex(current ? ui->cbHouseMembers->findData(ToQString(current->FileName)) : -1);
  // The closed list shows one member: everyone is named under it.
  QStringList names;
  for (const Row& row : rows) names << row.text;
  ui->lblMemberNames->setText(CountedNames(names, QStringLiteral("member"), QStringLiteral("members"),
                                           QStringLiteral("\n")));
  hasMembers_ = !rows.empty();
  SetHouseholdControlsVisible(hasMembers_);
  if (hasMembers_) {
    ui->lblHouseHoldFile->setText(QStringLiteral("Lot File : ") + Unsigned(h->LotInstance));
    ui->lblFamFriends->setText(Unsigned(h->FamilyFriends) + QStringLiteral(" Family Friends"));
    ui->edtCash->setText(Unsigned(static_cast<std::uint32_t>(h->Cash)));
    const Editability texts = editor().CanEditHouseholdTexts(instance);
    for (QWidget* box : {static_cast<QWidget*>(ui->edtHouseholdName),
                         static_cast<QWidget*>(ui->memHouseholdDescription)}) {
      box->setEnabled(texts.Editable);
      box->setToolTip(texts.Editable ? QString() : ToQString(texts.Reason));
    }
  }
  UpdateMoveIn();
}

void HouseholdsPage::UpdateMoveIn() {
  ui->btnMoveIn->setVisible(hasMembers_ && frame().Advanced());
  ui->btnMoveIn->setEnabled(!memberOfShown_);
}

void HouseholdsPage::ApplyAdvanced(bool) { UpdateMoveIn(); }

void HouseholdsPage::EditorChanged(const Change& change) {
  switch (change.Kind) {
    case ChangeKind::Opened:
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

void HouseholdsPage::cbHouseHoldChange(int index) {
  if (Filling() || index < 0) return;
  ShowHousehold(ui->cbHouseHold->itemData(index).value<std::uint32_t>());
}

void HouseholdsPage::edtHouseholdNameKeyUp(const QString& text) {
  if (Filling() || !shown_) return;
  // A name on its way (emptied to be typed anew) is not refused at each key: the refusal is told
  // when the person leaves the box, and the stored name then comes back.
  Status status = editor().SetHouseholdName(*shown_, ToUtf8(text));
  if (status.ok()) refusedName_.reset();
  else refusedName_ = std::move(status);
}

void HouseholdsPage::HouseholdNameEditingFinished() {
  if (!refusedName_ || !shown_) return;
  const Status refused = std::move(*refusedName_);
  refusedName_.reset();
  Report(refused);
  ShowHousehold(*shown_);
}

void HouseholdsPage::memHouseholdDescriptionKeyUp() {
  if (Filling() || !shown_) return;
  if (!Report(editor().SetHouseholdDescription(*shown_, FitMemo(ui->memHouseholdDescription)))) ShowHousehold(*shown_);
}

void HouseholdsPage::edtCashKeyUp(const QString& text) {
  if (Filling() || !shown_) return;
  const CleanedDigits cleaned = CleanCashText(text);
  if (cleaned.text != text) {
    FillGuard guard(*this);
    const int caret = ui->edtCash->cursorPosition();
    ui->edtCash->setText(cleaned.text);
    ui->edtCash->setCursorPosition(std::min(caret, static_cast<int>(cleaned.text.size())));
  }
  if (!Report(editor().SetHouseholdCash(*shown_, cleaned.value))) ShowHousehold(*shown_);
}

void HouseholdsPage::cbHouseMembersChange(int index) {
  if (Filling() || index < 0) return;
  frame().SelectCharacter(CharacterKey{ToUtf8(ui->cbHouseMembers->itemData(index).toString())});
}

void HouseholdsPage::btnMoveInClick() {
  if (Filling() || !shown_) return;
  Report(editor().MoveIn(CurrentKey(), *shown_));
  ShowHousehold(*shown_);
}

}  // namespace vandrel::gui

