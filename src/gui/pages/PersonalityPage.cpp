/*
 * Shows a character's current and birth personality traits as slider rows, with the zodiac sign
 * and its description, and stores changes through the editor. Fill reads one view of the character
 * and spreads it over the rows, buttons and combo box. A moved slider comes back through
 * SliderMoved, the buttons act on a whole group of rows, and a chosen sign is stored first and may
 * then move the sliders. When the editor refuses a moved slider or a chosen sign, the page is
 * filled again from the stored values.
 */
#include "gui/pages/PersonalityPage.h"

#include "formats/Traits.h"
#include "formats/Zodiac.h"
#include "gui/pages/PageControls.h"
#include "gui/shell/Interaction.h"
#include "presentation/TraitRules.h"
#include "ui_PersonalityPage.h"

namespace vandrel::gui {

namespace {

constexpr std::size_t kTraitCount = 5;  // the rows of the current traits; the birth traits follow

}  // namespace

PersonalityPage::PersonalityPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), ui(std::make_unique<Ui::PersonalityPage>()) {
  ui->setupUi(this);
  NameControlsFromLabels(this);
  rows_ = new SliderRows(this, [this] { return Filling(); });
  // The current traits are added before the birth traits, and Fill tells them apart by row number
  // alone: rows 0 to 4 are current, row 5 is the first birth trait.
  for (bool birth : {false, true})
    for (const PersonalityTrait& trait : PersonalityTraits())
      rows_->Add({.Field = birth ? trait.BirthField : trait.CurrentField,
                  .Slider = birth ? trait.BirthSlider : trait.CurrentSlider,
                  .Text = BareLevel});
  // Entries keep the order of ZodiacSigns(), so a row of the box serves directly as the sign's
  // index when it is stored and when its preset is looked up.
  for (const ZodiacSign& sign : ZodiacSigns()) ui->cbZodiac->addItem(ToQString(sign.Name));

  connect(rows_, &SliderRows::Moved, this, &PersonalityPage::SliderMoved);
  connect(ui->btnMaxPersonality, &QPushButton::clicked, this, &PersonalityPage::OnMaxPersonalityClicked);
  connect(ui->btnOrgMaxPersonality, &QPushButton::clicked, this, &PersonalityPage::OnMaxOriginalPersonalityClicked);
  connect(ui->btnRandomPersonality, &QPushButton::clicked, this, &PersonalityPage::OnRandomPersonalityClicked);
  connect(ui->btnOrgRandomPersonality, &QPushButton::clicked, this, &PersonalityPage::OnRandomOriginalPersonalityClicked);
  // activated is sent for the person's choice only, not for setCurrentIndex in Fill.
  connect(ui->cbZodiac, &QComboBox::activated, this, &PersonalityPage::OnZodiacActivated);
}

PersonalityPage::~PersonalityPage() = default;

// ---- Showing -----------------------------------------------------------------------------------

void PersonalityPage::Fill() {
  const Character* c = CurrentCharacter();
  if (!c) return;
  const PersonalityPageView view = ViewPersonalityPage(editor(), *c);
  // -1 leaves the box without a choice when the view has no sign.
  ui->cbZodiac->setCurrentIndex(view.ZodiacSelected ? static_cast<int>(*view.ZodiacSelected) : -1);
  ShowZodiacInfo(view.ZodiacInfo);
  rows_->ShowStored(*c);
  for (std::size_t i = 0; i < rows_->Count(); ++i)
    rows_->Apply(i, i < kTraitCount ? view.CurrentTraits : view.BirthTraits);
  ApplyState(view.CurrentTraits, {ui->btnMaxPersonality, ui->btnRandomPersonality}, {});
  ApplyState(view.BirthTraits, {ui->btnOrgMaxPersonality, ui->btnOrgRandomPersonality}, {});
  ApplyState(view.Zodiac, {ui->cbZodiac}, {ui->lblZodiac});
}

void PersonalityPage::ShowZodiacInfo(const std::string& text) {
  QString shown = ToQString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  ui->lblZodiacInfo->setText(shown);
}

// ---- Editing -----------------------------------------------------------------------------------

void PersonalityPage::SliderMoved(const SliderMove& move) {
  // After a refusal the slider stands where the stored value does not, so the whole page is filled
  // again.
  if (!Report(editor().SetField(CurrentKey(), move.Field, move.Position))) FillPage();
}

void PersonalityPage::OnMaxPersonalityClicked() {
  // The character is looked up at each click; without one, this button and the three below do
  // nothing.
  if (const Character* c = CurrentCharacter()) rows_->MaxAll(editor(), *c, SliderGroup::CurrentPersonality);
}
void PersonalityPage::OnMaxOriginalPersonalityClicked() {
  if (const Character* c = CurrentCharacter()) rows_->MaxAll(editor(), *c, SliderGroup::BirthPersonality);
}
void PersonalityPage::OnRandomPersonalityClicked() {
  if (const Character* c = CurrentCharacter()) rows_->Randomize(editor(), *c, SliderGroup::CurrentPersonality);
}
void PersonalityPage::OnRandomOriginalPersonalityClicked() {
  if (const Character* c = CurrentCharacter()) rows_->Randomize(editor(), *c, SliderGroup::BirthPersonality);
}

void PersonalityPage::OnZodiacActivated(int index) {
  if (Filling() || index < 0) return;
  if (!Report(StoreZodiac(editor(), CurrentKey(), static_cast<std::size_t>(index)))) {
    FillPage();
    return;
  }
  const Character* c = CurrentCharacter();
  if (!c) return;
  // Built after the sign is stored, so that the description and the decision to move the traits
  // follow the new sign, not the previous one.
  const PersonalityPageView view = ViewPersonalityPage(editor(), *c);
  if (view.ZodiacMovesTraits) rows_->MoveTo(ZodiacPresetValues(static_cast<std::size_t>(index)));
  ShowZodiacInfo(view.ZodiacInfo);
}

}  // namespace vandrel::gui

