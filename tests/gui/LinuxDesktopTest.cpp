// At home on a Linux desktop: the scheme of the first start follows the desktop's preference until
// the player chooses one, the question which game to edit when several were found, and pictures
// drawn for high-density displays.
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "environment/GameInstall.h"
#include "environment/Settings.h"
#include "gui/shell/ColorScheme.h"
#include "gui/shell/GameChooser.h"
#include "gui/shell/Pictures.h"
#include "TestSupport.h"

namespace vandrel::gui {
namespace fs = std::filesystem;

// Checks three independent pieces without opening the main window: the choice of the start scheme,
// the question which game to edit, and the loading of pictures by pixel ratio. The slots share no
// state; those that need files work in a temporary directory of their own. The picture slot builds
// a small resource library with Qt's rcc while it runs, so the widths it expects come from images
// drawn in the slot itself.
class LinuxDesktopTest : public QObject {
  Q_OBJECT

 private slots:
  // The player's choice wins, then the desktop's, and dark stands when neither is there. In the
  // last row the choice 7 is no known scheme: it gives dark and does not fall back to the
  // desktop's light.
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
    // Only 1 and 2 name a preference. 0 and 3 give an empty optional, the same "desktop says
    // nothing" that the table above resolves to dark.
    QCOMPARE(SchemeOfPortalValue(1), std::optional<int>(kDarkScheme));
    QCOMPARE(SchemeOfPortalValue(2), std::optional<int>(kLightScheme));
    QCOMPARE(SchemeOfPortalValue(0), std::optional<int>());
    QCOMPARE(SchemeOfPortalValue(3), std::optional<int>());
  }

  // A question is needed only when there are several games and the remembered prefix matches none
  // of them.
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
    // A remembered prefix that is no longer among the games found counts as no answer, so the
    // question comes back.
    QVERIFY(settings.WriteString(kSettingGamePrefix, (dir / "gone").string()));
    QVERIFY(NeedsGameChoice(games, settings));

    GameChooser chooser(games);
    QCOMPARE(chooser.List()->count(), 2);
    QCOMPARE(chooser.List()->accessibleName(), QStringLiteral("Games found:"));
    QVERIFY(chooser.List()->item(1)->text().contains(QStringLiteral("Bottles")));
    // Nothing has been selected yet: the first game is the chosen one from the start.
    QCOMPARE(chooser.Chosen().Prefix, dir / "a");
    chooser.List()->setCurrentRow(1);
    QCOMPARE(chooser.Chosen().Prefix, dir / "b");
  }

  // Above a pixel ratio of 1 a picture comes at twice the pixels where the library has that, marked
  // so that it is shown at its usual size; a picture without one, and the core's copy, stay as drawn.
  void HighDensityPicturesAreTakenWhereTheLibraryHasThem() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString qrc = QStringLiteral("<RCC><qresource prefix=\"/pictures\">");
    // Each size occurs once, so the width of a loaded picture tells which file it came from.
    // IMGHouse gets no @2x file on purpose.
    for (const auto& [file, size] : {std::pair{QStringLiteral("IMGCheck.png"), 16},
                                     std::pair{QStringLiteral("IMGCheck@2x.png"), 32},
                                     std::pair{QStringLiteral("IMGHouse.png"), 64}}) {
      QImage image(size, size, QImage::Format_RGB888);
      image.fill(Qt::red);
      QVERIFY(image.save(dir.filePath(file)));
      qrc += QStringLiteral("<file>%1</file>").arg(file);
    }
    qrc += QStringLiteral("</qresource></RCC>");
    QFile qrcFile(dir.filePath(QStringLiteral("pictures.qrc")));
    QVERIFY(qrcFile.open(QIODevice::WriteOnly));
    qrcFile.write(qrc.toUtf8());
    // Closing writes out what is buffered; rcc is another process and reads the file from disk.
    qrcFile.close();
    const QString library = dir.filePath(QStringLiteral("Images.rcc"));
    QProcess rcc;
    rcc.setWorkingDirectory(dir.path());
    rcc.start(QStringLiteral(VANDREL_RCC_PATH), {QStringLiteral("--binary"), QStringLiteral("-o"), library, qrcFile.fileName()});
    QVERIFY(rcc.waitForFinished(30000) && rcc.exitCode() == 0);

    RccImageLibrary pictures(library);
    // The ratio 1.5 takes the 32 pixel picture and marks it 2.0, the ratio it was drawn for and
    // not the one asked for.
    const struct {
      qreal ratio;
      const char* name;
      int pixels;
      qreal shownRatio;
    } cases[] = {
        {1.0, "IMGCheck", 16, 1.0}, {2.0, "IMGCheck", 32, 2.0}, {1.5, "IMGCheck", 32, 2.0},
        {2.0, "IMGHouse", 64, 1.0}, {1.0, "IMGHouse", 64, 1.0},
    };
    for (const auto& c : cases) {
      auto loaded = pictures.Load({c.name}, c.ratio);
      QVERIFY(loaded);
      const QImage& image = loaded->at(c.name);
      QCOMPARE(image.width(), c.pixels);
      QCOMPARE(image.devicePixelRatio(), c.shownRatio);
      // 32 pixels at ratio 2 and 16 pixels at ratio 1 both take 16 units on screen, so the layout
      // does not depend on the display.
      QCOMPARE(image.deviceIndependentSize().toSize(), QSize(c.pixels, c.pixels) / c.shownRatio);
    }
    auto core = pictures.Picture("IMGCheck");
    QVERIFY(core);
    QCOMPARE(core->width, 16);
  }
};

}  // namespace vandrel::gui

int RunLinuxDesktopTests(int argc, char** argv) {
  vandrel::gui::LinuxDesktopTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "LinuxDesktopTest.moc"
