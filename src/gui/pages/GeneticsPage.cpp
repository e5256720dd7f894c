#include "gui/pages/GeneticsPage.h"

#include <memory>

#include <QComboBox>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "environment/GeneScan.h"
#include "gui/shell/Interaction.h"
#include "gui/shell/MainWindow.h"
#include "ui_GeneticsPage.h"
#include "workspace/Editor.h"

namespace vandrel::gui {

namespace {

// Sets a list's entries, leaving a list that already holds them untouched (a list is refilled
// from inside its own change signal after an edit).
void SetEntries(QComboBox* list, const std::vector<std::string>& entries) {
  bool same = list->count() == static_cast<int>(entries.size());
  for (int i = 0; same && i < list->count(); ++i) same = list->itemText(i) == ToQString(entries[static_cast<std::size_t>(i)]);
  if (same) return;
  list->clear();
  for (const std::string& e : entries) list->addItem(ToQString(e));
}

// Damaged packages are named in one message, the first few by name.
constexpr std::size_t kNamedDamagedPackages = 10;

QString ListTip(const GeneListView& view) {
  if (!view.Editable) return ToQString(view.Editable.Reason);
  if (!view.Matched && !view.RawValue.empty())
    return QStringLiteral("Stored value %1 is named by no entry; it is kept unless you choose another.")
        .arg(ToQString(view.RawValue));
  return {};
}

}  // namespace

GeneticsPage::GeneticsPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), ui(std::make_unique<Ui::GeneticsPage>()) {
  ui->setupUi(this);
  NameControlsFromLabels(this);
  for (std::size_t i = 0; i < kGeneListCount; ++i) {
    const GeneListInfo& info = GeneLists()[i];
    const QString control = QString::fromLatin1(info.Control);
    lists_[i] = findChild<QComboBox*>(control);
    rawBoxes_[i] = findChild<QLineEdit*>(QStringLiteral("edt") + control.mid(2));
    const GeneList list = info.List;
    connect(lists_[i], &QComboBox::activated, this, [this, list](int index) { cbChangeGenes(list, index); });
  }
}

GeneticsPage::~GeneticsPage() {
  if (cancelScan_) *cancelScan_ = true;
}

// ---- Showing -----------------------------------------------------------------------------------

void GeneticsPage::Fill() {
  for (QLineEdit* box : findChildren<QLineEdit*>()) box->clear();
  const Character* c = CurrentCharacter();
  if (!c) return;
  const GeneticsPageView view = ViewGeneticsPage(editor(), *c);
  for (std::size_t i = 0; i < kGeneListCount; ++i) {
    const GeneListView& shown = view.Lists[i];
    SetEntries(lists_[i], shown.Entries);
    lists_[i]->setCurrentIndex(shown.Position);
    lists_[i]->setEnabled(static_cast<bool>(shown.Editable));
    lists_[i]->setToolTip(ListTip(shown));
    rawBoxes_[i]->setText(ToQString(shown.RawValue));
  }
  ui->lblchAge->setText(ToQString(view.AgeLabel));
  ui->lblchGender->setText(ToQString(view.GenderLabel));
  ui->lblchSkinColor->setText(ToQString(view.SkinColorLabel));
  for (const auto& [field, value] : view.OtherGenes)
    if (auto* box = findChild<QLineEdit*>(QStringLiteral("edt") + ToQString(field))) box->setText(ToQString(value));
}

void GeneticsPage::Shown() {
  if (!editor().GenesScanned() && !scanning_) StartScan();
}

void GeneticsPage::StartScan() {
  scanning_ = true;
  const std::filesystem::path userData = editor().Environment().UserDataFolder;
  auto result = std::make_shared<GeneScanResult>();
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  cancelScan_ = cancel;
  auto progress = frame().ProgressReporter();
  // Not the window's long work: that keeps the window from closing until it ends. The worker touches
  // only the files, `result` and `cancel`, never the page.
  auto* watcher = new QFutureWatcher<void>(this);
  connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, result, cancel, progress] {
    watcher->deleteLater();
    progress(0, 100);
    if (!*cancel) TakeScan(result);
  });
  watcher->setFuture(QtConcurrent::run([userData, result, cancel, progress] {
    if (userData.empty()) return;
    const std::vector<std::filesystem::path> files = CollectGenePackages(userData, cancel.get());
    if (!*cancel) progress(0, files.size());
    for (std::size_t i = 0; i < files.size() && !*cancel; ++i) {
      Status error;
      if (auto gene = ReadGenePackage(files[i], error)) result->Genes.push_back(std::move(*gene));
      if (!error.ok()) result->Messages.push_back(error.message());
      ++result->FilesRead;
      if (!*cancel) progress(i + 1, files.size());
    }
  }));
}

void GeneticsPage::TakeScan(std::shared_ptr<GeneScanResult> result) {
  // A load or a save running now owns the workspace; the result waits for it to end.
  if (auto* main = qobject_cast<MainWindow*>(window()); main && main->Busy()) {
    QTimer::singleShot(50, this, [this, result] { TakeScan(result); });
    return;
  }
  scanning_ = false;
  const std::vector<std::string>& damaged = result->Messages;
  if (!damaged.empty()) {
    std::string message;
    for (std::size_t i = 0; i < damaged.size() && i < kNamedDamagedPackages; ++i)
      message += (i == 0 ? "" : "\r\n\r\n") + damaged[i];
    if (damaged.size() > kNamedDamagedPackages)
      message += "\r\n\r\n" + std::to_string(damaged.size() - kNamedDamagedPackages) +
                 " more damaged packages were ignored.";
    messages().Show(message);
  }
  Report(editor().SetGeneMods(BuildGeneModList(result->Genes)));
  // The lists take the custom genes' entries at once when the page is still shown.
  if (!isHidden()) FillPage();
}

// ---- Editing -----------------------------------------------------------------------------------

void GeneticsPage::cbChangeGenes(GeneList list, int index) {
  if (Filling() || index < 0) return;
  Report(ChooseGene(editor(), CurrentKey(), list, index));
  // Shows what the record holds now: the stored value after a change, the old one after a refusal.
  FillPage();
}

}  // namespace vandrel::gui

