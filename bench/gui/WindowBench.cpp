// The window's speed on a 1,000-character neighborhood, offscreen, each figure beside a baseline
// measured in the same run (so the ratios hold on a busy machine):
//   - switching to another character and filling each page (median and worst), against one full
//     repaint of the window;
//   - the longest time the window's event loop went without running during a load and a save,
//     against the longest such gap while the window sits idle.
// Run: QT_QPA_PLATFORM=offscreen build/bench/gui/WindowBench [characters]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <time.h>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "TestSupport.h"
#include "WorkspaceFixture.h"
#include "base/MessageSink.h"
#include "base/Prompts.h"
#include "gui/shell/PageTable.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/ColorScheme.h"
#include "platform/Processes.h"

using namespace vandrel;
namespace fs = std::filesystem;

namespace {

test::NeighborhoodPlan LargeNeighborhood(int count) {
  test::NeighborhoodPlan plan;
  plan.name = "Benchmark Bay";
  const test::CharacterPlan model = test::TypicalNeighborhood().characters.front();
  std::vector<Id4> members;
  for (int i = 0; i < count; ++i) {
    test::CharacterPlan c = model;
    char name[64];
    std::snprintf(name, sizeof name, "N001_User%05d.package", i + 1);
    c.fileName = name;
    c.first = "First" + std::to_string(i);
    c.last = "Last" + std::to_string(count - i);
    c.id = {static_cast<std::uint8_t>(i & 0xFF), static_cast<std::uint8_t>(i >> 8), 0x42, 0x17};
    c.instance = static_cast<std::uint32_t>(i + 1);
    c.fields.FamilyNumber = static_cast<std::int16_t>(1 + i % 50);
    c.fields.SkillBody = static_cast<std::int16_t>(i % 1000);
    c.thumbnails = {test::ThumbnailPlan{1, 128, static_cast<std::uint8_t>(i % 200)}};
    plan.characters.push_back(c);
  }
  for (int h = 0; h < 50; ++h) {
    test::HouseholdPlan household;
    household.instance = static_cast<std::uint32_t>(h + 1);
    household.name = "Family " + std::to_string(h + 1);
    for (int i = h; i < count; i += 50) household.members.push_back(plan.characters[static_cast<std::size_t>(i)].id);
    plan.households.push_back(household);
  }
  return plan;
}

// Records the longest gap between runs of the event loop while it runs: in wall-clock time, and in
// the processor time the window's thread spent between two runs (which a busy machine does not
// stretch: time the thread waited for a processor is not in it).
struct LoopWatch {
  QElapsedTimer clock;
  qint64 last = 0, lastCpu = 0;
  qint64 worst = 0, worstCpu = 0;
  QTimer timer;
  static qint64 ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
  }
  LoopWatch() {
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      const qint64 now = clock.nsecsElapsed(), cpu = ThreadCpuNs();
      worst = std::max(worst, now - last);
      worstCpu = std::max(worstCpu, cpu - lastCpu);
      last = now;
      lastCpu = cpu;
    });
  }
  void Start() {
    worst = worstCpu = 0;
    clock.start();
    last = 0;
    lastCpu = ThreadCpuNs();
    timer.start();
  }
  double StopMs() {
    // The stretch since the last run counts too: the work that ended the wait may lie in it.
    worst = std::max(worst, clock.nsecsElapsed() - last);
    worstCpu = std::max(worstCpu, ThreadCpuNs() - lastCpu);
    timer.stop();
    return worst / 1e6;
  }
  double WorstCpuMs() const { return worstCpu / 1e6; }
};

// The application, timing each event it delivers (outermost deliveries only) in the processor time
// of the window's thread, to name the longest one.
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (depth_++ > 0) {
      const bool handled = QApplication::notify(receiver, event);
      --depth_;
      return handled;
    }
    const qint64 start = LoopWatch::ThreadCpuNs();
    const int type = event->type();
    const QString name = receiver->objectName();
    const char* cls = receiver->metaObject()->className();
    const bool handled = QApplication::notify(receiver, event);
    --depth_;
    const qint64 spent = LoopWatch::ThreadCpuNs() - start;
    if (recording && spent > longest) {
      longest = spent;
      longestWhat = std::string(cls) + " " + name.toStdString() + " event " + std::to_string(type);
    }

    return handled;
  }
  void Record() {
    recording = true;
    longest = 0;
    longestWhat.clear();
  }
  bool recording = false;
  qint64 longest = 0;
  std::string longestWhat;

 private:
  int depth_ = 0;
};

void WaitIdle(gui::MainWindow& window) {
  while (window.Busy()) QTest::qWait(1);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // The process as the window's program sets it up.
  vandrel::PrepareProcess();
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  test::TempDir dir;
  const fs::path home = dir / "home";
  for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    const fs::path p = std::string(var) == "HOME" ? home : home / var;
    fs::create_directories(p);
    ::setenv(var, p.c_str(), 1);
  }
  TimedApplication app(argc, argv);
  QApplication::setStyle(vandrel::gui::CreateWindowStyle());
  const fs::path user = dir / "user";
  fs::create_directories(user / "Neighborhoods");
  std::printf("generating a neighborhood of %d characters...\n", count);
  const fs::path package = test::WriteNeighborhood(user / "Neighborhoods", LargeNeighborhood(count));

  NullMessageSink messages;
  FixedPrompts prompts(false);
  gui::MainWindow window(Settings::InFile(dir / "settings.ini"), QStringLiteral("/nonexistent"), messages, prompts);
  DiscoveryOptions options;
  options.userData = user;
  if (!window.PrepareStart(options)) return 1;
  window.show();
  // The window's first paint (fonts, styles) is the start's, not the load's.
  QTest::qWait(200);

  LoopWatch watch;
  QElapsedTimer loadClock;
  loadClock.start();
  watch.Start();
  app.Record();
  window.OpenChosen("N001");
  WaitIdle(window);
  const double loadGap = watch.StopMs();
  const double loadCpu = watch.WorstCpuMs();
  std::printf("load: longest event %.1f ms: %s\n", app.longest / 1e6, app.longestWhat.c_str());
  const double loadMs = loadClock.elapsed();

  auto* list = window.findChild<QComboBox*>(QStringLiteral("cbUserName"));
  std::printf("characters listed: %d\n", list->count());

  // Baselines: one full repaint of the window, and the event loop's longest gap while idle.
  std::vector<double> repaints;
  for (int i = 0; i < 50; ++i) {
    const auto start = std::chrono::steady_clock::now();
    window.repaint();
    repaints.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  const double repaintMs = Median(repaints);
  watch.Start();
  QTest::qWait(500);
  const double idleGap = watch.StopMs();
  const double idleCpu = watch.WorstCpuMs();
  std::printf("baseline: one full repaint %.2f ms; idle event-loop gap %.1f ms (%.2f ms of the thread's processor time)\n",
              repaintMs, idleGap, idleCpu);

  for (const gui::PageSlot& slot : gui::kPageSlots) {
    const QString button = QString::fromLatin1(slot.Button.data(), static_cast<qsizetype>(slot.Button.size()));
    window.ShowPage(button);
    WaitIdle(window);  // a page's first showing may start long work (the Genetics page's scan)
    list->setCurrentIndex(0);
    list->setFocus();
    std::vector<double> times;
    for (int i = 0; i < 100 && i + 1 < list->count(); ++i) {
      const auto start = std::chrono::steady_clock::now();
      QTest::keyClick(list, Qt::Key_Down);  // the next character: the page is filled for it
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const double median = Median(times);
    std::printf("switch character + fill %-18s median %6.2f ms (%5.2f repaints), worst %6.2f ms\n",
                button.toLatin1().constData(), median, median / repaintMs,
                *std::max_element(times.begin(), times.end()));
  }
  if (window.editor().HasUnsavedChanges()) {
    std::printf("FAULT: switching characters and pages marked something as changed\n");
    return 1;
  }

  window.ShowPage(QStringLiteral("btnHouseHolds"));
  auto* cash = window.findChild<QLineEdit*>(QStringLiteral("edtCash"));
  cash->setFocus();
  QTest::keyClick(cash, Qt::Key_End);
  QTest::keyClicks(cash, QStringLiteral("1"));
  // The key presses above queued repaints the event loop has not run yet: they go first.
  QTest::qWait(200);
  QElapsedTimer saveClock;
  saveClock.start();
  watch.Start();
  app.Record();
  QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
  WaitIdle(window);
  const double saveGap = watch.StopMs();
  const double saveCpu = watch.WorstCpuMs();
  std::printf("save: longest event %.1f ms: %s\n", app.longest / 1e6, app.longestWhat.c_str());
  std::printf("load:  %.0f ms; longest time without the event loop: %.1f ms (%.1f x the idle gap); "
              "processor time of the window's thread in it: %.1f ms (of a 16 ms frame: %.2f)\n",
              loadMs, loadGap, loadGap / idleGap, loadCpu, loadCpu / 16.0);
  std::printf("save:  %.0f ms; longest time without the event loop: %.1f ms (%.1f x the idle gap); "
              "processor time of the window's thread in it: %.1f ms (of a 16 ms frame: %.2f)\n",
              double(saveClock.elapsed()), saveGap, saveGap / idleGap, saveCpu, saveCpu / 16.0);
  std::printf("saved: %s\n", window.editor().HasUnsavedChanges() ? "no" : "yes");
  (void)package;
  return 0;
}
