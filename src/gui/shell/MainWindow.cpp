#include "gui/shell/MainWindow.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>

#include <QAccessible>
#include <QApplication>
#include <QAbstractItemView>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStyle>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "environment/Backups.h"
#include "gui/shell/BuildVersion.h"
#include "gui/shell/Interaction.h"
#include "gui/shell/NeighborhoodChooser.h"
#include "gui/shell/PageTable.h"
#include "platform/Processes.h"
#include "presentation/NeighborhoodChoice.h"
#include "presentation/PageRules.h"
#include "ui_MainWindow.h"
#include "workspace/CharacterList.h"

namespace vandrel::gui {

namespace {

constexpr int kClientWidth = 784;
constexpr int kClientHeight = 544;

// Every picture the window takes from the library, by its light name.
const std::vector<std::string>& WindowPictureNames() {
  static const std::vector<std::string> names = {
      "IMGVDLTitle", "IMGFamTree", "IMGVDL",     "IMGHouse",    "IMGFamily",           "IMGCash",  "IMGCat",
      "IMGDog",      "IMGBird",    "IMGUnknown", "IMGTreeRoot", "IMGTreeNode", "IMGTreeNodeSelected", "IMGCheck"};
  return names;
}

// Progress reported from another thread, posted to the bar only when its shown step changes (a
// load reports thousands of positions; the bar has a few hundred pixels).
class ProgressRelay {
 public:
  explicit ProgressRelay(QProgressBar* bar) : bar_(bar) {}
  void operator()(std::size_t position, std::size_t maximum) {
    const std::size_t step = maximum == 0 ? 0 : position * kSteps / maximum;
    if (maximum == lastMaximum_ && step == lastStep_) return;
    lastMaximum_ = maximum;
    lastStep_ = step;
    QPointer<QProgressBar> bar = bar_;
    QMetaObject::invokeMethod(
        bar, [bar, position, maximum] {
          if (!bar) return;
          bar->setMaximum(static_cast<int>(std::min<std::size_t>(maximum, INT_MAX)));
          bar->setValue(static_cast<int>(std::min(position, maximum)));
        },
        Qt::QueuedConnection);
  }

 private:
  static constexpr std::size_t kSteps = 200;
  QPointer<QProgressBar> bar_;
  std::size_t lastMaximum_ = SIZE_MAX;
  std::size_t lastStep_ = SIZE_MAX;
};

// How long the folder must be quiet before a change to it is looked at: a game's save is a
// burst of writes and renames, told once.
constexpr int kDiskSettleMs = 300;

std::string ChangedFilesQuestion(const std::string& folderName, const std::vector<std::filesystem::path>& changed) {
  return ChangedOnDiskMessage(folderName, changed) +
         "\r\n\r\nReload: drop your unsaved changes and load " + folderName + " again, as it is now."
         "\r\nOverwrite: make a backup of " + folderName + ", then save your changes over the other program's."
         "\r\nCancel: save nothing now.";
}

std::string UnsavedQuestion(const Neighborhood* open) {
  std::string name = open ? DisplayText(open->Name) : std::string();
  if (name.empty() && open) name = open->FolderName;
  return "The changes to " + name + " have not been saved.\r\nDo you want to save them?";
}

}  // namespace

MainWindow::MainWindow(Settings settings, QString pictureLibrary, MessageSink& messages, Prompts& prompts,
                   QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::MainWindow>()),
      messages_(messages),
      prompts_(prompts),
      pictures_(std::move(pictureLibrary)),
      editor_(std::move(settings), pictures_),
      scheme_(ColorScheme::Of(kDarkScheme)) {
  ui->setupUi(this);
  // The title carries the same version as the About page.
  const BuildVersion version = ProgramVersion();
  setWindowTitle(QStringLiteral("Vandrel %1.%2.%3").arg(version.major).arg(version.minor).arg(version.release));
  setObjectName(QStringLiteral("frmMain"));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  for (const PageSlot& slot : kPageSlots)
    pageButtons_.push_back(findChild<QPushButton*>(QString::fromUtf8(slot.Button.data(), slot.Button.size())));
  BuildPages();
  NameControlsFromLabels(this);
  // Access keys: the window's own (written in its form), then each page's from the letters left;
  // only one page is shown at a time, so pages may share letters.
  QString windowKeys;
  for (QWidget* w : {static_cast<QWidget*>(ui->lblNeighborhoods), static_cast<QWidget*>(ui->lblCharacters),
                     static_cast<QWidget*>(ui->lblAdvanced), static_cast<QWidget*>(ui->btnSortUsers),
                     static_cast<QWidget*>(ui->btnDelSim), static_cast<QWidget*>(ui->btnSave),
                     static_cast<QWidget*>(ui->btnClose)}) {
    const QString text = qobject_cast<QLabel*>(w) ? static_cast<QLabel*>(w)->text() : static_cast<QPushButton*>(w)->text();
    windowKeys += AccessKeyOf(text);
  }
  for (Page* page : pages_) AssignAccessKeys(page, windowKeys);
  // Shortcuts: Ctrl+S saves, Ctrl+W closes (asking about unsaved changes), Ctrl+1 to Ctrl+9 and
  // Ctrl+0 show the first ten pages, Ctrl+PageDown and Ctrl+PageUp the next and previous page.
  auto shortcut = [this](const QKeySequence& keys, const QString& name, std::function<void()> run) {
    auto* s = new QShortcut(keys, this);
    s->setObjectName(name);
    s->setContext(Qt::WindowShortcut);
    connect(s, &QShortcut::activated, this, [this, run] {
      if (!busy_) run();
    });
  };
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), QStringLiteral("scSave"), [this] {
    if (editor_.HasUnsavedChanges()) OnSaveClicked();
  });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_W), QStringLiteral("scClose"), [this] { close(); });
  for (std::size_t i = 0; i < pageButtons_.size() && i < 10; ++i) {
    const int digit = i == 9 ? 0 : static_cast<int>(i) + 1;
    shortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + digit)), QStringLiteral("scPage%1").arg(digit),
             [this, i] { ShowPageByKey(i); });
    pageButtons_[i]->setToolTip(QStringLiteral("Ctrl+%1").arg(digit));
  }
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), QStringLiteral("scNextPage"), [this] { StepPage(1); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), QStringLiteral("scPreviousPage"), [this] { StepPage(-1); });
  // The lists' rows are longer than the closed lists are wide: the drop-downs show them whole.
  ui->cbUserName->view()->setMinimumWidth(420);
  ui->cbNeighborhood->view()->setMinimumWidth(360);
  // The tagline one point under the window's size; its face follows the window's.
  QFont byline;
  byline.setPointSize(kUiFontSize - 1);
  ui->lblByline->setFont(byline);

  connect(ui->cbNeighborhood, &QComboBox::activated, this, &MainWindow::OnNeighborhoodActivated);
  connect(ui->cbUserName, &QComboBox::activated, this, &MainWindow::OnCharacterActivated);
  connect(ui->btnSortUsers, &QPushButton::clicked, this, &MainWindow::OnSortClicked);
  connect(ui->btnDelSim, &QPushButton::clicked, this, &MainWindow::OnDeleteClicked);
  connect(ui->ckAdvanced, &QCheckBox::toggled, this, [this] {
    if (!fillingTop_) OnAdvancedToggled();
  });
  connect(ui->btnSave, &QPushButton::clicked, this, &MainWindow::OnSaveClicked);
  connect(ui->btnClose, &QPushButton::clicked, this, &MainWindow::OnCloseClicked);
  for (std::size_t i = 0; i < pageButtons_.size(); ++i)
    connect(pageButtons_[i], &QPushButton::clicked, this, [this, i] { OnPageButtonClicked(i); });

  // Changes made to the open neighborhood by another program are told in a line over the
  // progress bar, not in a box.
  diskNotice_ = new QLabel(this);
  diskNotice_->setObjectName(QStringLiteral("lblDiskNotice"));
  diskNotice_->setGeometry(0, ui->pbLoading->y() - 1, width(), height() - ui->pbLoading->y() + 1);
  diskNotice_->setAutoFillBackground(true);
  diskNotice_->hide();
  diskWatcher_ = NewDiskWatcher();
  diskSettle_ = new QTimer(this);
  diskSettle_->setSingleShot(true);
  diskSettle_->setInterval(kDiskSettleMs);
  connect(diskSettle_, &QTimer::timeout, this, &MainWindow::CheckDisk);

  listener_ = editor_.AddListener([this](const Change& change) { OnEditorChange(change); });
  ApplyScheme(this, scheme_, fontName_);
}

MainWindow::~MainWindow() { editor_.RemoveListener(listener_); }

void MainWindow::BuildPages() {
  PageContext context{editor_, prompts_, messages_, *this};
  for (const PageSlot& slot : kPageSlots) {
    Page* page = slot.Make(context, ui->pnlContent);
    page->setGeometry(0, 0, ui->pnlContent->width(), ui->pnlContent->height());
    page->setAutoFillBackground(true);
    page->hide();
    page->setEnabled(false);
    pages_.push_back(page);
  }
  for (Page* page : pages_) page->ApplyAdvanced(false);
}

// ---- The start ---------------------------------------------------------------------------------

MainWindow::StartOutcome MainWindow::Start(const DiscoveryOptions& options) {
  if (!PrepareStart(options)) return StartOutcome::Failed;
  std::unique_ptr<NeighborhoodChooser> dialog = CreateSelectionDialog();
  hide();
  if (dialog->exec() != QDialog::Accepted) return StartOutcome::Cancelled;
  const std::string folder = dialog->ChosenFolder();
  dialog.reset();
  show();
  OpenChosen(folder);
  return StartOutcome::Running;
}

bool MainWindow::PrepareStart(const DiscoveryOptions& options) {
  // The colour scheme and the About page first, so the window is dressed before anything else.
  // Until the player chooses a scheme, the window follows the desktop's light or dark preference.
  const int scheme = StartColorScheme(editor_.Config().ReadInteger(kSettingColorScheme), DesktopColorScheme());
  scheme_ = ColorScheme::Of(scheme);
  SetColorScheme(scheme_.Id);
  ShowAboutPage();
  SetProgress(0, 100);
  // The game, its packs and language, and the catalogue of its neighborhoods.
  DisablePanels();
  const OpenResult opened = editor_.Open(options, messages_);
  fontName_ = ToQString(editor_.Environment().UiFontName);
  ApplyScheme(this, scheme_, fontName_);
  FitWrappedTexts(this);
  if (waitCursor_) {
    QApplication::restoreOverrideCursor();
    waitCursor_ = false;
  }
  SetProgress(0, 100);
  if (opened != OpenResult::Ready) {
    messages_.Show(OpenResultMessage(opened));
    return false;
  }
  {
    fillingTop_ = true;
    ui->ckAdvanced->setChecked(editor_.Config().Advanced());
    fillingTop_ = false;
  }
  return true;
}

std::unique_ptr<NeighborhoodChooser> MainWindow::CreateSelectionDialog() {
  auto dialog = std::make_unique<NeighborhoodChooser>(
      editor_.Neighborhoods(), [this](const std::string& folder) { return editor_.NeighborhoodPicturePath(folder); },
      scheme_, this);
  dialog->Preselect(PreselectedNeighborhood(editor_.Neighborhoods(), editor_.Environment().Ngbd));
  return dialog;
}

void MainWindow::OpenChosen(const std::string& folderName) {
  LoadNeighborhood(folderName, [this] {
    if (ui->ckAdvanced->isChecked()) OnAdvancedToggled();
  });
}

bool MainWindow::StartOnPreselected(const DiscoveryOptions& options) {
  if (!PrepareStart(options)) return false;
  const std::string folder = CreateSelectionDialog()->ChosenFolder();
  show();
  OpenChosen(folder);
  WaitForWork();
  return true;
}

void MainWindow::WaitForWork() {
  if (!Busy()) return;
  QEventLoop loop;
  connect(this, &MainWindow::WorkFinished, &loop, [&] {
    if (!Busy()) loop.quit();
  });
  loop.exec();
}

// ---- The page framework ------------------------------------------------------------------------

void MainWindow::DisablePanels() {
  if (!waitCursor_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    waitCursor_ = true;
  }
  ui->pnlTop->setEnabled(false);
  ui->pnlButtons->setEnabled(false);
  for (Page* page : pages_) page->setEnabled(false);
}

void MainWindow::EnablePanels() {
  ui->pnlTop->setEnabled(true);
  ui->pnlButtons->setEnabled(true);
  for (Page* page : pages_) page->setEnabled(true);
  if (waitCursor_) {
    QApplication::restoreOverrideCursor();
    waitCursor_ = false;
  }
}

void MainWindow::MarkCurrentButton(const QString& buttonName) {
  currentButton_ = buttonName;
  for (QPushButton* button : pageButtons_) {
    const bool current = button->objectName() == buttonName;
    button->setEnabled(!current);
    if (current) button->setPalette(scheme_.CurrentPagePalette());
    else button->setPalette(QPalette());
  }
}

void MainWindow::ShowPanel(const QString& panelName) {
  for (Page* page : pages_) {
    const bool shown = !panelName.isEmpty() && page->objectName() == panelName;
    page->setEnabled(shown);
    page->setVisible(shown);
  }
}

void MainWindow::OnPageButtonClicked(std::size_t slot) {
  Page* page = pages_[slot];
  if (kPageSlots[slot].NeedsCharacter && !editor_.FindCharacter(currentKey_)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  page->setEnabled(false);
  page->FillPage();
  ShowPanel(page->objectName());
  MarkCurrentButton(pageButtons_[slot]->objectName());
  currentSlot_ = slot;
  QApplication::restoreOverrideCursor();
  page->Opened();
}

void MainWindow::ShowPageByKey(std::size_t slot) {
  if (slot >= pages_.size()) return;
  if (kPageSlots[slot].NeedsCharacter && !editor_.FindCharacter(currentKey_)) return;
  Page* page = pages_[slot];
  OnPageButtonClicked(slot);
  FocusFirstControl(page);
  Announce(pageButtons_[slot]->text().remove(QLatin1Char('&')) + QStringLiteral(" page"));
}

void MainWindow::StepPage(int step) {
  const auto count = static_cast<int>(pages_.size());
  int slot = currentSlot_ ? static_cast<int>(*currentSlot_) : (step > 0 ? -1 : 0);
  for (int tried = 0; tried < count; ++tried) {
    slot = (slot + step + count) % count;
    if (!kPageSlots[static_cast<std::size_t>(slot)].NeedsCharacter || editor_.FindCharacter(currentKey_)) {
      ShowPageByKey(static_cast<std::size_t>(slot));
      return;
    }
  }
}

void MainWindow::FocusFirstControl(QWidget* page) {
  if (!page) return;
  for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
    if (!page->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
    w->setFocus(Qt::TabFocusReason);
    return;
  }
  ui->btnClose->setFocus(Qt::TabFocusReason);
}

void MainWindow::Announce(const QString& text) {
  ui->lblStatus->setText(text);
  ui->lblStatus->setAccessibleName(text);
  QAccessibleEvent changed(ui->lblStatus, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&changed);
}

void MainWindow::ShowAboutPage() {
  for (std::size_t i = 0; i < kPageSlots.size(); ++i)
    if (kPageSlots[i].Button == "btnAbout") OnPageButtonClicked(i);
}

Page* MainWindow::PageOf(const QString& buttonName) const {
  for (std::size_t i = 0; i < pageButtons_.size(); ++i)
    if (pageButtons_[i]->objectName() == buttonName) return pages_[i];
  return nullptr;
}

QPushButton* MainWindow::PageButton(const QString& buttonName) const {
  for (QPushButton* b : pageButtons_)
    if (b->objectName() == buttonName) return b;
  return nullptr;
}

Page* MainWindow::ShownPage() const {
  // The page shown in the content area, whether or not the window itself is on screen.
  for (Page* page : pages_)
    if (!page->isHidden()) return page;
  return nullptr;
}

void MainWindow::ShowPage(const QString& buttonName) {
  for (std::size_t i = 0; i < pageButtons_.size(); ++i)
    if (pageButtons_[i]->objectName() == buttonName) OnPageButtonClicked(i);
}

bool MainWindow::Report(const Status& status) {
  if (!status.ok() && status.kind() != StatusKind::Cancelled) messages_.Show(status.message());
  UpdateSaveButton();
  return status.ok();
}

bool MainWindow::Advanced() const { return ui->ckAdvanced->isChecked(); }

// ---- Long work ---------------------------------------------------------------------------------

void MainWindow::RunLongWork(std::function<void(MessageSink&, Prompts&)> work, std::function<void()> done) {
  // The control a person was on comes back when the work is over (disabling the panels takes the
  // focus away from it); and the start and end are told in the status line.
  QPointer<QWidget> focused = QApplication::focusWidget();
  if (focused && focused->window() != this) focused = nullptr;
  const QString started = workStatus_.isEmpty() ? QStringLiteral("Working…") : workStatus_;
  workStatus_.clear();
  Announce(started);
  busy_ = true;
  DisablePanels();
  // The progress bar is needed now; the notice of changes on disk comes back when the work is over.
  diskNotice_->hide();
  auto pending = std::make_shared<DeferredMessageSink>();
  auto prompts = std::make_shared<WindowThreadPrompts>(prompts_, *pending, messages_);
  auto* watcher = new QFutureWatcher<void>(this);
  connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, pending, prompts, done, focused, started] {
    watcher->deleteLater();
    pending->Flush(messages_);
    busy_ = false;
    SetProgress(0, 100);
    if (done) done();
    // `done` may have started more work, which keeps the panels disabled.
    if (!busy_) {
      EnablePanels();
      // Only the shown page's panel is enabled between pages.
      if (Page* shown = ShownPage()) ShowPanel(shown->objectName());
      else ShowPanel(QString());
      CheckDisk();
      if (ui->lblStatus->text() == started) Announce(QStringLiteral("Done."));
      // Back to where the person was; Save hides once it has saved, so from there to the page.
      if (focused && focused->isVisible() && focused->isEnabled()) focused->setFocus(Qt::OtherFocusReason);
      else if (focused) FocusFirstControl(ShownPage());
    }
    emit WorkFinished();
  });
  watcher->setFuture(QtConcurrent::run([work, pending, prompts] { work(*pending, *prompts); }));
}

std::function<void(std::size_t, std::size_t)> MainWindow::ProgressReporter() {
  auto relay = std::make_shared<ProgressRelay>(ui->pbLoading);
  // Progress is reported from one worker at a time; the relay is not shared between threads.
  return [relay](std::size_t done, std::size_t total) { (*relay)(done, total); };
}

void MainWindow::SetProgress(std::size_t position, std::size_t maximum) {
  ui->pbLoading->setMaximum(static_cast<int>(std::min<std::size_t>(maximum, INT_MAX)));
  ui->pbLoading->setValue(static_cast<int>(std::min(position, maximum)));
}

std::shared_ptr<ImageLibrary> MainWindow::WorkerPictures() {
  // The worker cannot use the library file itself (registering resources is program-wide), so it
  // gets the placeholder taken here.
  return std::make_shared<PreloadedImageLibrary>(pictures_, std::vector<std::string>{kPlaceholderPictureName});
}

// ---- Loading and switching ---------------------------------------------------------------------

void MainWindow::LoadNeighborhood(const std::string& folderName, std::function<void()> after) {
  auto request = editor_.PrepareLoad(folderName);
  if (!request) return;
  workStatus_ = ToQString("Loading " + folderName + "…");
  auto library = WorkerPictures();
  auto loaded = std::make_shared<LoadedNeighborhood>();
  auto relay = std::make_shared<ProgressRelay>(ui->pbLoading);
  LoadProgress progress = [relay](LoadPhase, std::size_t position, std::size_t maximum) {
    (*relay)(position, maximum);
  };
  RunLongWork(
      [request = *request, library, loaded, progress](MessageSink& messages, Prompts&) {
        *loaded = Editor::RunLoad(request, *library, messages, progress);
      },
      [this, loaded, after] {
        editor_.Adopt(std::move(*loaded));
        AfterLoad();
        if (const Neighborhood* open = editor_.Current()) {
          const std::size_t count = editor_.CharacterKeys().size();
          std::string name = DisplayText(open->Name);
          if (name.empty()) name = open->FolderName;
          Announce(ToQString(name + " loaded: " + std::to_string(count) + (count == 1 ? " character." : " characters.")));
        }
        if (after) after();
      });
}

void MainWindow::AfterLoad() {
  SetProgress(0, 100);
  const std::vector<CharacterKey> keys = editor_.CharacterKeys();
  currentKey_ = keys.empty() ? CharacterKey{} : keys.front();
  {
    // The list was filled when the neighborhood opened; the first character is the current one.
    QSignalBlocker block(ui->cbUserName);
    ui->cbUserName->setCurrentIndex(keys.empty() ? -1 : 0);
  }
  UpdateSaveButton();
  for (Page* page : pages_) page->ApplyAdvanced(Advanced());
  if (keys.empty()) {
    // Nothing to show: no page may go on showing the previous neighborhood.
    ShowPanel(QString());
    MarkCurrentButton(QString());
    currentSlot_.reset();
    ui->imgChar->clear();
    return;
  }
  for (std::size_t i = 0; i < kPageSlots.size(); ++i)
    if (kPageSlots[i].Button == "btnNeighborhood") currentSlot_ = i;
  OnCharacterActivated(ui->cbUserName->currentIndex());
}

void MainWindow::OnNeighborhoodActivated(int index) {
  if (busy_ || index < 0) return;
  const std::string folder = ToUtf8(ui->cbNeighborhood->itemData(index).toString());
  const Neighborhood* open = editor_.Current();
  if (open && open->FolderName == folder) return;
  ResolveUnsaved([this, folder] { LoadNeighborhood(folder, {}); }, [this] { RebuildNeighborhoodList(); });
}

void MainWindow::OnCharacterActivated(int index) {
  if (index < 0 || ui->cbUserName->count() == 0) return;
  currentKey_ = CharacterKey{ToUtf8(ui->cbUserName->itemData(index).toString())};
  RefreshCurrentPage();
  ShowCharacterPicture();
}

void MainWindow::RefreshCurrentPage() {
  ShowPanel(QString());
  if (currentSlot_) OnPageButtonClicked(*currentSlot_);
}

void MainWindow::SelectCharacter(const CharacterKey& key) {
  for (int i = 0; i < ui->cbUserName->count(); ++i)
    if (ToUtf8(ui->cbUserName->itemData(i).toString()) == key.FileName) {
      ui->cbUserName->setCurrentIndex(i);
      OnCharacterActivated(i);
      return;
    }
}

void MainWindow::ShowCharacterPicture() {
  ui->imgChar->clear();
  const Character* c = editor_.FindCharacter(currentKey_);
  if (!c || !c->Picture) return;
  ui->imgChar->setPixmap(CharacterPixmap(c->Picture.get(), ShownInGrey(*c)));
}

void MainWindow::OnSortClicked() {
  if (ui->cbUserName->count() == 0) return;
  editor_.CycleSort();  // the list follows through the listener, keeping the current character
  OnCharacterActivated(ui->cbUserName->currentIndex());
}

void MainWindow::OnDeleteClicked() {
  if (busy_) return;
  const Character* c = editor_.FindCharacter(currentKey_);
  if (!c) return;
  std::error_code ec;
  if (!std::filesystem::exists(editor_.Model().CharactersFolder / c->FileName, ec)) return;
  const DeletePlan plan = editor_.PlanDelete(currentKey_);
  if (!plan.Refusal.ok()) {
    messages_.Show(plan.Refusal.message());
    return;
  }
  if (!prompts_.AskYesNo(DeleteQuestion(plan))) return;
  const CharacterKey deleted = currentKey_;
  const QString deletedName = ToQString(c->ListText);
  workStatus_ = QStringLiteral("Deleting ") + deletedName + QStringLiteral("…");
  const std::vector<CharacterKey> before = editor_.CharacterKeys();
  const auto at = static_cast<std::size_t>(std::find(before.begin(), before.end(), deleted) - before.begin());
  auto job = std::make_shared<DeleteJob>(editor_.PrepareDelete(deleted));
  auto library = WorkerPictures();
  auto outcome = std::make_shared<DeleteOutcome>();
  SaveProgress progress = ProgressReporter();
  RunLongWork(
      [job, library, outcome, progress](MessageSink& messages, Prompts&) {
        *outcome = Editor::RunDelete(*job, *library, messages, progress);
      },
      [this, job, outcome, at, deletedName] {
        if (Status s = editor_.ApplyDelete(*job, *outcome); !s.ok()) {
          Announce(QStringLiteral("Not deleted."));
          messages_.Show(s.message());
          return;
        }
        Announce(QStringLiteral("Deleted ") + deletedName + QStringLiteral("."));
        UpdateSaveButton();
        const std::vector<CharacterKey> keys = editor_.CharacterKeys();
        if (keys.empty()) {
          currentKey_ = {};
          RebuildCharacterList();
          ShowPanel(QString());
          ui->imgChar->clear();
          return;
        }
        currentKey_ = keys[std::min(at, keys.size() - 1)];
        RebuildCharacterList();
        OnCharacterActivated(ui->cbUserName->currentIndex());
      });
}

// ---- Lists -------------------------------------------------------------------------------------

void MainWindow::RebuildNeighborhoodList() {
  QSignalBlocker block(ui->cbNeighborhood);
  ui->cbNeighborhood->clear();
  const Neighborhood* open = editor_.Current();
  int selected = -1;
  for (const Neighborhood& n : editor_.Neighborhoods()) {
    if (open && n.PackagePath == open->PackagePath) selected = ui->cbNeighborhood->count();
    ui->cbNeighborhood->addItem(ToQString(NeighborhoodItemText(n)), ToQString(n.FolderName));
  }
  ui->cbNeighborhood->setCurrentIndex(selected);
}

void MainWindow::RebuildCharacterList() {
  QSignalBlocker block(ui->cbUserName);
  ui->cbUserName->clear();
  int selected = -1;
  for (const Character* c : ListedCharacters(editor_.Model())) {
    if (c->FileName == currentKey_.FileName) selected = ui->cbUserName->count();
    ui->cbUserName->addItem(ToQString(c->ListText), ToQString(c->FileName));
  }
  ui->cbUserName->setCurrentIndex(selected);
}

void MainWindow::UpdateSaveButton() { ui->btnSave->setVisible(editor_.HasUnsavedChanges()); }

void MainWindow::OnEditorChange(const Change& change) {
  switch (change.Kind) {
    case ChangeKind::Opened:
      RebuildNeighborhoodList();
      RebuildCharacterList();
      WatchOpenNeighborhood();
      break;
    case ChangeKind::Catalogue:
    case ChangeKind::Neighborhood: RebuildNeighborhoodList(); break;
    case ChangeKind::CharacterText:
    case ChangeKind::CharacterOrder:
    case ChangeKind::CharacterRemoved: RebuildCharacterList(); break;
    case ChangeKind::Saved:
      RebuildCharacterList();
      ShowCharacterPicture();
      // The files as this save left them are the new reference: the notice goes unless another
      // program changed something the save did not write.
      WatchOpenNeighborhood();
      break;
    default: break;
  }
  UpdateSaveButton();
  for (Page* page : pages_) page->HearChange(change);
}

// ---- Saving ------------------------------------------------------------------------------------

void MainWindow::OnSaveClicked() {
  if (!busy_) SaveThen({});
}

bool MainWindow::ConfirmSaveWhileGameRuns() {
  if (gameRunningAccepted_) return true;
  const std::vector<std::string> running = RunningGamePrograms();
  if (running.empty()) return true;
  if (!prompts_.AskOkCancel(GameRunningMessage(running) + "\r\nSave anyway?")) return false;
  gameRunningAccepted_ = true;
  return true;
}

void MainWindow::SaveThen(std::function<void(bool)> after, bool overwrite) {
  if (!ConfirmSaveWhileGameRuns()) {
    if (after) after(false);
    return;
  }
  workStatus_ = QStringLiteral("Saving…");
  auto job = std::make_shared<SaveJob>(overwrite ? editor_.PrepareOverwrite() : editor_.PrepareSave());
  auto library = WorkerPictures();
  auto outcome = std::make_shared<SaveOutcome>();
  auto relay = std::make_shared<ProgressRelay>(ui->pbLoading);
  SaveProgress progress = [relay](std::size_t done, std::size_t total) { (*relay)(done, total); };
  RunLongWork([job, library, outcome, progress](MessageSink& messages,
                                                Prompts&) { *outcome = Editor::RunSave(*job, *library, messages, progress); },
              [this, outcome, after] {
                editor_.ApplySave(*outcome);
                SetProgress(0, 100);
                UpdateSaveButton();
                if (!outcome->ChangedOnDisk.empty()) {
                  Announce(QStringLiteral("Not saved: another program changed the neighborhood."));
                  ResolveChangedOnDisk(outcome->ChangedOnDisk, after);
                  return;
                }
                const bool saved = outcome->ok();
                Announce(saved ? QStringLiteral("Saved.") : QStringLiteral("Not saved."));
                if (saved && !outcome->OverwriteBackup.empty())
                  messages_.Show("Before the changes of the other program were overwritten, the neighborhood was "
                                 "backed up to " + outcome->OverwriteBackup.string() + ".");
                // The shown page is filled again from the saved model.
                if (saved && ui->cbUserName->currentIndex() >= 0) OnCharacterActivated(ui->cbUserName->currentIndex());
                if (after) after(saved);
              });
}

void MainWindow::ResolveChangedOnDisk(const std::vector<std::filesystem::path>& changed,
                                    std::function<void(bool)> after) {
  const Neighborhood* open = editor_.Current();
  if (!open) {
    if (after) after(false);
    return;
  }
  const std::string folder = open->FolderName;
  switch (prompts_.AskReloadOverwriteCancel(ChangedFilesQuestion(folder, changed))) {
    case ChangedFilesAnswer::Reload:
      // The unsaved changes are dropped with the workspace; nothing was saved.
      LoadNeighborhood(folder, [after] {
        if (after) after(false);
      });
      return;
    case ChangedFilesAnswer::Overwrite: SaveThen(after, true); return;
    case ChangedFilesAnswer::Cancel:
      if (after) after(false);
      return;
  }
}

// ---- Changes on disk ---------------------------------------------------------------------------

QFileSystemWatcher* MainWindow::NewDiskWatcher() {
  auto* watcher = new QFileSystemWatcher(this);
  connect(watcher, &QFileSystemWatcher::directoryChanged, this, &MainWindow::OnDirectoryChanged);
  connect(watcher, &QFileSystemWatcher::fileChanged, this, &MainWindow::OnFileChanged);
  return watcher;
}

void MainWindow::RetireWatcher(QFileSystemWatcher* old) {
  // Letting go of a watched file costs about as much as watching it: the old watcher stops telling
  // and lets go of its files a slice per turn of the event loop, then goes.
  old->disconnect(this);
  const QStringList paths = old->files() + old->directories();
  if (paths.size() <= kWatchSlice) {
    delete old;
    return;
  }
  old->removePaths(paths.mid(0, kWatchSlice));
  QTimer::singleShot(0, old, [this, old] { RetireWatcher(old); });
}

void MainWindow::WatchOpenNeighborhood() {
  ++filesGeneration_;
  const Workspace& ws = editor_.Model();
  const QString package = ws.OpenPackage.empty() ? QString() : PathText(ws.OpenPackage);
  if (!package.isEmpty() && diskWatcher_->files().contains(package)) {
    // The same neighborhood, saved: its files are watched already (a file our save replaced is
    // watched again as its change comes in). Only the comparison is new.
    CheckDisk();
    return;
  }
  RetireWatcher(diskWatcher_);
  diskWatcher_ = NewDiskWatcher();
  const int generation = ++watchGeneration_;
  if (ws.OpenPackage.empty()) {
    CheckDisk();
    return;
  }
  QStringList folders{PathText(ws.OpenPackage.parent_path()), PathText(ws.OpenPackage)};
  std::error_code ec;
  if (std::filesystem::is_directory(ws.CharactersFolder, ec)) folders << PathText(ws.CharactersFolder);
  diskWatcher_->addPaths(folders);
  // The files from the next turn on: the turn that opens a neighborhood has enough to do.
  QTimer::singleShot(0, this, [this, generation] { WatchNextSlice(generation, 0); });
}

void MainWindow::WatchNextSlice(int generation, std::size_t next) {
  if (generation != watchGeneration_) return;  // another neighborhood, or the same one saved again
  // Watching a file costs the window's thread tens of microseconds: the character files of a large
  // neighborhood are watched a slice per turn of the event loop, so the window goes on painting.
  const Workspace& ws = editor_.Model();
  const std::size_t end = std::min(ws.Characters.size(), next + std::size_t{kWatchSlice});
  QStringList paths;
  for (std::size_t i = next; i < end; ++i) paths << PathText(ws.CharactersFolder / ws.Characters[i].FileName);
  if (!paths.isEmpty()) diskWatcher_->addPaths(paths);
  if (end < ws.Characters.size()) {
    QTimer::singleShot(0, this, [this, generation, end] { WatchNextSlice(generation, end); });
    return;
  }
  // Watched whole: whatever changed before the last file was watched is found by comparing.
  CheckDisk();
}

void MainWindow::OnFileChanged(const QString& path) {
  // A file replaced by a rename is no longer watched: watch the one there now.
  if (QFileInfo::exists(path) && !diskWatcher_->files().contains(path)) diskWatcher_->addPath(path);
  diskSettle_->start();
}

void MainWindow::OnDirectoryChanged() { diskSettle_->start(); }

void MainWindow::CheckDisk() {
  // In a turn of its own: it is asked for at the end of long work, whose last turn is full.
  if (diskCheckQueued_) return;
  diskCheckQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    diskCheckQueued_ = false;
    RunDiskCheck();
  });
}

void MainWindow::RunDiskCheck() {
  // During our own work the files are ours to change; look again once it is over.
  if (busy_) {
    diskSettle_->start();
    return;
  }
  if (diskCheckRunning_) {
    diskCheckAgain_ = true;
    return;
  }
  if (!editor_.Current()) {
    ShowDiskNotice({});
    return;
  }
  // Comparing a thousand files with what was recorded reads their sizes and times (and the files
  // that moved): off the window's thread, on a copy of the record.
  diskCheckRunning_ = true;
  diskCheckAgain_ = false;
  const int generation = filesGeneration_;
  auto files = std::make_shared<const FileSnapshot>(editor_.Model().Files);
  auto* watcher = new QFutureWatcher<std::vector<std::filesystem::path>>(this);
  connect(watcher, &QFutureWatcher<std::vector<std::filesystem::path>>::finished, this, [this, watcher, generation] {
    watcher->deleteLater();
    diskCheckRunning_ = false;
    // A load or a save since gave the files a new reference: this answer is about the old one.
    if (diskCheckAgain_ || generation != filesGeneration_ || busy_) {
      CheckDisk();
      return;
    }
    ShowDiskNotice(watcher->result());
  });
  watcher->setFuture(QtConcurrent::run([files] { return files->ChangedFiles(); }));
}

void MainWindow::ShowDiskNotice(const std::vector<std::filesystem::path>& changed) {
  const Neighborhood* open = editor_.Current();
  if (changed.empty() || !open) {
    diskNotice_->hide();
    diskNotice_->clear();
    return;
  }
  std::string names;
  for (const std::filesystem::path& p : changed) names += (names.empty() ? "" : ", ") + p.filename().string();
  const QString text = ToQString("Another program (the game?) changed " + open->FolderName + " on disk: " + names +
                                 ". Saving will ask before writing over it.");
  diskNotice_->setText(text);
  diskNotice_->setAccessibleName(text);
  diskNotice_->setToolTip(text);
  diskNotice_->raise();
  diskNotice_->show();
}

void MainWindow::ResolveUnsaved(std::function<void()> proceed, std::function<void()> cancelled) {
  if (!editor_.HasUnsavedChanges()) {
    proceed();
    return;
  }
  switch (prompts_.AskSaveDiscardCancel(UnsavedQuestion(editor_.Current()))) {
    case UnsavedAnswer::Save:
      SaveThen([proceed, cancelled](bool saved) {
        if (saved) proceed();
        else if (cancelled) cancelled();
      });
      return;
    case UnsavedAnswer::Discard: proceed(); return;
    case UnsavedAnswer::Cancel:
      if (cancelled) cancelled();
      return;
  }
}

// ---- Scheme and Advanced -----------------------------------------------------------------------

void MainWindow::SetColorScheme(int scheme) {
  scheme_ = ColorScheme::Of(scheme == kLightScheme ? kLightScheme : kDarkScheme);
  ApplyScheme(this, scheme_, fontName_);
  MarkCurrentButton(currentButton_);
  LoadSchemePictures();
  ui->imgTitle->setPixmap(SchemePicture(kTitlePicture));
  for (Page* page : pages_) page->SchemeChanged();
  FitWrappedTexts(this);
  update();
}

void MainWindow::LoadSchemePictures() {
  schemePictures_.clear();
  std::vector<std::string> names;
  for (const std::string& light : WindowPictureNames()) names.push_back(scheme_.Picture(light));
  auto loaded = pictures_.Load(names);
  if (!loaded) {
    messages_.Show(kBadLibraryLoadMessage);
    return;
  }
  std::vector<std::string> missing;
  for (const std::string& light : WindowPictureNames()) {
    const QImage& image = (*loaded)[scheme_.Picture(light)];
    if (image.isNull()) missing.push_back(scheme_.Picture(light));
    else schemePictures_[light] = QPixmap::fromImage(image);
  }
  if (!missing.empty()) {
    std::string text = "These pictures could not be taken from the picture library and are not shown:";
    for (const std::string& m : missing) text += " " + m;
    messages_.Show(text);
  }
}

QPixmap MainWindow::SchemePicture(std::string_view lightName) const {
  auto it = schemePictures_.find(lightName);
  return it == schemePictures_.end() ? QPixmap() : it->second;
}

void MainWindow::OnAdvancedToggled() {
  const bool on = ui->ckAdvanced->isChecked();
  if (editor_.CharacterKeys().empty()) return;
  if (on) {
    if (const std::string_view warning = AdvancedTicked(editor_); !warning.empty()) messages_.Show(std::string(warning));
  }
  for (Page* page : pages_) page->ApplyAdvanced(on);
}

// ---- Closing -----------------------------------------------------------------------------------

void MainWindow::OnCloseClicked() { close(); }

void MainWindow::closeEvent(QCloseEvent* event) {
  if (busy_) {
    event->ignore();
    return;
  }
  if (!closeConfirmed_ && editor_.HasUnsavedChanges()) {
    event->ignore();
    // Saved or discarded: close again once this event is over.
    ResolveUnsaved(
        [this] {
          closeConfirmed_ = true;
          QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        },
        {});
    return;
  }
  closeConfirmed_ = false;
  RememberSessionSettings();
  event->accept();
}

void MainWindow::RememberSessionSettings() {
  if (const Neighborhood* open = editor_.Current()) editor_.Config().SetNgbd(open->FolderName).IgnoreError();
  editor_.Config().SetColorScheme(scheme_.Id).IgnoreError();
  editor_.Config().SetAdvanced(Advanced()).IgnoreError();
}

}  // namespace vandrel::gui
