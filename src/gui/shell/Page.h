// The page interface: what a page of the main window is, what it is given, and what it must do.
// See PageTable.cpp for "How to add a page".
//
// A page is a QWidget subclass in src/gui/pages with its .ui form, whose root widget carries the
// page's panel name (`pnlHouseholds`). The main window creates each registered page once, places it
// in the content area and shows one page at a time. A page:
//   - fills its controls from the current records in Fill(), which the framework calls inside a
//     fill guard with the panel disabled; it never stores anything there;
//   - turns a person's change into an edit through the Editor, and ignores changes while Filling();
//   - shows a refused edit with Report() and keeps no state of the records between fills beyond
//     identities (a character's key, a household's instance);
//   - reacts to editor changes made elsewhere in EditorChanged() (for example a list text);
//   - hands what a person should hear about the record it shows to TellOnOpening() while filling:
//     the framework tells it when the page is opened on that record, once, and never for the
//     refill after a save;
//   - applies the Advanced mode in ApplyAdvanced() and the scheme's pictures in SchemeChanged().
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <QPixmap>
#include <QString>
#include <QWidget>

#include "base/MessageSink.h"
#include "base/Prompts.h"
#include "base/Status.h"
#include "gui/shell/ColorScheme.h"
#include "workspace/Editor.h"

class QLabel;
class QMenu;
class QPoint;

namespace vandrel::gui {

// What the main window offers its pages.
class PageFramework {
 public:
  virtual ~PageFramework() = default;
  // The character the pages show (the one selected in the character list); empty when none.
  virtual CharacterKey CurrentCharacter() const = 0;
  // Whether the Advanced box is ticked.
  virtual bool Advanced() const = 0;
  virtual const ColorScheme& Scheme() const = 0;
  // The current scheme's picture of a library name given in its light form ("IMGHouse" is
  // "IMGDkHouse" in the dark scheme); a null pixmap when the library or the picture is missing.
  virtual QPixmap SchemePicture(std::string_view lightName) const = 0;
  // Makes another character current, as choosing it in the character list does: the current page
  // is filled again for it.
  virtual void SelectCharacter(const CharacterKey& key) = 0;
  // Shows a page as its button does (by the button's object name, e.g. "btnNeighborhood").
  virtual void ShowPage(const QString& buttonName) = 0;
  // Shows a refused or failed edit to the user (a cancelled one was the person's own choice and is
  // not shown); returns whether the status was ok.
  virtual bool Report(const Status& status) = 0;
  // Runs long work off the window's thread: the panels are disabled and closing is refused
  // meanwhile; messages the work shows are shown when it ends and questions it asks are asked on
  // the window's thread. `done` then runs on the window's thread.
  virtual void RunLongWork(std::function<void(MessageSink& messages, Prompts& prompts)> work,
                           std::function<void()> done) = 0;
  // A progress callback for long work: safe to call from any thread, it moves the progress bar
  // (`done` of `total`) on the window's thread. The bar is reset when the work ends.
  virtual std::function<void(std::size_t done, std::size_t total)> ProgressReporter() = 0;
  // Before something that would lose unsaved changes: asks Save / Discard / Cancel when there are
  // any. `proceed` runs once they are saved or discarded (at once when there are none);
  // `cancelled` runs when the person cancels or the save fails.
  virtual void ConfirmUnsaved(std::function<void()> proceed, std::function<void()> cancelled) = 0;
  // Loads a neighborhood of the catalogue (again), replacing the open one without a question.
  virtual void OpenNeighborhood(const std::string& folderName) = 0;
  // The colour scheme chosen on the About page (0 light, 1 dark).
  virtual void SetColorScheme(int scheme) = 0;
  // Switches every panel off (hourglass cursor) and on again, for short work on the window's thread.
  virtual void DisablePanels() = 0;
  virtual void EnablePanels() = 0;
};

// Everything a page works with.
struct PageContext {
  Editor& editor;
  Prompts& prompts;
  MessageSink& messages;
  PageFramework& frame;
};

class Page : public QWidget {
  Q_OBJECT

 public:
  Page(const PageContext& context, QWidget* parent);

  // Fills the page from the current records inside the fill guard (called by the framework).
  void FillPage();
  // The page was filled and shown by its button, or filled again for another character while
  // shown (called by the framework): tells what the fill handed to TellOnOpening, then Shown().
  void Opened();
  // Hands a change made through the Editor to the page (called by the framework for every page,
  // shown or not), then EditorChanged().
  void HearChange(const Change& change);
  // Advanced was ticked or cleared (also called once the page exists, and after each load).
  virtual void ApplyAdvanced(bool on) { (void)on; }
  // Something changed through the Editor (any page's edit, a save, a load, a sort, a delete).
  virtual void EditorChanged(const Change& change) { (void)change; }
  // The colour scheme changed: take the scheme's pictures again (palette and fonts follow alone).
  virtual void SchemeChanged() {}

 protected:
  // Fills the controls from the current records; stores nothing.
  virtual void Fill() = 0;
  // After the page was opened and its messages told (for what comes after showing, such as a scan).
  virtual void Shown() {}
  // Messages about `subject` (a character's file name, a neighborhood's folder) for a person who
  // opens the page on it, given while filling. Each is told once per subject and message in the
  // program's run; the refill after a save tells nothing.
  void TellOnOpening(std::string_view subject, std::vector<std::string> messages);
  // Whether this fill is the refill of the shown page after a save (the page may keep what was
  // chosen on it, such as a list's row).
  bool RefillingAfterSave() const { return refillAfterSave_; }
  // True while the page is being filled or its panel is disabled: change handlers return at once.
  bool Filling() const { return filling_ > 0 || !isEnabled(); }
  // Marks a stretch of code that sets controls without it counting as an edit.
  class FillGuard {
   public:
    explicit FillGuard(Page& page) : page_(page) { ++page_.filling_; }
    ~FillGuard() { --page_.filling_; }
    FillGuard(const FillGuard&) = delete;
    FillGuard& operator=(const FillGuard&) = delete;

   private:
    Page& page_;
  };

  Editor& editor() const { return context_.editor; }
  PageFramework& frame() const { return context_.frame; }
  Prompts& prompts() const { return context_.prompts; }
  MessageSink& messages() const { return context_.messages; }
  CharacterKey CurrentKey() const { return context_.frame.CurrentCharacter(); }
  // The current character's record; nullptr when none (look it up afresh: records move).
  const Character* CurrentCharacter() const { return context_.editor.FindCharacter(CurrentKey()); }
  bool Report(const Status& status) const { return context_.frame.Report(status); }

 private:
  // Shows a notice about `subject` once per run.
  void TellOnce(std::string_view subject, std::string_view message);

  PageContext context_;
  int filling_ = 0;
  std::set<std::string, std::less<>> told_;  // subject, a NUL, the message
  std::string openingSubject_;
  std::vector<std::string> openingMessages_;  // handed over by the last fill
  bool refillAfterSave_ = false;              // the next fill of the shown page follows a save
};

// Opens a pop-up menu at `at` (global) with its first enabled entry current, so that a menu opened
// by the menu key or Shift+F10 is worked by the arrow keys at once and a screen reader names it.
void PopupMenu(QMenu* menu, const QPoint& at);

// Makes the wrapped text of a label placed in a fixed box fit the box: when the label's font makes it
// taller than the box (a larger or wider face than the form was drawn with, as on another system),
// the label is given a smaller size, half a point at a time, down to three quarters of its own. The
// label is measured in its own font again each time, so that a new face or text is fitted anew.
// Labels with a style sheet of their own keep their font.
void FitTextToBox(QLabel* label);
// FitTextToBox for every label below `root` that no layout places. Run after the face or the style
// sheets change.
void FitWrappedTexts(QWidget* root);
// Whether a label's plain text, wrapped as the label paints it, stays inside its contents; a label
// that does not wrap, or shows rich text, counts as fitting.
bool TextFitsBox(const QLabel* label);

// Gives every control below `root` that has a buddy label the label's text as its accessible name
// (without the mnemonic ampersand) unless it has one already. Pages call it after setupUi.
void NameControlsFromLabels(QWidget* root);

// Gives every button, check box and radio button with a text, and every label that names a control,
// below `root` an Alt access key: a letter of its text (a word's first letter when one is free) that
// neither `taken` nor an earlier control below `root` uses. A text that holds one already keeps it.
// Returns `taken` with the letters used added (upper case).
QString AssignAccessKeys(QWidget* root, QString taken);
// The access key letter of a text ("S&ave" gives 'A'); a null character when it has none.
QChar AccessKeyOf(const QString& text);
// Sets a label's text that changes with a value ("Male Preference: 4") keeping the label's access
// key on the same letter.
void SetTextKeepingKey(QLabel* label, const QString& text);

}  // namespace vandrel::gui
