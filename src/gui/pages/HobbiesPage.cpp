/*
 * Shows the selected character's hobbies as slider rows and its talent as a list, and stores
 * changes through the editor. The constructor builds both from the presentation tables, and Fill
 * sets their values and states from one ViewHobbiesPage result. A refused change puts the controls
 * back to what is stored, while the Max and Random buttons leave the work to SliderRows.
 */
#include "gui/pages/HobbiesPage.h"

#include "formats/Traits.h"
#include "gui/pages/PageControls.h"
#include "gui/shell/Interaction.h"
#include "presentation/TraitRules.h"
#include "ui_HobbiesPage.h"

namespace vandrel::gui {

HobbiesPage::HobbiesPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), ui(std::make_unique<Ui::HobbiesPage>()) {
  ui->setupUi(this);
  NameControlsFromLabels(this);
  rows_ = new SliderRows(this, [this] { return Filling(); }, DisabledLabels::Disabled);
  for (const HobbyRow& hobby : Hobbies()) rows_->Add({.Field = hobby.Field, .Slider = hobby.Slider, .Caption = hobby.Caption});
  // The order counts: a row's index goes unchanged to PickTalent, and TalentSelected is used as a
  // row index.
  for (std::string_view entry : TalentEntries()) ui->cbTalent->addItem(ToQString(entry));

  connect(rows_, &SliderRows::Moved, this, &HobbiesPage::SliderMoved);
  connect(ui->cbTalent, &QComboBox::activated, this, &HobbiesPage::OnTalentActivated);
  connect(ui->btnMaxHobbies, &QPushButton::clicked, this, &HobbiesPage::OnMaxHobbiesClicked);
  connect(ui->btnRandomHobbies, &QPushButton::clicked, this, &HobbiesPage::OnRandomHobbiesClicked);
}

HobbiesPage::~HobbiesPage() = default;

void HobbiesPage::Fill() {
  const Character* c = CurrentCharacter();
  if (!c) return;
  const HobbiesPageView view = ViewHobbiesPage(editor(), *c);
  rows_->ShowStored(*c, view.Known);
  rows_->Apply(view.Hobbies);
  ApplyState(view.Hobbies, {ui->btnMaxHobbies, ui->btnRandomHobbies});
  ApplyState(view.Talent, {ui->cbTalent, ui->lblTalent});
  ui->lblNoHobbies->setVisible(!view.Hobbies.Visible);
  ShowTalent(*c);
}

// Computes its own view, so that it can also run alone after a refused choice.
void HobbiesPage::ShowTalent(const Character& character) {
  const HobbiesPageView view = ViewHobbiesPage(editor(), character);
  // 204..213 select their hobby, any other stored value "-" (and stays stored until a choice).
  ui->cbTalent->setCurrentIndex(view.Known ? static_cast<int>(view.TalentSelected) : -1);
}

void HobbiesPage::SliderMoved(const SliderMove& move) {
  // An accepted move needs no refill, as the slider already stands at the new position.
  if (!Report(editor().SetField(CurrentKey(), move.Field, move.Position))) FillPage();
}

void HobbiesPage::OnTalentActivated(int index) {
  if (Filling() || index < 0) return;
  if (Report(PickTalent(editor(), CurrentKey(), static_cast<std::size_t>(index)))) return;
  if (const Character* c = CurrentCharacter()) {
    // The list still shows the refused choice; the guard marks putting the stored one back as
    // filling, not as a new choice.
    FillGuard guard(*this);
    ShowTalent(*c);
  }
}

void HobbiesPage::OnMaxHobbiesClicked() {
  if (const Character* c = CurrentCharacter()) rows_->MaxAll(editor(), *c, SliderGroup::Hobbies);
}

void HobbiesPage::OnRandomHobbiesClicked() {
  if (const Character* c = CurrentCharacter()) rows_->Randomize(editor(), *c, SliderGroup::Hobbies);
}

}  // namespace vandrel::gui

