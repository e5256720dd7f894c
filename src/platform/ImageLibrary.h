// The program's picture library: the named pictures of the window (the placeholder "IMGUnknown"
// for characters without a thumbnail among them). A library may fail to load, in which case the
// caller shows "Bad DLL Load" and goes on without the picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/Bytes.h"

namespace vandrel {

inline constexpr const char* kPlaceholderPictureName = "IMGUnknown";
inline constexpr const char* kBadLibraryLoadMessage = "Bad DLL Load";
inline constexpr int kPlaceholderPictureSize = 128;

// A picture as the library hands it out: 24 bits per pixel, rows top to bottom, each pixel red,
// green, blue, rows packed without padding (`pixels.size() == width * height * 3`).
struct LibraryPicture {
  int width = 0;
  int height = 0;
  Bytes pixels;
};

class ImageLibrary {
 public:
  virtual ~ImageLibrary() = default;
  // Loads the library, takes the named picture and releases the library again. nullptr when the
  // library cannot be loaded or has no picture of that name. Pictures are shared and never change.
  virtual std::shared_ptr<const LibraryPicture> Picture(std::string_view name) = 0;
};

// The library built into the program: its pictures are drawn in code, so it always loads.
class BuiltInImageLibrary final : public ImageLibrary {
 public:
  std::shared_ptr<const LibraryPicture> Picture(std::string_view name) override;
};

// A library that never loads; for callers that run without pictures and for tests.
class MissingImageLibrary final : public ImageLibrary {
 public:
  std::shared_ptr<const LibraryPicture> Picture(std::string_view) override { return nullptr; }
};

// The placeholder drawn by the built-in library: a grey head-and-shoulders silhouette on a light
// background, 128 x 128.
const std::shared_ptr<const LibraryPicture>& PlaceholderPicture();

}  // namespace vandrel
