/*
 * Draws lists of characters as rows of picture and text, and builds the rows and captions for
 * them. UseCharacterRows installs the delegate on a combo box; AddCharacterRow stores the picture
 * as the item's icon, which paint reads back unless the delegate was given its own picture source.
 */
#include "gui/pages/CharacterRows.h"

#include <QAbstractItemView>
#include <QIcon>
#include <QPainter>

#include "formats/Resample.h"
#include "gui/shell/Pictures.h"
#include "workspace/Workspace.h"

namespace vandrel::gui {

void CharacterRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  // The view uses one painter for many rows, so pen and font are restored at the end.
  painter->save();
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette& pal = option.palette;
  painter->fillRect(option.rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
  const QPixmap picture = picture_ ? picture_(index)
                                   : index.data(Qt::DecorationRole).value<QIcon>().pixmap(kListPictureSize, kListPictureSize);
  // Stays 0 for a row without picture, so its text moves left: with TextDx 4 it starts 4 pixels
  // in, against 36 beside a 32-pixel picture.
  int width = 0;
  if (!picture.isNull()) {
    painter->drawPixmap(option.rect.left() + 1, option.rect.top() + 1, picture);
    width = kListPictureSize;
  }
  painter->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
  painter->setFont(option.font);
  const int left = option.rect.left() + width + layout_.TextDx;
  painter->drawText(QRect(left, option.rect.top() + layout_.TextDy, option.rect.right() - left,
                          option.rect.height() - layout_.TextDy),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
  if (layout_.FocusFrame && (option.state & QStyle::State_HasFocus)) {
    painter->setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
    // A one-pixel outline covers one pixel more than its rectangle each way, so the rectangle is
    // reduced to keep the frame inside the row.
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
  }
  painter->restore();
}

QSize CharacterRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), layout_.Height};
}

void UseCharacterRows(QComboBox* list, int dx, int dy) {
  // The combo box does not take ownership of a delegate, so the list is also made its parent.
  // Height and focus frame keep their defaults.
  list->setItemDelegate(new CharacterRowDelegate({dx, dy}, list));
  list->setIconSize(QSize(kListPictureSize, kListPictureSize));
}

QPixmap RowPicture(const Character* character) {
  if (!character || !character->Picture) return {};
  return CharacterPixmap(character->Picture.get(), ShownInGrey(*character), kListPictureSize);
}

void AddCharacterRow(QComboBox* list, const QString& text, const Character* character, const QVariant& data) {
  const QPixmap picture = RowPicture(character);
  // No icon is set for a null picture, which lets paint leave out the picture's width.
  if (picture.isNull()) list->addItem(text, data);
  else list->addItem(QIcon(picture), text, data);
}

QString CountedNames(const QStringList& names, const QString& one, const QString& many, const QString& separator) {
  if (names.isEmpty()) return {};
  // A list of one name a line starts on a line of its own.
  const QString after = separator.contains(QLatin1Char('\n')) ? separator : QStringLiteral(" ");
  // The names are appended after the arg calls, so a "%1" within a name stays as it is. With a
  // line break as separator, two names give "2 children:", then each name on its own line.
  return QStringLiteral("%1 %2:").arg(names.size()).arg(names.size() == 1 ? one : many) + after + names.join(separator);
}

}  // namespace vandrel::gui
