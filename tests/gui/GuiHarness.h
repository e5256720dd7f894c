// A main window on a temporary game folder, with collected messages, scripted questions, its own
// settings file and a small picture library made for the tests.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QString>
#include <QStringList>

class QComboBox;
class QAction;
class QLineEdit;
class QMenu;

#include "TestSupport.h"
#include "WorkspaceFixture.h"
#include "base/MessageSink.h"
#include "base/Prompts.h"
#include "environment/Settings.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/NeighborhoodChooser.h"

namespace vandrel::test {

// Every picture name of the window, drawn as plain squares, in an .rcc made once per test run;
// its path. Empty when the resource compiler could not make it.
QString TestPictureLibrary();

class GuiHarness {
 public:
  GuiHarness();
  ~GuiHarness();

  std::filesystem::path Root() const { return dir_.path(); }
  std::filesystem::path UserData() const { return dir_.path() / "user"; }
  std::filesystem::path Neighborhoods() const { return UserData() / "Neighborhoods"; }
  std::filesystem::path Backups() const { return dir_.path() / "backups"; }
  Settings Config() const { return Settings::InFile(dir_.path() / "settings.ini"); }

  // Writes a neighborhood below Neighborhoods(); returns its package path.
  std::filesystem::path Write(const NeighborhoodPlan& plan);

  // Creates the window (with `library` as picture library) and runs its start with `answer`
  // driving the selection dialog; waits for the first load.
  gui::MainWindow::StartOutcome Start(std::function<void(gui::NeighborhoodChooser&)> answer = ClickOk,
                                    QString library = TestPictureLibrary());
  static void ClickOk(gui::NeighborhoodChooser& dialog);
  static void ClickCancel(gui::NeighborhoodChooser& dialog);

  // Waits until no long work runs; false after `ms` milliseconds.
  bool WaitIdle(int ms = 30000);

  gui::MainWindow& Window() { return *window_; }
  template <class T>
  T* Find(const char* name) const {
    return window_->findChild<T*>(QString::fromLatin1(name));
  }
  // Presses a button with the mouse and waits for what it started.
  void Click(const char* name);

  // Every file below `folder` with its bytes.
  static std::map<std::filesystem::path, Bytes> Snapshot(const std::filesystem::path& folder);

  CollectingMessageSink messages;
  ScriptedPrompts prompts;

 private:
  TempDir dir_;
  std::unique_ptr<gui::MainWindow> window_;
};

// What a person does, and what tests read, on any page.
// Replaces the text of a line box as a person does: select all, type.
void TypeInto(QLineEdit* box, const QString& text);
// Runs one class of window tests. Under Wine the log Qt's test library writes to standard output
// never arrives: there it goes to a file of its own, which this program then prints.
int ExecTest(QObject* test, int argc, char** argv);
// Chooses the list entry `index` with the keyboard, as a person does.
void ChooseWithKeys(QComboBox* list, int index);
// Chooses, with the keyboard, the character whose row in the character list names `first` as its
// first name (in either sort order).
void ChooseCharacter(GuiHarness& h, const QString& first);
// A pop-up menu's action by object name (nullptr when it has none), and triggering it.
QAction* ActionOf(QMenu* menu, const char* action);
void Trigger(QMenu* menu, const char* action);
// A label's or button's text as a person reads it: without the access key's ampersand.
QString ShownText(const QString& text);
// The texts of a list's entries, in order.
QStringList Items(const QComboBox* list);
// How many collected messages contain `part`.
int CountMessages(const CollectingMessageSink& sink, const std::string& part);

}  // namespace vandrel::test
