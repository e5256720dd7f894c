/*
 * Connects the skill sliders and the grid of need buttons to the editor. Skill edits arrive
 * through the Moved signal of rows_, whether a person dragged a slider or a button moved the whole
 * group, and SliderMoved stores them one field at a time. Need edits go through
 * OnNeedButtonClicked, which OnFreeTimeClicked also calls for each row. When a store is refused,
 * FillPage brings the page back to the stored values.
 */
#include "gui/pages/SkillsPage.h"

#include <QButtonGroup>
#include <QRadioButton>

#include "formats/Traits.h"
#include "gui/pages/PageControls.h"
#include "gui/shell/Interaction.h"
#include "presentation/TraitRules.h"
#include "ui_SkillsPage.h"

namespace vandrel::gui {

SkillsPage::SkillsPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), ui(std::make_unique<Ui::SkillsPage>()) {
  ui->setupUi(this);
  NameControlsFromLabels(this);
  // The page is the parent and so deletes the rows. The callback lets them ask for the fill state
  // at the moment a slider changes.
  rows_ = new SliderRows(this, [this] { return Filling(); });
  for (const SkillRow& skill : Skills()) rows_->Add({.Field = skill.Field, .Slider = skill.Slider, .Caption = skill.Caption});
  // One group per need: the four buttons of a row choose among themselves only.
  const auto needs = Needs();
  const auto columns = NeedDecayColumns();
  for (std::size_t n = 0; n < kNeedCount; ++n) {
    auto* group = new QButtonGroup(this);
    for (std::size_t c = 0; c < kNeedColumnCount; ++c) {
      QRadioButton* button = findChild<QRadioButton*>(ToQString(NeedButtonName(needs[n], columns[c])));
      needButtons_[n][c] = button;
      group->addButton(button);
      // The button carries no text: its name is its row's and its column's labels.
      button->setAccessibleName(ToQString(needs[n].Caption) + QLatin1Char(' ') + ToQString(columns[c].Caption));
      // clicked is not emitted by setChecked, so Fill stores nothing, yet it is emitted for a
      // button that is already checked.
      connect(button, &QRadioButton::clicked, this, [this, n, c] { OnNeedButtonClicked(n, c); });
    }
  }

  connect(rows_, &SliderRows::Moved, this, &SkillsPage::SliderMoved);
  connect(ui->btnMaxSkills, &QPushButton::clicked, this, &SkillsPage::OnMaxSkillsClicked);
  connect(ui->btnRandomSkills, &QPushButton::clicked, this, &SkillsPage::OnRandomSkillsClicked);
  connect(ui->btnFreeTime, &QPushButton::clicked, this, &SkillsPage::OnFreeTimeClicked);
}

SkillsPage::~SkillsPage() = default;

// ---- Showing -----------------------------------------------------------------------------------

void SkillsPage::Fill() {
  const Character* c = CurrentCharacter();
  if (!c) return;
  const SkillsPageView view = ViewSkillsPage(editor(), *c);
  rows_->ShowStored(*c);
  rows_->Apply(view.Skills);
  ApplyState(view.Skills, {ui->btnMaxSkills, ui->btnRandomSkills});
  for (std::size_t n = 0; n < kNeedCount; ++n) {
    // Checking one button unchecks the others of its row through their exclusive group.
    needButtons_[n][view.NeedColumns[n]]->setChecked(true);
    for (QRadioButton* button : needButtons_[n]) ApplyState(view.Needs, {button});
  }
  ApplyState(view.Needs, {ui->btnFreeTime});
}

// ---- Editing -----------------------------------------------------------------------------------

void SkillsPage::SliderMoved(const SliderMove& move) {
  if (!Report(editor().SetField(CurrentKey(), move.Field, move.Position))) FillPage();
}

void SkillsPage::OnMaxSkillsClicked() {
  // Each moved row comes back through SliderMoved, so nothing is stored here directly.
  if (const Character* c = CurrentCharacter()) rows_->MaxAll(editor(), *c, SliderGroup::Skills);
}

void SkillsPage::OnRandomSkillsClicked() {
  if (const Character* c = CurrentCharacter()) rows_->Randomize(editor(), *c, SliderGroup::Skills);
}

void SkillsPage::OnNeedButtonClicked(std::size_t need, std::size_t column) {
  if (Filling()) return;
  if (!Report(PickNeedDecay(editor(), CurrentKey(), need, column))) FillPage();
}

void SkillsPage::OnFreeTimeClicked() {
  if (Filling()) return;
  const auto columns = LotsaFreeTimeColumns();
  for (std::size_t n = 0; n < kNeedCount; ++n) {
    // Chooses each row's button as a person would: its own handler stores.
    {
      // The guard must end before the handler is called, because OnNeedButtonClicked returns
      // without storing while Filling() is true.
      FillGuard guard(*this);
      needButtons_[n][columns[n]]->setChecked(true);
    }
    OnNeedButtonClicked(n, columns[n]);
  }
}

}  // namespace vandrel::gui

