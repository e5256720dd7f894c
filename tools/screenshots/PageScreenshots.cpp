// vandrel_page_screenshots: pictures of one page shown for chosen characters, in both colour
// schemes, for the user guide. The page's own pictures for the first character come from
// `vandrel --screenshots`; this tool adds the page for other characters:
//
//   QT_QPA_PLATFORM=offscreen vandrel_page_screenshots --wine-prefix DIR --pictures bin/Images.rcc
//       --neighborhood N001 --page btnJobs --out docs/screenshots jobs-teen=Tobin jobs-elder=Corwin
//
// writes OUT/jobs-teen-dark.png, OUT/jobs-teen-light.png, ... each showing the page for the first
// character of the opened neighborhood (the folder given, or the one the start would open) with that
// first name. The program's settings are kept in a temporary file, never the user's.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "base/MessageSink.h"
#include "base/Prompts.h"
#include "environment/Settings.h"
#include "gui/shell/Interaction.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/NeighborhoodChooser.h"
#include "gui/shell/ColorScheme.h"

namespace {

constexpr const char* kUsage =
    "usage: vandrel_page_screenshots (--wine-prefix DIR | --user-data DIR) --pictures FILE [--neighborhood FOLDER] "
    "--page BUTTON --out DIR NAME=FIRSTNAME...\n";

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setStyle(vandrel::gui::CreateWindowStyle());
  vandrel::DiscoveryOptions options;
  QString pictures, page, out, neighborhood;
  std::vector<std::pair<QString, std::string>> shots;  // picture name, first name
  const QStringList args = QApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == QLatin1String("--wine-prefix") && hasValue) options.winePrefix = vandrel::gui::ToPath(args[++i]);
    else if (a == QLatin1String("--user-data") && hasValue) options.userData = vandrel::gui::ToPath(args[++i]);
    else if (a == QLatin1String("--pictures") && hasValue) pictures = args[++i];
    else if (a == QLatin1String("--neighborhood") && hasValue) neighborhood = args[++i];
    else if (a == QLatin1String("--page") && hasValue) page = args[++i];
    else if (a == QLatin1String("--out") && hasValue) out = args[++i];
    else if (a.contains(QLatin1Char('=')) && !a.startsWith(QLatin1Char('-')))
      shots.emplace_back(a.section(QLatin1Char('='), 0, 0), vandrel::gui::ToUtf8(a.section(QLatin1Char('='), 1)));
    else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (page.isEmpty() || out.isEmpty() || shots.empty() || !QDir().mkpath(out)) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  QTemporaryDir settingsFolder;
  vandrel::StderrMessageSink messages;
  vandrel::FixedPrompts prompts(false);
  vandrel::Settings settings =
      vandrel::Settings::InFile(vandrel::gui::ToPath(settingsFolder.filePath(QStringLiteral("settings.ini"))));
  if (!neighborhood.isEmpty() && !settings.WriteString(vandrel::kSettingNgbd, vandrel::gui::ToUtf8(neighborhood)).ok()) {
    std::fputs("cannot keep the settings in a temporary file\n", stderr);
    return 1;
  }
  vandrel::gui::MainWindow window(settings, pictures, messages, prompts);
  if (!window.StartOnPreselected(options)) return 1;

  int status = 0;
  for (int scheme : {vandrel::gui::kDarkScheme, vandrel::gui::kLightScheme}) {
    window.SetColorScheme(scheme);
    const QString suffix = scheme == vandrel::gui::kDarkScheme ? QStringLiteral("-dark") : QStringLiteral("-light");
    for (const auto& [name, first] : shots) {
      bool found = false;
      for (const vandrel::CharacterKey& key : window.editor().CharacterKeys()) {
        if (window.editor().FindCharacter(key)->FirstName != first) continue;
        window.SelectCharacter(key);
        found = true;
        break;
      }
      if (!found) {
        std::fprintf(stderr, "no character named %s\n", first.c_str());
        status = 1;
        continue;
      }
      window.ShowPage(page);
      window.WaitForWork();
      const QString file = QDir(out).filePath(name + suffix + QStringLiteral(".png"));
      if (!window.grab().save(file)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
        status = 1;
      } else {
        std::printf("%s\n", qPrintable(file));
      }
    }
  }
  return status;
}
