// The window by keyboard and screen reader: shortcuts and access keys, the harmless answer of every
// question, where the focus goes after Save and what the status line says, the pop-up menus opened
// from the keyboard, notices told once, and the restore point settings on the neighborhood page.
#include <set>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "GuiHarness.h"
#include "environment/Backups.h"
#include "environment/RestorePoints.h"
#include "gui/shell/Interaction.h"
#include "gui/shell/Page.h"
#include "gui/shell/PageTable.h"
#include "platform/FileIo.h"
#include "workspace/Workspace.h"

using namespace vandrel;
using namespace vandrel::test;
namespace fs = std::filesystem;

namespace {

bool Activate(GuiHarness& h) {
  h.Window().activateWindow();
  return QTest::qWaitForWindowActive(&h.Window());
}

// A key pressed where the focus is, as a person presses it; waits for what it started.
void Press(GuiHarness& h, QKeyCombination keys) {
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &h.Window();
  QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
  h.WaitIdle();
}

QString StatusLine(GuiHarness& h) { return h.Find<QLabel>("lblStatus")->text(); }

// Whether `w` is shown inside the page shown now.
bool OnShownPage(GuiHarness& h, const QWidget* w) {
  gui::Page* page = h.Window().ShownPage();
  return w && page && page->isAncestorOf(w) && w->isVisible();
}

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void shortcutsShowPagesSaveAndClose();
  void accessKeysAreUniqueOnEveryPageAndReachTheirControl();
  void questionsOpenWithTheHarmlessAnswer_data();
  void questionsOpenWithTheHarmlessAnswer();
  void saveKeepsTheFocusOnThePageAndSaysSo();
  void popupMenusOpenOnTheirFirstEntryWithAFrame();
  void theMissingBackupNoticeIsToldOnceOverThreeVisits();
  void restorePointSettingsAreShownAndChangedOnTheNeighborhoodPage();
};

void KeyboardTest::shortcutsShowPagesSaveAndClose() {
  GuiHarness h;
  const fs::path package = h.Write(TypicalNeighborhood());
  h.Start();
  QVERIFY(Activate(h));
  QVERIFY(StatusLine(h).contains(QStringLiteral("loaded: 3 characters")));

  struct Case {
    QKeyCombination keys;
    const char* page;  // the page's button
  };
  const Case cases[] = {
      {Qt::CTRL | Qt::Key_3, "btnCharacters"},     {Qt::CTRL | Qt::Key_0, "btnJobs"},
      {Qt::CTRL | Qt::Key_PageDown, "btnRelationships"}, {Qt::CTRL | Qt::Key_PageUp, "btnJobs"},
      {Qt::CTRL | Qt::Key_1, "btnNeighborhood"},   {Qt::CTRL | Qt::Key_PageUp, "btnAbout"},
      {Qt::CTRL | Qt::Key_PageDown, "btnNeighborhood"}, {Qt::CTRL | Qt::Key_9, "btnHobbies"},
      {Qt::CTRL | Qt::Key_2, "btnHouseHolds"},
  };
  for (const Case& c : cases) {
    Press(h, c.keys);
    const QString why = QKeySequence(c.keys).toString() + QStringLiteral(" → ") + QLatin1String(c.page);
    QVERIFY2(h.Window().ShownPage() == h.Window().PageOf(QLatin1String(c.page)), qPrintable(why));
    QVERIFY2(!h.Window().PageButton(QLatin1String(c.page))->isEnabled(), qPrintable(why));  // marked current
    // The focus is on the page just shown (on Close when nothing there takes it), never on a
    // control of a hidden page.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(OnShownPage(h, focus) || focus == h.Find<QWidget>("btnClose"), qPrintable(why));
    QVERIFY2(StatusLine(h).endsWith(QStringLiteral(" page")), qPrintable(why));
  }

  // The character list and the neighborhood list by their labels' access keys.
  Press(h, Qt::ALT | Qt::Key_C);
  QCOMPARE(QApplication::focusWidget(), h.Find<QWidget>("cbUserName"));
  Press(h, Qt::ALT | Qt::Key_N);
  QCOMPARE(QApplication::focusWidget(), h.Find<QWidget>("cbNeighborhood"));

  // Ctrl+S saves and leaves the focus where it was; without changes it does nothing.
  const Bytes before = ReadFileOrDie(package);
  Press(h, Qt::CTRL | Qt::Key_2);
  auto* cash = h.Find<QLineEdit>("edtCash");
  TypeInto(cash, QStringLiteral("77"));
  QVERIFY(h.Window().editor().HasUnsavedChanges());
  Press(h, Qt::CTRL | Qt::Key_S);
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
  QVERIFY(ReadFileOrDie(package) != before);
  QCOMPARE(QApplication::focusWidget(), cash);
  QCOMPARE(StatusLine(h), QStringLiteral("Saved."));
  const Bytes saved = ReadFileOrDie(package);
  Press(h, Qt::CTRL | Qt::Key_S);
  QVERIFY(ReadFileOrDie(package) == saved);

  // Ctrl+W closes, asking first about unsaved changes.
  TypeInto(cash, QStringLiteral("78"));
  h.prompts.AnswerUnsaved(UnsavedAnswer::Cancel);
  Press(h, Qt::CTRL | Qt::Key_W);
  QCOMPARE(h.prompts.questions.size(), std::size_t(1));
  QVERIFY(h.Window().isVisible());
  h.prompts.AnswerUnsaved(UnsavedAnswer::Discard);
  Press(h, Qt::CTRL | Qt::Key_W);
  QTRY_VERIFY(!h.Window().isVisible());
  QVERIFY(ReadFileOrDie(package) == saved);
}

void KeyboardTest::accessKeysAreUniqueOnEveryPageAndReachTheirControl() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  h.Start();
  QVERIFY(Activate(h));
  QCheckBox* advanced = h.Find<QCheckBox>("ckAdvanced");
  advanced->setChecked(true);  // the Advanced controls too
  QStringList problems;
  for (const auto& slot : gui::kPageSlots) {
    const QString button = QString::fromLatin1(slot.Button.data(), static_cast<qsizetype>(slot.Button.size()));
    h.Click(slot.Button.data());
    std::map<QChar, QString> keys;
    std::vector<std::pair<QString, QString>> without;  // a label without a key: its name and text
    QString taken;  // the letters of the window and the page, shown or not (Save comes and goes)
    QWidget* content = h.Find<QWidget>("pnlContent");
    for (QWidget* w : h.Window().findChildren<QWidget*>()) {
      if (content->isAncestorOf(w) && !h.Window().ShownPage()->isAncestorOf(w)) continue;  // another page
      if (h.Window().PageButton(w->objectName()) == w) continue;  // the page buttons go by Ctrl and a number
      if (!w->isVisible()) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) taken += gui::AccessKeyOf(b->text());
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) taken += gui::AccessKeyOf(l->text());
        continue;
      }
      auto* b = qobject_cast<QAbstractButton*>(w);
      auto* l = qobject_cast<QLabel*>(w);
      const QString text = b ? b->text() : l && l->buddy() ? l->text() : QString();
      if (!text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) continue;
      const QChar key = gui::AccessKeyOf(text);
      if (key.isNull()) {
        if (b) problems << button + ": no access key for the button " + w->objectName();
        else without.emplace_back(w->objectName(), text);
        continue;
      }
      const auto [at, fresh] = keys.emplace(key, w->objectName());
      if (!fresh) problems << button + ": Alt+" + key + " is both " + at->second + " and " + w->objectName();
    }
    // A label goes without only where every letter of it is taken on the page.
    for (const auto& [name, text] : without)
      for (const QChar c : text)
        if (c.isLetter() && !keys.count(c.toUpper()) && !taken.contains(c.toUpper())) {
          problems << button + ": " + name + " could have Alt+" + c.toUpper();
          break;
        }
  }
  QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
  // A label's key takes the focus to its control.
  h.Click("btnHouseHolds");
  auto* label = h.Find<QLabel>("lblHouseholdName");
  const QChar key = gui::AccessKeyOf(label->text());
  QVERIFY(!key.isNull());
  h.Find<QWidget>("cbHouseHold")->setFocus();
  Press(h, Qt::ALT | static_cast<Qt::Key>(key.unicode()));
  QCOMPARE(QApplication::focusWidget(), label->buddy());
  // The names screen readers read stay the labels as shown.
  QCOMPARE(label->buddy()->accessibleName(), QString(label->text()).remove(QLatin1Char('&')));
}

void KeyboardTest::questionsOpenWithTheHarmlessAnswer_data() {
  QTest::addColumn<int>("question");
  QTest::addColumn<int>("safe");  // the default and focused button
  QTest::newRow("yes/no (delete a character, move backups)") << 0 << int(QMessageBox::No);
  QTest::newRow("ok/cancel (restore, delete a backup, replace a clone file)") << 1 << int(QMessageBox::Cancel);
  QTest::newRow("save/discard/cancel") << 2 << int(QMessageBox::Cancel);
  QTest::newRow("reload/overwrite/cancel") << 3 << int(QMessageBox::Cancel);
}

void KeyboardTest::questionsOpenWithTheHarmlessAnswer() {
  QFETCH(int, question);
  QFETCH(int, safe);
  gui::QtPrompts prompts;
  int shownDefault = -1;
  bool focused = false;
  // Enter, pressed on the box as it opens, answers with the default button.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    if (QPushButton* d = box->defaultButton()) {
      shownDefault = box->standardButton(d);
      focused = box->focusWidget() == d;
    }
    QTest::keyClick(box, Qt::Key_Return);
  });
  bool harmless = false;
  switch (question) {
    case 0: harmless = !prompts.AskYesNo("Delete?"); break;
    case 1: harmless = !prompts.AskOkCancel("Replace?"); break;
    case 2: harmless = prompts.AskSaveDiscardCancel("Save?") == UnsavedAnswer::Cancel; break;
    case 3: harmless = prompts.AskReloadOverwriteCancel("Changed.") == ChangedFilesAnswer::Cancel; break;
  }
  QCOMPARE(shownDefault, safe);
  QVERIFY(focused);
  QVERIFY(harmless);
}

void KeyboardTest::saveKeepsTheFocusOnThePageAndSaysSo() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  h.Start();
  QVERIFY(Activate(h));
  h.Click("btnHouseHolds");
  TypeInto(h.Find<QLineEdit>("edtCash"), QStringLiteral("12"));
  auto* save = h.Find<QPushButton>("btnSave");
  save->setFocus();
  QTest::keyClick(save, Qt::Key_Space);  // Save pressed from the keyboard hides itself
  h.WaitIdle();
  QVERIFY(!save->isVisible());
  QCOMPARE(QApplication::focusWidget(), h.Find<QWidget>("cbHouseHold"));  // the page's first control
  auto* status = h.Find<QLabel>("lblStatus");
  QCOMPARE(status->text(), QStringLiteral("Saved."));
  QCOMPARE(status->accessibleName(), status->text());
}

void KeyboardTest::popupMenusOpenOnTheirFirstEntryWithAFrame() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  h.Start();
  struct Place {
    const char* page;
    const char* widget;  // where the menu key is pressed
    const char* first;   // the entry that is current
  };
  const Place places[] = {{"btnNeighborhood", "imgNGBD", "ReplaceImage1"},
                          {"btnFamilyTies", "pnlPrimaryParent", nullptr}};
  for (int scheme : {gui::kDarkScheme, gui::kLightScheme}) {
    h.Window().SetColorScheme(scheme);
    const QColor page = h.Window().Scheme().BackColor;
    for (const Place& p : places) {
      h.Click(p.page);
      QWidget* target = h.Find<QWidget>(p.widget);
      target->setFocus();
      QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(4, 4), target->mapToGlobal(QPoint(4, 4)));
      QApplication::sendEvent(target, &byKey);
      QMenu* menu = nullptr;
      for (QMenu* m : h.Window().findChildren<QMenu*>())
        if (m->isVisible()) menu = m;
      QVERIFY2(menu, p.widget);
      QAction* active = menu->activeAction();
      QVERIFY2(active, p.widget);
      if (p.first) QCOMPARE(active->objectName(), QLatin1String(p.first));
      for (QAction* a : menu->actions()) {  // the first entry that can be chosen
        if (a->isEnabled() && !a->isSeparator()) {
          QCOMPARE(active, a);
          break;
        }
      }
      // The frame stands out from the page under the menu.
      const QImage picture = menu->grab().toImage();
      const QColor frame = picture.pixelColor(0, picture.height() / 2);
      QVERIFY2(std::abs(frame.lightness() - page.lightness()) >= 60,
               qPrintable(QStringLiteral("%1: frame %2 on page %3").arg(p.widget, frame.name(), page.name())));
      menu->hide();
    }
  }
}

void KeyboardTest::theMissingBackupNoticeIsToldOnceOverThreeVisits() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  h.Start();  // opens on the neighborhood page: the first visit
  const std::string notice = MissingBackupWarning(DisplayText(h.Window().editor().Current()->Name));
  QCOMPARE(CountMessages(h.messages, notice), 1);
  h.Click("btnHouseHolds");
  h.Click("btnNeighborhood");
  ChooseWithKeys(h.Find<QComboBox>("cbUserName"), 1);  // the page is filled again for another character
  h.WaitIdle();
  h.Click("btnSkills");
  h.Click("btnNeighborhood");
  QCOMPARE(CountMessages(h.messages, notice), 1);
}

void KeyboardTest::restorePointSettingsAreShownAndChangedOnTheNeighborhoodPage() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  QVERIFY(h.Config().WriteInteger(kSettingRestorePoints, 0).ok());
  QVERIFY(h.Config().WriteInteger(kSettingRestorePointsKept, 3).ok());
  const fs::path file = h.Root() / "settings.ini";
  h.Start();
  auto* on = h.Find<QCheckBox>("ckRestorePoints");
  auto* kept = h.Find<QSpinBox>("spnRestorePointsKept");
  QVERIFY(on->isVisible());
  QVERIFY(!on->isChecked());
  QCOMPARE(kept->value(), 3);
  QVERIFY(!kept->isEnabled());
  QCOMPARE(kept->accessibleName(), QStringLiteral("Restore points kept:"));
  // Showing the page again reads the settings and writes nothing.
  const Bytes shown = ReadFileOrDie(file);
  h.Click("btnHouseHolds");
  h.Click("btnNeighborhood");
  QVERIFY(ReadFileOrDie(file) == shown);

  QTest::mouseClick(on, Qt::LeftButton);
  QVERIFY(RestorePointsEnabled(h.Config()));
  QVERIFY(kept->isEnabled());
  kept->setFocus();
  QTest::keyClick(kept, Qt::Key_Up);
  QCOMPARE(RestorePointsKept(h.Config()), 4);
  QTest::mouseClick(on, Qt::LeftButton);
  QVERIFY(!RestorePointsEnabled(h.Config()));
  QVERIFY(!h.Window().editor().HasUnsavedChanges());  // settings, not an edit of the neighborhood
}

int RunKeyboardTests(int argc, char** argv) {
  KeyboardTest test;
  return vandrel::test::ExecTest(&test, argc, argv);
}

#include "KeyboardTest.moc"
