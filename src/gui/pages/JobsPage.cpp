/*
 * Fills the job, school and university controls from two views of the current character and hands
 * each list pick, typed value and slider move to the rules or the editor. ShowRecord does the
 * showing: Fill calls it with the text boxes included, while picks, refused slider moves and the
 * Advanced switch call it without them. It holds a FillGuard throughout, and the handlers for
 * lists and boxes return while that is active. filledFor_ remembers which character was last
 * filled, so that a switch of Advanced does not draw one the page has not been filled for.
 */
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

#include "gui/pages/PageControls.h"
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
  // Entries are compared by count and then by text, stopping at the first difference; equal lists
  // are kept as they are and only the selection below is set.
  bool same = list->count() == items.size();
  for (int i = 0; same && i < list->count(); ++i) same = list->itemText(i) == items[i];
  if (!same) {
    list->clear();
    list->addItems(items);
  }
  // With three items a selection of 3 fails 3 < 3 and becomes -1, the same as no selection.
  const bool valid = selected && *selected < static_cast<std::size_t>(items.size());
  list->setCurrentIndex(valid ? static_cast<int>(*selected) : -1);
}

// The slider rows.
enum : std::size_t { kPerformanceRow, kClassPerformanceRow, kGpaRow, kRemainingHoursRow };

}  // namespace

JobsPage::JobsPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), ui(std::make_unique<Ui::JobsPage>()) {
  ui->setupUi(this);
  NameControlsFromLabels(this);
  ui->layWorkDays->setRowMinimumHeight(2, kDayMarkSize);
  ui->cbUniversityClass->view()->setMinimumWidth(kClassListWidth);
  rows_ = new SliderRows(this, [this] { return Filling(); });
  // The four Add calls follow the row enum, 0 for performance up to 3 for remaining class hours:
  // Show and Apply take those numbers, so a row added out of order would show another field's
  // value.
  rows_->Add({.Field = "JobPerformance", .Slider = "trkPerformance", .Text = KnownLevel(PerformanceLabel)});
  rows_->Add({.Field = "ClassPerformance", .Slider = "trkClassPerformance", .Text = KnownLevel(ClassPerformanceLabel)});
  rows_->Add({.Field = "Gpa", .Slider = "trkGPA", .Text = KnownLevel(GpaLabel)});
  rows_->Add({.Field = "RemainingClassHours", .Slider = "trkGradePeriod", .Text = KnownLevel(RemainingHoursLabel)});

  // activated fires when a person chooses an entry, not on setCurrentIndex, so SetItems can change
  // a selection without storing a pick.
  connect(ui->cbCareer, &QComboBox::activated, this, &JobsPage::OnCareerActivated);
  connect(ui->cbJobs, &QComboBox::activated, this, &JobsPage::OnJobActivated);
  connect(ui->cbRetCareer, &QComboBox::activated, this, &JobsPage::OnRetiredCareerActivated);
  connect(ui->cbRetJobs, &QComboBox::activated, this, &JobsPage::OnRetiredJobActivated);
  connect(ui->cbSchool, &QComboBox::activated, this, &JobsPage::OnSchoolActivated);
  connect(ui->cbGrade, &QComboBox::activated, this, &JobsPage::OnGradeActivated);
  connect(rows_, &SliderRows::Moved, this, &JobsPage::SliderMoved);
  connect(ui->edtPension, &QLineEdit::textEdited, this, &JobsPage::OnPensionEdited);
  connect(ui->edtPTO, &QLineEdit::textEdited, this, &JobsPage::OnPtoEdited);
  connect(ui->cbNPCType, &QComboBox::activated, this, &JobsPage::OnNpcTypeActivated);
  connect(ui->cbUniversityMajor, &QComboBox::activated, this, &JobsPage::OnMajorActivated);
  connect(ui->cbUniversityClass, &QComboBox::activated, this, &JobsPage::OnClassActivated);
}

JobsPage::~JobsPage() = default;

// ---- Showing -----------------------------------------------------------------------------------

void JobsPage::Fill() {
  if (!CurrentCharacter()) return;
  filledFor_ = CurrentKey();
  // An unknown career or NPC type is told when a person opens the page on the character.
  TellOnOpening(filledFor_.FileName, ShowRecord(true));
}

std::vector<std::string> JobsPage::ShowRecord(bool boxes) {
  const Character* c = CurrentCharacter();
  if (!c) return {};
  // Lives until the return, so it covers both ShowJobs and ShowUniversity; without it, slider
  // changes made there could be taken for a person's moves.
  FillGuard guard(*this);
  const bool advanced = frame().Advanced();
  JobPageView view = ViewJobPage(editor(), *c, advanced);
  ShowJobs(view, *c, boxes);
  ShowUniversity(ViewUniversity(editor(), *c, advanced), *c);
  return std::move(view.Messages);
}

void JobsPage::ShowJobs(const JobPageView& view, const Character& character, bool boxes) {
  SetItems(ui->cbSchool, Texts(view.Schools), view.SchoolSelected);
  ApplyState(view.School, {ui->cbSchool}, {ui->lblSchool});
  SetItems(ui->cbGrade, Texts(view.Grades), view.GradeSelected);
  ApplyState(view.Grade, {ui->cbGrade}, {ui->lblGrade});

  SetItems(ui->cbCareer, Names(view.Careers), view.CareerSelected);
  ApplyState(view.Career, {ui->cbCareer}, {ui->lblCareer});
  SetItems(ui->cbJobs, Texts(view.Levels.Entries), view.Levels.Selected);
  ApplyState(view.Level, {ui->cbJobs}, {ui->lblJob});
  ApplyState(view.Schedule, {}, {ui->rowSchedule, ui->pnlWorkDays});
  ui->lblWorkDays->setText(view.Schedule.Visible ? ToQString(kWorkDaysCaption) : QString());
  ShowSchedule(view.CurrentSchedule);

  // The slider's value comes straight from the record; the view supplies only the state of the
  // row.
  rows_->Show(kPerformanceRow, character.Record.JobPerformance);
  ApplyState(view.Performance, {}, {ui->pnlPerformance});
  rows_->Apply(kPerformanceRow, view.Performance);

  SetItems(ui->cbNPCType, Names(view.NpcTypes), view.NpcTypeSelected);
  ShowLabelText(ui->lblNPCType, ToQString(view.NpcTypeLabel));
  ApplyState(view.Npc, {ui->cbNPCType}, {ui->lblNPCType});

  SetItems(ui->cbRetCareer, Names(view.RetiredCareers), view.RetiredCareerSelected);
  ApplyState(view.RetiredCareer, {ui->cbRetCareer}, {ui->lblRetiredCareer});
  SetItems(ui->cbRetJobs, Texts(view.RetiredLevels.Entries), view.RetiredLevels.Selected);
  ApplyState(view.RetiredLevel, {ui->cbRetJobs}, {ui->lblRetiredJob});

  // setText replaces the text and moves the caret to the end, which would disturb a person typing,
  // so the boxes are rewritten only on a full fill or after a refused entry.
  if (boxes) {
    ui->edtPension->setText(ToQString(view.PensionText));
    ui->edtPTO->setText(ToQString(view.VacationText));
  }
  ApplyState(view.Pension, {ui->edtPension}, {ui->boxPension});
  ApplyState(view.Vacation, {ui->edtPTO}, {ui->boxPTO});
  // The row stays while either value is shown: with the pension hidden and the vacation days
  // visible it is still there.
  ui->rowMoney->setVisible(view.Pension.Visible || view.Vacation.Visible);
}

void JobsPage::ShowSchedule(const ScheduleView& schedule) {
  ui->lblHours->setText(ToQString(schedule.Hours));
  ui->lblSalary->setText(ToQString(schedule.Salary));
  // Sunday is index 0 and must stay so, since WorkDays is read with the same index: WorkDays[1]
  // shows or hides Monday's mark.
  const std::array<QLabel*, kWeekDays> marks = {ui->imgCkSun, ui->imgCkMon, ui->imgCkTue, ui->imgCkWed,
                                                ui->imgCkThu, ui->imgCkFri, ui->imgCkSat};
  for (std::size_t day = 0; day < marks.size(); ++day) marks[day]->setVisible(schedule.WorkDays[day]);
}

void JobsPage::ShowUniversity(const UniversityView& view, const Character& character) {
  SetItems(ui->cbUniversityMajor, Texts(view.Majors), view.MajorSelected);
  ApplyState(view.Major, {ui->cbUniversityMajor}, {ui->lblUniversityMajor});
  SetItems(ui->cbUniversityClass, Texts(view.Classes.Entries), view.Classes.Selected);
  ApplyState(view.Class, {ui->cbUniversityClass}, {ui->lblUniversityClass});
  // A course title is often longer than the list is wide: the tip shows it whole.
  if (ui->cbUniversityClass->toolTip().isEmpty()) ui->cbUniversityClass->setToolTip(ui->cbUniversityClass->currentText());
  ui->lblUniversityYear->setText(ToQString(view.Classes.YearWord));
  ui->lblClassHours->setText(ToQString(view.Classes.ClassHours));
  ApplyState(view.YearAndHours, {}, {ui->lblUniversityYear, ui->lblClassHours});

  rows_->Show(kClassPerformanceRow, character.Record.ClassPerformance);
  ApplyState(view.ClassPerformance, {}, {ui->pnlClassPerformance});
  rows_->Apply(kClassPerformanceRow, view.ClassPerformance);
  rows_->Show(kGpaRow, character.Record.Gpa);
  ApplyState(view.Gpa, {}, {ui->pnlGPA});
  rows_->Apply(kGpaRow, view.Gpa);
  rows_->Show(kRemainingHoursRow, character.Record.RemainingClassHours);
  ApplyState(view.RemainingHours, {}, {ui->pnlGradePeriod});
  rows_->Apply(kRemainingHoursRow, view.RemainingHours);
}

// Redraws only when the page was last filled for the character now selected; otherwise the next
// Fill reads the Advanced state itself. The messages ShowRecord returns are dropped here, so an
// unknown career is not told again at each switch.
void JobsPage::ApplyAdvanced(bool) {
  // The NPC type list and the class list follow the Advanced box; nothing is stored.
  if (CurrentCharacter() && CurrentKey() == filledFor_) ShowRecord(false);
}

void JobsPage::EditorChanged(const Change& change) {
  if (change.Kind == ChangeKind::Opened) {
    // The newly opened data may hold a character with the same key, so the old one is forgotten
    // and ApplyAdvanced draws nothing until the next Fill.
    filledFor_ = {};
  }
}

void JobsPage::SchemeChanged() {
  QPixmap check = frame().SchemePicture(kCheckPicture);
  const QSizeF shown = check.deviceIndependentSize();
  // Sizes are compared in device-independent units, and smaller pictures are not enlarged. At a
  // ratio of 2 a picture of 48 by 48 pixels counts as 24 by 24, is scaled to 32 by 32 pixels and,
  // with the ratio set again, is drawn at 16 by 16. A null picture skips this and leaves the marks
  // blank.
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
  // Shown again after success too, because one pick may change what other lists offer; after a
  // refusal the list still displays the entry that was not stored.
  ShowRecord(false);
}

void JobsPage::SliderMoved(const SliderMove& move) {
  // An accepted move already stands on the slider, so only a refusal calls for showing the record
  // again, which puts the slider back at the stored value.
  if (!Report(editor().SetField(CurrentKey(), move.Field, move.Position))) ShowRecord(false);
}

void JobsPage::OnCareerActivated(int index) {
  // The negative check comes before the cast, which would turn -1 into a huge std::size_t.
  if (Filling() || index < 0) return;
  Picked(PickCareer(editor(), CurrentKey(), static_cast<std::size_t>(index)).status());
}

void JobsPage::OnJobActivated(int index) {
  if (Filling() || index < 0) return;
  Picked(PickJobLevel(editor(), CurrentKey(), static_cast<std::size_t>(index)).status());
}

void JobsPage::OnRetiredCareerActivated(int index) {
  if (Filling() || index < 0) return;
  Picked(PickRetiredCareer(editor(), CurrentKey(), static_cast<std::size_t>(index)).status());
}

void JobsPage::OnRetiredJobActivated(int index) {
  if (Filling() || index < 0) return;
  Picked(PickRetiredLevel(editor(), CurrentKey(), static_cast<std::size_t>(index)));
}

void JobsPage::OnSchoolActivated(int index) {
  if (Filling() || index < 0) return;
  Picked(PickSchool(editor(), CurrentKey(), static_cast<std::size_t>(index)));
}

void JobsPage::OnGradeActivated(int index) {
  if (Filling() || index < 0) return;
  Picked(PickGrade(editor(), CurrentKey(), static_cast<std::size_t>(index)));
}

void JobsPage::OnPensionEdited(const QString& text) {
  if (Filling()) return;
  const Result<DigitsEdit> edit = EditPension(editor(), CurrentKey(), ToUtf8(text), CaretOf(ui->edtPension));
  if (!Report(edit.status())) {
    // Unlike a refused pick, this must rewrite the boxes, because the refused text is still in one
    // of them.
    ShowRecord(true);
    return;
  }
  FillGuard guard(*this);
  ShowCleaned(ui->edtPension, *edit);
}

void JobsPage::OnPtoEdited(const QString& text) {
  if (Filling()) return;
  const Result<VacationDaysEdit> edit = EditVacationDays(editor(), CurrentKey(), ToUtf8(text), CaretOf(ui->edtPTO));
  if (!Report(edit.status())) {
    ShowRecord(true);
    return;
  }
  FillGuard guard(*this);
  const QString shown = ToQString(edit->Text);
  // setText also drops the selection and the undo history, so it is called only when cleaning
  // changed the text; the caret is set either way.
  if (ui->edtPTO->text() != shown) ui->edtPTO->setText(shown);
  ui->edtPTO->setCursorPosition(static_cast<int>(edit->Caret));
}

void JobsPage::OnNpcTypeActivated(int index) {
  if (Filling() || index < 0) return;
  Picked(PickNpcType(editor(), CurrentKey(), static_cast<std::size_t>(index)));
}

void JobsPage::OnMajorActivated(int index) {
  if (Filling() || index < 0) return;
  Picked(PickMajor(editor(), CurrentKey(), static_cast<std::size_t>(index)).status());
}

void JobsPage::OnClassActivated(int index) {
  if (Filling() || index < 0) return;
  // Only the status of the rule's result is used: Picked reads the outcome back from the record
  // through ShowRecord.
  Picked(PickClass(editor(), CurrentKey(), static_cast<std::size_t>(index)).status());
}

}  // namespace vandrel::gui

