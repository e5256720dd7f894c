// The About page: the version, the notices, the link to the user guide, the pictures and the
// colour scheme.
#pragma once

#include <memory>

#include "gui/shell/Page.h"

namespace Ui {
class AboutPage;
}

namespace vandrel::gui {

// The user guide beside the program (docs/USER-GUIDE.md in the program's folder).
QString UserGuidePath();

class AboutPage : public Page {
  Q_OBJECT

 public:
  AboutPage(const PageContext& context, QWidget* parent);
  ~AboutPage() override;
  void SchemeChanged() override;

  void OnSchemeChosen(int scheme);
  void OnLinkClicked();

 protected:
  void Fill() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetLinkColor(bool hover);
  std::unique_ptr<Ui::AboutPage> ui;
};

}  // namespace vandrel::gui
