// The GUI tests' main: before the application exists, HOME, the XDG folders and WINEPREFIX (on
// Windows the profile and application data folders) point at a temporary folder and the offscreen
// platform is chosen, so no test touches the real user's files or needs a display.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QTest>

#include "TestSupport.h"
#include "gui/shell/ColorScheme.h"

// The test classes this program runs (one program per group of window tests, so CTest runs the
// groups side by side).
#ifndef VANDREL_GUI_TESTS
#define VANDREL_GUI_TESTS RunMainWindowTests
#endif
int VANDREL_GUI_TESTS(int argc, char** argv);

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path home = vandrel::test::IsolateHome("gui-home");
  qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef _WIN32
  // Under Wine the messages Qt's own library writes (warnings, fatal errors) never arrive: this
  // program writes them.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
    std::cerr << text.toStdString() << std::endl;
  });
#endif
  int status = 0;
  {
    QApplication app(argc, argv);
    QApplication::setStyle(vandrel::gui::CreateWindowStyle());
    status = VANDREL_GUI_TESTS(argc, argv);
  }
  std::error_code ec;
  fs::remove_all(home, ec);
  return status;
}
