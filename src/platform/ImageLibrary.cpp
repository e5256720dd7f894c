#include "platform/ImageLibrary.h"

namespace vandrel {
namespace {

LibraryPicture DrawPlaceholder() {
  constexpr int kSize = kPlaceholderPictureSize;
  constexpr std::uint8_t kBackground = 0xE6;
  constexpr std::uint8_t kFigure = 0x8C;
  constexpr std::uint8_t kOutline = 0x5A;
  LibraryPicture picture;
  picture.width = kSize;
  picture.height = kSize;
  picture.pixels.assign(static_cast<std::size_t>(kSize) * kSize * 3, kBackground);
  // Head: a circle; shoulders: the upper half of a wide ellipse at the bottom edge.
  const double headX = kSize / 2.0, headY = kSize * 0.38, headR = kSize * 0.19;
  const double bodyX = kSize / 2.0, bodyY = kSize * 1.02, bodyRx = kSize * 0.40, bodyRy = kSize * 0.38;
  auto inside = [&](double x, double y) {
    double hx = (x - headX) / headR, hy = (y - headY) / headR;
    double bx = (x - bodyX) / bodyRx, by = (y - bodyY) / bodyRy;
    return hx * hx + hy * hy <= 1.0 || bx * bx + by * by <= 1.0;
  };
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      double cx = x + 0.5, cy = y + 0.5;
      std::uint8_t value = kBackground;
      if (inside(cx, cy)) {
        bool edge = !inside(cx - 1.5, cy) || !inside(cx + 1.5, cy) || !inside(cx, cy - 1.5) || !inside(cx, cy + 1.5);
        value = edge ? kOutline : kFigure;
      }
      std::uint8_t* p = picture.pixels.data() + (static_cast<std::size_t>(y) * kSize + x) * 3;
      p[0] = p[1] = p[2] = value;
    }
  }
  return picture;
}

}  // namespace

const std::shared_ptr<const LibraryPicture>& PlaceholderPicture() {
  static const std::shared_ptr<const LibraryPicture> picture = std::make_shared<const LibraryPicture>(DrawPlaceholder());
  return picture;
}

std::shared_ptr<const LibraryPicture> BuiltInImageLibrary::Picture(std::string_view name) {
  if (name == kPlaceholderPictureName) return PlaceholderPicture();
  return nullptr;
}

}  // namespace vandrel
