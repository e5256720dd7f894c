// Owner-drawn lists of characters (the relationship list, siblings, children and the parent
// chooser): each row shows the character's picture reduced to 32 pixels at (left + 1, top + 1),
// grey for a character without household, and the row's text at (left + picture width + dx,
// top + dy). A row whose character is not loaded shows its text only.
#pragma once

#include <QComboBox>
#include <QPixmap>
#include <QString>
#include <QStyledItemDelegate>
#include <QVariant>

namespace vandrel {
struct Character;
}

namespace vandrel::gui {

inline constexpr int kCharacterRowHeight = 32;

class CharacterRowDelegate final : public QStyledItemDelegate {
 public:
  CharacterRowDelegate(int dx, int dy, QObject* parent) : QStyledItemDelegate(parent), dx_(dx), dy_(dy) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int dx_;
  int dy_;
};

// Makes `list` draw its rows as character rows with the text offsets `dx` and `dy`.
void UseCharacterRows(QComboBox* list, int dx, int dy);

// The 32-pixel picture of a row; a null pixmap for no character or a character without picture.
QPixmap RowPicture(const Character* character);

// Appends a row with `text`, the character's picture (when there is a character) and `data`.
void AddCharacterRow(QComboBox* list, const QString& text, const Character* character, const QVariant& data);

}  // namespace vandrel::gui
