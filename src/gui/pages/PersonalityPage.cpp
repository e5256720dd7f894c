#include "gui/pages/PersonalityPage.h"

#include <QLabel>
#include <QSlider>

#include "formats/Traits.h"
#include "formats/Zodiac.h"
#include "gui/pages/PageControls.h"
#include "gui/shell/Interaction.h"
#include "ui_PersonalityPage.h"
#include "workspace/TraitRules.h"

namespace vandrel::gui {

namespace {

// The rows in page order: the five current traits, then the five birth traits.
constexpr std::size_t kTraitCount = 5;
constexpr std::size_t kBirthRow = kTraitCount;

// "trkOrgNeat" -> "lblOrgNeat": a slider's level label.
QString LevelLabelName(std::string_view slider) { return QStringLiteral("lbl") + ToQString(slider.substr(3)); }

}  // namespace

PersonalityPage::PersonalityPage(const PageContext& context, QWidget* parent)
    : SliderPage(context, parent), ui(std::make_unique<Ui::PersonalityPage>()), random_(ClockSeededRandom()) {
  ui->setupUi(this);
  NameControlsFromLabels(this);
  for (bool birth : {false, true})
    for (const PersonalityTrait& trait : PersonalityTraits()) {
      const std::string_view slider = birth ? trait.BirthSlider : trait.CurrentSlider;
      AddSliderRow(birth ? trait.BirthField : trait.CurrentField, {}, findChild<QSlider*>(ToQString(slider)),
                   findChild<QLabel*>(LevelLabelName(slider)));
    }
  for (const ZodiacSign& sign : ZodiacSigns()) ui->cbZodiac->addItem(ToQString(sign.Name));

  connect(ui->trkNeat, &QSlider::valueChanged, this, &PersonalityPage::trkNeatChange);
  connect(ui->trkOutgoing, &QSlider::valueChanged, this, &PersonalityPage::trkOutgoingChange);
  connect(ui->trkActive, &QSlider::valueChanged, this, &PersonalityPage::trkActiveChange);
  connect(ui->trkPlayful, &QSlider::valueChanged, this, &PersonalityPage::trkPlayfulChange);
  connect(ui->trkNice, &QSlider::valueChanged, this, &PersonalityPage::trkNiceChange);
  connect(ui->trkOrgNeat, &QSlider::valueChanged, this, &PersonalityPage::trkOrgNeatChange);
  connect(ui->trkOrgOutgoing, &QSlider::valueChanged, this, &PersonalityPage::trkOrgOutgoingChange);
  connect(ui->trkOrgActive, &QSlider::valueChanged, this, &PersonalityPage::trkOrgActiveChange);
  connect(ui->trkOrgPlayful, &QSlider::valueChanged, this, &PersonalityPage::trkOrgPlayfulChange);
  connect(ui->trkOrgNice, &QSlider::valueChanged, this, &PersonalityPage::trkOrgNiceChange);
  connect(ui->btnMaxPersonality, &QPushButton::clicked, this, &PersonalityPage::btnMaxPersonalityClick);
  connect(ui->btnOrgMaxPersonality, &QPushButton::clicked, this, &PersonalityPage::btnOrgMaxPersonalityClick);
  connect(ui->btnRandomPersonality, &QPushButton::clicked, this, &PersonalityPage::btnRandomPersonalityClick);
  connect(ui->btnOrgRandomPersonality, &QPushButton::clicked, this, &PersonalityPage::btnOrgRandomPersonalityClick);
  connect(ui->cbZodiac, &QComboBox::activated, this, &PersonalityPage::cbZodiacChange);
}

PersonalityPage::~PersonalityPage() = default;

// ---- Showing -----------------------------------------------------------------------------------

void PersonalityPage::Fill() {
  const Character* c = CurrentCharacter();
  if (!c) return;
  const PersonalityPageView view = ViewPersonalityPage(editor(), *c, editor().InstalledPacks());
  ui->cbZodiac->setCurrentIndex(view.ZodiacSelected ? static_cast<int>(*view.ZodiacSelected) : -1);
  ShowZodiacInfo(view.ZodiacInfo);
  FillSliders(*c);
  for (std::size_t i = 0; i < kTraitCount; ++i) {
    ApplyState(view.CurrentTraits, {Rows()[i].Slider}, {});
    ApplyState(view.BirthTraits, {Rows()[kBirthRow + i].Slider}, {});
  }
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

void PersonalityPage::trkNeatChange(int position) { SliderChange(0, position); }
void PersonalityPage::trkOutgoingChange(int position) { SliderChange(1, position); }
void PersonalityPage::trkActiveChange(int position) { SliderChange(2, position); }
void PersonalityPage::trkPlayfulChange(int position) { SliderChange(3, position); }
void PersonalityPage::trkNiceChange(int position) { SliderChange(4, position); }
void PersonalityPage::trkOrgNeatChange(int position) { SliderChange(kBirthRow + 0, position); }
void PersonalityPage::trkOrgOutgoingChange(int position) { SliderChange(kBirthRow + 1, position); }
void PersonalityPage::trkOrgActiveChange(int position) { SliderChange(kBirthRow + 2, position); }
void PersonalityPage::trkOrgPlayfulChange(int position) { SliderChange(kBirthRow + 3, position); }
void PersonalityPage::trkOrgNiceChange(int position) { SliderChange(kBirthRow + 4, position); }

void PersonalityPage::btnMaxPersonalityClick() { MaxAll(SliderGroup::CurrentPersonality); }
void PersonalityPage::btnOrgMaxPersonalityClick() { MaxAll(SliderGroup::BirthPersonality); }
void PersonalityPage::btnRandomPersonalityClick() { Randomize(SliderGroup::CurrentPersonality); }
void PersonalityPage::btnOrgRandomPersonalityClick() { Randomize(SliderGroup::BirthPersonality); }

void PersonalityPage::MaxAll(SliderGroup group) {
  const Character* c = CurrentCharacter();
  if (Filling() || !c) return;
  MoveSliders(MaxAllValues(editor(), *c, editor().InstalledPacks(), group));
}

void PersonalityPage::Randomize(SliderGroup group) {
  const Character* c = CurrentCharacter();
  if (Filling() || !c) return;
  random_ = ClockSeededRandom();
  MoveSliders(RandomValues(editor(), *c, editor().InstalledPacks(), group, random_));
}

void PersonalityPage::cbZodiacChange(int index) {
  if (Filling() || index < 0) return;
  if (!Report(StoreZodiac(editor(), CurrentKey(), static_cast<std::size_t>(index)))) {
    FillPage();
    return;
  }
  const Character* c = CurrentCharacter();
  if (!c) return;
  const PersonalityPageView view = ViewPersonalityPage(editor(), *c, editor().InstalledPacks());
  if (view.ZodiacMovesTraits) MoveSliders(ZodiacPresetValues(static_cast<std::size_t>(index)));
  ShowZodiacInfo(view.ZodiacInfo);
}

}  // namespace vandrel::gui

