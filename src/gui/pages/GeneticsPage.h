// The Genetics page: the character's own hair and eye colour and eight genes of its gene set, each
// a list of the game's standard colours followed by the custom genes found in the download folders.
// The download folders are scanned off the window's thread the first time the page is shown in a
// program run. The scan keeps the window usable and never holds up closing it: the page stays
// usable meanwhile, and a page that goes away (the window closes) tells the scan to stop after the
// file it is reading.
#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "gui/shell/Page.h"
#include "presentation/GeneticsRules.h"

class QComboBox;
class QLineEdit;

namespace vandrel {
struct GeneScanResult;
}

namespace Ui {
class GeneticsPage;
}

namespace vandrel::gui {

class GeneticsPage : public Page {
  Q_OBJECT

 public:
  GeneticsPage(const PageContext& context, QWidget* parent);
  ~GeneticsPage() override;
  void Shown() override;

  // The scan of the download folders is running.
  bool Scanning() const { return scanning_; }

  // Handler of all ten lists: a person chose `index` in `list`.
  void cbChangeGenes(GeneList list, int index);

 protected:
  void Fill() override;

 private:
  void StartScan();
  // Takes the scan's result on the window's thread, once no other long work is running.
  void TakeScan(std::shared_ptr<GeneScanResult> result);

  std::unique_ptr<Ui::GeneticsPage> ui;
  std::array<QComboBox*, kGeneListCount> lists_{};     // in the order of GeneLists()
  std::array<QLineEdit*, kGeneListCount> rawBoxes_{};  // the hidden boxes of the stored texts
  bool scanning_ = false;
  // Set when the page goes: the scan stops after the file it is reading.
  std::shared_ptr<std::atomic<bool>> cancelScan_;
};

}  // namespace vandrel::gui
