// vandrel: the editor window. Takes the command line's global options (--wine-prefix DIR,
// --user-data DIR, --language N) and the game's own "/l N"; `--screenshots DIR` writes a picture of
// every page in both schemes and exits.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>

#include "environment/GameInstall.h"
#include "environment/Settings.h"
#include "gui/shell/Interaction.h"
#include "gui/shell/Pictures.h"
#include "gui/shell/Screenshots.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/ColorScheme.h"
#include "gui/shell/GameChooser.h"
#include "platform/Processes.h"

namespace {

constexpr const char* kUsage =
    "usage: vandrel [--user-data DIR | --wine-prefix DIR] [--language N] [/l N] [--screenshots DIR]\n"
    "  --user-data DIR    the game's user-data folder (holding Neighborhoods)\n"
    "  --wine-prefix DIR  the Wine prefix the game is installed in (default: $WINEPREFIX or ~/.wine)\n"
    "  --language N       the game's language number (as the game's own /l N)\n"
    "  --screenshots DIR  write a picture of every page in both colour schemes into DIR and exit\n";

// Messages and questions of the screenshot run, which nobody answers: messages go to standard
// error, every question is answered No or Cancel.
class UnattendedPrompts final : public vandrel::Prompts {
 public:
  bool AskYesNo(std::string_view) override { return false; }
  bool AskOkCancel(std::string_view) override { return false; }
  std::optional<std::filesystem::path> ChooseFolder(const std::filesystem::path&) override { return std::nullopt; }
};

struct Arguments {
  vandrel::DiscoveryOptions discovery;
  std::optional<QString> screenshots;
  bool help = false;
  std::string error;
};

Arguments Parse(const QStringList& args) {
  Arguments out;
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString a = args[i];
    auto value = [&](const QString& option) -> std::optional<QString> {
      if (a.startsWith(option + QLatin1Char('='))) return a.mid(option.size() + 1);
      if (a == option && i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      out.help = true;
    } else if (a.startsWith(QLatin1String("--user-data"))) {
      auto v = value(QStringLiteral("--user-data"));
      if (!v) out.error = "--user-data needs a folder";
      else out.discovery.userData = vandrel::gui::ToPath(*v);
    } else if (a.startsWith(QLatin1String("--wine-prefix"))) {
      auto v = value(QStringLiteral("--wine-prefix"));
      if (!v) out.error = "--wine-prefix needs a folder";
      else out.discovery.winePrefix = vandrel::gui::ToPath(*v);
    } else if (a.startsWith(QLatin1String("--language"))) {
      auto v = value(QStringLiteral("--language"));
      bool ok = false;
      const int n = v ? v->toInt(&ok) : 0;
      if (!ok || n < 1 || n > 99) out.error = "--language needs a language number";
      else out.discovery.arguments.insert(out.discovery.arguments.end(), {"/l", std::to_string(n)});
    } else if (a.startsWith(QLatin1String("--screenshots"))) {
      auto v = value(QStringLiteral("--screenshots"));
      if (!v) out.error = "--screenshots needs a folder";
      else out.screenshots = *v;
    } else {
      // The game's own arguments ("/l N") are searched by discovery.
      out.discovery.arguments.push_back(a.toStdString());
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  vandrel::PrepareProcess();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vandrel"));
  QApplication::setStyle(vandrel::gui::CreateWindowStyle());
  const Arguments args = Parse(QApplication::arguments());
  if (args.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!args.error.empty()) {
    std::fprintf(stderr, "vandrel: %s\n%s", args.error.c_str(), kUsage);
    return 2;
  }

  if (args.screenshots) {
    vandrel::StderrMessageSink messages;
    UnattendedPrompts prompts;
    vandrel::gui::MainWindow window(vandrel::Settings::ForCurrentUser(), vandrel::gui::DefaultPictureLibraryPath(),
                                  messages, prompts);
    return vandrel::gui::TakeScreenshots(window, args.discovery, *args.screenshots);
  }

  // Several games found: the player picks one (remembered for the next start).
  if (!vandrel::gui::ChooseGameAtStart(vandrel::Settings::ForCurrentUser(),
                                       args.discovery.winePrefix || args.discovery.userData))
    return 0;
  vandrel::gui::QtMessageSink messages;
  vandrel::gui::QtPrompts prompts;
  auto* window = new vandrel::gui::MainWindow(vandrel::Settings::ForCurrentUser(),
                                            vandrel::gui::DefaultPictureLibraryPath(), messages, prompts);
  window->setAttribute(Qt::WA_DeleteOnClose);
  messages.SetParent(window);
  prompts.SetParent(window);
  switch (window->Start(args.discovery)) {
    case vandrel::gui::MainWindow::StartOutcome::Running: return QApplication::exec();
    case vandrel::gui::MainWindow::StartOutcome::Cancelled: delete window; return 0;
    case vandrel::gui::MainWindow::StartOutcome::Failed: delete window; return 1;
  }
  return 0;
}
