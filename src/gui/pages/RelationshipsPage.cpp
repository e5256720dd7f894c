/*
 * Ties two parallel sets of sliders, value labels and flag boxes to one chosen relationship. Fill
 * rebuilds the list and the attraction part, then ShowChosenRelationship paints both sides from
 * the model. The edit handlers do nothing while Filling() holds; otherwise they hand the change to
 * a rule function, report its status and, for relationship edits, repaint from the model whether
 * it succeeded or not. items_ and the rows of the combo box run in parallel and must change
 * together, because ShownItem uses the current row as an index into items_.
 */
#include "gui/pages/RelationshipsPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>

#include "gui/pages/CharacterRows.h"
#include "gui/shell/Interaction.h"
#include "ui_RelationshipsPage.h"

namespace vandrel::gui {

namespace {

// The relationship list's rows: text 4 pixels after the picture, 8 pixels below the row's top.
constexpr int kRelationRowTextDx = 4;
constexpr int kRelationRowTextDy = 8;

// Finds a form widget by type and object name at any depth below root. A name the form does not
// have trips the assertion in a debug build, so a wrongly composed name shows up when the page is
// built and not at its first use.
template <class T>
T* Child(QWidget* root, const QString& name) {
  T* child = root->findChild<T*>(name);
  Q_ASSERT(child);
  return child;
}

}  // namespace

RelationshipsPage::RelationshipsPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), ui(std::make_unique<Ui::RelationshipsPage>()) {
  // Creates the widgets, so it has to precede every use of ui and every lookup by name below.
  ui->setupUi(this);
  NameControlsFromLabels(this);
  UseCharacterRows(ui->cbRelationShips, kRelationRowTextDx, kRelationRowTextDy);

  for (std::size_t i = 0; i < kShownTraitCount; ++i) {
    // The form numbers these labels from 1, so index 0 adopts lblTrait1 and lblRelTrait1.
    traitLabels_[i] = Child<QLabel>(this, QStringLiteral("lblTrait%1").arg(i + 1));
    relTraitLabels_[i] = Child<QLabel>(this, QStringLiteral("lblRelTrait%1").arg(i + 1));
  }
  // The empty braces leave the flags unset; the loop below fills them, so these two assignments
  // must stay ahead of it or they would wipe what it found.
  forward_ = {ui->pnlRelationshipsOne, ui->lblSimLike, ui->trkShortTerm, ui->trkLongTerm,
              ui->lblShortTerm, ui->lblLongTerm, {}};
  reverse_ = {ui->pnlRelationshipsTwo, ui->lblSim2Like, ui->trkShortTerm2, ui->trkLongTerm2,
              ui->lblShortTerm2, ui->lblLongTerm2, {}};
  const auto& boxes = RelationFlagBoxes();
  // The position in RelationFlagBoxes() is also the index into each side's flags, so that table
  // may hold no more entries than the array has room for.
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (const RelationSide side : {RelationSide::Forward, RelationSide::Reverse}) {
      SideControls& controls = side == RelationSide::Forward ? forward_ : reverse_;
      const QString boxName = QString::fromLatin1(side == RelationSide::Forward ? boxes[i].ForwardBox
                                                                                : boxes[i].ReverseBox);
      FlagControls& flag = controls.flags[i];
      flag.box = Child<QCheckBox>(this, boxName);
      // The caption's name is the box's name with its first two characters replaced: a box named
      // cbX belongs to lblX.
      flag.label = Child<QLabel>(this, QStringLiteral("lbl") + boxName.mid(2));
      // A click on the caption ticks its box, as a click on a box's own text does.
      flag.label->installEventFilter(this);
      const RelationFlag which = boxes[i].Flag;
      // toggled is also emitted by setChecked, which is why OnFlagToggled tests Filling(). Side
      // and flag are captured by value since the loop variables are gone when the signal arrives.
      connect(flag.box, &QCheckBox::toggled, this,
              [this, side, which](bool checked) { OnFlagToggled(side, which, checked); });
    }
  }

  // activated comes from a person's choice only, not from setCurrentIndex, so Fill has to call
  // ShowChosenRelationship itself.
  connect(ui->cbRelationShips, &QComboBox::activated, this, &RelationshipsPage::OnRelationActivated);
  // valueChanged is emitted for setValue too; MoveSlider tells the two apart by Filling().
  connect(ui->trkShortTerm, &QSlider::valueChanged, this, &RelationshipsPage::OnShortTermChanged);
  connect(ui->trkLongTerm, &QSlider::valueChanged, this, &RelationshipsPage::OnLongTermChanged);
  connect(ui->trkShortTerm2, &QSlider::valueChanged, this, &RelationshipsPage::OnShortTerm2Changed);
  connect(ui->trkLongTerm2, &QSlider::valueChanged, this, &RelationshipsPage::OnLongTerm2Changed);
  connect(ui->btnMaxBothRelationships, &QPushButton::clicked, this,
          &RelationshipsPage::OnMaxBothClicked);
  for (QComboBox* list : {ui->cbTurnOn1, ui->cbTurnOn2, ui->cbTurnOff})
    connect(list, &QComboBox::activated, this, &RelationshipsPage::OnTurnOnActivated);
}

RelationshipsPage::~RelationshipsPage() = default;

// ---- Showing -------------------------------------------------------------------------------------

void RelationshipsPage::Fill() {
  const bool keepShown = RefillingAfterSave();
  // Taken before the list is emptied, because ShownItem reads both the current row and items_.
  const std::optional<RelationshipItem> before = ShownItem();
  items_.clear();
  ui->cbRelationShips->clear();
  const Character* c = CurrentCharacter();
  if (!c) {
    ShowAttraction({});
    ClearRelationship(false);
    return;
  }
  const RelationshipsPageView page = ViewRelationshipsPage(editor(), *c);
  ShowAttraction(page.Attraction);
  TellOnOpening(CurrentKey().FileName, page.Attraction.Messages);
  items_ = page.Items;
  // Rows are added in the order of items_, which keeps row numbers valid as indexes into it.
  for (std::size_t row = 0; row < items_.size(); ++row)
    AddCharacterRow(ui->cbRelationShips, ToQString(items_[row].Text), editor().FindCharacter(items_[row].Target),
                    QVariant::fromValue(static_cast<qulonglong>(row)));
  // Done before the early return below, so the boxes match the advanced mode even when no
  // relationship can be shown.
  ApplyAdvancedToFlags();
  if (!page.ControlsEnabled) {
    ClearRelationship(false);
    return;
  }
  // An opening shows the first relationship; the refill after a save keeps the one shown.
  int row = 0;
  // The match is by owner and target, not by row, since the rebuilt list may be ordered
  // differently: a relationship that stood in row 3 and now stands in row 2 gives row 2. If it is
  // gone, row stays 0 and the first one is shown.
  if (keepShown && before)
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i].OwnerId == before->OwnerId && items_[i].TargetId == before->TargetId) {
        row = static_cast<int>(i);
        break;
      }
  ui->cbRelationShips->setCurrentIndex(row);
  ShowChosenRelationship();
}

// Rebuilds the character's own half and blanks the labels for the other character's traits. Those
// belong to the chosen relationship, so Fill must call this before ShowChosenRelationship, which
// writes them again.
void RelationshipsPage::ShowAttraction(const AttractionPart& part) {
  FillGuard guard(*this);
  for (QLabel* heading : {ui->lblSelAttractionTraits, ui->lblTurnOns, ui->lblTurnOff, ui->lblRelAttractionTraits})
    heading->setVisible(part.Visible);
  ui->lblSelAttractionTraits->setText(ToQString(part.TraitsHeading));
  ui->lblTurnOns->setText(ToQString(part.TurnOnsHeading));
  ui->lblTurnOff->setText(ToQString(part.TurnOffHeading));
  ui->lblRelAttractionTraits->clear();
  // Labels beyond the end of the trait list get an empty text, so no trait of the character shown
  // before remains. With two traits, the first two labels are written and the others blanked.
  for (std::size_t i = 0; i < kShownTraitCount; ++i) {
    traitLabels_[i]->setText(i < part.Traits.size() ? ToQString(part.Traits[i]) : QString());
    traitLabels_[i]->setVisible(part.Visible);
    relTraitLabels_[i]->clear();
    relTraitLabels_[i]->setVisible(part.Visible);
  }
  for (QComboBox* list : {ui->cbTurnOn1, ui->cbTurnOn2, ui->cbTurnOff}) {
    // Clearing drops the selection, and adding the first entry to an empty combo box selects it.
    // ShowTurnChoices therefore runs after the lists are filled.
    list->clear();
    for (const TurnEntry& entry : part.ListEntries) list->addItem(QString::fromUtf8(entry.Text));
    list->setVisible(part.Visible);
  }
  // The two turn-on lists share their heading.
  const QString turnOns = ToQString(part.TurnOnsHeading);
  ui->cbTurnOn1->setAccessibleName(turnOns + QStringLiteral(" first"));
  ui->cbTurnOn2->setAccessibleName(turnOns + QStringLiteral(" second"));
  ui->cbTurnOff->setAccessibleName(ToQString(part.TurnOffHeading));
  ShowTurnChoices(part);
}

// Sets only the selections and leaves the entries alone, so it can also put back the stored
// choices after a refused edit. Row -1 means that nothing is selected.
void RelationshipsPage::ShowTurnChoices(const AttractionPart& part) {
  FillGuard guard(*this);
  ui->cbTurnOn1->setCurrentIndex(part.Visible ? part.TurnOn1Row : -1);
  ui->cbTurnOn2->setCurrentIndex(part.Visible ? part.TurnOn2Row : -1);
  ui->cbTurnOff->setCurrentIndex(part.Visible ? part.TurnOffRow : -1);
}

// Returns a copy, so the caller's item stays valid when the list is rebuilt. An empty combo box
// has the current index -1, which must be ruled out before the cast to an unsigned type.
std::optional<RelationshipItem> RelationshipsPage::ShownItem() const {
  const int row = ui->cbRelationShips->currentIndex();
  if (row < 0 || static_cast<std::size_t>(row) >= items_.size()) return std::nullopt;
  return items_[static_cast<std::size_t>(row)];
}

// The caller must hold a FillGuard: setValue and setChecked emit the signals that lead to
// MoveSlider and OnFlagToggled, and without the guard showing a value would be taken for an edit.
void RelationshipsPage::ShowSide(SideControls& side, const RelationSideView& view) {
  side.shortTerm->setValue(view.ShortTermSlider);
  side.longTerm->setValue(view.LongTermSlider);
  SetTextKeepingKey(side.shortTermLabel, ToQString(view.ShortTermLabel));
  SetTextKeepingKey(side.longTermLabel, ToQString(view.LongTermLabel));
  for (std::size_t i = 0; i < side.flags.size(); ++i) side.flags[i].box->setChecked(view.Flags[i]);
}

void RelationshipsPage::ShowChosenRelationship() {
  FillGuard guard(*this);
  const std::optional<RelationshipItem> item = ShownItem();
  const std::optional<RelationshipView> view = item ? ShowRelationship(editor().Model(), *item) : std::nullopt;
  if (!view) {
    // The list stays enabled as long as it has items, so another relationship can still be chosen
    // when this one yields no view.
    ClearRelationship(!items_.empty());
    return;
  }
  ShowSide(forward_, view->Forward);
  forward_.heading->setText(ToQString(view->SimLike));
  reverse_.heading->setText(ToQString(view->Sim2Like));
  // Without a reverse entry the relationship cannot be edited: both sides stay hidden.
  forward_.panel->setVisible(view->HasReverse);
  reverse_.panel->setVisible(view->HasReverse);
  if (view->HasReverse) ShowSide(reverse_, view->Reverse);
  ui->lblRelAttractionTraits->setText(ToQString(view->RelTraitsHeading));
  for (std::size_t i = 0; i < kShownTraitCount; ++i)
    relTraitLabels_[i]->setText(i < view->RelTraits.size() ? ToQString(view->RelTraits[i]) : QString());
  // This also enables the button for both sides, so the next line has to come after it to switch
  // the button off again when there is no reverse entry.
  SetRelationControlsEnabled(true);
  ui->btnMaxBothRelationships->setEnabled(view->HasReverse);
}

// Resets both sides to zero and unticked boxes. The panels are made visible again because a
// relationship without a reverse entry may have hidden them. The parameter decides whether the
// list, sliders and flags stay usable; the button for both sides ends disabled either way.
void RelationshipsPage::ClearRelationship(bool enabled) {
  FillGuard guard(*this);
  for (SideControls* side : {&forward_, &reverse_}) {
    side->panel->setVisible(true);
    side->heading->clear();
    side->shortTerm->setValue(0);
    side->longTerm->setValue(0);
    for (FlagControls& flag : side->flags) flag.box->setChecked(false);
  }
  ui->lblRelAttractionTraits->clear();
  for (QLabel* label : relTraitLabels_) label->clear();
  SetRelationControlsEnabled(enabled);
  ui->btnMaxBothRelationships->setEnabled(false);
}

// Headings and value labels are hidden rather than disabled, so no level text is left beside a
// disabled slider. Flag captions are disabled together with their boxes. Box visibility is not
// touched here; ApplyAdvancedToFlags decides that.
void RelationshipsPage::SetRelationControlsEnabled(bool enabled) {
  ui->cbRelationShips->setEnabled(enabled);
  ui->btnMaxBothRelationships->setEnabled(enabled);
  for (SideControls* side : {&forward_, &reverse_}) {
    for (QWidget* w : {static_cast<QWidget*>(side->shortTerm), static_cast<QWidget*>(side->longTerm)})
      w->setEnabled(enabled);
    for (FlagControls& flag : side->flags) {
      flag.box->setEnabled(enabled);
      flag.label->setEnabled(enabled);
    }
    for (QLabel* label : {side->heading, side->shortTermLabel, side->longTermLabel}) label->setVisible(enabled);
  }
}

void RelationshipsPage::ApplyAdvancedToFlags() {
  const bool advanced = frame().Advanced();
  const auto& boxes = RelationFlagBoxes();
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const bool visible = FlagBoxVisible(boxes[i], advanced);
    for (SideControls* side : {&forward_, &reverse_}) {
      side->flags[i].box->setVisible(visible);
      side->flags[i].label->setVisible(visible);
    }
  }
}

// The argument is ignored because the mode is read from the frame, which must therefore already
// hold the new mode when this is called.
void RelationshipsPage::ApplyAdvanced(bool) { ApplyAdvancedToFlags(); }

void RelationshipsPage::EditorChanged(const Change& change) {
  switch (change.Kind) {
    case ChangeKind::Opened: {
      // With the list and items_ both empty, ShownItem returns nullopt. The edit handlers then
      // have nothing to act on, and the next Fill finds no earlier relationship to keep.
      FillGuard guard(*this);
      items_.clear();
      ui->cbRelationShips->clear();
      break;
    }
    default: break;
  }
}

bool RelationshipsPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* label = qobject_cast<QLabel*>(watched);
    // The release must fall inside the label, so pressing on a caption and dragging away before
    // letting go ticks nothing.
    if (label && mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint()))
      if (auto* box = qobject_cast<QCheckBox*>(label->buddy()); box && box->isEnabled() && box->isVisible()) {
        box->setFocus(Qt::MouseFocusReason);
        // click() toggles the box and emits toggled outside a fill guard, so the edit is stored by
        // OnFlagToggled like a direct click. Returning true ends the handling of the event here.
        box->click();
        return true;
      }
  }
  return Page::eventFilter(watched, event);
}

// ---- Editing -------------------------------------------------------------------------------------

void RelationshipsPage::OnRelationActivated(int index) {
  if (Filling() || index < 0) return;
  ShowChosenRelationship();
}

// Common path of the four slider handlers. The repaint at the end runs under a FillGuard, so its
// setValue calls do not come back here as new edits. It also returns a refused slider to the
// stored value and refreshes the opposite side.
void RelationshipsPage::MoveSlider(RelationSide side, RelationValue which, int position) {
  if (Filling()) return;
  const std::optional<RelationshipItem> item = ShownItem();
  if (!item) return;
  Report(MoveRelationshipSlider(editor(), *item, side, which, position));
  ShowChosenRelationship();
}

void RelationshipsPage::OnShortTermChanged(int position) {
  MoveSlider(RelationSide::Forward, RelationValue::ShortTerm, position);
}
void RelationshipsPage::OnLongTermChanged(int position) {
  MoveSlider(RelationSide::Forward, RelationValue::LongTerm, position);
}
void RelationshipsPage::OnShortTerm2Changed(int position) {
  MoveSlider(RelationSide::Reverse, RelationValue::ShortTerm, position);
}
void RelationshipsPage::OnLongTerm2Changed(int position) {
  MoveSlider(RelationSide::Reverse, RelationValue::LongTerm, position);
}

void RelationshipsPage::OnFlagToggled(RelationSide side, RelationFlag flag, bool checked) {
  if (Filling()) return;
  const std::optional<RelationshipItem> item = ShownItem();
  if (!item) return;
  // A mirrored flag ends equal on both sides; the refill shows the other box following.
  Report(ToggleRelationshipBox(editor(), *item, side, flag, checked));
  // Needed after a refusal too: the box has already changed on screen, and the repaint sets it
  // back to what the model holds.
  ShowChosenRelationship();
}

void RelationshipsPage::OnMaxBothClicked() {
  if (Filling()) return;
  const std::optional<RelationshipItem> item = ShownItem();
  if (!item) return;
  Report(MaxBothRelationships(editor(), *item));
  ShowChosenRelationship();
}

void RelationshipsPage::OnTurnOnActivated() {
  if (Filling()) return;
  // The three rows are passed together, so one changed list also sends the current rows of the
  // other two.
  const Status status = ChooseTurns(editor(), CurrentKey(), ui->cbTurnOn1->currentIndex(),
                                    ui->cbTurnOn2->currentIndex(), ui->cbTurnOff->currentIndex());
  if (Report(status)) return;  // the lists show what was chosen, which is what is stored
  // Reached only when the choice was refused; the selections go back to those of the stored
  // character.
  if (const Character* c = CurrentCharacter()) ShowTurnChoices(AttractionOf(*c));
}

}  // namespace vandrel::gui

