// Procedural pictures for the demo game: character portraits for the thumbnails and landscapes for
// the neighborhood pictures. Plain arithmetic on pixels, so every run draws the same picture.
#pragma once

#include <cstdint>

#include "formats/Bitmap.h"

namespace vandrel::demo {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

inline constexpr int kPortraitSize = 128;
inline constexpr int kNeighborhoodPictureWidth = 320;
inline constexpr int kNeighborhoodPictureHeight = 240;

struct PortraitStyle {
  Rgb background;
  Rgb skin;
  Rgb hair;
  Rgb eyes;
  Rgb clothes;
  bool pet = false;     // a dog's head with ears instead of a person
  bool small = false;   // a child or toddler: a smaller head lower in the frame
  bool elder = false;   // grey streaks in the hair
};

Bitmap DrawPortrait(const PortraitStyle& style);

// A landscape of sky, hills and houses; `seed` varies the hills and the houses.
Bitmap DrawNeighborhoodPicture(std::uint32_t seed, Rgb sky, Rgb land);

}  // namespace vandrel::demo
