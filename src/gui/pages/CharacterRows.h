// Owner-drawn lists of characters (household members, clone sources, the relationship list,
// siblings, children and the parent chooser): each row shows the character's picture reduced to 32
// pixels at (left + 1, top + 1), grey for a character without household, and the row's text at
// (left + picture width + dx, top + dy). A row whose character is not loaded shows its text only.
#pragma once

#include <functional>

#include <QComboBox>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVariant>

namespace vandrel {
struct Character;
}

namespace vandrel::gui {

inline constexpr int kCharacterRowHeight = 32;

struct CharacterRowLayout {
  int TextDx = 4;
  int TextDy = 8;
  int Height = kCharacterRowHeight;
  bool FocusFrame = true;  // a dotted frame round the row that has the keyboard focus
};

// Where a row's picture comes from: by default its decoration; a long list may instead make the
// picture when the row is drawn, so it costs only the rows a person sees.
using RowPictureSource = std::function<QPixmap(const QModelIndex& index)>;

class CharacterRowDelegate final : public QStyledItemDelegate {
 public:
  CharacterRowDelegate(CharacterRowLayout layout, QObject* parent, RowPictureSource picture = {})
      : QStyledItemDelegate(parent), layout_(layout), picture_(std::move(picture)) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  CharacterRowLayout layout_;
  RowPictureSource picture_;
};

// Makes `list` draw its rows as character rows with the text offsets `dx` and `dy`.
void UseCharacterRows(QComboBox* list, int dx, int dy);

// The 32-pixel picture of a row; a null pixmap for no character or a character without picture.
QPixmap RowPicture(const Character* character);

// Appends a row with `text`, the character's picture (when there is a character) and `data`.
void AddCharacterRow(QComboBox* list, const QString& text, const Character* character, const QVariant& data);

// "2 children: Junie Vantreese, Tobin Vantreese" for a list whose closed box shows one entry:
// the count (`one` or `many`) and every name, joined by `separator`; empty for no names.
QString CountedNames(const QStringList& names, const QString& one, const QString& many, const QString& separator);

}  // namespace vandrel::gui
