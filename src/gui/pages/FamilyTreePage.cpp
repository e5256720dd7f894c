/*
 * Shows the selected character among its relatives and turns a choice on the tree into a new
 * selection or a change of parents. Fill takes one view from ViewFamilyTree, gives the four
 * picture places to ShowPlace and the two lists to FillList, then enables the menu entries to
 * match. Each place keeps the person it shows, and the mouse, keyboard and menu handlers read it
 * back from there, so they act on what was last shown. A parent edit goes through the editor and
 * then selects the same character again. Colours and scheme pictures are applied apart from the
 * data, by SchemeChanged and the two Style methods.
 */
#include "gui/pages/FamilyTreePage.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include "formats/Resample.h"
#include "gui/pages/CharacterRows.h"
#include "gui/pages/ParentChooserDialog.h"
#include "gui/shell/Interaction.h"
#include "gui/shell/Pictures.h"
#include "presentation/RelationshipRules.h"
#include "ui_FamilyTreePage.h"

namespace vandrel::gui {

namespace {

// The siblings' and children's rows: text 6 pixels after the picture, 6 pixels below the row's top.
constexpr int kTreeRowTextDx = 6;
constexpr int kTreeRowTextDy = 6;
// Texts laid over the tree sit on a box of the scheme's background, mostly opaque.
constexpr int kTextBoxAlpha = 215;
constexpr int kEmptyPlaceAlpha = 90;  // an empty place lets the tree show through
// Scheme picture for a person who has a place on the tree but no character picture to show.
constexpr const char* kPlaceholderPicture = "IMGUnknown";

// Builds a style sheet colour with an alpha from 0 to 255, because QColor::name() gives only the
// opaque #rrggbb form. White with alpha 90 becomes "rgba(255, 255, 255, 90)".
QString Rgba(const QColor& color, int alpha) {
  return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}

}  // namespace

// The order matters: the menus must exist before the places that point to them, and the places
// must be filled in before SchemeChanged styles their panels.
FamilyTreePage::FamilyTreePage(const PageContext& context, QWidget* parent)
    : Page(context, parent), ui(std::make_unique<Ui::FamilyTreePage>()) {
  ui->setupUi(this);
  NameControlsFromLabels(this);
  UseCharacterRows(ui->cbSiblings, kTreeRowTextDx, kTreeRowTextDy);
  UseCharacterRows(ui->cbChildren, kTreeRowTextDx, kTreeRowTextDy);

  QMenu* popFirstParent = MakeMenu("popFirstParent");
  mnuSelectParent1_ = AddAction(popFirstParent, "mnuSelectParent1", QStringLiteral("Select Parent"));
  QAction* change1 = AddAction(popFirstParent, "mnuChangeParent1", QStringLiteral("Change Parent"));
  QAction* remove1 = AddAction(popFirstParent, "mnuRemoveParent1", QStringLiteral("Remove Parent"));
  QMenu* popSecondParent = MakeMenu("popSecondParent");
  mnuSelectParent2_ = AddAction(popSecondParent, "mnuSelectParent2", QStringLiteral("Select Parent"));
  QAction* change2 = AddAction(popSecondParent, "mnuChangeParent2", QStringLiteral("Change Parent"));
  QAction* remove2 = AddAction(popSecondParent, "mnuRemoveParent2", QStringLiteral("Remove Parent"));
  QMenu* popAddParent1 = MakeMenu("popAddParent1");
  QAction* add1 = AddAction(popAddParent1, "mnuAddParent1", QStringLiteral("Add Parent"));
  QMenu* popAddParent2 = MakeMenu("popAddParent2");
  QAction* add2 = AddAction(popAddParent2, "mnuAddParent2", QStringLiteral("Add Parent"));
  QMenu* popSpouse = MakeMenu("popSpouse");
  mnuSelectSpouse_ = AddAction(popSpouse, "mnuSelectSpouse", QStringLiteral("Select Spouse"));
  // The six entries that alter a parent are enabled and disabled together in Fill. The Select
  // entries stay out, as they depend on the person in their own place.
  parentEdits_ = {change1, remove1, change2, remove2, add1, add2};

  // The character's own picture is shown at its own size.
  self_ = {ui->pnlSelf, ui->imgSelf, ui->lblSelfName, QStringLiteral("Self"), nullptr, nullptr, {}, std::nullopt,
           ui->pnlSelf->geometry()};
  // The relatives have a fixed picture size, so ShowPlace leaves their panels where the form put
  // them and laidOut can stay empty. Only self_ needs its laid-out rectangle.
  first_ = {ui->pnlPrimaryParent, ui->imgPrimaryParent, ui->lblPrimaryParentName, QStringLiteral("Primary Parent"),
            popFirstParent, popAddParent1, {}, kSlotPictureSize, {}};
  second_ = {ui->pnlSecondParent, ui->imgSecondParent, ui->lblSecondParentName,
             QStringLiteral("Secondary Parent"), popSecondParent, popAddParent2, {}, kSlotPictureSize, {}};
  // The spouse has no menu for an empty place, since this page edits parents only; ShowMenu
  // accepts the null pointer.
  spouse_ = {ui->pnlSpouse, ui->imgSpouse, ui->lblSpouseName, QStringLiteral("Spouse"), popSpouse, nullptr, {},
             kSlotPictureSize, {}};
  for (Place* place : {&self_, &first_, &second_, &spouse_}) {
    // The panel answers the mouse and the keyboard for its picture.
    place->picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    place->panel->setAccessibleName(place->hint);
    place->panel->installEventFilter(this);
  }

  connect(mnuSelectParent1_, &QAction::triggered, this, &FamilyTreePage::OnSelectParent1Triggered);
  connect(mnuSelectParent2_, &QAction::triggered, this, &FamilyTreePage::OnSelectParent2Triggered);
  connect(mnuSelectSpouse_, &QAction::triggered, this, &FamilyTreePage::OnSelectSpouseTriggered);
  connect(change1, &QAction::triggered, this, &FamilyTreePage::OnChangeParent1Triggered);
  // Add and Change share a handler: both put the chosen character into the slot, whether it was
  // empty or filled.
  connect(add1, &QAction::triggered, this, &FamilyTreePage::OnChangeParent1Triggered);
  connect(change2, &QAction::triggered, this, &FamilyTreePage::OnChangeParent2Triggered);
  connect(add2, &QAction::triggered, this, &FamilyTreePage::OnChangeParent2Triggered);
  connect(remove1, &QAction::triggered, this, &FamilyTreePage::OnRemoveParent1Triggered);
  connect(remove2, &QAction::triggered, this, &FamilyTreePage::OnRemoveParent2Triggered);
  connect(ui->cbSiblings, &QComboBox::activated, this, &FamilyTreePage::OnSiblingActivated);
  connect(ui->cbChildren, &QComboBox::activated, this, &FamilyTreePage::OnChildActivated);
  // Must stay last, because it reaches every place through its panel pointer, which is null until
  // the assignments above.
  SchemeChanged();
}

// Defined here because the unique_ptr needs the complete Ui::FamilyTreePage to delete it, and the
// header only declares that class.
FamilyTreePage::~FamilyTreePage() = default;

QMenu* FamilyTreePage::MakeMenu(const char* name) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QString::fromLatin1(name));
  // A QMenu does not show its actions' tool tips by default. Fill puts the reason why parents
  // cannot be edited there.
  menu->setToolTipsVisible(true);
  return menu;
}

// The menu owns the action, and the page owns the menu, so the action pointers kept in members
// stay valid as long as the page's menus.
QAction* FamilyTreePage::AddAction(QMenu* menu, const char* name, const QString& text) {
  QAction* action = menu->addAction(text);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

// ---- Showing -------------------------------------------------------------------------------------

void FamilyTreePage::Fill() {
  // Emptied before the early return, so that ShownTree gives no relatives of an earlier character
  // when none is selected.
  view_ = {};
  const Character* c = CurrentCharacter();
  if (!c) {
    for (Place* place : {&self_, &first_, &second_, &spouse_}) ShowPlace(*place, std::nullopt);
    ui->cbSiblings->clear();
    ui->cbChildren->clear();
    ui->lblChildrenNames->clear();
    ui->lblChildrenNames->hide();
    return;
  }
  view_ = ViewFamilyTree(editor().Model(), *c, editor().CanEditFamilyTies());
  // The character itself goes through ShowPlace like a relative. Its key is set, so its picture is
  // found by the same lookup.
  TreePerson me;
  me.Key = Editor::KeyOf(*c);
  me.Name = FullName(*c);
  me.Grey = ShownInGrey(*c);
  ShowPlace(self_, me);
  ShowPlace(first_, view_.FirstParent);
  ShowPlace(second_, view_.SecondParent);
  ShowPlace(spouse_, view_.Spouse);
  FillList(ui->cbSiblings, view_.Siblings);
  FillList(ui->cbChildren, view_.Children);
  // The closed list shows one child: every child is named under it.
  QStringList children;
  for (const TreePerson& child : view_.Children) children << ToQString(child.Name);
  const QString childrenText = CountedNames(children, QStringLiteral("child"), QStringLiteral("children"),
                                            QStringLiteral(", "));
  ui->lblChildrenNames->setText(childrenText);
  ui->lblChildrenNames->setToolTip(childrenText);
  ui->lblChildrenNames->setVisible(!childrenText.isEmpty());
  FitTextToBox(ui->lblChildrenNames);

  const Editability& edits = view_.ParentMenus;
  const QString reason = edits ? QString() : ToQString(edits.Reason);
  // One condition governs all the edits, and a refusal gives its reason twice: as each entry's
  // tool tip and in the label below.
  for (QAction* action : parentEdits_) {
    action->setEnabled(edits.Editable);
    action->setToolTip(reason);
  }
  ui->lblParentMenus->setText(edits ? QString() : QStringLiteral("Parents cannot be changed: ") + reason);
  ui->lblParentMenus->setVisible(!edits);
  // Reads the persons stored by the ShowPlace calls above, so it must follow them. A relative
  // without a key still has a place and a menu, but its Select entry is disabled.
  mnuSelectParent1_->setEnabled(first_.person && first_.person->Key);
  mnuSelectParent2_->setEnabled(second_.person && second_.person->Key);
  mnuSelectSpouse_->setEnabled(spouse_.person && spouse_.person->Key);
}

// Fills or empties one place. The person is stored first because StylePlace, called last on both
// paths, chooses the frame by it. SchemeChanged passes the place's own person in by reference, so
// the place must not be reset before that argument has been read.
void FamilyTreePage::ShowPlace(Place& place, const std::optional<TreePerson>& person) {
  place.person = person;
  place.picture->clear();
  place.name->clear();
  if (!person) {
    place.picture->setEnabled(false);
    place.panel->setToolTip(place.hint);
    place.panel->setAccessibleDescription(QString());
    place.name->hide();
    StylePlace(place);
    return;
  }
  QPixmap picture;
  // No key, no character found for it, or a character without a picture all lead to the scheme's
  // placeholder. If the scheme has none either, the place is framed and named but blank.
  if (const Character* c = person->Key ? editor().FindCharacter(*person->Key) : nullptr; c && c->Picture) {
    picture = CharacterPixmap(c->Picture.get(), person->Grey, place.pictureSize);
  } else if (const QPixmap placeholder = frame().SchemePicture(kPlaceholderPicture); !placeholder.isNull()) {
    // Converted to a Bitmap so that the placeholder is sized by the same CharacterPixmap call as a
    // real picture; it is never shown in grey.
    const Bitmap bitmap = ToBitmap(placeholder.toImage());
    picture = CharacterPixmap(&bitmap, false, place.pictureSize);
  }
  if (!place.pictureSize && !picture.isNull()) {
    // The frame is 2 pixels wide around the picture; the name stays 2 pixels below the frame.
    const QSize shown = picture.deviceIndependentSize().toSize();
    // The border takes 2 pixels on each side, hence 4 more in both directions. The size is device
    // independent: a pixmap 200 pixels wide at a ratio of 2 counts as 100 here.
    QRect frame(QPoint(), shown + QSize(4, 4));
    // moveCenter sets the height on the page and moveRight then corrects only the horizontal
    // position; swapped, the centring would undo the right edge. For a place laid out at x 200 to
    // 283 and y 100 to 183, a 100 by 120 picture gives a 104 by 124 frame at y 80 to 203, and then
    // x 180 to 283.
    frame.moveCenter(place.laidOut.center());
    frame.moveRight(place.laidOut.right());
    place.panel->setGeometry(frame);
    place.picture->setGeometry(2, 2, shown.width(), shown.height());
    // QRect::bottom() is the last row inside the frame, so 3 more leaves 2 rows free: with a
    // bottom of 203 the name starts at 206.
    place.name->move(frame.center().x() - place.name->width() / 2, frame.bottom() + 3);
  }
  place.picture->setPixmap(picture);
  place.picture->setEnabled(true);
  const QString name = ToQString(person->Name);
  place.panel->setToolTip(name);
  place.panel->setAccessibleDescription(name);
  place.name->setText(name);
  place.name->show();
  StylePlace(place);
}

void FamilyTreePage::StylePlace(Place& place) {
  // A filled place is framed in the highlight blue; an empty one is drawn as an empty place: the
  // tree shows through a light veil of the background inside a dashed edge.
  const ColorScheme& scheme = frame().Scheme();
  const QString fill = place.person ? scheme.Highlight.name() : Rgba(scheme.BackColor, kEmptyPlaceAlpha);
  const QString edge = place.person ? QStringLiteral("solid ") + scheme.Highlight.name()
                                    : QStringLiteral("dashed ") + scheme.DisabledText.name();
  // The #name selector keeps the border on the panel and off the labels inside it. All three
  // borders are 2 pixels wide, the same 2 by which ShowPlace insets the picture, so gaining focus
  // or being filled moves nothing.
  place.panel->setStyleSheet(QStringLiteral("#%1 { background-color: %2; border: 2px %3; }"
                                            " #%1:focus { border: 2px dotted %4; }")
                                 .arg(place.panel->objectName(), fill, edge, scheme.TextColor.name()));
  if (!place.person) place.picture->clear();
}

// setStyleSheet replaces the page's whole sheet, so all text rules go in one string. The names
// must match the object names in the form. The panels carry sheets of their own, which this leaves
// alone.
void FamilyTreePage::StyleTexts() {
  const ColorScheme& scheme = frame().Scheme();
  const QString box = Rgba(scheme.BackColor, kTextBoxAlpha);
  const QString text = scheme.TextColor.name();
  setStyleSheet(
      QStringLiteral("#lblHelpSelect, #lblHelpEasy, #lblHelpParents, #lblHelpNote, #lblPrimaryParentName,"
                     " #lblSecondParentName, #lblSelfName, #lblSpouseName, #lblSiblings, #lblChildren, #lblChildrenNames,"
                     " #lblParentMenus { background-color: %1; color: %2; padding: 1px 3px; border-radius: 3px; }"
                     " #lblHelpSelect, #lblHelpEasy, #lblHelpParents, #lblHelpNote, #lblPrimaryParentName,"
                     " #lblSecondParentName, #lblSelfName, #lblSpouseName { font-size: 8pt; }"
                     " #lblParentMenus { font-weight: bold; font-size: 8pt; }")
          .arg(box, text));
}

void FamilyTreePage::SchemeChanged() {
  ui->imgFamTies->setPixmap(frame().SchemePicture(kFamilyTreePicture));
  StyleTexts();
  // When the constructor calls this, no place holds a person yet, so the places are only styled as
  // empty.
  for (Place* place : {&self_, &first_, &second_, &spouse_}) {
    StylePlace(*place);
    // A relative that is not loaded shows the placeholder of the scheme.
    if (place->person && !place->person->Key) ShowPlace(*place, place->person);
  }
}

void FamilyTreePage::FillList(QComboBox* list, const std::vector<TreePerson>& people) {
  FillGuard guard(*this);
  list->clear();
  for (const TreePerson& person : people) {
    const Character* c = person.Key ? editor().FindCharacter(*person.Key) : nullptr;
    // The row carries the file name by which the activation handlers find the character. A
    // relative without a key gets an empty one, which they ignore.
    AddCharacterRow(list, ToQString(person.Name), c, person.Key ? ToQString(person.Key->FileName) : QString());
  }
  list->setCurrentIndex(people.empty() ? -1 : 0);
}

// ---- Choosing a relative -------------------------------------------------------------------------

FamilyTreePage::Place* FamilyTreePage::PlaceOf(QObject* panel) {
  // self_ is left out on purpose of selecting and menus: the character is already the selected one
  // and its place has no menu, so its events take the default path.
  for (Place* place : {&first_, &second_, &spouse_})
    if (place->panel == panel) return place;
  return nullptr;
}

// Returning true stops the event from reaching the panel. Enter, Space and a left double-click are
// consumed even when the place is empty; whatever is not handled goes on to Page.
bool FamilyTreePage::eventFilter(QObject* watched, QEvent* event) {
  Place* place = PlaceOf(watched);
  if (!place) return Page::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonDblClick:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        SelectPerson(place->person);
        return true;
      }
      break;
    case QEvent::KeyPress: {
      const auto* keyEvent = static_cast<QKeyEvent*>(event);
      const int key = keyEvent->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        SelectPerson(place->person);
        return true;
      }
      // The menu key and Shift+F10 open the place's menu below its picture.
      if (key == Qt::Key_Menu || (key == Qt::Key_F10 && keyEvent->modifiers() == Qt::ShiftModifier)) {
        ShowMenu(*place, place->panel->mapToGlobal(QPoint(0, place->panel->height())));
        return true;
      }
      break;
    }
    case QEvent::ContextMenu:
      // The event already holds a screen position, unlike the keyboard case, which has to map the
      // panel's lower left corner.
      ShowMenu(*place, static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    default: break;
  }
  return Page::eventFilter(watched, event);
}

void FamilyTreePage::ShowMenu(Place& place, const QPoint& at) {
  if (Filling()) return;
  // A filled place answers with its picture's menu, an empty parent slot with "Add Parent".
  QMenu* menu = place.person ? place.filledMenu : place.emptyMenu;
  if (menu) PopupMenu(menu, at);
}

// The common end of the double-click, the keys and the Select entries. A person without a key
// cannot be selected, so the call then does nothing.
void FamilyTreePage::SelectPerson(const std::optional<TreePerson>& person) {
  if (Filling() || !person || !person->Key) return;
  frame().SelectCharacter(*person->Key);
}

void FamilyTreePage::OnSelectParent1Triggered() { SelectPerson(first_.person); }
void FamilyTreePage::OnSelectParent2Triggered() { SelectPerson(second_.person); }
void FamilyTreePage::OnSelectSpouseTriggered() { SelectPerson(spouse_.person); }

// Builds the key from the file name stored in the row instead of indexing view_, so the list and
// the view need not be kept in step.
void FamilyTreePage::OnSiblingActivated(int index) {
  if (Filling() || index < 0) return;
  const QString file = ui->cbSiblings->itemData(index).toString();
  if (!file.isEmpty()) frame().SelectCharacter(CharacterKey{ToUtf8(file)});
}

void FamilyTreePage::OnChildActivated(int index) {
  if (Filling() || index < 0) return;
  const QString file = ui->cbChildren->itemData(index).toString();
  if (!file.isEmpty()) frame().SelectCharacter(CharacterKey{ToUtf8(file)});
}

// ---- Changing the parents ------------------------------------------------------------------------

void FamilyTreePage::ChangeParent(ParentSlot slot) {
  if (Filling()) return;
  const Character* c = CurrentCharacter();
  if (!c) return;
  // Taken before the dialog opens, so that the edit and the selection afterwards go to the
  // character the candidates were computed for.
  const CharacterKey self = CurrentKey();
  const ParentChooser chooser = ParentCandidates(editor().Model(), *c, slot);
  std::vector<ParentRow> rows;
  for (const ParentCandidate& candidate : chooser.Candidates)
    rows.push_back({ToQString(candidate.Text), RowPicture(editor().FindCharacter(candidate.Key)), candidate.Key,
                    ToQString(candidate.Refusal)});
  // Declared outside the block so that the choice outlives the dialog, which is destroyed before
  // the edit starts.
  std::optional<CharacterKey> chosen;
  {
    ParentChooserDialog dialog(rows, chooser.Preselected, frame().Scheme(), window());
    // show() returns at once, unlike exec(), so the given function must close the dialog with a
    // choice before it returns: the result is read straight afterwards.
    if (chooserRun_) {
      dialog.show();
      chooserRun_(dialog);
    } else {
      dialog.exec();
    }
    if (dialog.result() == QDialog::Accepted) chosen = dialog.Chosen();
  }
  // Cancelling leaves the choice empty, and then nothing is edited or selected.
  if (!chosen) return;
  // The qualification is needed: inside the class the plain name finds the member, which takes
  // only a slot. The character is selected again whether or not the change succeeded.
  Report(vandrel::ChangeParent(editor(), self, slot, *chosen));
  // Selecting the character again shows the tree as it is now.
  frame().SelectCharacter(self);
}

// Acts at once, with no dialog. The lookup stops it when the current key belongs to no character.
void FamilyTreePage::RemoveParent(ParentSlot slot) {
  if (Filling()) return;
  const CharacterKey self = CurrentKey();
  if (!editor().FindCharacter(self)) return;
  Report(vandrel::RemoveParent(editor(), self, slot));
  frame().SelectCharacter(self);
}

void FamilyTreePage::OnChangeParent1Triggered() { ChangeParent(ParentSlot::First); }
void FamilyTreePage::OnChangeParent2Triggered() { ChangeParent(ParentSlot::Second); }
void FamilyTreePage::OnRemoveParent1Triggered() { RemoveParent(ParentSlot::First); }
void FamilyTreePage::OnRemoveParent2Triggered() { RemoveParent(ParentSlot::Second); }

}  // namespace vandrel::gui

