// What the character pages share in drawing their controls: the state the core gives a control,
// labels whose text follows a value, radio buttons that may show no choice, the description memos'
// limit, and digits boxes.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include <QString>

#include "presentation/PageRules.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace vandrel::gui {

// Shows and enables `controls` as `state` says (a disabled one tells why in its tooltip); `labels`
// are shown with them and stay readable.
void ApplyState(const ControlState& state, std::initializer_list<QWidget*> controls,
                std::initializer_list<QWidget*> labels = {});

// Sets the text of a label that changes with the record ("Male Preference: 4", "NPC Type:")
// keeping its access key; the control it names takes the same text as its accessible name, so the
// two never differ.
void ShowLabelText(QLabel* label, const QString& text);

// Checks `checked` among `buttons` and clears the others; nullptr clears all of them.
void CheckOnly(std::initializer_list<QAbstractButton*> buttons, QAbstractButton* checked);

// A description memo after typing: what goes beyond the description limit (FitDescription) is cut
// off the memo's text without a change signal, keeping the caret where it stays in the text.
// Returns the text to store (UTF-8, line breaks as CR LF).
std::string FitMemo(QPlainTextEdit* memo);

// The caret of a line box in characters (code points), as the core's text rules count.
std::size_t CaretOf(const QLineEdit* box);
// Shows a digits box's cleaned text and caret when they differ from what it shows.
void ShowCleaned(QLineEdit* box, const DigitsEdit& edit);

}  // namespace vandrel::gui
