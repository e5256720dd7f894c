// At home on a Linux desktop: the scheme of the first start follows the desktop's preference until
// the player chooses one, and the question which game to edit when several were found.
#include <QListWidget>
#include <QTest>

#include "environment/GameInstall.h"
#include "environment/Settings.h"
#include "gui/shell/ColorScheme.h"
#include "gui/shell/GameChooser.h"
#include "TestSupport.h"

namespace vandrel::gui {
namespace fs = std::filesystem;

class LinuxDesktopTest : public QObject {
  Q_OBJECT

 private slots:
  void StartSchemeIsThePlayersChoiceElseTheDesktops() {
    struct Case {
      std::optional<int> chosen, desktop;
      int expected;
    } cases[] = {
        {std::nullopt, kLightScheme, kLightScheme}, {std::nullopt, kDarkScheme, kDarkScheme},
        {std::nullopt, std::nullopt, kDarkScheme},  {kDarkScheme, kLightScheme, kDarkScheme},
        {kLightScheme, kDarkScheme, kLightScheme},  {7, kLightScheme, kDarkScheme},
    };
    for (const Case& c : cases) QCOMPARE(StartColorScheme(c.chosen, c.desktop), c.expected);
    QCOMPARE(SchemeOfPortalValue(1), std::optional<int>(kDarkScheme));
    QCOMPARE(SchemeOfPortalValue(2), std::optional<int>(kLightScheme));
    QCOMPARE(SchemeOfPortalValue(0), std::optional<int>());
    QCOMPARE(SchemeOfPortalValue(3), std::optional<int>());
  }

  void SeveralGamesAreAskedForOnceAndTheAnswerRemembered() {
    test::TempDir dir;
    for (const char* p : {"a", "b"}) fs::create_directories(dir / p);
    std::vector<FoundGame> games{{dir / "a", LauncherKind::Proton, false, "The Sims 2", dir / "a/ud"},
                                 {dir / "b", LauncherKind::Bottles, true, "The Sims 2", dir / "b/ud"}};
    Settings settings = Settings::InFile(dir / "settings.ini");
    QVERIFY(!NeedsGameChoice({games[0]}, settings));
    QVERIFY(NeedsGameChoice(games, settings));
    QVERIFY(settings.WriteString(kSettingGamePrefix, (dir / "b").string()));
    QVERIFY(!NeedsGameChoice(games, settings));
    QVERIFY(settings.WriteString(kSettingGamePrefix, (dir / "gone").string()));
    QVERIFY(NeedsGameChoice(games, settings));

    GameChooser chooser(games);
    QCOMPARE(chooser.List()->count(), 2);
    QCOMPARE(chooser.List()->accessibleName(), QStringLiteral("Games found:"));
    QVERIFY(chooser.List()->item(1)->text().contains(QStringLiteral("Bottles")));
    QCOMPARE(chooser.Chosen().Prefix, dir / "a");
    chooser.List()->setCurrentRow(1);
    QCOMPARE(chooser.Chosen().Prefix, dir / "b");
  }
};

}  // namespace vandrel::gui

int RunLinuxDesktopTests(int argc, char** argv) {
  vandrel::gui::LinuxDesktopTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "LinuxDesktopTest.moc"
