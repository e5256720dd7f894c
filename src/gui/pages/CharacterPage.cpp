/*
 * Shows the current character's record in the page's controls and stores edits through the Editor
 * as they are made. Fill takes one view from ViewCharacterPage and sets texts, selections and
 * control states from it. Handlers that could also run while the page is being filled return early
 * when Filling() is true, so shown values are not stored back as edits. A refused edit is reported
 * and the page filled again from the stored record. Names differ: their refusal waits in
 * refusedName_ until the box is left.
 */
#include "gui/pages/CharacterPage.h"

#include <initializer_list>

#include <QPlainTextEdit>
#include <QTextCursor>

#include "formats/LifeStages.h"
#include "gui/pages/PageControls.h"
#include "gui/shell/Interaction.h"
#include "presentation/CharacterRules.h"
#include "ui_CharacterPage.h"

namespace vandrel::gui {

namespace {

// Also the indices into refusedName_, so they must stay 0 and 1.
constexpr int kFirstName = 0;
constexpr int kLastName = 1;

// The slider rows.
enum : std::size_t { kMalePreferenceRow, kFemalePreferenceRow, kFatnessRow, kSanityRow };
constexpr std::string_view kSanityField = "LocoWeight0";  // its slider stores both weights

CharacterText NameText(int which) { return which == kFirstName ? CharacterText::FirstName : CharacterText::LastName; }

}  // namespace

CharacterPage::CharacterPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), ui(std::make_unique<Ui::CharacterPage>()) {
  ui->setupUi(this);
  NameControlsFromLabels(this);
  ui->trkLocoBalance->setAccessibleName(ui->pnlLocoBalance->title());
  rows_ = new SliderRows(this, [this] { return Filling(); });
  // Rows are added in the order of the row enum, because AddLabel below and Apply in Fill address
  // them by index: the fourth Add is kSanityRow, 3. A row added or moved here needs the same
  // change in the enum.
  rows_->Add({.Field = "MalePreference", .Slider = "trkMalePref", .Text = KnownLevel(MalePreferenceLabel)});
  rows_->Add({.Field = "FemalePreference", .Slider = "trkFemalePref", .Text = KnownLevel(FemalePreferenceLabel)});
  rows_->Add({.Field = "Fatness", .Slider = "trkFatness", .Text = BareLevel});
  rows_->Add({.Field = kSanityField, .Slider = "trkLocoBalance", .Text = KnownLevel(LocoWeight0Label), .Label = "lblLocoWeight0"});
  rows_->AddLabel(kSanityRow, "lblLocoWeight1", KnownLevel(LocoWeight1Label));
  ui->memCharacterDescription->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  connect(ui->edtFirstName, &QLineEdit::textEdited, this, &CharacterPage::OnFirstNameEdited);
  connect(ui->edtLastName, &QLineEdit::textEdited, this, &CharacterPage::OnLastNameEdited);
  connect(ui->edtFirstName, &QLineEdit::editingFinished, this, [this] { OnNameEditingFinished(kFirstName); });
  connect(ui->edtLastName, &QLineEdit::editingFinished, this, [this] { OnNameEditingFinished(kLastName); });
  // Unlike textEdited on the line edits, textChanged also fires for setPlainText in Fill, so
  // OnBiographyChanged depends on its Filling() check.
  connect(ui->memCharacterDescription, &QPlainTextEdit::textChanged, this,
          &CharacterPage::OnBiographyChanged);
  connect(ui->rbMale, &QRadioButton::clicked, this, &CharacterPage::OnMaleClicked);
  connect(ui->rbFemale, &QRadioButton::clicked, this, &CharacterPage::OnFemaleClicked);
  connect(ui->cbAges, &QComboBox::activated, this, &CharacterPage::OnLifeStageActivated);
  // toggled also fires when Fill calls setChecked, whereas clicked on the radio buttons and
  // activated on the list come from the person only.
  connect(ui->ckYoungAdult, &QCheckBox::toggled, this, &CharacterPage::OnYoungAdultToggled);
  connect(rows_, &SliderRows::Moved, this, &CharacterPage::SliderMoved);
  connect(ui->edtAgeDaysLeft, &QLineEdit::textEdited, this, &CharacterPage::OnDaysLeftEdited);
  connect(ui->edtAgeDuration, &QLineEdit::textEdited, this, &CharacterPage::OnAgeDurationEdited);
  connect(ui->edtFitnessPreference, &QLineEdit::textEdited, this, &CharacterPage::OnFitnessPreferenceEdited);
  connect(ui->btnFixThumbs, &QPushButton::clicked, this, &CharacterPage::OnFixThumbnailClicked);
}

CharacterPage::~CharacterPage() = default;

// ---- Showing -----------------------------------------------------------------------------------

void CharacterPage::Fill() {
  const Character* c = CurrentCharacter();
  if (!c) return;
  const CharacterPageView view = ViewCharacterPage(editor(), *c, frame().Advanced());
  // The boxes are about to show stored names, so an earlier refusal no longer matches their text.
  // Kept, it would be reported when the box is next left, perhaps for another character.
  refusedName_[kFirstName].reset();
  refusedName_[kLastName].reset();

  FillNames();
  ui->memCharacterDescription->setPlainText(ToQString(DisplayText(c->Description)));
  ui->lblCharacterVersion->setText(ToQString(view.VersionLabel));
  ui->lblCharacterFilePath->setText(ToQString(view.FileLabel));
  ui->edtGUID->setText(ToQString(view.IdText));
  ui->lblOutfitSourceGUID->setText(ToQString(view.OutfitSourceLabel));

  rows_->ShowStored(*c);

  ui->lblPersonAge->setText(ToQString(view.LifeStageLabel));
  ui->edtAgeDaysLeft->setText(QString::number(c->Record.DaysLeftInStage));
  ui->edtDaysPrevAge->setText(QString::number(c->Record.DaysInPreviousStage));
  ui->edtAgeDuration->setText(QString::number(c->Record.AgeDuration));
  ui->edtFitnessPreference->setText(QString::number(c->Record.FitnessPreference));

  ui->ckYoungAdult->setChecked(view.YoungAdultTicked);
  // No selected gender clears both buttons; a selected one other than kGenderMale checks Female.
  CheckOnly({ui->rbMale, ui->rbFemale}, !view.GenderSelected              ? nullptr
                                        : *view.GenderSelected == kGenderMale ? ui->rbMale
                                                                              : ui->rbFemale);

  ui->cbAges->clear();
  for (std::string_view entry : view.LifeStageEntries) ui->cbAges->addItem(ToQString(entry));
  // Set after the entries are added, since a combo box selects its first item when it stops being
  // empty. Without a selected stage, -1 leaves the closed box blank instead of showing entry 0.
  ui->cbAges->setCurrentIndex(view.LifeStageSelected ? static_cast<int>(*view.LifeStageSelected) : -1);
  ui->lblSpecies->setText(ToQString(view.SpeciesLabel));

  ApplyState(view.Names, {ui->edtFirstName, ui->edtLastName}, {ui->lblFirstName, ui->lblLastName});
  ApplyState(view.Bio, {ui->memCharacterDescription}, {ui->lblCharacterDescription});
  ApplyState(view.LifeStage, {ui->cbAges}, {ui->lblAges});
  ApplyState(view.Gender, {ui->rbMale, ui->rbFemale}, {ui->grpGender});
  ApplyState(view.Preferences, {ui->pnlMalePref, ui->pnlFemalePref});
  // The state goes to the panel above and to the slider row here, each by its own call.
  rows_->Apply(kMalePreferenceRow, view.Preferences);
  rows_->Apply(kFemalePreferenceRow, view.Preferences);
  ApplyState(view.Fatness, {ui->pnlFatness}, {ui->lblFitnessNote});
  rows_->Apply(kFatnessRow, view.Fatness);
  ApplyState(view.DaysLeft, {ui->edtAgeDaysLeft}, {ui->lblAgeDaysLeft});
  ApplyState(view.DaysInPrevious, {ui->edtDaysPrevAge}, {ui->lblDaysPrevAge});
  ApplyState(view.AgeDuration, {ui->edtAgeDuration}, {ui->lblAgeDuration});
  ApplyState(view.FitnessPreference, {ui->edtFitnessPreference}, {ui->lblFitnessPreference});
  ApplyState(view.SanityBalance, {ui->pnlLocoBalance});
  rows_->Apply(kSanityRow, view.SanityBalance);
  ApplyState(view.YoungAdult, {ui->ckYoungAdult}, {ui->lblYoungAdult});
  ApplyState(view.FixThumbnail, {ui->btnFixThumbs}, {});
}

// Has its own guard because OnNameEditingFinished calls it outside Fill. It rewrites both boxes
// from the stored names.
void CharacterPage::FillNames() {
  const Character* c = CurrentCharacter();
  if (!c) return;
  FillGuard guard(*this);
  ui->edtFirstName->setText(ToQString(DisplayText(c->FirstName)));
  ui->edtLastName->setText(ToQString(DisplayText(c->LastName)));
}

// The argument is not used: Fill asks frame().Advanced(), so the frame must already hold the new
// state when this is called.
void CharacterPage::ApplyAdvanced(bool) {
  if (CurrentCharacter()) FillPage();
}

// ---- Editing -----------------------------------------------------------------------------------

void CharacterPage::OnFirstNameEdited(const QString& text) { StoreName(kFirstName, text); }
void CharacterPage::OnLastNameEdited(const QString& text) { StoreName(kLastName, text); }

// Runs on each keystroke. A refusal is kept, not reported, so typing can pass through a text the
// Editor refuses; the next accepted text clears it, and leaving the box then reports nothing.
void CharacterPage::StoreName(int which, const QString& text) {
  if (Filling()) return;
  // The character list's entry follows through the Editor's change (rewritten and sorted again).
  Status status = editor().SetCharacterText(CurrentKey(), NameText(which), ToUtf8(text));
  if (status.ok()) refusedName_[which].reset();
  else refusedName_[which] = std::move(status);
}

void CharacterPage::OnNameEditingFinished(int which) {
  if (!refusedName_[which]) return;
  // Taken out and cleared before Report, so that a second editingFinished, such as the focus loss
  // after Return, finds nothing and the same refusal is not reported twice.
  const Status refused = std::move(*refusedName_[which]);
  refusedName_[which].reset();
  Report(refused);
  FillNames();
}

void CharacterPage::OnBiographyChanged() {
  if (Filling()) return;
  // Refilled on refusal only: setPlainText puts the cursor back at the start, which would disturb
  // typing if it ran after each accepted change.
  if (!Report(editor().SetCharacterText(CurrentKey(), CharacterText::Biography, FitMemo(ui->memCharacterDescription))))
    FillPage();
}

void CharacterPage::OnMaleClicked() { PickGender(kGenderMale); }
void CharacterPage::OnFemaleClicked() { PickGender(kGenderFemale); }

void CharacterPage::PickGender(std::int16_t gender) {
  if (Filling()) return;
  // The qualified name is needed, as the member PickGender hides the free function. The click has
  // already moved the radio button, so a refusal has to refill the page to show the stored gender
  // again.
  if (!Report(vandrel::PickGender(editor(), CurrentKey(), gender))) FillPage();
}

void CharacterPage::OnLifeStageActivated(int index) {
  if (Filling() || index < 0) return;
  // The list index is passed on unchanged, so PickLifeStage has to count stages in the order of
  // view.LifeStageEntries. A refusal is followed by the refill too, which puts the stored stage
  // back in the list.
  Report(PickLifeStage(editor(), CurrentKey(), static_cast<std::size_t>(index)));
  // The stage decides the species label, the young-adult box and Fix Thumbnail.
  FillPage();
}

void CharacterPage::OnYoungAdultToggled(bool ticked) {
  // Without this check, setChecked in Fill would lead back here and start another store and
  // refill.
  if (Filling()) return;
  Report(SetYoungAdult(editor(), CurrentKey(), ticked));
  FillPage();
}

void CharacterPage::SliderMoved(const SliderMove& move) {
  // The sanity slider's one position stands for two weights and goes through SetSanityBalance; the
  // other sliders store their position directly in the field named by their row.
  const Status stored = move.Field == kSanityField ? SetSanityBalance(editor(), CurrentKey(), move.Position)
                                                   : editor().SetField(CurrentKey(), move.Field, move.Position);
  if (!Report(stored)) FillPage();
}

void CharacterPage::OnDaysLeftEdited(const QString& text) { StoreDigits(ui->edtAgeDaysLeft, "DaysLeftInStage", text); }
void CharacterPage::OnAgeDurationEdited(const QString& text) { StoreDigits(ui->edtAgeDuration, "AgeDuration", text); }
void CharacterPage::OnFitnessPreferenceEdited(const QString& text) {
  StoreDigits(ui->edtFitnessPreference, "FitnessPreference", text);
}

void CharacterPage::StoreDigits(QLineEdit* box, std::string_view field, const QString& text) {
  if (Filling()) return;
  const Result<DigitsEdit> edit = EditDigitsField(editor(), CurrentKey(), field, ToUtf8(text), CaretOf(box));
  // The edit has a value only when its status is ok, so a refusal must return before *edit is read
  // below.
  if (!Report(edit.status())) {
    FillPage();
    return;
  }
  // Keeps handlers quiet while the box is rewritten with the cleaned text.
  FillGuard guard(*this);
  ShowCleaned(box, *edit);
}

void CharacterPage::OnFixThumbnailClicked() {
  if (Filling()) return;
  Report(editor().MarkThumbnailStale(CurrentKey()));
  // Refills after success as well as refusal, so the button takes its state from a new view.
  FillPage();
}

}  // namespace vandrel::gui

