// The page of a button whose page is not part of this version: its panel with one line saying so.
#pragma once

#include <memory>

#include "gui/shell/Page.h"
#include "gui/shell/PageRegistry.h"

namespace Ui {
class UnavailablePage;
}

namespace vandrel::gui {

class UnavailablePage : public Page {
  Q_OBJECT

 public:
  UnavailablePage(const PageContext& context, const PageSlot& slot, QWidget* parent);
  ~UnavailablePage() override;
  QString ScreenshotName() const override { return screenshot_; }

 protected:
  void Fill() override {}

 private:
  std::unique_ptr<Ui::UnavailablePage> ui;
  QString screenshot_;
};

}  // namespace vandrel::gui
