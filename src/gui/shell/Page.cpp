#include "gui/shell/Page.h"

#include <QLabel>
#include <QRegularExpression>

namespace vandrel::gui {

Page::Page(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {}

void Page::FillPage() {
  FillGuard guard(*this);
  Fill();
}

void NameControlsFromLabels(QWidget* root) {
  for (QLabel* label : root->findChildren<QLabel*>()) {
    QWidget* buddy = label->buddy();
    if (!buddy || !buddy->accessibleName().isEmpty()) continue;
    QString text = label->text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    buddy->setAccessibleName(text.trimmed());
  }
}

}  // namespace vandrel::gui
