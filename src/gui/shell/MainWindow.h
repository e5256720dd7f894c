// The main window: the top panel with the neighborhood and character lists, the page buttons, the
// pages, Save and Close, the progress bar; the start sequence, the page framework, loading,
// switching characters, sorting, deleting, saving, the colour schemes, Advanced and closing.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPixmap>
#include <QWidget>

#include "gui/shell/ColorScheme.h"
#include "gui/shell/Interaction.h"
#include "gui/shell/Page.h"
#include "gui/shell/Pictures.h"
#include "workspace/Editor.h"

class QFileSystemWatcher;
class QLabel;
class QPushButton;
class QTimer;

namespace Ui {
class MainWindow;
}

namespace vandrel::gui {

class NeighborhoodChooser;

class MainWindow : public QWidget, public PageFramework {
  Q_OBJECT

 public:
  // `pictureLibrary`: the Images.rcc file. Messages and questions go through `messages` and
  // `prompts` (the Qt boxes in the program, scripts in tests).
  MainWindow(Settings settings, QString pictureLibrary, MessageSink& messages, Prompts& prompts,
           QWidget* parent = nullptr);
  ~MainWindow() override;

  enum class StartOutcome {
    Running,    // a neighborhood was chosen: it is loading, the window is shown
    Cancelled,  // the selection dialog was closed without OK: the program ends
    Failed,     // no game data, or it could not be read: the program ends after its message
  };
  // The start sequence: the colour scheme and the About page, the game and its catalogue, the
  // Advanced setting, the selection dialog, and the first load (which goes on after this returns).
  StartOutcome Start(const DiscoveryOptions& options);

  // The start sequence in two halves, for callers that time or choose the load themselves (the
  // window's benchmark): everything before the selection (false: the program ends), then the load
  // of the chosen neighborhood.
  bool PrepareStart(const DiscoveryOptions& options);
  void OpenChosen(const std::string& folderName);
  // The start sequence without asking (the screenshots): the neighborhood the selection dialog
  // would preselect is opened and its load waited for. False when there is nothing to open.
  bool StartOnPreselected(const DiscoveryOptions& options);
  // Runs the event loop until the long work in progress, if any, has finished.
  void WaitForWork();
  // The selection dialog as the start shows it, filled and preselected.
  std::unique_ptr<NeighborhoodChooser> CreateSelectionDialog();

  Editor& editor() { return editor_; }
  // Long work is running (panels disabled, closing refused).
  bool Busy() const { return busy_; }
  // The page of a button ("btnHouseHolds"), and the page shown now (nullptr for none).
  Page* PageOf(const QString& buttonName) const;
  Page* ShownPage() const;
  QPushButton* PageButton(const QString& buttonName) const;

  // PageFramework
  CharacterKey CurrentCharacter() const override { return currentKey_; }
  bool Advanced() const override;
  const ColorScheme& Scheme() const override { return scheme_; }
  QPixmap SchemePicture(std::string_view lightName) const override;
  void SelectCharacter(const CharacterKey& key) override;
  void ShowPage(const QString& buttonName) override;
  bool Report(const Status& status) override;
  void RunLongWork(std::function<void(MessageSink&, Prompts&)> work, std::function<void()> done) override;
  std::function<void(std::size_t done, std::size_t total)> ProgressReporter() override;
  void SetColorScheme(int scheme) override;
  void ConfirmUnsaved(std::function<void()> proceed, std::function<void()> cancelled) override {
    ResolveUnsaved(std::move(proceed), std::move(cancelled));
  }
  void OpenNeighborhood(const std::string& folderName) override { LoadNeighborhood(folderName, {}); }
  void DisablePanels() override;
  void EnablePanels() override;

  // The page framework's other two steps.
  void MarkCurrentButton(const QString& buttonName);
  void ShowPanel(const QString& panelName);

  // Handlers (connected in the constructor; public so that the screenshots can drive them).
  void OnNeighborhoodActivated(int index);
  void OnCharacterActivated(int index);
  void OnSortClicked();
  void OnDeleteClicked();
  void OnAdvancedToggled();
  void OnSaveClicked();
  void OnCloseClicked();
  void ShowAboutPage();

 signals:
  // A piece of long work (a load, a save, a backup operation) ended and its results are shown.
  void WorkFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void OnPageButtonClicked(std::size_t slot);
  void BuildPages();
  void RememberSessionSettings();
  void OnEditorChange(const Change& change);
  void RebuildNeighborhoodList();
  void RebuildCharacterList();
  void UpdateSaveButton();
  void ShowCharacterPicture();
  void RefreshCurrentPage();
  void LoadNeighborhood(const std::string& folderName, std::function<void()> after);
  void AfterLoad();
  // `overwrite`: the person chose to write over files another program changed (after a backup).
  void SaveThen(std::function<void(bool saved)> after, bool overwrite = false);
  // After a save found files changed by another program: Reload, Overwrite or Cancel.
  void ResolveChangedOnDisk(const std::vector<std::filesystem::path>& changed, std::function<void(bool)> after);
  // Before the first save of the run while the game runs: whether to go on.
  bool ConfirmSaveWhileGameRuns();
  // The open neighborhood's folder on disk: watched, and a notice when another program changes it.
  void WatchOpenNeighborhood();
  void WatchNextSlice(int generation, std::size_t next);
  QFileSystemWatcher* NewDiskWatcher();
  void RetireWatcher(QFileSystemWatcher* old);
  static constexpr int kWatchSlice = 100;  // files watched or let go per turn of the event loop
  void OnFileChanged(const QString& path);
  void OnDirectoryChanged();
  void CheckDisk();
  void RunDiskCheck();
  void ShowDiskNotice(const std::vector<std::filesystem::path>& changed);
  // Unsaved changes before they would be lost: Save (then `proceed` once saved), Discard (then
  // `proceed`) or Cancel (then `cancelled`).
  void ResolveUnsaved(std::function<void()> proceed, std::function<void()> cancelled);
  // Keyboard: a page by its number (from 0), the next or previous page, and the first control of a
  // page shown by the keyboard.
  void ShowPageByKey(std::size_t slot);
  void StepPage(int step);
  void FocusFirstControl(QWidget* page);
  // The status line: what the window is doing or has just done, as a screen reader hears it.
  void Announce(const QString& text);
  void LoadSchemePictures();
  std::shared_ptr<ImageLibrary> WorkerPictures();
  void SetProgress(std::size_t position, std::size_t maximum);

  std::unique_ptr<Ui::MainWindow> ui;
  WindowMessageSink messages_;
  Prompts& prompts_;
  RccImageLibrary pictures_;
  Editor editor_;
  ColorScheme scheme_;
  QString fontName_ = QStringLiteral("Arial");
  std::map<std::string, QPixmap, std::less<>> schemePictures_;
  std::vector<Page*> pages_;  // one per page slot
  std::vector<QPushButton*> pageButtons_;
  std::optional<std::size_t> currentSlot_;  // the current page (state, not "the disabled button")
  QString currentButton_;                   // the button marked as the current page's
  CharacterKey currentKey_;
  bool busy_ = false;
  bool waitCursor_ = false;
  bool closeConfirmed_ = false;  // the unsaved changes were saved or discarded for closing
  bool fillingTop_ = false;  // the top panel's controls are being set, not changed by a person
  int listener_ = 0;
  QFileSystemWatcher* diskWatcher_ = nullptr;
  int watchGeneration_ = 0;   // a newer watch ends the slices of an older one
  int filesGeneration_ = 0;   // moves when a load or a save gives the files a new reference
  bool diskCheckQueued_ = false;
  bool diskCheckRunning_ = false;
  bool diskCheckAgain_ = false;  // asked for while one ran: look again when it is over
  QTimer* diskSettle_ = nullptr;  // a burst of changes is looked at once, when it has settled
  QLabel* diskNotice_ = nullptr;  // lblDiskNotice, over the progress bar while there is a notice
  bool gameRunningAccepted_ = false;  // the person chose to save while the game runs
  QString workStatus_;  // what the next long work announces when it starts ("Saving…")
};

}  // namespace vandrel::gui
