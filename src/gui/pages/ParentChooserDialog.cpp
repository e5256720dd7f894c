#include "gui/pages/ParentChooserDialog.h"

#include <QIcon>
#include <QPushButton>
#include <QStandardItemModel>

#include "gui/pages/CharacterRows.h"
#include "gui/shell/Page.h"
#include "ui_ParentChooserDialog.h"

namespace vandrel::gui {

namespace {
// The chooser's rows: text 6 pixels after the picture, 6 pixels below the row's top.
constexpr int kParentRowTextDx = 6;
constexpr int kParentRowTextDy = 6;
}  // namespace

ParentChooserDialog::ParentChooserDialog(const std::vector<ParentRow>& rows, std::optional<std::size_t> preselected,
                               const ColorScheme& scheme, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::ParentChooserDialog>()) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setPalette(scheme.Palette());
  setFont(parent ? parent->font() : WindowFont(QStringLiteral("Arial")));
  UseCharacterRows(ui->cbParents, kParentRowTextDx, kParentRowTextDy);
  auto* model = qobject_cast<QStandardItemModel*>(ui->cbParents->model());
  QStringList refusals;
  for (const ParentRow& row : rows) {
    const bool choosable = row.Refusal.isEmpty();
    // The list draws every entry alike: one that cannot be chosen says so in its text.
    const QString text = choosable ? row.Text : row.Text + QStringLiteral(" (cannot be chosen)");
    if (row.Picture.isNull()) ui->cbParents->addItem(text);
    else ui->cbParents->addItem(QIcon(row.Picture), text);
    keys_.push_back(row.Key);
    choosable_.push_back(choosable);
    if (choosable) continue;
    QStandardItem* item = model->item(ui->cbParents->count() - 1);
    item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    item->setToolTip(row.Refusal);
    item->setData(row.Refusal, Qt::AccessibleDescriptionRole);
    refusals << row.Refusal + QLatin1Char('.');
  }
  const bool offer = preselected && *preselected < rows.size() && choosable_[*preselected];
  ui->cbParents->setCurrentIndex(offer ? static_cast<int>(*preselected) : -1);
  // The note below the list says why entries cannot be chosen; the dialog grows to hold it.
  ui->lblNotChoosable->setVisible(!refusals.isEmpty());
  if (!refusals.isEmpty()) {
    ui->lblNotChoosable->setText(refusals.join(QLatin1Char('\n')));
    const int noteHeight = ui->lblNotChoosable->heightForWidth(ui->lblNotChoosable->width());
    ui->lblNotChoosable->resize(ui->lblNotChoosable->width(), noteHeight);
    const int grow = ui->lblNotChoosable->y() + noteHeight + 8 - ui->btnOK->y();
    for (QWidget* button : {static_cast<QWidget*>(ui->btnOK), static_cast<QWidget*>(ui->btnCancel)})
      button->move(button->x(), button->y() + grow);
    resize(width(), height() + grow);
  }
  // The list has no label of its own: it is named by the dialog's question.
  ui->cbParents->setAccessibleName(windowTitle());
  NameControlsFromLabels(this);
  connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(size());
  ui->cbParents->setFocus();
}

ParentChooserDialog::~ParentChooserDialog() = default;

int ParentChooserDialog::ChosenRow() const { return ui->cbParents->currentIndex(); }

std::optional<CharacterKey> ParentChooserDialog::Chosen() const {
  const int row = ChosenRow();
  if (row < 0 || static_cast<std::size_t>(row) >= keys_.size() || !choosable_[static_cast<std::size_t>(row)])
    return std::nullopt;
  return keys_[static_cast<std::size_t>(row)];
}

}  // namespace vandrel::gui
