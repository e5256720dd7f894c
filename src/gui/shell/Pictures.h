// The window's pictures: the picture library file (Images.rcc, a Qt binary resource file beside the
// program with one PNG per name at ":/pictures/<Name>.png", and the same drawing at twice the pixels
// at ":/pictures/<Name>@2x.png" for high-density displays) and conversions between the core's
// bitmaps and Qt's images.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QPixmap>
#include <QString>

#include "formats/Bitmap.h"
#include "platform/ImageLibrary.h"

namespace vandrel::gui {

// The library file beside the program.
QString DefaultPictureLibraryPath();

// The picture library over an .rcc file. Each use registers the file, takes the pictures and
// unregisters it again, like a resource library loaded and released per use. Use it on the
// window's thread only (resource registration is program-wide).
class RccImageLibrary final : public ImageLibrary {
 public:
  explicit RccImageLibrary(QString file) : file_(std::move(file)) {}
  const QString& File() const { return file_; }

  // The named pictures in one use of the library; nullopt when the library does not load. A name
  // the library lacks gives a null image. At a pixel ratio above 1 (by default the application's,
  // the highest of its screens) each picture is taken at twice the pixels where the library has
  // that, with a device pixel ratio of 2, so it is shown at its usual size but sharp.
  std::optional<std::map<std::string, QImage>> Load(const std::vector<std::string>& names,
                                                     std::optional<qreal> pixelRatio = std::nullopt);

  // ImageLibrary: one picture, as 24-bit pixels; nullptr when the library or the name is missing.
  std::shared_ptr<const LibraryPicture> Picture(std::string_view name) override;

 private:
  QString file_;
};

// A library whose pictures were taken beforehand (on the window's thread), so that work on another
// thread can use them. A picture that was missing when taken stays missing.
class PreloadedImageLibrary final : public ImageLibrary {
 public:
  PreloadedImageLibrary(ImageLibrary& source, const std::vector<std::string>& names);
  std::shared_ptr<const LibraryPicture> Picture(std::string_view name) override;

 private:
  std::map<std::string, std::shared_ptr<const LibraryPicture>, std::less<>> pictures_;
};

QImage ToImage(const Bitmap& bitmap);
QImage ToImage(const LibraryPicture& picture);
Bitmap ToBitmap(const QImage& image);

// A character's picture as the window shows it: a copy, turned grey when `grey` (a character
// without household), scaled to `size` with the thumbnail resampler when `size` is given.
QPixmap CharacterPixmap(const Bitmap* picture, bool grey, std::optional<int> size = std::nullopt);

}  // namespace vandrel::gui
