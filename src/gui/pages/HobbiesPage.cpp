#include "gui/pages/HobbiesPage.h"

#include "formats/Traits.h"
#include "gui/shell/Interaction.h"
#include "ui_HobbiesPage.h"
#include "workspace/TraitRules.h"

namespace vandrel::gui {

HobbiesPage::HobbiesPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), ui(std::make_unique<Ui::HobbiesPage>()), random_(ClockSeededRandom()) {
  ui->setupUi(this);
  NameControlsFromLabels(this);
  const auto hobbies = Hobbies();
  for (std::size_t i = 0; i < kHobbyCount; ++i) {
    const QString name = ToQString(hobbies[i].Slider);
    rows_[i] = {findChild<QLabel*>(QStringLiteral("lbl") + name.mid(3)), findChild<QSlider*>(name),
                hobbies[i].Caption, hobbies[i].Field};
    Q_ASSERT(rows_[i].label && rows_[i].slider);
  }
  for (std::string_view entry : TalentEntries()) ui->cbTalent->addItem(ToQString(entry));

  connect(ui->trkCuisine, &QSlider::valueChanged, this, &HobbiesPage::trkCuisineChange);
  connect(ui->trkArtsCrafts, &QSlider::valueChanged, this, &HobbiesPage::trkArtsCraftsChange);
  connect(ui->trkFilmsLiterature, &QSlider::valueChanged, this, &HobbiesPage::trkFilmsLiteratureChange);
  connect(ui->trkSportsHB, &QSlider::valueChanged, this, &HobbiesPage::trkSportsHBChange);
  connect(ui->trkGames, &QSlider::valueChanged, this, &HobbiesPage::trkGamesChange);
  connect(ui->trkNature, &QSlider::valueChanged, this, &HobbiesPage::trkNatureChange);
  connect(ui->trkTinkering, &QSlider::valueChanged, this, &HobbiesPage::trkTinkeringChange);
  connect(ui->trkFitness, &QSlider::valueChanged, this, &HobbiesPage::trkFitnessChange);
  connect(ui->trkScience, &QSlider::valueChanged, this, &HobbiesPage::trkScienceChange);
  connect(ui->trkMusicDance, &QSlider::valueChanged, this, &HobbiesPage::trkMusicDanceChange);
  connect(ui->cbTalent, &QComboBox::activated, this, &HobbiesPage::cbTalentChange);
  connect(ui->btnMaxHobbies, &QPushButton::clicked, this, &HobbiesPage::btnMaxHobbiesClick);
  connect(ui->btnRandomHobbies, &QPushButton::clicked, this, &HobbiesPage::btnRandomHobbiesClick);
}

HobbiesPage::~HobbiesPage() = default;

void HobbiesPage::Fill() {
  const Character* c = CurrentCharacter();
  if (!c) return;
  const HobbiesPageView view = ViewHobbiesPage(editor(), *c, editor().InstalledPacks());
  for (LevelRow& row : rows_) {
    ShowStoredLevel(row, *c, view.Known);
    ApplyState(row, view.Hobbies, true);
  }
  ApplyState(ui->btnMaxHobbies, view.Hobbies);
  ApplyState(ui->btnRandomHobbies, view.Hobbies);
  ApplyState(ui->cbTalent, view.Talent);
  ApplyState(ui->lblTalent, view.Talent);
  ui->lblNoHobbies->setVisible(!view.Hobbies.Visible);
  ShowTalent(*c);
}

void HobbiesPage::ShowTalent(const Character& character) {
  const HobbiesPageView view = ViewHobbiesPage(editor(), character, editor().InstalledPacks());
  // 204..213 select their hobby, any other stored value "-" (and stays stored until a choice).
  ui->cbTalent->setCurrentIndex(view.Known ? static_cast<int>(view.TalentSelected) : -1);
}

void HobbiesPage::HobbyChange(std::size_t row, int position) {
  LevelRow& r = rows_[row];
  ShowLevelLabel(r, position);
  if (Filling()) return;
  if (Report(editor().SetField(CurrentKey(), r.field, position))) return;
  if (const Character* c = CurrentCharacter()) {
    FillGuard guard(*this);
    ShowStoredLevel(r, *c, ViewHobbiesPage(editor(), *c, editor().InstalledPacks()).Known);
  }
}

void HobbiesPage::cbTalentChange(int index) {
  if (Filling() || index < 0) return;
  if (Report(PickTalent(editor(), CurrentKey(), static_cast<std::size_t>(index)))) return;
  if (const Character* c = CurrentCharacter()) {
    FillGuard guard(*this);
    ShowTalent(*c);
  }
}

void HobbiesPage::btnMaxHobbiesClick() {
  const Character* c = CurrentCharacter();
  if (Filling() || !c) return;
  MoveLevelSliders(rows_, MaxAllValues(editor(), *c, editor().InstalledPacks(), SliderGroup::Hobbies));
}

void HobbiesPage::btnRandomHobbiesClick() {
  const Character* c = CurrentCharacter();
  if (Filling() || !c) return;
  random_ = ClockSeededRandom();
  MoveLevelSliders(rows_, RandomValues(editor(), *c, editor().InstalledPacks(), SliderGroup::Hobbies, random_));
}

}  // namespace vandrel::gui

