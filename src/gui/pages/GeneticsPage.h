// The Genetics page: the character's own hair and eye colour and eight genes of its gene set, each
// a list of the game's standard colours followed by the custom genes found in the download folders.
// The download folders are scanned off the window's thread the first time the page is shown in a
// program run.
#pragma once

#include <array>
#include <memory>

#include "gui/shell/Page.h"
#include "workspace/GeneticsRules.h"

class QComboBox;
class QLineEdit;

namespace Ui {
class GeneticsPage;
}

namespace vandrel::gui {

class GeneticsPage : public Page {
  Q_OBJECT

 public:
  GeneticsPage(const PageContext& context, QWidget* parent);
  ~GeneticsPage() override;
  QString ScreenshotName() const override { return QStringLiteral("genetics"); }
  void Shown() override;

  // The scan of the download folders is running.
  bool Scanning() const { return scanning_; }

  // Handler of all ten lists: a person chose `index` in `list`.
  void cbChangeGenes(GeneList list, int index);

 protected:
  void Fill() override;

 private:
  void StartScan();

  std::unique_ptr<Ui::GeneticsPage> ui;
  std::array<QComboBox*, kGeneListCount> lists_{};     // in the order of GeneLists()
  std::array<QLineEdit*, kGeneListCount> rawBoxes_{};  // the hidden boxes of the stored texts
  bool scanning_ = false;
};

}  // namespace vandrel::gui
