// The picture resamplers: the square thumbnail resampler and the box resampler.
//
// Both average blocks of source pixels and then sharpen. Target column k covers source columns
// floor(k * sx) .. floor((k + 1) * sx) - 1, where sx = source width / target width rounded to a
// 32-bit float and each product is taken in extended precision; rows are cut the same way. A
// block's channel value is (sum * (65535 div n)) >> 16 for its n pixels (pure white gives 254).
// A block that holds no source pixel (the source is smaller in that direction) takes the nearest
// source pixel. Targets more than 2 pixels high are then sharpened in place, top to bottom and
// left to right over the interior: v = (12 c - (four diagonal neighbours)) / 8, truncated toward
// zero and clamped to 0..255, each pixel seeing its already sharpened upper neighbours.
#pragma once

#include "formats/Bitmap.h"

namespace vandrel {

// Thumbnail sizes used by the program.
inline constexpr int kThumbnailSize = 128;
inline constexpr int kSlotPictureSize = 64;
inline constexpr int kListPictureSize = 32;

// A size x size thumbnail of `source`, or an exact copy of it when `size` is at least its width
// and its height (nothing is enlarged; no sharpening). An empty source or a size below 1 gives an
// empty bitmap.
Bitmap MakeThumbnail(const Bitmap& source, int size);

// A picture of at most width x height: an exact copy when the source fits; otherwise the box
// shrinks, keeping its own proportions, until no direction is enlarged, and the source is
// averaged into it. 800 x 200 into 400 x 300 gives 266 x 200.
Bitmap FitToBox(const Bitmap& source, int width, int height);

// The box FitToBox fills for a source of this size (the source's own size when it fits).
struct BoxSize {
  int width = 0;
  int height = 0;
};
BoxSize FittedBoxSize(int sourceWidth, int sourceHeight, int width, int height);

}  // namespace vandrel
