#include "gui/pages/JobsPage.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <utility>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "gui/shell/Interaction.h"
#include "ui_JobsPage.h"

namespace vandrel::gui {

namespace {

constexpr std::string_view kCheckPicture = "IMGCheck";
constexpr int kDayMarkSize = 16;
// The class list's rows are course titles, longer than the closed list is wide.
constexpr int kClassListWidth = 460;

QStringList Texts(const std::vector<std::string>& texts) {
  QStringList out;
  for (const std::string& t : texts) out << ToQString(t);
  return out;
}

QStringList Texts(const std::vector<std::string_view>& texts) {
  QStringList out;
  for (std::string_view t : texts) out << ToQString(t);
  return out;
}

QStringList Names(const std::vector<CareerEntry>& careers) {
  QStringList out;
  for (const CareerEntry& c : careers) out << ToQString(c.Name);
  return out;
}

QStringList Names(const std::vector<NpcType>& types) {
  QStringList out;
  for (const NpcType& t : types) out << ToQString(t.Name);
  return out;
}

// Puts `items` into the list (only when they differ from what it holds, so a list a person is using
// is not rebuilt under them) and selects `selected`; no selection for nullopt.
void SetItems(QComboBox* list, const QStringList& items, std::optional<std::size_t> selected) {
  bool same = list->count() == items.size();
  for (int i = 0; same && i < list->count(); ++i) same = list->itemText(i) == items[i];
  if (!same) {
    list->clear();
    list->addItems(items);
  }
  const bool valid = selected && *selected < static_cast<std::size_t>(items.size());
  list->setCurrentIndex(valid ? static_cast<int>(*selected) : -1);
}

// Shows or hides `widgets` by the state; the control is enabled by it and says why it is not.
void Apply(const ControlState& state, std::initializer_list<QWidget*> widgets, QWidget* control) {
  for (QWidget* w : widgets) w->setVisible(state.Visible);
  if (!control) return;
  control->setEnabled(state.Enabled);
  control->setToolTip(ToQString(state.Reason));
}

// Sets a label whose text changes with the record (a slider's value, the NPC type); the control it
// names takes the same text as its accessible name, so the two never differ.
void SetLabel(QLabel* label, const std::string& text) {
  const QString shown = ToQString(text);
  SetTextKeepingKey(label, shown);
  if (QWidget* control = label->buddy()) control->setAccessibleName(shown);
}

// The caret of a line box in characters (code points), as the core counts them.
std::size_t Caret(const QLineEdit* box) {
  return static_cast<std::size_t>(box->text().left(box->cursorPosition()).toUcs4().size());
}

}  // namespace

JobsPage::JobsPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), ui(std::make_unique<Ui::JobsPage>()) {
  ui->setupUi(this);
  NameControlsFromLabels(this);
  ui->layWorkDays->setRowMinimumHeight(2, kDayMarkSize);
  ui->cbUniversityClass->view()->setMinimumWidth(kClassListWidth);

  connect(ui->cbCareer, &QComboBox::activated, this, &JobsPage::cbCareerChange);
  connect(ui->cbJobs, &QComboBox::activated, this, &JobsPage::cbJobsChange);
  connect(ui->cbRetCareer, &QComboBox::activated, this, &JobsPage::cbRetCareerChange);
  connect(ui->cbRetJobs, &QComboBox::activated, this, &JobsPage::cbRetJobsChange);
  connect(ui->cbSchool, &QComboBox::activated, this, &JobsPage::cbSchoolChange);
  connect(ui->cbGrade, &QComboBox::activated, this, &JobsPage::cbGradeChange);
  connect(ui->trkPerformance, &QSlider::valueChanged, this, &JobsPage::trkPerformanceChange);
  connect(ui->edtPension, &QLineEdit::textEdited, this, &JobsPage::edtPensionKeyUp);
  connect(ui->edtPTO, &QLineEdit::textEdited, this, &JobsPage::edtPTOKeyUp);
  connect(ui->cbNPCType, &QComboBox::activated, this, &JobsPage::cbNPCTypeChange);
  connect(ui->cbUniversityMajor, &QComboBox::activated, this, &JobsPage::cbUniversityMajorChange);
  connect(ui->cbUniversityClass, &QComboBox::activated, this, &JobsPage::cbUniversityClassChange);
  connect(ui->trkClassPerformance, &QSlider::valueChanged, this, &JobsPage::trkClassPerformanceChange);
  connect(ui->trkGPA, &QSlider::valueChanged, this, &JobsPage::trkGPAChange);
  connect(ui->trkGradePeriod, &QSlider::valueChanged, this, &JobsPage::trkGradePeriodChange);
}

JobsPage::~JobsPage() = default;

// ---- Showing -----------------------------------------------------------------------------------

void JobsPage::Fill() {
  if (!CurrentCharacter()) return;
  std::vector<std::string> messages = ShowRecord(true);
  // An unknown career or NPC type is told when the page is filled for a character, not again each
  // time it is filled anew for the same one (after a save, or coming back from another page).
  if (CurrentKey() == filledFor_) return;
  filledFor_ = CurrentKey();
  untold_ = std::move(messages);
}

void JobsPage::Shown() {
  std::vector<std::string> told;
  told.swap(untold_);
  for (const std::string& m : told) TellOnce(filledFor_.FileName, m);
}

std::vector<std::string> JobsPage::ShowRecord(bool boxes) {
  const Character* c = CurrentCharacter();
  if (!c) return {};
  FillGuard guard(*this);
  const Packs packs = editor().InstalledPacks();
  const bool advanced = frame().Advanced();
  JobPageView view = ViewJobPage(editor(), *c, packs, advanced);
  ShowJobs(view, *c, boxes);
  ShowUniversity(ViewUniversity(editor(), *c, packs, advanced), *c);
  return std::move(view.Messages);
}

void JobsPage::ShowJobs(const JobPageView& view, const Character& character, bool boxes) {
  SetItems(ui->cbSchool, Texts(view.Schools), view.SchoolSelected);
  Apply(view.School, {ui->lblSchool, ui->cbSchool}, ui->cbSchool);
  SetItems(ui->cbGrade, Texts(view.Grades), view.GradeSelected);
  Apply(view.Grade, {ui->lblGrade, ui->cbGrade}, ui->cbGrade);

  SetItems(ui->cbCareer, Names(view.Careers), view.CareerSelected);
  Apply(view.Career, {ui->lblCareer, ui->cbCareer}, ui->cbCareer);
  SetItems(ui->cbJobs, Texts(view.Levels.Entries), view.Levels.Selected);
  Apply(view.Level, {ui->lblJob, ui->cbJobs}, ui->cbJobs);
  Apply(view.Schedule, {ui->rowSchedule, ui->pnlWorkDays}, nullptr);
  ui->lblWorkDays->setText(view.Schedule.Visible ? ToQString(kWorkDaysCaption) : QString());
  ShowSchedule(view.CurrentSchedule);

  ui->trkPerformance->setValue(character.JobPerformance);
  SetLabel(ui->lblPerformance, view.PerformanceLabel);
  Apply(view.Performance, {ui->pnlPerformance}, ui->trkPerformance);

  SetItems(ui->cbNPCType, Names(view.NpcTypes), view.NpcTypeSelected);
  SetLabel(ui->lblNPCType, view.NpcTypeLabel);
  Apply(view.Npc, {ui->lblNPCType, ui->cbNPCType}, ui->cbNPCType);

  SetItems(ui->cbRetCareer, Names(view.RetiredCareers), view.RetiredCareerSelected);
  Apply(view.RetiredCareer, {ui->lblRetiredCareer, ui->cbRetCareer}, ui->cbRetCareer);
  SetItems(ui->cbRetJobs, Texts(view.RetiredLevels.Entries), view.RetiredLevels.Selected);
  Apply(view.RetiredLevel, {ui->lblRetiredJob, ui->cbRetJobs}, ui->cbRetJobs);

  if (boxes) {
    ui->edtPension->setText(ToQString(view.PensionText));
    ui->edtPTO->setText(ToQString(view.VacationText));
  }
  Apply(view.Pension, {ui->boxPension}, ui->edtPension);
  Apply(view.Vacation, {ui->boxPTO}, ui->edtPTO);
  ui->rowMoney->setVisible(view.Pension.Visible || view.Vacation.Visible);
}

void JobsPage::ShowSchedule(const ScheduleView& schedule) {
  ui->lblHours->setText(ToQString(schedule.Hours));
  ui->lblSalary->setText(ToQString(schedule.Salary));
  const std::array<QLabel*, kWeekDays> marks = {ui->imgCkSun, ui->imgCkMon, ui->imgCkTue, ui->imgCkWed,
                                                ui->imgCkThu, ui->imgCkFri, ui->imgCkSat};
  for (std::size_t day = 0; day < marks.size(); ++day) marks[day]->setVisible(schedule.WorkDays[day]);
}

void JobsPage::ShowUniversity(const UniversityView& view, const Character& character) {
  SetItems(ui->cbUniversityMajor, Texts(view.Majors), view.MajorSelected);
  Apply(view.Major, {ui->lblUniversityMajor, ui->cbUniversityMajor}, ui->cbUniversityMajor);
  SetItems(ui->cbUniversityClass, Texts(view.Classes.Entries), view.Classes.Selected);
  Apply(view.Class, {ui->lblUniversityClass, ui->cbUniversityClass}, ui->cbUniversityClass);
  // A course title is often longer than the list is wide: the tip shows it whole.
  if (ui->cbUniversityClass->toolTip().isEmpty()) ui->cbUniversityClass->setToolTip(ui->cbUniversityClass->currentText());
  ui->lblUniversityYear->setText(ToQString(view.Classes.YearWord));
  ui->lblClassHours->setText(ToQString(view.Classes.ClassHours));
  Apply(view.YearAndHours, {ui->lblUniversityYear, ui->lblClassHours}, nullptr);

  ui->trkClassPerformance->setValue(character.ClassPerformance);
  SetLabel(ui->lblClassPerformance, view.ClassPerformanceLabel);
  Apply(view.ClassPerformance, {ui->pnlClassPerformance}, ui->trkClassPerformance);
  ui->trkGPA->setValue(character.Gpa);
  SetLabel(ui->lblGPA, view.GpaLabel);
  Apply(view.Gpa, {ui->pnlGPA}, ui->trkGPA);
  ui->trkGradePeriod->setValue(character.RemainingClassHours);
  SetLabel(ui->lblGradePeriod, view.RemainingHoursLabel);
  Apply(view.RemainingHours, {ui->pnlGradePeriod}, ui->trkGradePeriod);
}

void JobsPage::ApplyAdvanced(bool) {
  // The NPC type list and the class list follow the Advanced box; nothing is stored.
  if (CurrentCharacter() && CurrentKey() == filledFor_) ShowRecord(false);
}

void JobsPage::EditorChanged(const Change& change) {
  if (change.Kind == ChangeKind::Opened) {
    filledFor_ = {};
    untold_.clear();
  }
}

void JobsPage::SchemeChanged() {
  QPixmap check = frame().SchemePicture(kCheckPicture);
  const QSizeF shown = check.deviceIndependentSize();
  if (!check.isNull() && (shown.width() > kDayMarkSize || shown.height() > kDayMarkSize)) {
    const qreal ratio = check.devicePixelRatio();
    check = check.scaled(QSize(kDayMarkSize, kDayMarkSize) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    check.setDevicePixelRatio(ratio);
  }
  for (QLabel* mark : {ui->imgCkSun, ui->imgCkMon, ui->imgCkTue, ui->imgCkWed, ui->imgCkThu, ui->imgCkFri, ui->imgCkSat})
    mark->setPixmap(check);
}

// ---- Editing -----------------------------------------------------------------------------------

void JobsPage::Picked(const Status& status) {
  Report(status);
  ShowRecord(false);
}

void JobsPage::SliderMoved(std::string_view field, int position) {
  if (!Report(editor().SetField(CurrentKey(), field, position))) ShowRecord(false);
}

void JobsPage::cbCareerChange(int index) {
  if (Filling() || index < 0) return;
  Picked(PickCareer(editor(), CurrentKey(), editor().InstalledPacks(), static_cast<std::size_t>(index)).Result);
}

void JobsPage::cbJobsChange(int index) {
  if (Filling() || index < 0) return;
  Picked(PickJobLevel(editor(), CurrentKey(), editor().InstalledPacks(), static_cast<std::size_t>(index)).Result);
}

void JobsPage::cbRetCareerChange(int index) {
  if (Filling() || index < 0) return;
  Picked(PickRetiredCareer(editor(), CurrentKey(), editor().InstalledPacks(), static_cast<std::size_t>(index)).Result);
}

void JobsPage::cbRetJobsChange(int index) {
  if (Filling() || index < 0) return;
  Picked(PickRetiredLevel(editor(), CurrentKey(), static_cast<std::size_t>(index)));
}

void JobsPage::cbSchoolChange(int index) {
  if (Filling() || index < 0) return;
  Picked(PickSchool(editor(), CurrentKey(), static_cast<std::size_t>(index)));
}

void JobsPage::cbGradeChange(int index) {
  if (Filling() || index < 0) return;
  Picked(PickGrade(editor(), CurrentKey(), static_cast<std::size_t>(index)));
}

void JobsPage::trkPerformanceChange(int position) {
  SetLabel(ui->lblPerformance, PerformanceLabel(position));
  if (Filling()) return;
  SliderMoved("JobPerformance", position);
}

void JobsPage::edtPensionKeyUp(const QString& text) {
  if (Filling()) return;
  const DigitsFieldEdit edit = EditPension(editor(), CurrentKey(), ToUtf8(text), Caret(ui->edtPension));
  {
    FillGuard guard(*this);
    const QString shown = ToQString(edit.Edit.Text);
    if (ui->edtPension->text() != shown) ui->edtPension->setText(shown);
    ui->edtPension->setCursorPosition(static_cast<int>(edit.Edit.Caret));
  }
  if (!Report(edit.Result)) ShowRecord(true);
}

void JobsPage::edtPTOKeyUp(const QString& text) {
  if (Filling()) return;
  const VacationDaysEdit edit = EditVacationDays(editor(), CurrentKey(), ToUtf8(text), Caret(ui->edtPTO));
  {
    FillGuard guard(*this);
    const QString shown = ToQString(edit.Text);
    if (ui->edtPTO->text() != shown) ui->edtPTO->setText(shown);
    ui->edtPTO->setCursorPosition(static_cast<int>(edit.Caret));
  }
  if (!Report(edit.Result)) ShowRecord(true);
}

void JobsPage::cbNPCTypeChange(int index) {
  if (Filling() || index < 0) return;
  Picked(PickNpcType(editor(), CurrentKey(), editor().InstalledPacks(), static_cast<std::size_t>(index)));
}

void JobsPage::cbUniversityMajorChange(int index) {
  if (Filling() || index < 0) return;
  Picked(PickMajor(editor(), CurrentKey(), static_cast<std::size_t>(index)).Result);
}

void JobsPage::cbUniversityClassChange(int index) {
  if (Filling() || index < 0) return;
  Picked(PickClass(editor(), CurrentKey(), static_cast<std::size_t>(index)).Result);
}

void JobsPage::trkClassPerformanceChange(int position) {
  SetLabel(ui->lblClassPerformance, ClassPerformanceLabel(position));
  if (Filling()) return;
  SliderMoved("ClassPerformance", position);
}

void JobsPage::trkGPAChange(int position) {
  SetLabel(ui->lblGPA, GpaLabel(position));
  if (Filling()) return;
  SliderMoved("Gpa", position);
}

void JobsPage::trkGradePeriodChange(int position) {
  SetLabel(ui->lblGradePeriod, RemainingHoursLabel(position));
  if (Filling()) return;
  SliderMoved("RemainingClassHours", position);
}

}  // namespace vandrel::gui

