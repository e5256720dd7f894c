/*
 * Runs a real main window on throwaway folders and drives it with mouse clicks and key presses
 * sent to its widgets. A test first writes neighborhoods below the harness's user data, then
 * starts the window, and only then can find or click widgets, since no window exists before. Work
 * begun by a click can outlast it, so the harness keeps processing events until the window is no
 * longer busy before the test looks at results.
 */
#include "GuiHarness.h"

#include <cstdlib>
#include <iostream>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace vandrel::test {
namespace fs = std::filesystem;

QString TestPictureLibrary() {
  // Static, so the folder and the picture file in it last until the program ends and later calls
  // return the same path.
  static QTemporaryDir folder;
  static QString library;
  if (!library.isEmpty() || !folder.isValid()) return library;
  const QStringList names = {"IMGVDLTitle", "IMGDkVDLTitle", "IMGFamTree", "IMGVDL",  "IMGDkVDL",  "IMGHouse",
                             "IMGDkHouse",  "IMGFamily",     "IMGDkFamily", "IMGCash", "IMGDkCash", "IMGCat",
                             "IMGDkCat",    "IMGDog",        "IMGDkDog",   "IMGBird", "IMGDkBird", "IMGUnknown",
                             "IMGTreeRoot", "IMGTreeNode",   "IMGTreeNodeSelected", "IMGCheck"};
  QDir dir(folder.path());
  dir.mkpath(QStringLiteral("pictures"));
  QString qrc = QStringLiteral("<RCC><qresource prefix=\"/\">");
  // The 22 names take shades 40 to 229 in steps of 9, which keeps each color component within 0 to
  // 255.
  int shade = 40;
  for (const QString& name : names) {
    const int size = name == QLatin1String("IMGUnknown") ? 128 : (name.startsWith(QLatin1String("IMGTree")) ? 16 : 48);
    QImage image(size, size, QImage::Format_RGB888);
    image.fill(QColor(shade, 255 - shade, (shade * 3) % 256));
    shade += 9;
    image.save(dir.filePath(QStringLiteral("pictures/%1.png").arg(name)));
    qrc += QStringLiteral("<file>pictures/%1.png</file>").arg(name);
  }
  qrc += QStringLiteral("</qresource></RCC>");
  QFile file(dir.filePath(QStringLiteral("pictures.qrc")));
  file.open(QIODevice::WriteOnly);
  file.write(qrc.toUtf8());
  file.close();
  const QString output = dir.filePath(QStringLiteral("Images.rcc"));
  QProcess rcc;
  rcc.setWorkingDirectory(dir.path());
  // Names relative to its working folder: under Wine the host's rcc reads the host's spelling of a
  // path, which a Windows path is not.
  rcc.start(QStringLiteral(VANDREL_RCC_PATH), {QStringLiteral("--binary"), QStringLiteral("-o"),
                                                 QStringLiteral("Images.rcc"), QStringLiteral("pictures.qrc")});
  // The path is kept only after rcc succeeded, so a failed run returns an empty string and the
  // next call tries again.
  if (rcc.waitForFinished(30000) && rcc.exitCode() == 0 && QFile::exists(output)) library = output;
  return library;
}

GuiHarness::GuiHarness() {
  fs::create_directories(Neighborhoods());
  fs::create_directories(Backups());
  Settings config = Config();
  config.SetArchiveLoc(Backups().string()).IgnoreError();
}

GuiHarness::~GuiHarness() {
  // Running work gets up to 30 seconds to finish; the window then goes while the temporary folder
  // still exists.
  if (window_) WaitIdle();
  window_.reset();
}

fs::path GuiHarness::Write(const NeighborhoodPlan& plan) { return WriteNeighborhood(Neighborhoods(), plan); }

void GuiHarness::ClickOk(gui::NeighborhoodChooser& dialog) {
  QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
}

void GuiHarness::ClickCancel(gui::NeighborhoodChooser& dialog) {
  QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
}

gui::MainWindow::StartOutcome GuiHarness::Start(std::function<void(gui::NeighborhoodChooser&)> answer, QString library) {
  window_ = std::make_unique<gui::MainWindow>(Config(), library, messages, prompts);
  // Queued before Start, because a modal dialog blocks there in its own event loop and only that
  // loop can run the answer. When no chooser is open as the timer fires, nothing is answered.
  QTimer::singleShot(0, [answer] {
    if (auto* dialog = qobject_cast<gui::NeighborhoodChooser*>(QApplication::activeModalWidget())) answer(*dialog);
  });
  DiscoveryOptions options;
  options.userData = UserData();
  const auto outcome = window_->Start(options);
  WaitIdle();
  return outcome;
}

bool GuiHarness::WaitIdle(int ms) {
  QElapsedTimer timer;
  timer.start();
  // Without a window this counts as idle. qWait processes events, so finished work can report back
  // to the window.
  while (window_ && window_->Busy()) {
    if (timer.elapsed() > ms) return false;
    QTest::qWait(5);
  }
  QCoreApplication::sendPostedEvents();
  return true;
}

void GuiHarness::Click(const char* name) {
  auto* button = Find<QPushButton>(name);
  QTest::mouseClick(button, Qt::LeftButton);
  WaitIdle();
}

// Keys are relative to `folder`, so snapshots taken before and after an action compare directly. A
// folder that cannot be opened gives an empty map.
std::map<fs::path, Bytes> GuiHarness::Snapshot(const fs::path& folder) {
  std::map<fs::path, Bytes> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file()) files[fs::relative(it->path(), folder)] = ReadFileOrDie(it->path());
  return files;
}

void TypeInto(QLineEdit* box, const QString& text) {
  box->setFocus();
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box, text);
}

int ExecTest(QObject* test, int argc, char** argv) {
#ifdef _WIN32
  QTemporaryDir dir;
  // The option has the form "path,format"; `option` must outlive qExec, which gets a pointer into
  // it.
  const QByteArray log = dir.filePath(QStringLiteral("log.txt")).toLocal8Bit();
  QByteArray option = log + ",txt";
  std::vector<char*> args(argv, argv + argc);
  char dashO[] = "-o";
  args.push_back(dashO);
  args.push_back(option.data());
  const int status = QTest::qExec(test, static_cast<int>(args.size()), args.data());
  QFile file(QString::fromLocal8Bit(log));
  if (file.open(QIODevice::ReadOnly)) std::cout << file.readAll().toStdString() << std::flush;
  return status;
#else
  return QTest::qExec(test, argc, argv);
#endif
}

void ChooseWithKeys(QComboBox* list, int index) {
  list->setFocus();
  // From entry 4 to entry 1 steps is -3, giving three Up presses; the current entry needs none.
  const int steps = index - list->currentIndex();
  for (int i = 0; i < std::abs(steps); ++i) QTest::keyClick(list, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
}

void ChooseCharacter(GuiHarness& h, const QString& first) {
  auto* list = h.Find<QComboBox>("cbUserName");
  for (int i = 0; i < list->count(); ++i) {
    const QString row = list->itemText(i);
    // Matches "Ann Lee" or "Lee, Ann"; the added space keeps "Ann" from matching "Anna Lee".
    if (row.startsWith(first + QLatin1Char(' ')) || row.contains(QStringLiteral(", ") + first)) {
      ChooseWithKeys(list, i);
      return;
    }
  }
  // QFAIL records the failure and leaves only this helper; the calling test runs on.
  QFAIL(qPrintable(QStringLiteral("no character named ") + first));
}

QAction* ActionOf(QMenu* menu, const char* action) {
  for (QAction* a : menu->actions())
    if (a->objectName() == QLatin1String(action)) return a;
  return nullptr;
}

void Trigger(QMenu* menu, const char* action) {
  if (QAction* a = ActionOf(menu, action)) a->trigger();
}

QString ShownText(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // "&Save" becomes "Save", while a lone ampersand at the very end stays.
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;  // "&&" shows one ampersand
    shown += text[i];
  }
  return shown;
}

QStringList Items(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

int CountMessages(const CollectingMessageSink& sink, const std::string& part) {
  int n = 0;
  // A message counts once, however often it contains `part`.
  for (const std::string& m : sink.messages) n += m.find(part) != std::string::npos;
  return n;
}

}  // namespace vandrel::test
