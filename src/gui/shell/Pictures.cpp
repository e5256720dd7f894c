#include "gui/shell/Pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QResource>

#include "formats/Resample.h"

namespace vandrel::gui {

namespace {
// Each use registers the file under its own root, so that two libraries never mix.
const QString kLibraryRoot = QStringLiteral("/vandrel-library");
}  // namespace

QString DefaultPictureLibraryPath() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Images.rcc"));
}

std::optional<std::map<std::string, QImage>> RccImageLibrary::Load(const std::vector<std::string>& names,
                                                                    std::optional<qreal> pixelRatio) {
  if (!QFileInfo(file_).isFile() || !QResource::registerResource(file_, kLibraryRoot)) return std::nullopt;
  const qreal ratio = pixelRatio ? *pixelRatio : (qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
  std::map<std::string, QImage> pictures;
  for (const std::string& name : names) {
    const QString path = QStringLiteral(":%1/pictures/%2").arg(kLibraryRoot, QString::fromStdString(name));
    QImage image;
    if (ratio > 1) {
      image.load(path + QStringLiteral("@2x.png"));
      if (!image.isNull()) image.setDevicePixelRatio(2);
    }
    if (image.isNull()) {
      image.load(path + QStringLiteral(".png"));
      if (!image.isNull()) image.setDevicePixelRatio(1);
    }
    // Detach from the registered data before the library is released.
    pictures[name] = image.isNull() ? QImage() : image.copy();
  }
  QResource::unregisterResource(file_, kLibraryRoot);
  return pictures;
}

std::shared_ptr<const LibraryPicture> RccImageLibrary::Picture(std::string_view name) {
  // The core works in the pictures' own pixels.
  auto loaded = Load({std::string(name)}, 1.0);
  if (!loaded) return nullptr;
  const QImage& image = loaded->begin()->second;
  if (image.isNull()) return nullptr;
  Bitmap bitmap = ToBitmap(image);
  auto picture = std::make_shared<LibraryPicture>();
  picture->width = bitmap.Width;
  picture->height = bitmap.Height;
  picture->pixels = std::move(bitmap.Pixels);
  return picture;
}

PreloadedImageLibrary::PreloadedImageLibrary(ImageLibrary& source, const std::vector<std::string>& names) {
  for (const std::string& name : names) pictures_[name] = source.Picture(name);
}

std::shared_ptr<const LibraryPicture> PreloadedImageLibrary::Picture(std::string_view name) {
  auto it = pictures_.find(name);
  return it == pictures_.end() ? nullptr : it->second;
}

QImage ToImage(const Bitmap& bitmap) {
  if (bitmap.empty()) return {};
  QImage image(bitmap.Width, bitmap.Height, QImage::Format_RGB888);
  for (int y = 0; y < bitmap.Height; ++y)
    std::copy_n(bitmap.Row(y), bitmap.Stride(), image.scanLine(y));
  return image;
}

QImage ToImage(const LibraryPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height * 3)
    return {};
  QImage image(picture.width, picture.height, QImage::Format_RGB888);
  const std::size_t stride = static_cast<std::size_t>(picture.width) * 3;
  for (int y = 0; y < picture.height; ++y)
    std::copy_n(picture.pixels.data() + y * stride, stride, image.scanLine(y));
  return image;
}

Bitmap ToBitmap(const QImage& image) {
  if (image.isNull()) return {};
  // Transparent parts of a picture lie on white, as on the window.
  QImage flat(image.size(), QImage::Format_RGB888);
  flat.fill(Qt::white);
  {
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < source.height(); ++y) {
      const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
      uchar* out = flat.scanLine(y);
      for (int x = 0; x < source.width(); ++x) {
        const int a = qAlpha(in[x]);
        out[x * 3 + 0] = static_cast<uchar>(qRed(in[x]) + (255 - a));
        out[x * 3 + 1] = static_cast<uchar>(qGreen(in[x]) + (255 - a));
        out[x * 3 + 2] = static_cast<uchar>(qBlue(in[x]) + (255 - a));
      }
    }
  }
  Bitmap bitmap(flat.width(), flat.height());
  for (int y = 0; y < flat.height(); ++y) std::copy_n(flat.constScanLine(y), bitmap.Stride(), bitmap.Row(y));
  return bitmap;
}

QPixmap CharacterPixmap(const Bitmap* picture, bool grey, std::optional<int> size) {
  if (!picture || picture->empty()) return {};
  Bitmap copy = size ? MakeThumbnail(*picture, *size) : *picture;
  if (grey) Grayscale(copy);
  return QPixmap::fromImage(ToImage(copy));
}

}  // namespace vandrel::gui
