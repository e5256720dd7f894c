#include "gui/pages/InterestsPage.h"

#include "formats/Traits.h"
#include "gui/shell/Interaction.h"
#include "ui_InterestsPage.h"
#include "workspace/TraitRules.h"

namespace vandrel::gui {

InterestsPage::InterestsPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), ui(std::make_unique<Ui::InterestsPage>()), random_(ClockSeededRandom()) {
  ui->setupUi(this);
  NameControlsFromLabels(this);
  const auto interests = Interests();
  for (std::size_t i = 0; i < kInterestCount; ++i) {
    const QString name = ToQString(interests[i].Slider);
    rows_[i] = {findChild<QLabel*>(QStringLiteral("lbl") + name.mid(3)), findChild<QSlider*>(name),
                interests[i].SimCaption, interests[i].Field};
    Q_ASSERT(rows_[i].label && rows_[i].slider);
  }
  connect(ui->trkPolitics, &QSlider::valueChanged, this, &InterestsPage::trkPoliticsChange);
  connect(ui->trkMoney, &QSlider::valueChanged, this, &InterestsPage::trkMoneyChange);
  connect(ui->trkEnvironment, &QSlider::valueChanged, this, &InterestsPage::trkEnvironmentChange);
  connect(ui->trkCrime, &QSlider::valueChanged, this, &InterestsPage::trkCrimeChange);
  connect(ui->trkEntertainment, &QSlider::valueChanged, this, &InterestsPage::trkEntertainmentChange);
  connect(ui->trkCulture, &QSlider::valueChanged, this, &InterestsPage::trkCultureChange);
  connect(ui->trkFood, &QSlider::valueChanged, this, &InterestsPage::trkFoodChange);
  connect(ui->trkHealth, &QSlider::valueChanged, this, &InterestsPage::trkHealthChange);
  connect(ui->trkFashion, &QSlider::valueChanged, this, &InterestsPage::trkFashionChange);
  connect(ui->trkSports, &QSlider::valueChanged, this, &InterestsPage::trkSportsChange);
  connect(ui->trkParanormal, &QSlider::valueChanged, this, &InterestsPage::trkParanormalChange);
  connect(ui->trkTravel, &QSlider::valueChanged, this, &InterestsPage::trkTravelChange);
  connect(ui->trkWork, &QSlider::valueChanged, this, &InterestsPage::trkWorkChange);
  connect(ui->trkWeather, &QSlider::valueChanged, this, &InterestsPage::trkWeatherChange);
  connect(ui->trkAnimals, &QSlider::valueChanged, this, &InterestsPage::trkAnimalsChange);
  connect(ui->trkSchool, &QSlider::valueChanged, this, &InterestsPage::trkSchoolChange);
  connect(ui->trkToys, &QSlider::valueChanged, this, &InterestsPage::trkToysChange);
  connect(ui->trkSciFi, &QSlider::valueChanged, this, &InterestsPage::trkSciFiChange);
  connect(ui->btnMaxInterests, &QPushButton::clicked, this, &InterestsPage::btnMaxInterestsClick);
  connect(ui->btnRandomInterests, &QPushButton::clicked, this, &InterestsPage::btnRandomInterestsClick);
}

InterestsPage::~InterestsPage() = default;

void InterestsPage::Fill() {
  const Character* c = CurrentCharacter();
  if (!c) return;
  const InterestsPageView view = ViewInterestsPage(editor(), *c, editor().InstalledPacks());
  for (std::size_t i = 0; i < kInterestCount; ++i) {
    LevelRow& row = rows_[i];
    row.caption = view.Rows[i].Caption;
    ShowStoredLevel(row, *c, view.Known);
    ApplyState(row, view.Sliders, view.Rows[i].Visible);
  }
  ApplyState(ui->btnMaxInterests, view.Sliders);
  ApplyState(ui->btnRandomInterests, view.Sliders);
}

void InterestsPage::InterestChange(std::size_t row, int position) {
  LevelRow& r = rows_[row];
  ShowLevelLabel(r, position);
  if (Filling()) return;
  if (Report(editor().SetField(CurrentKey(), r.field, position))) return;
  // Refused: the slider shows the record again.
  if (const Character* c = CurrentCharacter()) {
    FillGuard guard(*this);
    ShowStoredLevel(r, *c, ViewInterestsPage(editor(), *c, editor().InstalledPacks()).Known);
  }
}

void InterestsPage::btnMaxInterestsClick() {
  const Character* c = CurrentCharacter();
  if (Filling() || !c) return;
  MoveLevelSliders(rows_, MaxAllValues(editor(), *c, editor().InstalledPacks(), SliderGroup::Interests));
}

void InterestsPage::btnRandomInterestsClick() {
  const Character* c = CurrentCharacter();
  if (Filling() || !c) return;
  random_ = ClockSeededRandom();
  MoveLevelSliders(rows_, RandomValues(editor(), *c, editor().InstalledPacks(), SliderGroup::Interests, random_));
}

}  // namespace vandrel::gui

