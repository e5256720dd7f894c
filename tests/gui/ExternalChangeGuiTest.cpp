// The window never writes over what another program (the game) changed after the load: it tells
// at once that the folder changed, and Save asks Reload / Overwrite / Cancel.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "GuiHarness.h"
#include "platform/FileIo.h"
#include "workspace/Editor.h"

using namespace vandrel;
using namespace vandrel::test;
namespace fs = std::filesystem;

namespace {

// The game renames the neighborhood in its package, as it would when it saves.
void GameRenamesTheNeighborhood(NeighborhoodPlan plan, const fs::path& package) {
  plan.name = "Renamed By The Game";
  QVERIFY(WriteFileAtomic(package, NeighborhoodPackage(plan)).ok());
}

// Opens the typical neighborhood, edits the household's name, and lets the game change the
// neighborhood package; the window has noticed it by the end.
struct ChangedUnderTheWindow {
  GuiHarness h;
  fs::path package;
  std::map<fs::path, Bytes> afterGame;

  ChangedUnderTheWindow() {
    const NeighborhoodPlan plan = TypicalNeighborhood();
    package = h.Write(plan);
    h.Start();
    h.messages.messages.clear();  // the start's own (no backup yet)
    h.Click("btnHouseHolds");
    TypeInto(h.Find<QLineEdit>("edtHouseholdName"), QStringLiteral("Lee Clan"));
    GameRenamesTheNeighborhood(plan, package);
    afterGame = GuiHarness::Snapshot(h.Neighborhoods());
  }
  QLabel* Notice() { return h.Find<QLabel>("lblDiskNotice"); }
};

}  // namespace

class ExternalChangeGuiTest : public QObject {
  Q_OBJECT

 private slots:
  void aChangeOnDiskIsToldInALineNotABox();
  void cancelWritesNothing();
  void overwriteMakesABackupThenSaves();
  void reloadDropsTheEditsAndShowsTheNewContents();
};

void ExternalChangeGuiTest::aChangeOnDiskIsToldInALineNotABox() {
  ChangedUnderTheWindow w;
  QTRY_VERIFY_WITH_TIMEOUT(w.Notice()->isVisible(), 5000);
  QVERIFY(w.Notice()->text().contains(QStringLiteral("N001_Neighborhood.package")));
  QCOMPARE(w.Notice()->accessibleName(), w.Notice()->text());
  QVERIFY(w.h.messages.messages.empty());
  QVERIFY(w.h.prompts.questions.empty());

  // Our own save, once the person chose to write over the change, is not told as a change.
  w.h.prompts.AnswerChanged(ChangedFilesAnswer::Overwrite);
  w.h.Click("btnSave");
  QVERIFY(!w.h.Window().editor().HasUnsavedChanges());
  QTest::qWait(800);
  QVERIFY(!w.Notice()->isVisible());
  QVERIFY(w.h.Window().editor().ChangedOnDisk().empty());

  // The files our save replaced are watched again: the game's next change is told too, the
  // character files' as well as the neighborhood package's.
  NeighborhoodPlan plan = TypicalNeighborhood();
  plan.name = "Renamed Again";
  QVERIFY(WriteFileAtomic(w.package, NeighborhoodPackage(plan)).ok());
  QTRY_VERIFY_WITH_TIMEOUT(w.Notice()->isVisible(), 5000);
  QVERIFY(w.Notice()->text().contains(QStringLiteral("N001_Neighborhood.package")));
}

void ExternalChangeGuiTest::cancelWritesNothing() {
  ChangedUnderTheWindow w;
  w.h.prompts.AnswerChanged(ChangedFilesAnswer::Cancel);
  w.h.Click("btnSave");
  QCOMPARE(w.h.prompts.questions.size(), std::size_t{1});
  QVERIFY(w.h.prompts.questions.front().find("N001_Neighborhood.package") != std::string::npos);
  QVERIFY(GuiHarness::Snapshot(w.h.Neighborhoods()) == w.afterGame);
  QVERIFY(w.h.Window().editor().HasUnsavedChanges());
  QVERIFY(w.h.Find<QPushButton>("btnSave")->isVisible());
  for (const auto& entry : fs::directory_iterator(w.h.Backups()))
    QVERIFY2(entry.path().filename().string().rfind("N001", 0) != 0, entry.path().string().c_str());
}

void ExternalChangeGuiTest::overwriteMakesABackupThenSaves() {
  ChangedUnderTheWindow w;
  const Bytes games = *ReadWholeFile(w.package);
  w.h.prompts.AnswerChanged(ChangedFilesAnswer::Overwrite);
  w.h.Click("btnSave");
  w.h.WaitIdle();
  QVERIFY(!w.h.Window().editor().HasUnsavedChanges());
  QVERIFY(*ReadWholeFile(w.package) != games);
  // The backup, named in a message, holds the game's version.
  std::string told;
  for (const std::string& m : w.h.messages.messages)
    if (m.find("backed up to ") != std::string::npos) told = m;
  QVERIFY2(!told.empty(), "the backup was not told");
  const std::string folder = told.substr(told.find("backed up to ") + 13, std::string::npos);
  const fs::path backup = fs::path(folder.substr(0, folder.size() - 1)) / "N001_Neighborhood.package";
  QVERIFY2(fs::exists(backup), backup.string().c_str());
  QVERIFY(*ReadWholeFile(backup) == games);

  // Read back: the household's new name is saved.
  MissingImageLibrary none;
  Editor fresh(w.h.Config(), none);
  CollectingMessageSink quiet;
  DiscoveryOptions options;
  options.userData = w.h.UserData();
  QCOMPARE(fresh.Open(options, quiet), OpenResult::Ready);
  QVERIFY(fresh.OpenNeighborhood("N001", quiet).result == LoadResult::Loaded);
  QCOMPARE(fresh.Model().HouseholdWithInstance(1)->Name, std::string("Lee Clan"));
}

void ExternalChangeGuiTest::reloadDropsTheEditsAndShowsTheNewContents() {
  ChangedUnderTheWindow w;
  w.h.prompts.AnswerChanged(ChangedFilesAnswer::Reload);
  w.h.Click("btnSave");
  w.h.WaitIdle();
  QVERIFY(GuiHarness::Snapshot(w.h.Neighborhoods()) == w.afterGame);
  QVERIFY(!w.h.Window().editor().HasUnsavedChanges());
  QVERIFY(!w.h.Find<QPushButton>("btnSave")->isVisible());
  QCOMPARE(w.h.Window().editor().Current()->Name, std::string("Renamed By The Game"));
  w.h.Click("btnNeighborhood");
  QCOMPARE(w.h.Find<QLineEdit>("edtNGBDName")->text(), QStringLiteral("Renamed By The Game"));
  w.h.Click("btnHouseHolds");
  QCOMPARE(w.h.Find<QComboBox>("cbHouseHold")->currentText(), QStringLiteral("Lee Family"));
  QTRY_VERIFY(!w.Notice()->isVisible());
}

// Names typed into the household and neighborhood boxes: a name on its way may be empty for a
// moment; when the person leaves the box with a refused name, the reason is told and the stored
// name comes back.
class NameBoxesGuiTest : public QObject {
  Q_OBJECT

 private slots:
  void aRefusedNameIsToldOnLeavingTheBoxAndTheOldNameStays();
};

void NameBoxesGuiTest::aRefusedNameIsToldOnLeavingTheBoxAndTheOldNameStays() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  h.Start();
  h.messages.messages.clear();
  h.Click("btnHouseHolds");
  auto* household = h.Find<QLineEdit>("edtHouseholdName");
  TypeInto(household, QStringLiteral("x"));
  QTest::keyClick(household, Qt::Key_Backspace);  // empty for a moment, as when a name is typed anew
  QVERIFY(h.messages.messages.empty());
  QTest::keyClicks(household, QStringLiteral("The Lees"));
  QVERIFY(h.messages.messages.empty());
  QCOMPARE(h.Window().editor().Model().HouseholdWithInstance(1)->Name, std::string("The Lees"));

  household->end(false);
  household->insert(QString::fromUtf8("\u202E"));  // pasted: no key types it
  QMetaObject::invokeMethod(household, "editingFinished");
  QCOMPARE(CountMessages(h.messages, "bidirectional control character (U+202E)"), 1);
  QCOMPARE(household->text(), QStringLiteral("The Lees"));

  h.Click("btnNeighborhood");
  auto* neighborhood = h.Find<QLineEdit>("edtNGBDName");
  TypeInto(neighborhood, QStringLiteral(" "));
  QTest::keyClick(neighborhood, Qt::Key_Backspace);
  QMetaObject::invokeMethod(neighborhood, "editingFinished");
  QCOMPARE(CountMessages(h.messages, "The neighborhood name cannot be empty"), 1);
  QCOMPARE(neighborhood->text(), QStringLiteral("Pleasant Hills"));
  QCOMPARE(h.Window().editor().Current()->Name, std::string("Pleasant Hills"));
}

int RunExternalChangeTests(int argc, char** argv) {
  ExternalChangeGuiTest changes;
  NameBoxesGuiTest names;
  return vandrel::test::ExecTest(&changes, argc, argv) | vandrel::test::ExecTest(&names, argc, argv);
}

#include "ExternalChangeGuiTest.moc"
