// A 24-bit picture held by the core: width, height and rows of red, green, blue bytes, the top
// row first, with no padding between rows. The GUI turns it into its own image type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vandrel {

inline constexpr int kBitmapChannels = 3;

struct Bitmap {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;  // Width * Height * 3 bytes, R G B

  Bitmap() = default;
  // A black picture of the given size (both at least 0).
  Bitmap(int width, int height)
      : Width(width), Height(height), Pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                             kBitmapChannels) {}

  bool empty() const { return Width <= 0 || Height <= 0; }
  std::size_t Stride() const { return static_cast<std::size_t>(Width) * kBitmapChannels; }
  std::uint8_t* Row(int y) { return Pixels.data() + static_cast<std::size_t>(y) * Stride(); }
  const std::uint8_t* Row(int y) const { return Pixels.data() + static_cast<std::size_t>(y) * Stride(); }
  std::uint8_t* At(int x, int y) { return Row(y) + static_cast<std::size_t>(x) * kBitmapChannels; }
  const std::uint8_t* At(int x, int y) const { return Row(y) + static_cast<std::size_t>(x) * kBitmapChannels; }

  bool operator==(const Bitmap&) const = default;
};

// Turns the picture gray in place: every channel becomes (77 R + 151 G + 28 B) >> 8.
void Grayscale(Bitmap& bitmap);

}  // namespace vandrel
