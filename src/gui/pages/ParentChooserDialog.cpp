#include "gui/pages/ParentChooserDialog.h"

#include <QIcon>
#include <QPushButton>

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
  setFixedSize(size());
  setPalette(scheme.Palette());
  setFont(parent ? parent->font() : WindowFont(QStringLiteral("Arial")));
  UseCharacterRows(ui->cbParents, kParentRowTextDx, kParentRowTextDy);
  for (const ParentRow& row : rows) {
    if (row.Picture.isNull()) ui->cbParents->addItem(row.Text);
    else ui->cbParents->addItem(QIcon(row.Picture), row.Text);
    keys_.push_back(row.Key);
  }
  ui->cbParents->setCurrentIndex(preselected && *preselected < rows.size() ? static_cast<int>(*preselected) : -1);
  // The list has no label of its own: it is named by the dialog's question.
  ui->cbParents->setAccessibleName(windowTitle());
  NameControlsFromLabels(this);
  connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  ui->cbParents->setFocus();
}

ParentChooserDialog::~ParentChooserDialog() = default;

int ParentChooserDialog::ChosenRow() const { return ui->cbParents->currentIndex(); }

std::optional<CharacterKey> ParentChooserDialog::Chosen() const {
  const int row = ChosenRow();
  if (row < 0 || static_cast<std::size_t>(row) >= keys_.size()) return std::nullopt;
  return keys_[static_cast<std::size_t>(row)];
}

}  // namespace vandrel::gui
