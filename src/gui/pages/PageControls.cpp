/*
 * Puts computed states and texts into widgets and reads a caret back, keeping no data between
 * calls; where Qt would move the caret or send a change signal on the way, the order of the calls
 * prevents or repairs it.
 */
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
  // A label without a buddy changes its text only.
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

std::string FitMemo(QPlainTextEdit* memo) {
  const QString text = memo->toPlainText();
  DescriptionText fitted = FitDescription(ToUtf8(text));
  if (fitted.Cut) {
    // Unblocked, setPlainText would send textChanged and lead the page's handler back into this
    // function.
    QSignalBlocker block(memo);
    const int position = memo->textCursor().position();
    const QString kept = ToQString(fitted.Shown);
    memo->setPlainText(kept);
    QTextCursor cursor = memo->textCursor();
    // setPlainText moves the caret to the start. The old position is capped at the new end: 510
    // becomes 500 when 500 characters are kept.
    cursor.setPosition(std::min(position, static_cast<int>(kept.size())));
    memo->setTextCursor(cursor);
  }
  return std::move(fitted.Stored);
}

std::size_t CaretOf(const QLineEdit* box) {
  // Qt counts UTF-16 units: after one emoji the cursor is at 2, but the result is 1.
  return static_cast<std::size_t>(box->text().left(box->cursorPosition()).toUcs4().size());
}

void ShowCleaned(QLineEdit* box, const DigitsEdit& edit) {
  const QString text = ToQString(edit.Text);  // digits only: one character per code point
  if (box->text() == text) return;
  box->setText(text);
  // Comes after setText, which moves the cursor to the end.
  box->setCursorPosition(static_cast<int>(std::min<std::size_t>(edit.Caret, static_cast<std::size_t>(text.size()))));
}

}  // namespace vandrel::gui
