/*
 * Fills a list with one row per neighborhood, from which a person picks by selecting a row,
 * double-clicking it or stepping with Previous and Next. The constructor stores each row's text
 * and reduced picture in its list item, and the delegate paints from that data alone. The same
 * loop appends the folder name to folders_, so a list row is also an index into folders_.
 * Preselect and ChosenFolder depend on this, so sorting or removing rows on one side only would
 * return the wrong folder.
 */
#include "gui/shell/NeighborhoodChooser.h"

#include <QFile>
#include <QPainter>
#include <QStyledItemDelegate>

#include "formats/Resample.h"
#include "gui/shell/Interaction.h"
#include "gui/shell/Page.h"
#include "gui/shell/Pictures.h"
#include "ui_NeighborhoodChooser.h"

namespace vandrel::gui {

namespace {

constexpr int kPictureRole = Qt::UserRole + 1;
constexpr int kFolderRole = Qt::UserRole;

// A row: the neighborhood's picture reduced to 64 pixels at 1, 1 and the text 6 pixels after it,
// 12 pixels below the row's top. A neighborhood without picture keeps the picture's place empty.
class SelectRowDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The view paints its rows with one painter, so the pen and font set here must not leak into
    // the next row.
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    painter->fillRect(option.rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    const QPixmap picture = index.data(kPictureRole).value<QPixmap>();
    if (!picture.isNull()) painter->drawPixmap(option.rect.left() + 1, option.rect.top() + 1, picture);
    // Measured from the row height, not the picture, so texts line up with or without one: a row
    // starting at 0 has its text at 0 + 64 + 6 = 70.
    const int textLeft = option.rect.left() + kSelectRowHeight + 6;
    painter->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    painter->setFont(option.font);
    painter->drawText(QRect(textLeft, option.rect.top() + 12, option.rect.right() - textLeft, option.rect.height() - 12),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
    if (option.state & QStyle::State_HasFocus) {
      painter->setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
      // A one-pixel outline falls one pixel beyond a rectangle's width and height; shrinking it
      // keeps the frame inside the row.
      painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), kSelectRowHeight};
  }
};

// A missing or unreadable file gives a null pixmap, which paint() skips.
QPixmap RowPicture(const std::filesystem::path& file) {
  QFile f(PathText(file));
  if (!f.exists()) return {};
  QImage image(f.fileName());
  if (image.isNull()) return {};
  return QPixmap::fromImage(ToImage(MakeThumbnail(ToBitmap(image), kSlotPictureSize)));
}

}  // namespace

NeighborhoodChooser::NeighborhoodChooser(const std::vector<Neighborhood>& neighborhoods,
                               std::function<std::filesystem::path(const std::string&)> picturePath,
                               const ColorScheme& scheme, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::NeighborhoodChooser>()) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(size());
  setPalette(scheme.Palette());
  setFont(parent ? parent->font() : WindowFont(QStringLiteral("Arial")));
  QFont rowFont(QStringLiteral("Trebuchet MS"));
  // A pixel size keeps the text in proportion to the fixed 64-pixel row at any screen resolution.
  rowFont.setPixelSize(32);
  ui->lbNGBDs->setFont(rowFont);
  // The list does not take ownership of a delegate; the parent passed here is what deletes it.
  ui->lbNGBDs->setItemDelegate(new SelectRowDelegate(ui->lbNGBDs));
  ui->lbNGBDs->setUniformItemSizes(true);
  ui->lbNGBDs->setSelectionMode(QAbstractItemView::SingleSelection);
  for (const Neighborhood& n : neighborhoods) {
    auto* item = new QListWidgetItem(ToQString(NeighborhoodItemText(n)), ui->lbNGBDs);
    item->setData(kFolderRole, ToQString(n.FolderName));
    item->setData(kPictureRole, RowPicture(picturePath(n.FolderName)));
    item->setSizeHint(QSize(ui->lbNGBDs->viewport()->width(), kSelectRowHeight));
    folders_.push_back(n.FolderName);
  }
  NameControlsFromLabels(this);
  connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->btnPrevious, &QPushButton::clicked, this, &NeighborhoodChooser::OnPreviousClicked);
  connect(ui->btnNext, &QPushButton::clicked, this, &NeighborhoodChooser::OnNextClicked);
  connect(ui->lbNGBDs, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  ui->lbNGBDs->setFocus();
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
NeighborhoodChooser::~NeighborhoodChooser() = default;

// An empty or unknown name leaves no row selected; with duplicates the first match wins.
void NeighborhoodChooser::Preselect(const std::string& folderName) {
  for (std::size_t i = 0; i < folders_.size(); ++i)
    if (!folderName.empty() && folders_[i] == folderName) {
      ui->lbNGBDs->setCurrentRow(static_cast<int>(i));
      return;
    }
  ui->lbNGBDs->setCurrentRow(-1);
  ui->lbNGBDs->clearSelection();
}

// Reads the selection, not the current row, because a list can have a current row that is not
// selected.
int NeighborhoodChooser::SelectedRow() const {
  const auto selected = ui->lbNGBDs->selectedItems();
  return selected.isEmpty() ? -1 : ui->lbNGBDs->row(selected.first());
}

std::string NeighborhoodChooser::ChosenFolder() const {
  if (folders_.empty()) return {};
  const int row = SelectedRow();
  return folders_[row < 0 ? 0 : static_cast<std::size_t>(row)];
}

void NeighborhoodChooser::OnPreviousClicked() {
  const int count = ui->lbNGBDs->count();
  if (count == 0) return;
  const int row = SelectedRow();
  // With 3 rows, row 2 goes to 1, while row 0 and no selection (-1) both go to 2.
  ui->lbNGBDs->setCurrentRow(row <= 0 ? count - 1 : row - 1);
}

void NeighborhoodChooser::OnNextClicked() {
  const int count = ui->lbNGBDs->count();
  if (count == 0) return;
  const int row = SelectedRow();
  // With 3 rows, row 2 wraps to 0, and no selection gives -1 + 1 = 0, the first row.
  ui->lbNGBDs->setCurrentRow(row >= count - 1 ? 0 : row + 1);
}

}  // namespace vandrel::gui
