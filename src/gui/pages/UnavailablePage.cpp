/*
 * Builds a placeholder page entirely in its constructor from the slot's texts, so nothing is left
 * to fill in later.
 */
#include "gui/pages/UnavailablePage.h"

#include "ui_UnavailablePage.h"

namespace vandrel::gui {

UnavailablePage::UnavailablePage(const PageContext& context, const PageSlot& slot, QWidget* parent)
    : Page(context, parent),
      ui(std::make_unique<Ui::UnavailablePage>()),
      screenshot_(QString::fromUtf8(slot.Screenshot.data(), static_cast<qsizetype>(slot.Screenshot.size()))) {
  ui->setupUi(this);
  // Set after setupUi, so the slot's name replaces the form's own.
  setObjectName(QString::fromUtf8(slot.Panel.data(), static_cast<qsizetype>(slot.Panel.size())));
  ui->lblUnavailable->setText(
      QStringLiteral("The %1 page is not available in this version.")
          .arg(QString::fromUtf8(slot.Caption.data(), static_cast<qsizetype>(slot.Caption.size()))));
}

// Defined here because unique_ptr needs the complete Ui type, which the header only
// forward-declares.
UnavailablePage::~UnavailablePage() = default;

}  // namespace vandrel::gui
