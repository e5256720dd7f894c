// The selection dialog of the start: the catalogue's neighborhoods, each drawn with its picture
// and its text on a 64-pixel row, Previous and Next (wrapping), OK and Cancel.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <QPixmap>

#include "environment/Neighborhood.h"
#include "gui/shell/ColorScheme.h"

namespace Ui {
class NeighborhoodChooser;
}

namespace vandrel::gui {

inline constexpr int kSelectRowHeight = 64;

class NeighborhoodChooser : public QDialog {
  Q_OBJECT

 public:
  // `picturePath` gives the picture file of a neighborhood folder (it may not exist).
  NeighborhoodChooser(const std::vector<Neighborhood>& neighborhoods,
                 std::function<std::filesystem::path(const std::string&)> picturePath, const ColorScheme& scheme,
                 QWidget* parent = nullptr);
  ~NeighborhoodChooser() override;

  // Selects the item of this neighborhood folder, if there is one.
  void Preselect(const std::string& folderName);
  // The selected item's folder name, or the first item's when none is selected.
  std::string ChosenFolder() const;
  // The selected row, -1 for none.
  int SelectedRow() const;

  void OnPreviousClicked();
  void OnNextClicked();

 private:
  std::unique_ptr<Ui::NeighborhoodChooser> ui;
  std::vector<std::string> folders_;
};

}  // namespace vandrel::gui
