// vandrel-picture-tool: the build's helper for the picture library.
//
//   render IN.svg OUT.png WIDTH HEIGHT [SCALE]
//       Rasterises one picture, at SCALE (1 to 4, default 1) times its size: at 2 for high-density
//       displays. The drawing must be made for exactly WIDTH x HEIGHT (its width and height
//       attributes say so) and must not contain text elements, so the result never depends on
//       the fonts of the machine that builds it. A picture without any transparent pixel is written
//       as an opaque PNG.
//   lettering FONT.ttf PIXELS X Y TEXT
//       Turns TEXT, set in the given font file at PIXELS pixels with its baseline starting at X,Y, into
//       an SVG path element on standard output, with its bounds in a comment. Used by hand when the
//       lettering of a title changes; the path is then pasted into the drawing.
//   sheet OUT.png NAME=FILE.png...
//       Draws a contact sheet: every picture at 1:1 and at 4x, on white and on black, with its name.
//   icon OUT.ico FILE.png...
//       Packs square PNG pictures (256 pixels at most) into one Windows icon file, each entry held as
//       the PNG itself, for the Windows program and its installer.

#include <QColor>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QStringList>
#include <QSvgRenderer>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

int Fail(const QString& text) {
  std::fprintf(stderr, "vandrel-picture-tool: %s\n", qPrintable(text));
  return 1;
}

std::optional<int> ParsePositive(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok || value <= 0 || value > 4096) return std::nullopt;
  return value;
}

bool HasTransparency(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(row[x]) != 255) return true;
    }
  }
  return false;
}

int Render(const QStringList& args) {
  if (args.size() != 4 && args.size() != 5) return Fail("usage: render IN.svg OUT.png WIDTH HEIGHT [SCALE]");
  const auto width = ParsePositive(args[2]);
  const auto height = ParsePositive(args[3]);
  if (!width || !height) return Fail("width and height must be whole numbers from 1 to 4096");
  const auto scale = args.size() == 5 ? ParsePositive(args[4]) : std::optional<int>(1);
  if (!scale || *scale > 4) return Fail("the scale must be a whole number from 1 to 4");

  QFile file(args[0]);
  if (!file.open(QIODevice::ReadOnly)) return Fail(args[0] + ": " + file.errorString());
  const QByteArray svg = file.readAll();
  // Text would be set in whatever font the building machine has; lettering is drawn as paths.
  if (svg.contains("<text") || svg.contains("<tspan") || svg.contains("<font")) {
    return Fail(args[0] + ": contains text; draw lettering as paths (see the lettering command)");
  }

  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return Fail(args[0] + ": not a drawing this tool can read");
  if (renderer.defaultSize() != QSize(*width, *height)) {
    return Fail(QString("%1: drawn for %2 x %3, wanted %4 x %5")
                    .arg(args[0])
                    .arg(renderer.defaultSize().width())
                    .arg(renderer.defaultSize().height())
                    .arg(*width)
                    .arg(*height));
  }

  QImage image(*width * *scale, *height * *scale, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(0, 0, image.width(), image.height()));
  }
  if (!HasTransparency(image)) image = image.convertToFormat(QImage::Format_RGB888);
  if (!image.save(args[1], "PNG")) return Fail(args[1] + ": cannot be written");
  return 0;
}

QString Number(qreal value) {
  QString text = QString::number(value, 'f', 2);
  while (text.contains('.') && (text.endsWith('0') || text.endsWith('.'))) text.chop(1);
  return text == "-0" ? "0" : text;
}

int Lettering(const QStringList& args) {
  if (args.size() != 5) return Fail("usage: lettering FONT.ttf PIXELS X Y TEXT");
  const int id = QFontDatabase::addApplicationFont(args[0]);
  if (id < 0) return Fail(args[0] + ": not a font file");
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) return Fail(args[0] + ": the font has no family");
  const QRawFont raw(args[0], 10);
  bool ok = false;
  const qreal pixels = args[1].toDouble(&ok);
  if (!ok || pixels <= 0) return Fail("PIXELS must be a positive number");
  const qreal x = args[2].toDouble(&ok);
  if (!ok) return Fail("X must be a number");
  const qreal y = args[3].toDouble(&ok);
  if (!ok) return Fail("Y must be a number");

  QFont font(families.first());
  font.setStyleName(raw.styleName());
  font.setWeight(raw.weight() >= QFont::Bold ? QFont::Bold : QFont::Normal);
  font.setPixelSize(1000);  // set large and scaled down, so hinting does not move the outlines
  font.setHintingPreference(QFont::PreferNoHinting);
  QPainterPath outline;
  outline.addText(0, 0, font, args[4]);
  outline = QTransform::fromScale(pixels / 1000, pixels / 1000).map(outline);
  outline.translate(x, y);

  QString d;
  for (int i = 0; i < outline.elementCount(); ++i) {
    const QPainterPath::Element e = outline.elementAt(i);
    if (e.isMoveTo()) {
      if (!d.isEmpty()) d += "Z";
      d += "M" + Number(e.x) + " " + Number(e.y);
    } else if (e.isLineTo()) {
      d += "L" + Number(e.x) + " " + Number(e.y);
    } else if (e.isCurveTo() && i + 2 < outline.elementCount()) {
      const QPainterPath::Element c2 = outline.elementAt(i + 1);
      const QPainterPath::Element end = outline.elementAt(i + 2);
      d += "C" + Number(e.x) + " " + Number(e.y) + " " + Number(c2.x) + " " + Number(c2.y) + " " +
           Number(end.x) + " " + Number(end.y);
      i += 2;
    }
  }
  if (!d.isEmpty()) d += "Z";

  const QRectF bounds = outline.boundingRect();
  QTextStream out(stdout);
  out << "<!-- \"" << args[4] << "\" in " << families.first() << " " << raw.styleName() << ", " << Number(pixels)
      << " px; bounds x " << Number(bounds.left()) << " to " << Number(bounds.right()) << ", y "
      << Number(bounds.top()) << " to " << Number(bounds.bottom()) << " -->\n";
  out << "<path d=\"" << d << "\"/>\n";
  return 0;
}

int Sheet(const QStringList& args) {
  if (args.size() < 2) return Fail("usage: sheet OUT.png NAME=FILE.png...");
  struct Entry {
    QString name;
    QImage image;
  };
  QList<Entry> entries;
  for (int i = 1; i < args.size(); ++i) {
    const qsizetype eq = args[i].indexOf('=');
    if (eq <= 0) return Fail(args[i] + ": expected NAME=FILE.png");
    QImage image(args[i].mid(eq + 1));
    if (image.isNull()) return Fail(args[i].mid(eq + 1) + ": not a picture");
    entries.push_back({args[i].left(eq), image.convertToFormat(QImage::Format_ARGB32)});
  }

  constexpr int kScale = 4;
  constexpr int kGap = 12;
  constexpr int kLabel = 18;
  // One row per picture: name, then 1:1 on white, 1:1 on black, 4x on white, 4x on black.
  int width = 0;
  int height = kGap;
  for (const Entry& e : entries) {
    width = std::max(width, kGap + 2 * (e.image.width() + kGap) + 2 * (e.image.width() * kScale + kGap));
    height += kLabel + e.image.height() * kScale + kGap;
  }
  width = std::max(width, 400);
  QImage sheet(width, height, QImage::Format_RGB32);
  sheet.fill(QColor(128, 128, 128));
  QPainter painter(&sheet);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  int y = kGap;
  for (const Entry& e : entries) {
    const int w = e.image.width();
    const int h = e.image.height();
    painter.setPen(Qt::black);
    painter.drawText(QRect(kGap, y, width - 2 * kGap, kLabel), Qt::AlignVCenter,
                     QString("%1  (%2 x %3)").arg(e.name).arg(w).arg(h));
    const int top = y + kLabel;
    int x = kGap;
    for (const QColor& back : {QColor(Qt::white), QColor(Qt::black)}) {
      painter.fillRect(x, top, w, h, back);
      painter.drawImage(x, top, e.image);
      x += w + kGap;
    }
    for (const QColor& back : {QColor(Qt::white), QColor(Qt::black)}) {
      painter.fillRect(x, top, w * kScale, h * kScale, back);
      painter.drawImage(QRect(x, top, w * kScale, h * kScale), e.image);
      x += w * kScale + kGap;
    }
    y = top + h * kScale + kGap;
  }
  painter.end();
  if (!sheet.save(args[0], "PNG")) return Fail(args[0] + ": cannot be written");
  return 0;
}

}  // namespace

// An icon file: a six-byte header, one sixteen-byte entry per picture, then the pictures' PNG bytes.
int Icon(const QStringList& args) {
  if (args.size() < 2) return Fail("usage: icon OUT.ico FILE.png...");
  QList<QByteArray> pngs;
  QList<int> sizes;
  for (qsizetype i = 1; i < args.size(); ++i) {
    QFile file(args[i]);
    if (!file.open(QIODevice::ReadOnly)) return Fail(args[i] + ": cannot be read");
    QByteArray bytes = file.readAll();
    QImage image = QImage::fromData(bytes, "PNG");
    if (image.isNull() || image.width() != image.height() || image.width() > 256)
      return Fail(args[i] + ": not a square PNG of 256 pixels or fewer");
    pngs.append(bytes);
    sizes.append(image.width());
  }
  QByteArray out;
  auto put16 = [&](quint32 v) { out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
  auto put32 = [&](quint32 v) { put16(v & 0xFFFF); put16(v >> 16); };
  put16(0);
  put16(1);  // an icon, not a cursor
  put16(static_cast<quint32>(pngs.size()));
  quint32 offset = 6 + 16 * static_cast<quint32>(pngs.size());
  for (qsizetype i = 0; i < pngs.size(); ++i) {
    const int size = sizes[i] == 256 ? 0 : sizes[i];  // 0 stands for 256
    out.append(char(size)).append(char(size)).append(char(0)).append(char(0));
    put16(1);   // colour planes
    put16(32);  // bits per pixel
    put32(static_cast<quint32>(pngs[i].size()));
    put32(offset);
    offset += static_cast<quint32>(pngs[i].size());
  }
  for (const QByteArray& png : pngs) out.append(png);
  QFile file(args[0]);
  if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) return Fail(args[0] + ": cannot be written");
  return 0;
}

int main(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  if (args.isEmpty()) return Fail("usage: render | lettering | sheet (see the source for arguments)");
  const QString command = args.takeFirst();
  // Rendering draws no text, so it needs no application object and no fonts.
  if (command == "render") return Render(args);
  if (command == "icon") return Icon(args);
  // Lettering and the contact sheet use fonts: they need the GUI side of Qt, without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (command == "lettering") return Lettering(args);
  if (command == "sheet") return Sheet(args);
  return Fail("unknown command " + command);
}
