// The Cloning Lab: copies groups of attributes and the body of another character of the
// neighborhood onto the selected character (Direct Clone), takes them from a clone file or a body
// package (Get A Clone), and writes the selected character into a clone file (Create A Clone).
#pragma once

#include <map>
#include <memory>
#include <string>

#include <QPixmap>

#include "gui/shell/Page.h"
#include "workspace/Cloning.h"

class QCheckBox;

namespace Ui {
class CloningPage;
}

namespace vandrel::gui {

inline constexpr int kCloneSourceRowHeight = 32;

class CloningPage : public Page {
  Q_OBJECT

 public:
  CloningPage(const PageContext& context, QWidget* parent);
  ~CloningPage() override;
  void EditorChanged(const Change& change) override;

  // The groups the boxes ask for.
  CloneGroups CheckedGroups() const;
  // The clone source chosen in the list; empty when none.
  CharacterKey ChosenSource() const;

  // Handlers.
  void OnSourceActivated(int index);
  void OnDirectCloneClicked();
  void OnGetCloneClicked();
  void OnCreateCloneClicked();

 protected:
  void Fill() override;

 private:
  // Shows the buttons, the message, the sources and both pictures for the current character,
  // keeping the boxes as they are and the chosen source when it is still offered.
  void Refresh();
  void ShowSourcePicture();
  // A source row's picture, made once per character and picture.
  QPixmap SourcePicture(const CharacterKey& key);
  void PlaceGroupBoxes();
  // Shows the outcome of an operation (nothing for a cancelled one) and the page as it is now.
  void Finish(const Status& status);

  std::unique_ptr<Ui::CloningPage> ui;
  std::vector<QCheckBox*> boxes_;  // in the order of CloneGroupBoxes()
  struct RowPicture {
    std::shared_ptr<const Bitmap> from;
    bool grey = false;
    QPixmap pixmap;
  };
  std::map<std::string, RowPicture> rowPictures_;  // by character file name
};

}  // namespace vandrel::gui
