// The built picture library: the window looks pictures up by name and shows them at fixed sizes on
// the colour scheme's background, so each must be there, at its size, drawn, and fit for its place.

#include <QDir>
#include <QImage>
#include <QResource>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

enum class Place {
  OnWhite,  // the light scheme's picture, shown on white
  OnBlack,  // the dark scheme's picture, shown on black
  Opaque,   // one picture for both schemes, with its own background
  Either,   // small transparent picture shown on white or on black
};

struct Expected {
  const char* name;
  int width;
  int height;
  Place place;
};

constexpr Expected kPictures[] = {
    {"IMGVDLTitle", 232, 56, Place::OnWhite},  {"IMGDkVDLTitle", 232, 56, Place::OnBlack},
    {"IMGVDL", 400, 120, Place::OnWhite},      {"IMGDkVDL", 400, 120, Place::OnBlack},
    {"IMGFamTree", 560, 440, Place::Opaque},   {"IMGHouse", 64, 64, Place::OnWhite},
    {"IMGDkHouse", 64, 64, Place::OnBlack},    {"IMGFamily", 64, 64, Place::OnWhite},
    {"IMGDkFamily", 64, 64, Place::OnBlack},   {"IMGCash", 64, 64, Place::OnWhite},
    {"IMGDkCash", 64, 64, Place::OnBlack},     {"IMGCat", 64, 64, Place::OnWhite},
    {"IMGDkCat", 64, 64, Place::OnBlack},      {"IMGDog", 64, 64, Place::OnWhite},
    {"IMGDkDog", 64, 64, Place::OnBlack},      {"IMGBird", 64, 64, Place::OnWhite},
    {"IMGDkBird", 64, 64, Place::OnBlack},     {"IMGUnknown", 128, 128, Place::Opaque},
    {"IMGTreeRoot", 16, 16, Place::Either},    {"IMGTreeNode", 16, 16, Place::Either},
    {"IMGTreeNodeSelected", 16, 16, Place::Either}, {"IMGCheck", 16, 16, Place::Either},
};

// Light and dark variants of the same picture.
constexpr std::pair<const char*, const char*> kSchemePairs[] = {
    {"IMGVDLTitle", "IMGDkVDLTitle"}, {"IMGVDL", "IMGDkVDL"}, {"IMGHouse", "IMGDkHouse"},
    {"IMGFamily", "IMGDkFamily"},     {"IMGCash", "IMGDkCash"}, {"IMGCat", "IMGDkCat"},
    {"IMGDog", "IMGDkDog"},           {"IMGBird", "IMGDkBird"},
};

QImage Load(const QString& name) {
  return QImage(":/pictures/" + name + ".png").convertToFormat(QImage::Format_ARGB32);
}

// Relative luminance of an sRGB colour, 0 for black to 1 for white.
double Luminance(QRgb c) {
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// Contrast ratio of two colours, 1 (alike) to 21 (black and white).
double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QRgb Over(QRgb pixel, QRgb back) {
  const int a = qAlpha(pixel);
  auto mix = [a](int f, int b) { return (f * a + b * (255 - a) + 127) / 255; };
  return qRgb(mix(qRed(pixel), qRed(back)), mix(qGreen(pixel), qGreen(back)), mix(qBlue(pixel), qBlue(back)));
}

}  // namespace

class PicturesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY2(QFile::exists(VANDREL_IMAGES_RCC), VANDREL_IMAGES_RCC " was not built");
    QVERIFY2(QResource::registerResource(VANDREL_IMAGES_RCC), "Images.rcc is not a resource file");
  }

  void cleanupTestCase() { QResource::unregisterResource(VANDREL_IMAGES_RCC); }

  void holdsExactlyTheNamedPictures() {
    QStringList expected;
    for (const Expected& e : kPictures) expected << QString(e.name) + ".png" << QString(e.name) + "@2x.png";
    expected.sort();
    QStringList found = QDir(":/pictures").entryList(QDir::Files);
    found.sort();
    QCOMPARE(found, expected);
  }

  void pictureIsDrawnAtItsSize_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    for (const Expected& e : kPictures) {
      QTest::newRow(e.name) << e.width << e.height;
      QTest::newRow(qPrintable(QString(e.name) + "@2x")) << 2 * e.width << 2 * e.height;
    }
  }

  void pictureIsDrawnAtItsSize() {
    QFETCH(int, width);
    QFETCH(int, height);
    const QImage image = Load(QTest::currentDataTag());
    QVERIFY2(!image.isNull(), "not a readable PNG");
    QCOMPARE(image.size(), QSize(width, height));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    }
    // More than a handful of colours: a blank or single-shape picture has one or two. (A small
    // drawing at twice its size can have fewer edge shades; doublePictureIsTheSameDrawing holds it.)
    if (QString(QTest::currentDataTag()).endsWith(QLatin1String("@2x"))) return;
    QVERIFY2(colours.size() > 5, qPrintable(QString("only %1 colours").arg(colours.size())));
  }

  // A scheme's picture is laid on the scheme's background: its edge is that background, opaque, so it
  // sits seamlessly in the panel.
  void schemePictureSitsOnItsBackground_data() {
    QTest::addColumn<QRgb>("back");
    for (const Expected& e : kPictures) {
      for (const QString& name : {QString(e.name), QString(e.name) + "@2x"}) {
        if (e.place == Place::OnWhite) QTest::newRow(qPrintable(name)) << qRgb(255, 255, 255);
        if (e.place == Place::OnBlack) QTest::newRow(qPrintable(name)) << qRgb(0, 0, 0);
      }
    }
  }

  void schemePictureSitsOnItsBackground() {
    QFETCH(QRgb, back);
    const QImage image = Load(QTest::currentDataTag());
    QVERIFY(!image.isNull());
    const int w = image.width();
    const int h = image.height();
    for (int i = 0; i < w; ++i) {
      QCOMPARE(image.pixel(i, 0), back);
      QCOMPARE(image.pixel(i, h - 1), back);
    }
    for (int i = 0; i < h; ++i) {
      QCOMPARE(image.pixel(0, i), back);
      QCOMPARE(image.pixel(w - 1, i), back);
    }
  }

  // The high-density picture is the same drawing: brought down to the usual size it matches the
  // usual picture, pixel for pixel within antialiasing's blur.
  void doublePictureIsTheSameDrawing_data() {
    QTest::addColumn<QString>("name");
    for (const Expected& e : kPictures) QTest::newRow(e.name) << QString(e.name);
  }

  void doublePictureIsTheSameDrawing() {
    QFETCH(QString, name);
    const QImage single = Load(name);
    const QImage twice = Load(name + "@2x");
    QVERIFY(!single.isNull() && !twice.isNull());
    QCOMPARE(twice.size(), single.size() * 2);
    const QImage down = twice.scaled(single.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    long long difference = 0;
    for (int y = 0; y < single.height(); ++y) {
      for (int x = 0; x < single.width(); ++x) {
        const QRgb a = Over(single.pixel(x, y), qRgb(128, 128, 128));
        const QRgb b = Over(down.pixel(x, y), qRgb(128, 128, 128));
        difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
      }
    }
    const double mean = static_cast<double>(difference) / (3.0 * single.width() * single.height());
    QVERIFY2(mean < 12, qPrintable(QString("the pictures differ by %1 per channel on average").arg(mean)));
  }

  void lightAndDarkVariantsDiffer_data() {
    QTest::addColumn<QString>("dark");
    for (const auto& [light, dark] : kSchemePairs) QTest::newRow(light) << QString(dark);
  }

  void lightAndDarkVariantsDiffer() {
    QFETCH(QString, dark);
    const QImage a = Load(QTest::currentDataTag());
    const QImage b = Load(dark);
    QVERIFY(!a.isNull() && !b.isNull());
    QCOMPARE(a.size(), b.size());
    // Beyond the background: the drawing itself is coloured for its scheme.
    int differentInside = 0;
    int inside = 0;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) {
        const QRgb pa = a.pixel(x, y);
        const QRgb pb = b.pixel(x, y);
        if (pa == qRgb(255, 255, 255) || pb == qRgb(0, 0, 0)) continue;
        ++inside;
        if (pa != pb) ++differentInside;
      }
    }
    QVERIFY(inside > 0);
    QVERIFY2(differentInside * 4 > inside,
             qPrintable(QString("only %1 of %2 drawn pixels differ").arg(differentInside).arg(inside)));
  }

  // White and black labels are both laid over the family tree: every pixel keeps at least 3:1
  // contrast with each.
  void familyTreeSuitsWhiteAndBlackText() {
    const QImage image = Load("IMGFamTree");
    QVERIFY(!image.isNull());
    double darkest = 1;
    double lightest = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        QCOMPARE(qAlpha(p), 255);
        darkest = std::min(darkest, Luminance(p));
        lightest = std::max(lightest, Luminance(p));
      }
    }
    const double white = 1.05 / (lightest + 0.05);
    const double black = (darkest + 0.05) / 0.05;
    QVERIFY2(white >= 3, qPrintable(QString("white text reaches only %1:1").arg(white)));
    QVERIFY2(black >= 3, qPrintable(QString("black text reaches only %1:1").arg(black)));
  }

  // The placeholder is also shown turned grey: the figure must stand out from its background in grey.
  void placeholderReadsInGrey() {
    const QImage image = Load("IMGUnknown");
    QVERIFY(!image.isNull());
    QMap<int, int> greys;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        QCOMPARE(qAlpha(image.pixel(x, y)), 255);
        ++greys[qGray(image.pixel(x, y))];
      }
    }
    int background = greys.firstKey();
    for (auto it = greys.cbegin(); it != greys.cend(); ++it) {
      if (it.value() > greys[background]) background = it.key();
    }
    int figure = 0;
    for (auto it = greys.cbegin(); it != greys.cend(); ++it) {
      if (std::abs(it.key() - background) >= 64) figure += it.value();
    }
    const int pixels = image.width() * image.height();
    QVERIFY2(figure * 5 > pixels, qPrintable(QString("only %1 pixels stand out in grey").arg(figure)));
  }

  // The check mark and the tree's node pictures are shown on white and on black alike.
  void smallPictureReadsOnWhiteAndBlack_data() {
    QTest::addColumn<QRgb>("back");
    for (const Expected& e : kPictures) {
      if (e.place != Place::Either) continue;
      QTest::newRow(qPrintable(QString(e.name) + " on white")) << qRgb(255, 255, 255);
      QTest::newRow(qPrintable(QString(e.name) + " on black")) << qRgb(0, 0, 0);
    }
  }

  void smallPictureReadsOnWhiteAndBlack() {
    QFETCH(QRgb, back);
    const QString tag = QTest::currentDataTag();
    const QImage image = Load(tag.left(tag.indexOf(' ')));
    QVERIFY(!image.isNull());
    int standing = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (Contrast(Over(image.pixel(x, y), back), back) >= 3) ++standing;
      }
    }
    QVERIFY2(standing >= 24, qPrintable(QString("only %1 pixels stand out").arg(standing)));
  }
};

QTEST_GUILESS_MAIN(PicturesTest)
#include "PicturesTest.moc"
