#include "gui/pages/PageControls.h"

#include <algorithm>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

#include "gui/shell/Interaction.h"
#include "gui/shell/Page.h"

namespace vandrel::gui {

namespace {

// The length of the longest start of `text` whose stored form (line breaks as CR LF) has at most
// `limit` characters; a surrogate pair is one character and is never split.
qsizetype FittingLength(const QString& text, std::size_t limit) {
  std::size_t count = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isLowSurrogate()) continue;
    const std::size_t add = text[i] == QLatin1Char('\n') ? 2 : 1;
    if (count + add > limit) return i;
    count += add;
  }
  return text.size();
}

}  // namespace

void ApplyState(const ControlState& state, std::initializer_list<QWidget*> controls,
                std::initializer_list<QWidget*> labels) {
  for (QWidget* control : controls) {
    control->setVisible(state.Visible);
    control->setEnabled(state.Enabled);
    control->setToolTip(ToQString(state.Reason));
  }
  for (QWidget* label : labels) label->setVisible(state.Visible);
}

void ShowLabelText(QLabel* label, const QString& text) {
  SetTextKeepingKey(label, text);
  if (QWidget* control = label->buddy()) control->setAccessibleName(text);
}

void CheckOnly(std::initializer_list<QAbstractButton*> buttons, QAbstractButton* checked) {
  // Auto-exclusive buttons cannot all be cleared: exclusivity is off while they are set.
  for (QAbstractButton* b : buttons) {
    const bool exclusive = b->autoExclusive();
    b->setAutoExclusive(false);
    b->setChecked(b == checked);
    b->setAutoExclusive(exclusive);
  }
}

void LimitMemo(QPlainTextEdit* memo, std::size_t limit) {
  const QString text = memo->toPlainText();
  const qsizetype fits = FittingLength(text, limit);
  if (fits == text.size()) return;
  QSignalBlocker block(memo);
  const int position = memo->textCursor().position();
  memo->setPlainText(text.left(fits));
  QTextCursor cursor = memo->textCursor();
  cursor.setPosition(std::min(position, static_cast<int>(fits)));
  memo->setTextCursor(cursor);
}

QString StoredMemoText(const QPlainTextEdit* memo) {
  QString text = memo->toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return text;
}

std::size_t CaretOf(const QLineEdit* box) {
  return static_cast<std::size_t>(box->text().left(box->cursorPosition()).toUcs4().size());
}

void ShowCleaned(QLineEdit* box, const DigitsEdit& edit) {
  const QString text = ToQString(edit.Text);  // digits only: one character per code point
  if (box->text() == text) return;
  box->setText(text);
  box->setCursorPosition(static_cast<int>(std::min<std::size_t>(edit.Caret, static_cast<std::size_t>(text.size()))));
}

}  // namespace vandrel::gui
