// The parent chooser of the family tree page ("Choose New Parent"): a list of the characters that
// may become the parent of one slot, each drawn with its picture, and OK and Cancel. An entry that
// cannot be chosen is offered switched off, and a note below the list says why. It is made
// for one choice and thrown away afterwards.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QDialog>
#include <QPixmap>
#include <QString>

#include "gui/shell/ColorScheme.h"
#include "workspace/Edits.h"

namespace Ui {
class ParentChooserDialog;
}

namespace vandrel::gui {

// One entry of the chooser: the character's text in the character list, its 32-pixel picture (null
// for none), the character, and why it cannot be chosen (empty when it can).
struct ParentRow {
  QString Text;
  QPixmap Picture;
  CharacterKey Key;
  QString Refusal;
};

class ParentChooserDialog : public QDialog {
  Q_OBJECT

 public:
  // `preselected`: the row of the character in the slot now, if it is offered.
  ParentChooserDialog(const std::vector<ParentRow>& rows, std::optional<std::size_t> preselected,
                 const ColorScheme& scheme, QWidget* parent = nullptr);
  ~ParentChooserDialog() override;

  // The chosen entry's character; nullopt when no entry, or one that cannot be chosen, is chosen.
  std::optional<CharacterKey> Chosen() const;
  // The chosen row, -1 for none.
  int ChosenRow() const;

 private:
  std::unique_ptr<Ui::ParentChooserDialog> ui;
  std::vector<CharacterKey> keys_;
  std::vector<bool> choosable_;
};

}  // namespace vandrel::gui
