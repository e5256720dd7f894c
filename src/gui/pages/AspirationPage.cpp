/*
 * Shows and edits a character's aspirations, level, score, influence, reward points and long-term
 * aspiration. Fill asks ViewAspirationPage what to display and which controls are enabled or
 * visible, and the handlers pass edits to the editor or the rule functions, then show the outcome
 * or restore the record's values. FillGuard and Filling() separate the page's own updates from the
 * user's. Reward points work differently: typing is held in pendingPoints_ together with its
 * character's key, and is stored on Enter, on loss of focus, or when typing starts for another
 * character.
 */
#include "gui/pages/AspirationPage.h"

#include <algorithm>

#include <QEvent>
#include <QFocusEvent>
#include <QTimer>

#include "formats/Aspirations.h"
#include "gui/pages/PageControls.h"
#include "gui/shell/Interaction.h"
#include "presentation/AspirationRules.h"
#include "presentation/TypedNumbers.h"
#include "ui_AspirationPage.h"

namespace vandrel::gui {

namespace {

// The slider rows.
enum : std::size_t { kLevelRow, kScoreRow, kInfluenceRow, kLtaRow };
// Qt reports -1 when nothing is selected, and a cast to an unsigned position would turn that into
// a huge number.
std::optional<std::size_t> Position(const QComboBox* list) {
  if (list->currentIndex() < 0) return std::nullopt;
  return static_cast<std::size_t>(list->currentIndex());
}

// The reverse of Position: no position becomes -1, which clears the selection of a QComboBox.
int Index(std::optional<std::size_t> position) { return position ? static_cast<int>(*position) : -1; }

}  // namespace

AspirationPage::AspirationPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), ui(std::make_unique<Ui::AspirationPage>()) {
  ui->setupUi(this);
  NameControlsFromLabels(this);
  ui->lblFTAspireWarning->setText(ToQString(kSecondaryAspirationWarning));
  ui->lblFTAspireWarning2->setText(ToQString(kSecondaryAspirationWarning2));
  ui->lblAspirationNote->setText(ToQString(kAspirationNote));
  rows_ = new SliderRows(this, [this] { return Filling(); }, DisabledLabels::Disabled);
  // Rows must be added in the order of the row enum, because Show and Apply address them by that
  // index.
  rows_->Add({.Field = "AspirationLevel", .Slider = "trkAspirationLevel", .Caption = kAspirationLevelCaption,
              .Text = KnownLevel(AspirationLevelLabel)});
  rows_->Add({.Field = "AspirationScore", .Slider = "trkAspirationScore", .Caption = kAspirationScoreCaption,
              .Text = KnownLevel(AspirationScoreLabel)});
  rows_->Add({.Field = "InfluenceLevel", .Slider = "trkInfluenceLevel", .Caption = kInfluenceLevelCaption,
              .Text = KnownLevel(InfluenceLevelLabel)});
  rows_->Add({.Field = "LtaLevel", .Slider = "trkLTAspiration", .Caption = kLtaLevelCaption,
              .Text = KnownLevel(LtaLevelLabel)});
  // These three limits are fixed. The score's limit comes from the view, so Fill sets it instead.
  ui->trkAspirationLevel->setMaximum(kAspirationLevelMaximum);
  ui->trkInfluenceLevel->setMaximum(kInfluenceLevelMaximum);
  ui->trkLTAspiration->setMaximum(kLtaLevelMaximum);
  ui->lblInfluenceMinimum->hide();
  ui->lblInfluenceScore->hide();
  ui->edtAspirationRewardPoints->installEventFilter(this);
  SchemeChanged();

  // activated fires only for a choice made by the user, so setCurrentIndex in the Show methods
  // does not come back here as an edit.
  connect(ui->cbAspiration1, &QComboBox::activated, this, &AspirationPage::OnAspirationActivated);
  connect(ui->cbAspiration2, &QComboBox::activated, this, &AspirationPage::OnAspirationActivated);
  connect(rows_, &SliderRows::Moved, this, &AspirationPage::SliderMoved);
  // textEdited, unlike textChanged, is not raised by setText, so text the page writes itself does
  // not start a pending entry.
  connect(ui->edtAspirationRewardPoints, &QLineEdit::textEdited, this,
          &AspirationPage::OnRewardPointsEdited);
  connect(ui->edtAspirationRewardPoints, &QLineEdit::returnPressed, this, [this] {
    if (!Filling()) CommitRewardPoints();
  });
  connect(ui->cbLTAUnlocks, &QComboBox::activated, this, &AspirationPage::OnLtaUnlocksActivated);
}

AspirationPage::~AspirationPage() = default;

// ---- Showing -----------------------------------------------------------------------------------

void AspirationPage::Fill() {
  const Character* c = CurrentCharacter();
  if (!c) return;
  const AspirationPageView view = ViewAspirationPage(editor(), *c, frame().Advanced());

  ShowAspirations(*c);
  ApplyAspirationStates(*c);

  // Level and score: the sliders show the stored values, the labels the stored numbers.
  if (view.ScoreMaximum) {
    // The maximum must be set before the score is shown, since a slider limits its value to its
    // current range. Page step and tick interval are a tenth of it, but at least 1: a maximum of
    // 1000 gives 100, while 5 would give 0 by integer division and is raised to 1.
    ui->trkAspirationScore->setMaximum(*view.ScoreMaximum);
    ui->trkAspirationScore->setPageStep(std::max(1, *view.ScoreMaximum / 10));
    ui->trkAspirationScore->setTickInterval(std::max(1, *view.ScoreMaximum / 10));
  }
  // nullopt tells the row that there is no value to show, which is kept apart from a stored 0.
  rows_->Show(kScoreRow, view.Known ? std::optional<int>(c->Record.AspirationScore) : std::nullopt);
  rows_->Show(kLevelRow, view.Known ? std::optional<int>(c->Record.AspirationLevel) : std::nullopt);
  rows_->Apply(kLevelRow, view.Level);
  rows_->Apply(kScoreRow, view.Score);

  ShowRewardPoints(*c);
  ApplyState(view.RewardPoints, {ui->edtAspirationRewardPoints, ui->lblAspirationRewardPoints});

  // Influence.
  rows_->Show(kInfluenceRow, view.Influence.Enabled ? std::optional<int>(c->Record.InfluenceLevel) : std::nullopt);
  ui->lblInfluenceMinimum->setText(ToQString(view.InfluenceMinimumLabel));
  ui->lblInfluenceScore->setText(ToQString(view.InfluenceScoreLabel));
  ApplyState(view.Influence, {ui->pnlInfluence});
  rows_->Apply(kInfluenceRow, view.Influence);

  // The long-term aspiration.
  ui->pnlLTAspiration->setVisible(view.LtaUnlocks.Visible || view.LtaLevel.Visible);
  // The list is filled before the states are applied, as in the other parts of the page: contents
  // first, then what is enabled and visible.
  ShowUnlocks(*c);
  ApplyState(view.LtaUnlocks, {ui->cbLTAUnlocks, ui->lblLTAUnlocks, ui->lblLTAUnlocksUsed});
  rows_->Show(kLtaRow, view.LtaKnown ? std::optional<int>(c->Record.LtaLevel) : std::nullopt);
  rows_->Apply(kLtaRow, view.LtaLevel);
}

// Rebuilds both lists, since the entries come from the view and may differ between characters. The
// selection is set last because clear() drops it.
void AspirationPage::ShowAspirations(const Character& character) {
  const AspirationPageView view =
      ViewAspirationPage(editor(), character, frame().Advanced());
  for (QComboBox* list : {ui->cbAspiration1, ui->cbAspiration2}) {
    list->clear();
    for (std::string_view entry : view.Entries) list->addItem(ToQString(entry));
  }
  ui->cbAspiration1->setCurrentIndex(Index(view.PrimarySelected));
  ui->cbAspiration2->setCurrentIndex(Index(view.SecondarySelected));
}

// Kept apart from ShowAspirations so that ApplyAdvanced can refresh the states without rebuilding
// the lists or touching their selection.
void AspirationPage::ApplyAspirationStates(const Character& character) {
  const AspirationPageView view =
      ViewAspirationPage(editor(), character, frame().Advanced());
  ApplyState(view.Primary, {ui->cbAspiration1, ui->lblAspiration});
  ApplyState(view.Secondary, {ui->cbAspiration2, ui->lblAspiration2});
  ui->lblFTAspireWarning->setVisible(view.Warnings.Visible);
  ui->lblFTAspireWarning2->setVisible(view.Warnings.Visible);
}

// The entries, the selection and the "used" label come from one view, so they agree with each
// other. OnLtaUnlocksActivated calls this again after a pick.
void AspirationPage::ShowUnlocks(const Character& character) {
  const AspirationPageView view =
      ViewAspirationPage(editor(), character, frame().Advanced());
  ui->cbLTAUnlocks->clear();
  for (const std::string& entry : view.Unlocks.Entries) ui->cbLTAUnlocks->addItem(ToQString(entry));
  ui->cbLTAUnlocks->setCurrentIndex(Index(view.Unlocks.Selected));
  ui->lblLTAUnlocksUsed->setText(ToQString(view.Unlocks.UsedLabel));
}

void AspirationPage::ShowRewardPoints(const Character& character) {
  // An entry in progress for this character is still what the box shows.
  if (pendingPoints_ && pendingPoints_->key == Editor::KeyOf(character)) {
    ui->edtAspirationRewardPoints->setText(pendingPoints_->text);
    return;
  }
  const AspirationPageView view =
      ViewAspirationPage(editor(), character, frame().Advanced());
  ui->edtAspirationRewardPoints->setText(ToQString(view.RewardPointsText));
}

// The argument is ignored because ApplyAspirationStates reads the setting from the frame. Only the
// aspiration lists and their warnings are refreshed here.
void AspirationPage::ApplyAdvanced(bool) {
  const Character* c = CurrentCharacter();
  if (!c) return;
  FillGuard guard(*this);
  ApplyAspirationStates(*c);
}

// The constructor calls this as well, so the warnings have their colour before the first scheme
// change.
void AspirationPage::SchemeChanged() {
  const QString warning = QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(frame().Scheme().Warning.name());
  ui->lblFTAspireWarning->setStyleSheet(warning);
  ui->lblFTAspireWarning2->setStyleSheet(warning);
}

// The entry is dropped here, not stored, since the character it was typed for is no longer there
// to receive it. Other kinds of change leave it waiting.
void AspirationPage::EditorChanged(const Change& change) {
  // An entry in progress goes with its neighborhood and its character.
  if (change.Kind == ChangeKind::Opened ||
      (change.Kind == ChangeKind::CharacterRemoved && pendingPoints_ && pendingPoints_->key == change.Character))
    pendingPoints_.reset();
}

// ---- Editing -----------------------------------------------------------------------------------

void AspirationPage::OnAspirationActivated() {
  if (Filling()) return;
  const Packs packs = editor().InstalledPacks();
  // Both selections are passed together, whichever list was used, so the rule can judge the pair.
  const Result<AspirationPick> pick =
      PickAspiration(editor(), CurrentKey(), Position(ui->cbAspiration1), Position(ui->cbAspiration2));
  const bool ok = Report(pick.status());
  const Character* c = CurrentCharacter();
  // The guard is taken after the pick, so that it covers only the page's own updates to the lists.
  FillGuard guard(*this);
  // A refused pick rebuilds both lists from the record. After an accepted one with FreeTime, only
  // the second list is moved, to the entry the rule settled on; pick may be read only in that
  // branch.
  if (!ok && c) ShowAspirations(*c);
  else if (ok && packs.FreeTime) ui->cbAspiration2->setCurrentIndex(static_cast<int>(pick->SecondaryShown));
}

void AspirationPage::SliderMoved(const SliderMove& move) {
  // When the editor refuses the value, the whole page is filled again, which puts the slider back
  // on the stored number.
  if (!Report(editor().SetField(CurrentKey(), move.Field, move.Position))) FillPage();
}

void AspirationPage::OnLtaUnlocksActivated(int index) {
  if (Filling() || index < 0) return;
  Report(PickLtaUnlocks(editor(), CurrentKey(), static_cast<std::size_t>(index)));
  // The list is built again for the new total (and shows the record again after a refusal).
  if (const Character* c = CurrentCharacter()) {
    FillGuard guard(*this);
    ShowUnlocks(*c);
  }
}

// ---- The reward points box ---------------------------------------------------------------------

void AspirationPage::OnRewardPointsEdited(const QString& text) {
  if (Filling()) return;
  // Taken once, so the check below and the new entry refer to the same character.
  const CharacterKey key = CurrentKey();
  // Typing for another character than the entry in progress: that entry is finished first.
  if (pendingPoints_ && pendingPoints_->key != key) CommitRewardPoints();
  QLineEdit* box = ui->edtAspirationRewardPoints;
  const std::string typed = ToUtf8(text);
  // cursorPosition counts UTF-16 units, while the caret passed on is counted in code points. With
  // one emoji before the cursor, the position is 2 but the caret is 1.
  const auto caret = static_cast<std::size_t>(text.left(box->cursorPosition()).toUcs4().size());
  const CleanedText cleaned = CleanDigits(typed, caret);
  // The box is rewritten only when cleaning changed something, because setText moves the cursor to
  // the end and clears the undo history.
  if (cleaned.Text != typed) {
    FillGuard guard(*this);
    box->setText(ToQString(cleaned.Text));
    box->setCursorPosition(static_cast<int>(cleaned.Caret));  // digits only: one unit each
  }
  // Reads the box again rather than using the argument, so the entry holds the cleaned text.
  pendingPoints_ = PendingPoints{key, box->text()};
}

void AspirationPage::OnRewardPointsFocusLost() {
  if (!pendingPoints_) return;
  // The focus also leaves when the page is switched off (another character is being shown, or long
  // work runs): then the entry is stored once the page is on again.
  if (Filling()) CommitRewardPointsLater();
  else CommitRewardPoints();
}

void AspirationPage::CommitRewardPointsLater() {
  // A zero timer runs on a later pass of the event loop, so the conditions are tested again there.
  // If the box has regained the focus, the user is still typing and the entry stays open. Passing
  // this as the context cancels the call if the page is destroyed first.
  QTimer::singleShot(0, this, [this] {
    if (pendingPoints_ && !Filling() && !ui->edtAspirationRewardPoints->hasFocus()) CommitRewardPoints();
  });
}

void AspirationPage::CommitRewardPoints() {
  if (!pendingPoints_) return;
  // The entry is taken out before anything else happens. If a later step moves the focus and leads
  // back here, the nested call finds nothing and cannot store the points twice.
  const PendingPoints pending = std::move(*pendingPoints_);
  pendingPoints_.reset();
  if (!editor().FindCharacter(pending.key)) return;  // the character is gone, and the entry with it
  // Stores under the key saved with the typing, not the current one, so the points reach the right
  // character even after the page has moved on.
  const Result<RewardPointsEdit> edit = LeaveRewardPoints(editor(), pending.key, ToUtf8(pending.text));
  const bool ok = Report(edit.status());
  // The box now belongs to another character, so its text must stay as it is.
  if (pending.key != CurrentKey()) return;
  FillGuard guard(*this);
  QLineEdit* box = ui->edtAspirationRewardPoints;
  const int caret = box->cursorPosition();
  if (ok) box->setText(ToQString(edit->Text));
  else if (const Character* c = CurrentCharacter()) ShowRewardPoints(*c);
  // setText moves the cursor to the end, so the old place is restored, limited to the new length:
  // a caret at 5 in a text that is now three digits long goes to 3.
  box->setCursorPosition(std::min(caret, static_cast<int>(box->text().size())));
}

bool AspirationPage::eventFilter(QObject* watched, QEvent* event) {
  // Losing the focus to a popup, such as the box's own context menu, does not end the entry. The
  // event still goes on to the base class, so the box handles it as usual.
  if (watched == ui->edtAspirationRewardPoints && event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
    OnRewardPointsFocusLost();
  return Page::eventFilter(watched, event);
}

void AspirationPage::changeEvent(QEvent* event) {
  Page::changeEvent(event);
  // This completes OnRewardPointsFocusLost: an entry left open while the page was disabled is
  // stored once it is enabled again. The delay lets the switch finish, and by then
  // CommitRewardPointsLater can see whether the box has the focus.
  if (event->type() == QEvent::EnabledChange && isEnabled() && pendingPoints_) CommitRewardPointsLater();
}

}  // namespace vandrel::gui

