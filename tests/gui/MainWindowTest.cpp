// The main window driven as a person drives it: start, pages, lists, households, saving, backups,
// deleting characters, the unsaved-changes question and Advanced.
#include <functional>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "GuiHarness.h"
#include "environment/RestorePoints.h"
#include "environment/Backups.h"
#include "formats/Jpeg.h"
#include "gui/pages/AboutPage.h"
#include "gui/pages/HouseholdsPage.h"
#include "gui/pages/NeighborhoodPage.h"
#include "gui/shell/PageTable.h"
#include "platform/FileIo.h"
#include "workspace/Editor.h"

using namespace vandrel;
using namespace vandrel::test;
namespace fs = std::filesystem;

namespace {

// Gives the typical neighborhood under another folder and name, with the same people and
// households, so that two can stand side by side in one game folder.
NeighborhoodPlan SecondNeighborhood() {
  NeighborhoodPlan plan = TypicalNeighborhood();
  plan.folder = "N002";
  plan.name = "Riverbend";
  // The character files carry the folder as their first four letters, so N001_User00003 becomes
  // N002_User00003.
  for (auto& c : plan.characters) c.fileName.replace(0, 4, "N002");
  return plan;
}

// Tells only whether some message contains the part. Where the number of tellings matters, the
// tests use CountMessages.
bool HasMessage(const CollectingMessageSink& sink, const std::string& part) {
  for (const std::string& m : sink.messages)
    if (m.find(part) != std::string::npos) return true;
  return false;
}

// Finds the first entry in tree order whose text starts with `prefix` at exactly `level`, where a
// top entry has level 0; null when there is none. The level is needed because a group ("N001 -
// Neighborhood Backups", level 1) and a backup in it (level 2) both start with "N001 ". An empty
// prefix matches the first entry of the level. Tests look the entry up again before a command
// instead of keeping the pointer, since an item dies when its tree is filled again.
QTreeWidgetItem* FindNode(QTreeWidget* tree, const QString& prefix, int level) {
  QTreeWidgetItemIterator it(tree);
  for (; *it; ++it) {
    int depth = 0;
    for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
    if (depth == level && (*it)->text(0).startsWith(prefix)) return *it;
  }
  return nullptr;
}

// Starts the window, clicking OK in the selection dialog; `preselected` gets the row the dialog
// had preselected (-1 for none).
gui::MainWindow::StartOutcome StartClickingOk(GuiHarness& h, int& preselected) {
  return h.Start([&](gui::NeighborhoodChooser& d) {
    // Read before OK is clicked, while the dialog still shows its own preselection. Callers begin
    // with -2, so a dialog that never came up is not mistaken for one without a selected row (-1).
    preselected = d.SelectedRow();
    GuiHarness::ClickOk(d);
  });
}

}  // namespace

// Stands in for the desktop's handler of file addresses.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  // QDesktopServices calls this slot by its name with one QUrl, so the name and the parameter must
  // match the "Open" given to setUrlHandler.
  void Open(const QUrl& url) { opened << url; }
};

// Drives the main window through a fresh GuiHarness in each slot: a neighborhood is written to
// disk, the window is started on it, and controls are then found by object name and clicked or
// typed into. Results are checked on three sides: what the controls show, what the editor's model
// holds, and which bytes are on disk. Answers to questions are queued in the harness's prompts
// before the action that asks them, and work that runs in the background is awaited before its
// result is read.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void startPreselectsTheNeighborhoodOfTheSettingAndOpensIt();
  void startWithAVanishedSettingOpensTheFirstOnOk();
  void aFirstStartPreselectsTheFirstMainNeighborhood();
  void startEndsOnCancelAndOnAnEmptyCatalogue();
  void missingPictureLibraryIsToldAndTheWindowGoesOn();
  void aCancelledEditIsNotReportedAndARefusedOneIs();
  void visitingPagesAndSwitchingMarksNothing();
  void householdNameAndCashEditedSavedAndReloaded();
  void descriptionsStopAtTheLimitAsStoredAndKeepWhatFits();
  void moveInIsAdvancedOnlyAndDisabledForAMember();
  void aFailedSaveKeepsSaveVisibleAndTheFileAsItWas();
  void sortCyclesThroughThreeOrdersKeepingTheCharacter();
  void backupDeleteAndRestoreFromTheTree();
  void restoringANeighborhoodThatSortsFirstKeepsTheOpenOne();
  void deletingTheMiddleLastAndOnlyCharacter();
  void checkNeighborhoodReportsWithoutWriting();
  void unsavedChangesAreAskedAboutOnClose();
  void unsavedChangesAreAskedAboutOnNeighborhoodChange();
  void closingIsRefusedWhileALoadRuns();
  void advancedWarnsTheFirstFiveTimes();
  void everyControlHasAnAccessibleName();
  void wrappedTextsFitTheirBoxesInALargerFace();
  void neighborhoodPictureIsReplacedAndNeverLeftOver();
  void aChosenPictureIsDecodedOffTheWindowsThreadAndACutJpegIsRefused();
  void aNeighborhoodWithoutCharactersShowsNoPage();
  void householdsWithoutStringTableCannotBeRenamed();
  void restoringTheOpenNeighborhoodAsksAboutUnsavedChanges();
  void theAboutLinkOpensTheUserGuide();
  void changingTheBackupLocationOffersTheBackupsForMoving();
  void cancellingTheBackupLocationChooserStopsThere();
};

// With N001 and N002 on disk the rows are 0 and 1, so the setting N002 must give row 1. Without
// the setting a start would take row 0.
void MainWindowTest::startPreselectsTheNeighborhoodOfTheSettingAndOpensIt() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  h.Write(SecondNeighborhood());
  // The setting has to be there before the start, which reads it to choose the row.
  h.Config().SetNgbd("N002").IgnoreError();
  int preselected = -2;
  QCOMPARE(StartClickingOk(h, preselected), gui::MainWindow::StartOutcome::Running);
  QCOMPARE(preselected, 1);
  QVERIFY(h.Window().isVisible());
  QCOMPARE(h.Window().editor().Current()->FolderName, std::string("N002"));
  QCOMPARE(h.Find<QComboBox>("cbNeighborhood")->currentText(), QStringLiteral("N002 : Riverbend"));
  QCOMPARE(h.Find<QComboBox>("cbUserName")->currentText(), QStringLiteral("Ann Lee : N002_User00003"));
  // The neighborhood page is shown for the first character, with panels enabled again.
  QVERIFY(h.Window().PageOf("btnNeighborhood")->isVisible());
  QVERIFY(h.Find<QWidget>("pnlTop")->isEnabled());
  QCOMPARE(h.Find<QLineEdit>("edtNGBDName")->text(), QStringLiteral("Riverbend"));
  // Opening fills the controls, and that filling must not count as an edit.
  QVERIFY(!h.Find<QPushButton>("btnSave")->isVisible());
}

// A setting that names no listed neighborhood selects no row instead of a wrong one. OK then still
// has to open something, and takes the first.
void MainWindowTest::startWithAVanishedSettingOpensTheFirstOnOk() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  h.Write(SecondNeighborhood());
  h.Config().SetNgbd("N009").IgnoreError();
  int preselected = -2;
  QCOMPARE(StartClickingOk(h, preselected), gui::MainWindow::StartOutcome::Running);
  QCOMPARE(preselected, -1);
  QCOMPARE(h.Window().editor().Current()->FolderName, std::string("N001"));
}

// F001 sorts before N001, so the list is F001 in row 0 and N001 in row 1. Expecting row 1 shows
// that the preselection passes over the F folder and does not simply take the top row.
void MainWindowTest::aFirstStartPreselectsTheFirstMainNeighborhood() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  NeighborhoodPlan other = SecondNeighborhood();  // listed first
  other.folder = "F001";
  for (auto& c : other.characters) c.fileName.replace(0, 4, "F001");
  h.Write(other);
  // The precondition of a first start: no neighborhood has been remembered yet.
  QVERIFY(h.Config().Ngbd().empty());
  int preselected = -2;
  QCOMPARE(StartClickingOk(h, preselected), gui::MainWindow::StartOutcome::Running);
  QCOMPARE(preselected, 1);
  QCOMPARE(h.Window().editor().Current()->FolderName, std::string("N001"));
}

// Two ways a start ends without a window. Cancel in the dialog is the person's decision and gives
// Cancelled; an empty catalogue gives Failed and a message.
void MainWindowTest::startEndsOnCancelAndOnAnEmptyCatalogue() {
  {
    GuiHarness h;
    h.Write(TypicalNeighborhood());
    QCOMPARE(h.Start(GuiHarness::ClickCancel), gui::MainWindow::StartOutcome::Cancelled);
    // Nothing may be loaded before the dialog has been answered.
    QVERIFY(!h.Window().editor().Current());
    QVERIFY(!h.Window().isVisible());
  }
  {
    GuiHarness h;  // a neighborhoods folder without neighborhoods
    QCOMPARE(h.Start(), gui::MainWindow::StartOutcome::Failed);
    QVERIFY(HasMessage(h.messages, "Unable to continue, Game User Data Not Found."));
  }
}

// Report returns true only for success, so a caller can stop on false in both other cases. The
// difference lies in the message: a cancel is silent because the person already knows, while a
// refusal is told once.
void MainWindowTest::aCancelledEditIsNotReportedAndARefusedOneIs() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  QCOMPARE(h.Start(), gui::MainWindow::StartOutcome::Running);
  // The start leaves messages of its own, such as the missing backup notice; they would spoil the
  // counts below.
  h.messages.messages.clear();
  gui::PageFramework& frame = h.Window();
  QVERIFY(!frame.Report(Status::Cancelled("the person chose Cancel")));
  QVERIFY(h.messages.messages.empty());
  QVERIFY(!frame.Report(Status::Refused("not for this character")));
  QCOMPARE(CountMessages(h.messages, "not for this character"), 1);
  QVERIFY(frame.Report(Status::Ok()));
  QCOMPARE(h.messages.messages.size(), std::size_t{1});
}

// Without the library the start still succeeds and all characters are listed; only the pictures
// are absent. The second half then shows the same window with a library.
void MainWindowTest::missingPictureLibraryIsToldAndTheWindowGoesOn() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  QCOMPARE(h.Start(GuiHarness::ClickOk, QStringLiteral("/nonexistent/Images.rcc")),
           gui::MainWindow::StartOutcome::Running);
  // Told once: not again for the load, nor for each of the three characters' placeholders.
  QCOMPARE(CountMessages(h.messages, "Bad DLL Load"), 1);
  QCOMPARE(h.Find<QComboBox>("cbUserName")->count(), 3);
  QVERIFY(h.Find<QLabel>("imgTitle")->pixmap().isNull());

  // With the library the scheme's title picture is shown and swapped with the scheme.
  GuiHarness g;
  g.Write(TypicalNeighborhood());
  // The half above has already run by now; only the part that needs a real library is skipped.
  if (TestPictureLibrary().isEmpty()) QSKIP("the resource compiler could not make the test picture library");
  g.Start();
  QVERIFY(!HasMessage(g.messages, "Bad DLL Load"));
  // Taken as an image before the switch, since the label shows another pixmap afterwards.
  const QImage dark = g.Find<QLabel>("imgTitle")->pixmap().toImage();
  g.Window().SetColorScheme(gui::kLightScheme);
  const QImage light = g.Find<QLabel>("imgTitle")->pixmap().toImage();
  QVERIFY(!dark.isNull() && !light.isNull());
  QVERIFY(dark != light);
  QCOMPARE(g.Window().palette().color(QPalette::Window), QColor(Qt::white));
  QCOMPARE(g.Find<QLabel>("lblCharacters")->palette().color(QPalette::WindowText), QColor(Qt::black));
}

// Filling a page sets its controls by program, which can look like typing to the code behind them.
// Going through each page for each character, and through each household as well, would bring out
// a page that marks an edit while it is being filled.
void MainWindowTest::visitingPagesAndSwitchingMarksNothing() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  h.Start();
  // Holds the bytes of the files below the neighborhoods folder, so that a write made without any
  // mark would be noticed too.
  const auto before = GuiHarness::Snapshot(h.Neighborhoods());
  auto* characters = h.Find<QComboBox>("cbUserName");
  for (int c = 0; c < characters->count(); ++c) {
    ChooseWithKeys(characters, c);
    for (const auto& slot : gui::kPageSlots) {
      h.Click(std::string(slot.Button).c_str());
      if (slot.Button == "btnHouseHolds") {
        auto* households = h.Find<QComboBox>("cbHouseHold");
        for (int i = 0; i < households->count(); ++i) ChooseWithKeys(households, i);
      }
    }
  }
  // Advanced shows further controls on the household page, which are filled in turn and must stay
  // just as quiet.
  QTest::mouseClick(h.Find<QCheckBox>("ckAdvanced"), Qt::LeftButton);
  h.Click("btnHouseHolds");
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
  QVERIFY(!h.Find<QPushButton>("btnSave")->isVisible());
  QVERIFY(GuiHarness::Snapshot(h.Neighborhoods()) == before);
}

// Follows one edit all the way: typed text, the model, Save, the bytes on disk, and a second
// editor that reads them back.
void MainWindowTest::householdNameAndCashEditedSavedAndReloaded() {
  GuiHarness h;
  const fs::path package = h.Write(TypicalNeighborhood());
  h.Start();
  const auto before = GuiHarness::Snapshot(h.Neighborhoods());
  h.Click("btnHouseHolds");
  auto* households = h.Find<QComboBox>("cbHouseHold");
  QCOMPARE(households->currentText(), QStringLiteral("Lee Family"));
  TypeInto(h.Find<QLineEdit>("edtHouseholdName"), QStringLiteral("Lee Clan"));
  // The list takes the new name while it is typed, before any save.
  QCOMPARE(households->currentText(), QStringLiteral("Lee Clan"));
  auto* cash = h.Find<QLineEdit>("edtCash");
  TypeInto(cash, QStringLiteral("1a5"));
  // The letter does not vanish, it comes out as 0: "1a5" is read as 105.
  QCOMPARE(cash->text(), QStringLiteral("105"));
  TypeInto(cash, QStringLiteral("99999999999"));  // stops at the largest cash instead of wrapping
  // 2147483647 is the largest signed 32-bit number. Eleven nines would not fit and must not turn
  // into some smaller or negative amount.
  QCOMPARE(cash->text().left(10), QStringLiteral("2147483647"));
  // Typed again so that Save writes a known value; the reading at the end expects 105.
  TypeInto(cash, QStringLiteral("1a5"));
  QVERIFY(h.Find<QPushButton>("btnSave")->isVisible());

  h.Click("btnSave");
  QVERIFY(!h.Find<QPushButton>("btnSave")->isVisible());
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
  const auto after = GuiHarness::Snapshot(h.Neighborhoods());
  // No file may appear or disappear through a save, temporary ones included.
  QCOMPARE(after.size(), before.size());
  for (const auto& [file, bytes] : before) {
    const bool isPackage = file == fs::relative(package, h.Neighborhoods());
    // One condition for both cases: the package must differ from before, and any other file must
    // be equal to before. For the package equal has to be false, for the rest true.
    QVERIFY2((after.at(file) == bytes) != isPackage, file.string().c_str());
  }

  // Read back by a fresh editor.
  MissingImageLibrary none;
  // This editor shares the settings with the window but not the model, so what it finds can only
  // come from the files.
  Editor fresh(h.Config(), none);
  CollectingMessageSink quiet;
  DiscoveryOptions options;
  options.userData = h.UserData();
  QCOMPARE(fresh.Open(options, quiet), OpenResult::Ready);
  QVERIFY(fresh.OpenNeighborhood("N001", quiet).result == LoadResult::Loaded);
  const Household* lee = fresh.Model().HouseholdWithInstance(1);
  QVERIFY(lee);
  QCOMPARE(lee->Name, std::string("Lee Clan"));
  QCOMPARE(lee->Record.Cash, 105);
}

// The limit counts characters as stored, where a line break takes two (CR LF) while the box shows
// one. A box that counted its own characters would let too much through.
void MainWindowTest::descriptionsStopAtTheLimitAsStoredAndKeepWhatFits() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  h.Start();
  // Ten lines of 98 characters: 1000 characters as stored, where a line break is CR LF.
  QString shown;
  std::string stored;
  for (char line = 'a'; line < 'a' + 10; ++line) {
    shown += QString(98, QLatin1Char(line)) + QLatin1Char('\n');
    stored += std::string(98, line) + "\r\n";
  }
  h.messages.messages.clear();  // the reminder that the neighborhood has no backup
  const Editor& editor = h.Window().editor();
  struct Box {
    const char* page;
    const char* memo;
    std::function<std::string()> stored;
  };
  // The stored text is fetched by a function because it has to be read after the edit; a value
  // taken here would still be the old one.
  const Box boxes[] = {
      {"btnHouseHolds", "memHouseholdDescription", [&] { return editor.Model().HouseholdWithInstance(1)->Description; }},
      {"btnNeighborhood", "memNGBDDescription", [&] { return editor.Current()->Description; }},
  };
  for (const Box& box : boxes) {
    h.Click(box.page);
    auto* memo = h.Find<QPlainTextEdit>(box.memo);
    QVERIFY2(memo->isEnabled(), box.memo);
    memo->setFocus();
    // Selecting everything first makes the paste replace the old description, so the whole limit
    // is free for the new text.
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    // The text is already at the limit without its last word, so "beyond" must be cut off and the
    // rest kept. Refusing the whole paste would fail the comparison below.
    QApplication::clipboard()->setText(shown + QStringLiteral("beyond"));
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(memo->toPlainText(), shown);
    QCOMPARE(box.stored(), stored);
    // Typing on at the limit takes nothing more and loses nothing.
    QTest::keyClicks(memo, QStringLiteral("xy"));
    QCOMPARE(memo->toPlainText(), shown);
    QCOMPARE(box.stored(), stored);
  }
  // Reaching the limit is no error: neither the paste nor the typing may bring up a message.
  QVERIFY(h.messages.messages.empty());
}

// Two conditions govern the button: Advanced decides whether it is shown, and the current
// character's membership in the household shown decides whether it can be pressed.
void MainWindowTest::moveInIsAdvancedOnlyAndDisabledForAMember() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  h.Start();
  h.Click("btnHouseHolds");
  auto* moveIn = h.Find<QPushButton>("btnMoveIn");
  QVERIFY(!moveIn->isVisible());
  QTest::mouseClick(h.Find<QCheckBox>("ckAdvanced"), Qt::LeftButton);
  QVERIFY(moveIn->isVisible());
  QVERIFY(!moveIn->isEnabled());  // Ann lives in the Lee household
  // Cid has no household: the page keeps the Lee household, where Cid can move in.
  ChooseWithKeys(h.Find<QComboBox>("cbUserName"), 2);
  QCOMPARE(h.Find<QComboBox>("cbHouseHold")->currentText(), QStringLiteral("Lee Family"));
  QVERIFY(moveIn->isEnabled());
  QTest::mouseClick(moveIn, Qt::LeftButton);
  // Cid is now a member like Ann, so the button locks itself. The list grows from Ann and Bob to
  // three.
  QVERIFY(!moveIn->isEnabled());
  QCOMPARE(h.Find<QComboBox>("cbHouseMembers")->count(), 3);
  QVERIFY(h.Find<QPushButton>("btnSave")->isVisible());
}

// A save that fails must lose nothing: the old file stays whole, the edit stays in the model, and
// Save stays on offer for another try.
void MainWindowTest::aFailedSaveKeepsSaveVisibleAndTheFileAsItWas() {
  GuiHarness h;
  const fs::path package = h.Write(TypicalNeighborhood());
  // The fault is meant for the save's own files: no restore point copies files before them (on
  // Windows its copy writes through the same atomic write and would take the fault first).
  QVERIFY(h.Config().WriteInteger(kSettingRestorePoints, 0));
  h.Start();
  const Bytes before = ReadFileOrDie(package);
  h.Click("btnHouseHolds");
  TypeInto(h.Find<QLineEdit>("edtCash"), QStringLiteral("777"));
  // Makes each atomic write fail at its Create stage. The hook is global, not part of the harness.
  SetAtomicWriteFaultHookForTesting([](AtomicWriteStage stage) { return stage == AtomicWriteStage::Create; });
  h.Click("btnSave");
  // Taken away before the first check, because a failed check leaves the function at once and the
  // fault would then hit the slots that follow.
  SetAtomicWriteFaultHookForTesting({});
  QVERIFY(h.Find<QPushButton>("btnSave")->isVisible());
  QVERIFY(h.Window().editor().HasUnsavedChanges());
  QVERIFY(ReadFileOrDie(package) == before);
  // The message has to name the file that could not be written.
  QVERIFY2(HasMessage(h.messages, package.filename().string()),
           h.messages.messages.empty() ? "no message" : h.messages.messages.back().c_str());
  // The edit is still there and a second save writes it.
  h.Click("btnSave");
  QVERIFY(!h.Find<QPushButton>("btnSave")->isVisible());
  QVERIFY(ReadFileOrDie(package) != before);
}

// The button steps through "name : file", "file : surname, name" and "surname, name : file", and
// the third click returns to the first order. Each order rearranges the list, so the current
// character has to be found again in it.
void MainWindowTest::sortCyclesThroughThreeOrdersKeepingTheCharacter() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  h.Start();
  auto* list = h.Find<QComboBox>("cbUserName");
  // Bob is taken instead of the first entry, so that a list which merely jumps back to its top
  // would be caught.
  ChooseWithKeys(list, 1);
  const QStringList start = Items(list);
  QCOMPARE(list->currentText(), QStringLiteral("Bob Stone : N001_User00004"));
  h.Click("btnSortUsers");
  QCOMPARE(list->currentText(), QStringLiteral("N001_User00004 : Stone, Bob"));
  h.Click("btnSortUsers");
  QCOMPARE(list->currentText(), QStringLiteral("Stone, Bob : N001_User00004"));
  QCOMPARE(Items(list).first(), QStringLiteral("Lee, Ann : N001_User00003"));
  h.Click("btnSortUsers");
  QCOMPARE(Items(list), start);
  QCOMPARE(list->currentText(), QStringLiteral("Bob Stone : N001_User00004"));
  // The list could show the right text over the wrong character; the file name settles who is
  // really current.
  QCOMPARE(h.Window().CurrentCharacter().FileName, std::string("N001_User00004.package"));
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
}

// Takes one backup through its whole life: made, spared by commands on its group, restored after a
// change, and deleted. Each question is first answered with Cancel, to show that nothing happens
// without consent.
void MainWindowTest::backupDeleteAndRestoreFromTheTree() {
  GuiHarness h;
  const fs::path package = h.Write(TypicalNeighborhood());
  // Only the player's own backups here: the save below would otherwise make a restore point.
  QVERIFY(h.Config().WriteInteger(kSettingRestorePoints, 0).ok());
  h.Start();
  QVERIFY(HasMessage(h.messages, "A Backup Copy of Pleasant Hills was not found."));
  // PageOf gives the general page type; the backup menu belongs to the neighborhood page.
  auto* page = static_cast<gui::NeighborhoodPage*>(h.Window().PageOf("btnNeighborhood"));
  auto* tree = h.Find<QTreeWidget>("tvNGBD");

  h.Click("btnBackup");
  std::vector<fs::path> backups;
  for (const auto& e : fs::directory_iterator(h.Backups())) backups.push_back(e.path());
  QCOMPARE(backups.size(), std::size_t(1));
  QVERIFY(fs::exists(backups[0] / package.filename()));
  QTreeWidgetItem* group = FindNode(tree, "N001 - Neighborhood Backups", 1);
  QVERIFY(group && group->isExpanded());
  // A new backup leaves its group opened and current. The next two steps rely on this: Delete is
  // triggered with the group selected.
  QCOMPARE(tree->currentItem(), group);
  QTreeWidgetItem* node = FindNode(tree, "N001 ", 2);
  QVERIFY(node);

  // Delete and Restore on a group: only the selection message.
  const std::size_t shown = h.messages.messages.size();
  Trigger(page->BackupMenu(), "mNGBDDelete");
  QCOMPARE(h.messages.messages.back(), std::string(kSelectBackupMessage));
  QCOMPARE(h.messages.messages.size(), shown + 1);

  // Change the package, then restore the backup over it.
  h.Click("btnHouseHolds");
  // The value 31 makes the package differ from the backup. Otherwise a restore that did nothing
  // would pass unnoticed.
  TypeInto(h.Find<QLineEdit>("edtCash"), QStringLiteral("31"));
  h.Click("btnSave");
  const Bytes saved = ReadFileOrDie(package);
  h.Click("btnNeighborhood");
  tree->setCurrentItem(FindNode(tree, "N001 ", 2));
  // Answers are queued before the command, because the question is asked and answered while the
  // command runs.
  h.prompts.Answer(false);  // Cancel: nothing changes
  Trigger(page->BackupMenu(), "mNGBDRestore");
  h.WaitIdle();
  QVERIFY(ReadFileOrDie(package) == saved);
  tree->setCurrentItem(FindNode(tree, "N001 ", 2));
  h.prompts.Answer(true);
  Trigger(page->BackupMenu(), "mNGBDRestore");
  h.WaitIdle();
  // The file on disk and the loaded model are checked separately: a restore that did not reload
  // the open neighborhood would leave 31 in the model.
  QVERIFY(ReadFileOrDie(package) == ReadFileOrDie(backups[0] / package.filename()));
  QCOMPARE(h.Window().editor().Model().HouseholdWithInstance(1)->Record.Cash, 20000);  // reloaded

  // Delete: Cancel keeps the backup, OK sends it to the trash and the tree follows.
  tree->setCurrentItem(FindNode(tree, "N001 ", 2));
  h.prompts.Answer(false);
  Trigger(page->BackupMenu(), "mNGBDDelete");
  h.WaitIdle();
  QVERIFY(fs::exists(backups[0]));
  tree->setCurrentItem(FindNode(tree, "N001 ", 2));
  h.prompts.Answer(true);
  Trigger(page->BackupMenu(), "mNGBDDelete");
  h.WaitIdle();
  QVERIFY(!fs::exists(backups[0]));
  QVERIFY(!FindNode(tree, "N001 ", 2));
  // Two tellings in all: one at the start, and one now that the last backup is gone.
  QCOMPARE(CountMessages(h.messages, "A Backup Copy of Pleasant Hills was not found."), 2);
}

// Restoring N001 inserts it above the open N002, whose position changes from 0 to 1. Anything that
// remembers the open neighborhood by its position would now point to N001.
void MainWindowTest::restoringANeighborhoodThatSortsFirstKeepsTheOpenOne() {
  GuiHarness h;
  const fs::path first = h.Write(TypicalNeighborhood());
  const fs::path second = h.Write(SecondNeighborhood());
  // A backup of N001, then N001 leaves the game folder.
  const fs::path backup = h.Backups() / "N001 03-15-2008 142530";
  fs::copy(first.parent_path(), backup, fs::copy_options::recursive);
  fs::remove_all(first.parent_path());
  h.Start();
  auto* neighborhoods = h.Find<QComboBox>("cbNeighborhood");
  QCOMPARE(neighborhoods->count(), 1);
  auto* page = static_cast<gui::NeighborhoodPage*>(h.Window().PageOf("btnNeighborhood"));
  auto* tree = h.Find<QTreeWidget>("tvNGBD");
  tree->setCurrentItem(FindNode(tree, "N001 03-15-2008", 2));
  Trigger(page->BackupMenu(), "mNGBDRestore");
  h.WaitIdle();
  QVERIFY(fs::exists(first));
  QCOMPARE(Items(neighborhoods), QStringList({"N001 : Pleasant Hills", "N002 : Riverbend"}));
  // The selection must have moved along with N002 and not stayed at position 0.
  QCOMPARE(neighborhoods->currentText(), QStringLiteral("N002 : Riverbend"));
  QCOMPARE(h.Window().editor().Current()->FolderName, std::string("N002"));

  const Bytes restored = ReadFileOrDie(first);
  const Bytes secondBefore = ReadFileOrDie(second);
  h.Click("btnHouseHolds");
  TypeInto(h.Find<QLineEdit>("edtCash"), QStringLiteral("64"));
  h.Click("btnSave");
  // The real danger lies in the next save: it must write into N002 and leave the freshly restored
  // N001 untouched.
  QVERIFY(ReadFileOrDie(first) == restored);
  QVERIFY(ReadFileOrDie(second) != secondBefore);
}

// Covers the three places a deleted character can have in the list. The next one takes over after
// the middle one, the one before after the last, and after the only one nothing is current and no
// page is shown.
void MainWindowTest::deletingTheMiddleLastAndOnlyCharacter() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  h.Start();
  const fs::path characters = h.Neighborhoods() / "N001" / "Characters";
  auto* list = h.Find<QComboBox>("cbUserName");
  h.Click("btnHouseHolds");
  ChooseWithKeys(list, 1);  // Bob, the middle one
  // The first answer is No, and the list must keep its three entries.
  h.prompts.Answer(false);
  h.Click("btnDelSim");
  QCOMPARE(list->count(), 3);
  h.prompts.Answer(true);
  h.Click("btnDelSim");
  QVERIFY(h.WaitIdle());
  QVERIFY(!fs::exists(characters / "N001_User00004.package"));
  QCOMPARE(Items(list), QStringList({"Ann Lee : N001_User00003", "Cid Marsh : N001_User00005"}));
  QCOMPARE(list->currentText(), QStringLiteral("Cid Marsh : N001_User00005"));
  // The household page shows no member that is gone.
  QCOMPARE(h.Find<QComboBox>("cbHouseMembers")->count(), 1);

  h.prompts.Answer(true);
  h.Click("btnDelSim");  // Cid, the last one
  QVERIFY(h.WaitIdle());
  QCOMPARE(Items(list), QStringList({"Ann Lee : N001_User00003"}));
  QCOMPARE(list->currentIndex(), 0);

  h.prompts.Answer(true);
  h.Click("btnDelSim");  // the only one
  QVERIFY(h.WaitIdle());
  QCOMPARE(list->count(), 0);
  // With no character left there is nothing a page could show, so the page is taken away and not
  // merely emptied.
  QVERIFY(!h.Window().ShownPage());
  QVERIFY(h.Find<QLabel>("imgChar")->pixmap().isNull());
  QVERIFY(!h.Find<QPushButton>("btnSave")->isVisible());
  // Page buttons do nothing without characters.
  h.Click("btnHouseHolds");
  QVERIFY(!h.Window().ShownPage());
}

void MainWindowTest::checkNeighborhoodReportsWithoutWriting() {
  GuiHarness h;
  NeighborhoodPlan plan = TypicalNeighborhood();
  // Character 3 (Ann, User00003) gets a relationship with 9, a number that no character has. This
  // is the single problem the report must find.
  plan.relationships.push_back({3, 9, 1, 1, 0, 0});
  const fs::path package = h.Write(plan);
  h.Start();
  const Bytes before = ReadFileOrDie(package);
  h.Click("btnNeighborhood");
  auto* check = h.Find<QPushButton>("btnCheckNGBD");
  QCOMPARE(check->accessibleName(), check->text().remove(QLatin1Char('&')));
  // Removes the messages of the start, so that the report is the first and only one.
  h.messages.messages.clear();
  h.Click("btnCheckNGBD");
  QVERIFY(h.WaitIdle());
  QCOMPARE(h.messages.messages.size(), std::size_t{1});
  const std::string& report = h.messages.messages[0];
  QVERIFY2(report.find("N001: 3 character files") != std::string::npos, report.c_str());
  QVERIFY2(report.find("Ann Lee (N001_User00003.package) has a relationship record with 9") != std::string::npos,
           report.c_str());
  QVERIFY(report.find("1 problem(s) found.") != std::string::npos);
  // The check only reads: the broken record is reported and stays in the file, and nothing is
  // offered for saving.
  QVERIFY(ReadFileOrDie(package) == before);
  QVERIFY(!h.Find<QPushButton>("btnSave")->isVisible());
}

// Cancel keeps both the window and the edit. Discard closes without writing the package, while the
// settings are still kept.
void MainWindowTest::unsavedChangesAreAskedAboutOnClose() {
  GuiHarness h;
  const fs::path package = h.Write(TypicalNeighborhood());
  h.Start();
  const Bytes before = ReadFileOrDie(package);
  h.Click("btnHouseHolds");
  TypeInto(h.Find<QLineEdit>("edtCash"), QStringLiteral("5"));
  h.prompts.AnswerUnsaved(UnsavedAnswer::Cancel);
  h.Click("btnClose");
  QVERIFY(h.Window().isVisible());
  QVERIFY(h.Window().editor().HasUnsavedChanges());
  h.prompts.AnswerUnsaved(UnsavedAnswer::Discard);
  h.Click("btnClose");
  // Waits with a limit instead of checking at once, since the window may need a turn of the event
  // loop to go.
  QTRY_VERIFY(!h.Window().isVisible());
  QVERIFY(ReadFileOrDie(package) == before);
  QCOMPARE(h.Config().Ngbd(), std::string("N001"));
  QCOMPARE(h.Config().ColorScheme(), gui::kDarkScheme);
  // One question for each attempt to close, and none besides.
  QCOMPARE(h.prompts.questions.size(), std::size_t(2));
}

// Here the list has already moved to the new entry when the question is asked. Cancel therefore
// has to set the list back as well as keep the old neighborhood open.
void MainWindowTest::unsavedChangesAreAskedAboutOnNeighborhoodChange() {
  GuiHarness h;
  const fs::path package = h.Write(TypicalNeighborhood());
  h.Write(SecondNeighborhood());
  h.Start();
  const Bytes before = ReadFileOrDie(package);
  h.Click("btnHouseHolds");
  TypeInto(h.Find<QLineEdit>("edtCash"), QStringLiteral("5"));
  auto* neighborhoods = h.Find<QComboBox>("cbNeighborhood");
  h.prompts.AnswerUnsaved(UnsavedAnswer::Cancel);
  ChooseWithKeys(neighborhoods, 1);
  h.WaitIdle();
  QCOMPARE(h.Window().editor().Current()->FolderName, std::string("N001"));
  // Without this step back the list would name N002 while N001 is still being edited.
  QCOMPARE(neighborhoods->currentIndex(), 0);
  QVERIFY(h.Window().editor().HasUnsavedChanges());
  h.prompts.AnswerUnsaved(UnsavedAnswer::Save);
  ChooseWithKeys(neighborhoods, 1);
  h.WaitIdle();
  QCOMPARE(h.Window().editor().Current()->FolderName, std::string("N002"));
  // Save has to write N001 before N002 is loaded over it.
  QVERIFY(ReadFileOrDie(package) != before);
  QVERIFY(!h.Find<QPushButton>("btnSave")->isVisible());
}

// A load works on the model that belongs to the window, so closing has to wait until it is done.
void MainWindowTest::closingIsRefusedWhileALoadRuns() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  h.Write(SecondNeighborhood());
  h.Start();
  // There is deliberately no wait after this: the following lines need the load to be still
  // running.
  ChooseWithKeys(h.Find<QComboBox>("cbNeighborhood"), 1);
  QVERIFY(h.Window().Busy());
  QVERIFY(!h.Find<QWidget>("pnlTop")->isEnabled());
  h.Window().close();
  QVERIFY(h.Window().isVisible());
  h.WaitIdle();
  QCOMPARE(h.Window().editor().Current()->FolderName, std::string("N002"));
  // The same call as before now succeeds, so only the running load stood in its way.
  h.Window().close();
  QVERIFY(!h.Window().isVisible());
}

// Advanced is switched on and off six times, but the warning comes five times only, and the
// counter kept in the settings stops at 5 with it.
void MainWindowTest::advancedWarnsTheFirstFiveTimes() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  h.Start();
  auto* advanced = h.Find<QCheckBox>("ckAdvanced");
  // Only the beginning of the warning, enough to tell it from other messages.
  const std::string warning = "Using the Advanced settings available in this program";
  for (int i = 0; i < 6; ++i) {
    if (i == 2) {
      // A screen reader's toggle counts as a person's.
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(advanced);
      QVERIFY(a && a->actionInterface());
      a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    } else {
      QTest::mouseClick(advanced, Qt::LeftButton);
    }
    QVERIFY(advanced->isChecked());
    QTest::mouseClick(advanced, Qt::LeftButton);
    QVERIFY(!advanced->isChecked());
  }
  QCOMPARE(CountMessages(h.messages, warning), 5);
  QCOMPARE(h.Config().AdvMsgCnt(), 5);
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
}

// Goes through each page and asks Qt's accessibility layer for the name that a screen reader would
// speak. Only controls that are shown and can take the focus need one.
void MainWindowTest::everyControlHasAnAccessibleName() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  h.Start();
  for (const auto& slot : gui::kPageSlots) {
    h.Click(std::string(slot.Button).c_str());
    for (QWidget* w : h.Window().findChildren<QWidget*>()) {
      if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus) continue;
      // The inner widget of a scrolling control has no name of its own; its parent is the control
      // that is announced, and it is checked in the same loop.
      if (qobject_cast<QAbstractScrollArea*>(w->parentWidget())) continue;  // viewports
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
      QVERIFY2(a && !a->text(QAccessible::Name).isEmpty(), qPrintable(w->objectName()));
    }
  }
  // A control's name is the label a person reads beside it.
  QCOMPARE(h.Find<QComboBox>("cbUserName")->accessibleName(), QStringLiteral("Characters:"));
  QCOMPARE(h.Find<QCheckBox>("ckAdvanced")->accessibleName(), QStringLiteral("Advanced"));
  QCOMPARE(h.Find<QLineEdit>("edtCash")->accessibleName(), QStringLiteral("$"));
}

// The help texts sit in boxes of fixed size, drawn for one face; on another system (Windows' own
// face, or Wine's stand-in) the texts are taller, and none may run out of its box.
void MainWindowTest::wrappedTextsFitTheirBoxesInALargerFace() {
  std::size_t fitted = 0;
  auto checkEveryPage = [&](GuiHarness& h) {
    // Starts again from 0 for each window, so that the count speaks for the face in use.
    fitted = 0;
    for (const auto& slot : gui::kPageSlots) {
      h.Click(std::string(slot.Button).c_str());
      for (QLabel* label : h.Window().findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&h.Window())) continue;
        QVERIFY2(gui::TextFitsBox(label), qPrintable(label->objectName()));
        // The property marks a label whose text had to be made smaller. Counting these tells a
        // text that fits by itself from one that was fitted.
        if (label->property("vandrelFittedSize").isValid()) ++fitted;
      }
    }
  };
  // The boxes are measured in known faces: the one the forms were drawn with, and a larger serif one,
  // like Wine's stand-in on a system set to larger text.
  const QStringList faces = QFontDatabase::families();
  if (!faces.contains(QStringLiteral("DejaVu Sans")) || !faces.contains(QStringLiteral("DejaVu Serif")))
    QSKIP("this system's font database lacks the DejaVu faces (Wine's offscreen platform has no fonts)");
  struct KeepFont {
    QFont before = QApplication::font();
    // A destructor restores the face on each way out, including a failed check. The font belongs
    // to the whole application and would otherwise reach the slots that follow.
    ~KeepFont() { QApplication::setFont(before); }
  } keep;
  auto useFace = [&](const QString& family, qreal scale) {
    // Scaling starts from the saved face and not from the current one, so the factors of several
    // calls do not multiply. With 4/3 a face of 9 points becomes 12.
    QFont face = keep.before;
    face.setFamily(family);
    face.setPointSizeF(face.pointSizeF() * scale);
    QApplication::setFont(face);
  };
  useFace(QStringLiteral("DejaVu Sans"), 1.0);
  {
    GuiHarness h;
    h.Write(TypicalNeighborhood());
    h.Start();
    checkEveryPage(h);
    QCOMPARE(fitted, std::size_t{0});  // in the face the forms were drawn with, every text fits as it is
  }
  useFace(QStringLiteral("DejaVu Serif"), 4.0 / 3.0);  // a third larger, as on a system set to larger text
  {
    GuiHarness h;
    h.Write(TypicalNeighborhood());
    h.Start();
    checkEveryPage(h);
    QVERIFY(fitted > 0);  // the face did make texts too tall (the cloning lab's and genetics' notes), and they were fitted
  }
}

// The picture file belongs to one neighborhood and is shown in a label that all of them share.
// Changing the neighborhood must therefore also clear the label.
void MainWindowTest::neighborhoodPictureIsReplacedAndNeverLeftOver() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  h.Write(SecondNeighborhood());
  h.Start();
  const fs::path source = h.Root() / "wide.png";
  // Much wider than the 400 x 300 box and lower than it, so both its shape and its size need a
  // decision.
  QImage wide(800, 200, QImage::Format_RGB888);
  wide.fill(QColor(10, 120, 200));
  QVERIFY(wide.save(QString::fromStdString(source.string())));
  auto* page = h.Window().PageOf("btnNeighborhood");
  auto* picture = h.Find<QLabel>("imgNGBD");
  // Starts without a picture; otherwise the wait below would be over before anything was replaced.
  QVERIFY(picture->pixmap().isNull());
  h.prompts.Folder(source).Answer(true);
  QMetaObject::invokeMethod(page, [page] { static_cast<gui::NeighborhoodPage*>(page)->OnReplacePictureTriggered(); });
  QTRY_VERIFY(!picture->pixmap().isNull());
  QCOMPARE(h.prompts.filters.back(), std::string(gui::kReplacePictureFilter));
  const QImage written(QString::fromStdString((h.Neighborhoods() / "N001" / "N001_Neighborhood.png").string()));
  // The width follows from the height in the shape of the box: 200 * 400 / 300 = 266, rounded
  // down. The height of 200 is not enlarged to 300.
  QCOMPARE(written.size(), QSize(266, 200));  // fitted into 400 x 300 as the core fits pictures
  QVERIFY(!h.Window().editor().HasUnsavedChanges());  // the picture is written at once, not by Save
  // The next neighborhood has no picture: none is shown (not the previous one).
  ChooseWithKeys(h.Find<QComboBox>("cbNeighborhood"), 1);
  h.WaitIdle();
  QCOMPARE(h.Window().editor().Current()->FolderName, std::string("N002"));
  QVERIFY(picture->pixmap().isNull());
}

// One image is used whole and then cut in half, so the two choices differ only in the missing end.
// The first must succeed in silence, the second must leave the written picture alone.
void MainWindowTest::aChosenPictureIsDecodedOffTheWindowsThreadAndACutJpegIsRefused() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  h.Start();
  h.messages.messages.clear();
  Bitmap large(3000, 2000);
  // A changing pattern (0, 7, 14 and so on) gives the encoder real content, so the cut below falls
  // into the image data.
  for (std::size_t i = 0; i < large.Pixels.size(); ++i) large.Pixels[i] = static_cast<std::uint8_t>(i * 7 % 251);
  const Bytes bytes = EncodeJpeg(large);
  const fs::path whole = h.Root() / "large.jpg";
  WriteFileOrDie(whole, bytes);
  const fs::path cut = h.Root() / "cut.jpg";
  WriteFileOrDie(cut, ByteSpan(bytes).first(bytes.size() / 2));
  auto* page = static_cast<gui::NeighborhoodPage*>(h.Window().PageOf("btnNeighborhood"));
  const fs::path written = h.Neighborhoods() / "N001" / "N001_Neighborhood.png";

  // The decode runs as the window's long work: the window's thread is free while it runs.
  h.prompts.Folder(whole).Answer(true);
  page->OnReplacePictureTriggered();
  // Read directly after the call: the work has been started but has not been waited for.
  QVERIFY(h.Window().Busy());
  QVERIFY(h.WaitIdle());
  QCOMPARE(QImage(QString::fromStdString(written.string())).size(), QSize(400, 300));  // the box, as the core fits pictures
  const Bytes before = ReadFileOrDie(written);

  // A JPEG cut short is named damaged, and the picture stays as it was.
  h.prompts.Folder(cut).Answer(true);
  page->OnReplacePictureTriggered();
  QVERIFY(h.WaitIdle());
  // Counted since the start, so this also shows that the good picture brought no message.
  QCOMPARE(h.messages.messages.size(), std::size_t{1});
  QVERIFY2(h.messages.messages.back().find("damaged JPEG image") != std::string::npos,
           h.messages.messages.back().c_str());
  QCOMPARE(ReadFileOrDie(written), before);
  // A refused picture must not leave a half-made file beside the old one.
  QVERIFY(StrayTemporaryFiles(h.Neighborhoods()).empty());
}

// Only the characters are missing; the neighborhood itself loads and becomes current. Pages that
// describe a character stay closed even when their button is clicked, while About still opens.
void MainWindowTest::aNeighborhoodWithoutCharactersShowsNoPage() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  NeighborhoodPlan empty = SecondNeighborhood();
  empty.characters.clear();
  h.Write(empty);
  h.Start();
  // A page is open beforehand, so its absence after the change is an effect of the change.
  QVERIFY(h.Window().ShownPage());
  ChooseWithKeys(h.Find<QComboBox>("cbNeighborhood"), 1);
  h.WaitIdle();
  QCOMPARE(h.Window().editor().Current()->FolderName, std::string("N002"));
  QCOMPARE(h.Find<QComboBox>("cbUserName")->count(), 0);
  QVERIFY(!h.Window().ShownPage());
  h.Click("btnNeighborhood");
  QVERIFY(!h.Window().ShownPage());
  h.Click("btnAbout");  // About needs no character
  QCOMPARE(h.Window().ShownPage(), h.Window().PageOf("btnAbout"));
}

// Name and description live in the household's string table and cannot be edited without one. Cash
// is kept elsewhere and stays open for editing.
void MainWindowTest::householdsWithoutStringTableCannotBeRenamed() {
  NeighborhoodPlan plan = TypicalNeighborhood();
  plan.households[1].members = {plan.characters[2].id};  // Cid in the household without names
  GuiHarness h;
  h.Write(plan);
  h.Start();
  h.Click("btnHouseHolds");
  auto* households = h.Find<QComboBox>("cbHouseHold");
  ChooseWithKeys(households, households->findText(QStringLiteral("42")));
  QCOMPARE(households->currentText(), QStringLiteral("42"));  // listed under its lot number
  QVERIFY(h.Find<QLineEdit>("edtHouseholdName")->isVisible());
  QVERIFY(!h.Find<QLineEdit>("edtHouseholdName")->isEnabled());
  QVERIFY(!h.Find<QPlainTextEdit>("memHouseholdDescription")->isEnabled());
  QVERIFY(h.Find<QLineEdit>("edtCash")->isEnabled());
  // Choosing the member makes it the current character, in grey: it has no household number.
  auto* members = h.Find<QComboBox>("cbHouseMembers");
  QCOMPARE(members->count(), 1);
  members->setFocus();
  QTest::keyClick(members, Qt::Key_Up);
  QTest::keyClick(members, Qt::Key_Down);
  QCOMPARE(h.Window().CurrentCharacter().FileName, std::string("N001_User00005.package"));
  const QImage shown = h.Find<QLabel>("imgChar")->pixmap().toImage();
  QVERIFY(!shown.isNull());
  // A grey pixel has equal red, green and blue, so the centre is enough to tell the grey picture
  // from a coloured one.
  const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
  QVERIFY(centre.red() == centre.green() && centre.green() == centre.blue());
}

// Restoring replaces the open model, which would silently drop its edits. The unsaved question
// therefore comes first, and the restore question only if that one is not cancelled.
void MainWindowTest::restoringTheOpenNeighborhoodAsksAboutUnsavedChanges() {
  GuiHarness h;
  const fs::path package = h.Write(TypicalNeighborhood());
  // Copied before the start, so the tree already lists the backup when the page is filled.
  fs::copy(package.parent_path(), h.Backups() / "N001 01-02-2009 030405", fs::copy_options::recursive);
  h.Start();
  h.Click("btnHouseHolds");
  TypeInto(h.Find<QLineEdit>("edtCash"), QStringLiteral("12"));
  h.Click("btnNeighborhood");
  auto* page = static_cast<gui::NeighborhoodPage*>(h.Window().PageOf("btnNeighborhood"));
  auto* tree = h.Find<QTreeWidget>("tvNGBD");
  tree->setCurrentItem(FindNode(tree, "N001 01-02-2009", 2));
  h.prompts.AnswerUnsaved(UnsavedAnswer::Cancel);
  Trigger(page->BackupMenu(), "mNGBDRestore");
  h.WaitIdle();
  QCOMPARE(h.prompts.questions.size(), std::size_t(1));  // no restore question after Cancel
  QVERIFY(h.Window().editor().HasUnsavedChanges());
  tree->setCurrentItem(FindNode(tree, "N001 01-02-2009", 2));
  h.prompts.AnswerUnsaved(UnsavedAnswer::Discard);
  // Two answers are waiting now: Discard for the unsaved changes, then yes for the restore itself.
  h.prompts.Answer(true);
  Trigger(page->BackupMenu(), "mNGBDRestore");
  h.WaitIdle();
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
  // 20000 is the amount in the backup; the 12 typed before is gone.
  QCOMPARE(h.Window().editor().Model().HouseholdWithInstance(1)->Record.Cash, 20000);
  QVERIFY(!h.Find<QPushButton>("btnSave")->isVisible());
}

// The link has to work by mouse and by keyboard alike, and each way must open the guide once.
void MainWindowTest::theAboutLinkOpensTheUserGuide() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  h.Start();
  h.Click("btnAbout");
  auto* link = h.Find<QLabel>("lblLink");
  QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
  const QString guide = gui::UserGuidePath();
  QDir().mkpath(QFileInfo(guide).path());
  // The guide may not lie beside the test program. A file is made only where none exists, and only
  // a file made here is removed again.
  const bool made = !QFileInfo::exists(guide);
  if (made) {
    QFile f(guide);
    QVERIFY(f.open(QIODevice::WriteOnly));
  }
  UrlRecorder opener;
  // The handler applies to the whole process, so it is taken off right after the two activations
  // and before any check that could leave the function early.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "Open");
  QTest::mouseClick(link, Qt::LeftButton);
  link->setFocus();
  QTest::keyClick(link, Qt::Key_Return);
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  if (made) QFile::remove(guide);
  QCOMPARE(opener.opened.size(), 2);
  QCOMPARE(opener.opened.first(), QUrl::fromLocalFile(guide));
  QVERIFY(ShownText(h.Find<QLabel>("lblCaption")->text()).startsWith(QStringLiteral("Vandrel Version: ")));
  QVERIFY(ShownText(h.Find<QLabel>("lblCaption")->text()).contains(QStringLiteral("  (Build ")));
}

// Once a new place is chosen, each backup is offered for moving by itself. The folders must then
// be in the new place and gone from the old one, and the page must work from the new one.
void MainWindowTest::changingTheBackupLocationOffersTheBackupsForMoving() {
  GuiHarness h;
  const fs::path package = h.Write(TypicalNeighborhood());
  h.Start();
  h.Click("btnBackup");
  h.Click("btnBackup");  // most likely the same second: replaces the first
  // Holds one name or two, depending on whether both clicks fell into the same second. The steps
  // below go by this list instead of a fixed number.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(h.Backups())) names.push_back(e.path().filename().string());
  QVERIFY(!names.empty());
  const fs::path moved = h.Root() / "elsewhere";
  fs::create_directories(moved);
  h.prompts.Folder(moved);
  // One yes for each backup, since each is asked about separately.
  for (std::size_t i = 0; i < names.size(); ++i) h.prompts.Answer(true);
  h.Click("btnArchiveLoc");
  // The chooser opens at the place used so far.
  QCOMPARE(h.prompts.folderStarts.back(), h.Backups());
  QCOMPARE(h.Config().ArchiveLoc(), moved.string());
  for (const std::string& name : names) {
    QVERIFY(fs::exists(moved / name / package.filename()));
    QVERIFY(!fs::exists(h.Backups() / name));
  }
  // The page is shown again with the tree read from the new place.
  auto* tree = h.Find<QTreeWidget>("tvNGBD");
  QVERIFY(FindNode(tree, QString::fromStdString(names.front()), 2));
  QVERIFY(h.Window().PageOf("btnNeighborhood")->isVisible());
  // Show Path on a backup names its folder in the new place.
  tree->setCurrentItem(FindNode(tree, QString::fromStdString(names.front()), 2));
  Trigger(static_cast<gui::NeighborhoodPage*>(h.Window().PageOf("btnNeighborhood"))->BackupMenu(), "mNGBDShowPath");
  QCOMPARE(h.messages.messages.back(), (moved / names.front()).string());
}

// A cancelled chooser must have no effect at all: no message, no changed setting and no refilled
// tree. It is tried once without any backup and once with a backup selected.
void MainWindowTest::cancellingTheBackupLocationChooserStopsThere() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  h.Start();
  const std::string warning = "was not found";
  QVERIFY(HasMessage(h.messages, warning));  // no backup yet
  const std::string setting = h.Config().ArchiveLoc();
  h.messages.messages.clear();
  h.Click("btnArchiveLoc");  // the chooser is cancelled
  // Shows that the chooser really was opened; otherwise the quiet afterwards would prove nothing.
  QCOMPARE(h.prompts.folderStarts.size(), 1u);
  QVERIFY(h.messages.messages.empty());
  QCOMPARE(h.Config().ArchiveLoc(), setting);

  // With a backup chosen in the tree, a cancel leaves the tree as it was.
  h.Click("btnBackup");
  auto* tree = h.Find<QTreeWidget>("tvNGBD");
  QTreeWidgetItem* backup = FindNode(tree, QString(), 2);
  QVERIFY(backup);
  // The text is kept instead of the item, because a refilled tree would have destroyed the item
  // the pointer refers to.
  const QString chosen = backup->text(0);
  tree->setCurrentItem(backup);
  h.messages.messages.clear();
  h.Click("btnArchiveLoc");
  QCOMPARE(h.prompts.folderStarts.size(), 2u);
  QVERIFY(h.messages.messages.empty());
  QVERIFY(tree->currentItem());
  QCOMPARE(tree->currentItem()->text(0), chosen);
  QCOMPARE(h.Config().ArchiveLoc(), setting);
}

int RunMainWindowTests(int argc, char** argv) {
  MainWindowTest test;
  return vandrel::test::ExecTest(&test, argc, argv);
}

#include "MainWindowTest.moc"
