#include "gui/pages/GeneticsPage.h"

#include <memory>

#include <QComboBox>
#include <QLineEdit>

#include "environment/GeneScan.h"
#include "gui/shell/Interaction.h"
#include "gui/shell/PageRegistry.h"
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

GeneticsPage::~GeneticsPage() = default;

// ---- Showing -----------------------------------------------------------------------------------

void GeneticsPage::Fill() {
  for (QLineEdit* box : findChildren<QLineEdit*>()) box->clear();
  const Character* c = CurrentCharacter();
  if (!c) return;
  const GeneticsView view = ShowGenetics(editor().Model(), *c, editor().InstalledPacks());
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
  auto progress = frame().ProgressReporter();
  frame().RunLongWork(
      [userData, result, progress](MessageSink& messages, Prompts&) {
        if (!userData.empty()) *result = ScanCustomGenes(userData, progress);
        for (const std::string& m : result->Messages) messages.Show(m);
      },
      [this, result] {
        scanning_ = false;
        Report(editor().SetGeneMods(BuildGeneModList(result->Genes)));
        // The lists take the custom genes' entries at once when the page is still shown.
        if (!isHidden()) FillPage();
      });
}

// ---- Editing -----------------------------------------------------------------------------------

void GeneticsPage::cbChangeGenes(GeneList list, int index) {
  if (Filling() || index < 0) return;
  Report(ChooseGene(editor(), CurrentKey(), list, index));
  // Shows what the record holds now: the stored value after a change, the old one after a refusal.
  FillPage();
}

}  // namespace vandrel::gui

VANDREL_PAGE_FACTORY(GeneticsPage)
