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

#include "gui/shell/ColorScheme.h"

// The test classes this program runs (one program per group of window tests, so CTest runs the
// groups side by side).
#ifndef VANDREL_GUI_TESTS
#define VANDREL_GUI_TESTS RunMainWindowTests
#endif
int VANDREL_GUI_TESTS(int argc, char** argv);

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const char* env = std::getenv("VANDREL_TEST_TMP");
  const fs::path root = env && *env ? fs::path(env) : fs::temp_directory_path();
  const fs::path home = root / ("gui-home-" + std::to_string(QCoreApplication::applicationPid()));
  auto set = [](const char* name, const fs::path& p) {
    fs::create_directories(p);
    qputenv(name, QString::fromStdWString(p.wstring()).toLocal8Bit());
  };
#ifdef _WIN32
  // The Unix variables are left alone here: under Wine they name host folders (its recycle bin is
  // the host's trash), which the test script points at a throwaway home.
  set("USERPROFILE", home);
  set("APPDATA", home / "AppData" / "Roaming");
  set("LOCALAPPDATA", home / "AppData" / "Local");
#else
  set("HOME", home);
  set("XDG_CONFIG_HOME", home / ".config");
  set("XDG_DATA_HOME", home / ".local/share");
  set("XDG_CACHE_HOME", home / ".cache");
  set("XDG_DOCUMENTS_DIR", home / "Documents");
  set("XDG_RUNTIME_DIR", home / "runtime");
  set("WINEPREFIX", home / ".wine");
  fs::permissions(home / "runtime", fs::perms::owner_all);
#endif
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
