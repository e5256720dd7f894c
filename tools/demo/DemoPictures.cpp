/*
 * Draws portraits and landscapes pixel by pixel into bitmaps. Both pictures are painted from back
 * to front, so a later shape covers an earlier one and the order of the blocks decides what is
 * visible. Shapes are loops over a rectangle with an ellipse test, coloured by mixing or scaling
 * base colours and written through one clipped pixel setter. A portrait depends only on its style,
 * while a landscape takes its variation from a seeded generator whose draws must keep their order.
 */
#include "demo/DemoPictures.h"

#include <algorithm>
#include <cmath>

#include "demo/RecordBuilders.h"

namespace vandrel::demo {

namespace {

// Pixels outside the bitmap are dropped, so shapes may cross the edge without checks of their own.
void Put(Bitmap& bitmap, int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= bitmap.Width || y >= bitmap.Height) return;
  std::uint8_t* p = bitmap.At(x, y);
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
}

// Weight 0 gives `a` and weight `scale` gives `b`; the weight must lie between them and `scale`
// must not be 0. Division rounds down: 105 and 210 with weight 2 of 3 give 175.
Rgb Mix(Rgb a, Rgb b, int weightOfB, int scale) {
  auto mix = [&](int x, int y) { return static_cast<std::uint8_t>((x * (scale - weightOfB) + y * weightOfB) / scale); };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

// Above 100 percent the colour gets lighter and is held at 255: 246 at 120 percent would be 295.
Rgb Shade(Rgb c, int percent) {
  auto s = [&](int v) { return static_cast<std::uint8_t>(std::clamp(v * percent / 100, 0, 255)); };
  return {s(c.r), s(c.g), s(c.b)};
}

// Inside an ellipse centred at (cx, cy) with radii rx, ry (integer arithmetic only).
bool InEllipse(int x, int y, int cx, int cy, int rx, int ry) {
  // The ellipse equation multiplied by both squared radii, which avoids division. The edge counts
  // as inside: with radii 7 and 5, the point 7 to the right gives 1225 <= 1225.
  const long dx = x - cx, dy = y - cy;
  return dx * dx * ry * ry + dy * dy * rx * rx <= static_cast<long>(rx) * rx * ry * ry;
}

}  // namespace

Bitmap DrawPortrait(const PortraitStyle& style) {
  Bitmap bitmap(kPortraitSize, kPortraitSize);
  const int size = kPortraitSize;
  // Background: a vertical gradient from the colour to a lighter tone.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) Put(bitmap, x, y, Mix(style.background, Rgb{240, 240, 235}, y, size * 3));

  const int headRadius = style.small ? 28 : 34;
  const int cx = size / 2;
  const int cy = style.small ? 66 : 56;

  // Shoulders and clothes.
  for (int y = cy + headRadius - 6; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (InEllipse(x, y, cx, size + 20, style.small ? 44 : 56, 62)) Put(bitmap, x, y, style.clothes);

  // Ears come before the head, so the head covers their inner parts.
  if (style.pet) {
    // Ears hanging on both sides, then the head and a muzzle.
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if (InEllipse(x, y, cx - 34, cy + 4, 12, 28) || InEllipse(x, y, cx + 34, cy + 4, 12, 28))
          Put(bitmap, x, y, style.hair);
  }
  // The face darkens from left to right. With radius 34 the weight runs from 0 to 68 out of 108,
  // so the right edge does not reach the full shade.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (InEllipse(x, y, cx, cy, headRadius, headRadius + (style.pet ? -2 : 4)))
        Put(bitmap, x, y, Mix(style.skin, Shade(style.skin, 80), x - (cx - headRadius), 2 * headRadius + 40));

  if (style.pet) {
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // The muzzle must be set before the nose, which lies on top of it.
        if (InEllipse(x, y, cx, cy + 16, 16, 11)) Put(bitmap, x, y, Shade(style.skin, 120));
        if (InEllipse(x, y, cx, cy + 9, 6, 4)) Put(bitmap, x, y, Rgb{30, 24, 22});
      }
  } else {
    // Hair: the upper part of a slightly larger ellipse, cut by the forehead line.
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // With radius 34 and centre row 56 the cap ends above row 45, leaving the forehead free;
        // the side strips go on down to row 63.
        const bool cap = InEllipse(x, y, cx, cy - 6, headRadius + 4, headRadius + 2) && y < cy - headRadius / 3;
        const bool side = InEllipse(x, y, cx, cy - 2, headRadius + 4, headRadius + 2) &&
                          (x < cx - headRadius + 5 || x > cx + headRadius - 5) && y < cy + 8;
        if (cap || side) {
          Rgb hair = style.hair;
          // Three columns of every nine turn grey: 0 to 2, 9 to 11 and so on.
          if (style.elder && (x / 3) % 3 == 0) hair = Mix(hair, Rgb{210, 210, 210}, 2, 3);
          Put(bitmap, x, y, hair);
        }
      }
    // Mouth.
    for (int x = cx - 9; x <= cx + 9; ++x) Put(bitmap, x, cy + headRadius / 2 + 3, Shade(style.skin, 60));
  }
  // Eyes with their colour and a white glint.
  const int eyeY = cy + (style.pet ? -6 : 2);
  for (int side : {-1, 1}) {
    // Radius 34 puts the eyes 15 pixels from the middle, radius 28 puts them 12.
    const int ex = cx + side * (headRadius / 2 - 2);
    for (int y = eyeY - 6; y <= eyeY + 6; ++y)
      for (int x = ex - 7; x <= ex + 7; ++x) {
        if (!style.pet && InEllipse(x, y, ex, eyeY, 7, 5)) Put(bitmap, x, y, Rgb{245, 245, 245});
        if (InEllipse(x, y, ex, eyeY, 4, 4)) Put(bitmap, x, y, style.eyes);
        if (InEllipse(x, y, ex, eyeY, 1, 1)) Put(bitmap, x, y, Rgb{15, 15, 15});
      }
    // The offset is not mirrored, so both glints sit on the same side, as from one light.
    Put(bitmap, ex + 1, eyeY - 2, Rgb{255, 255, 255});
  }
  return bitmap;
}

Bitmap DrawNeighborhoodPicture(std::uint32_t seed, Rgb sky, Rgb land) {
  const int width = kNeighborhoodPictureWidth, height = kNeighborhoodPictureHeight;
  Bitmap bitmap(width, height);
  DemoRandom random(seed);
  // Phases in hundredths of a radian; 628 is about one full turn.
  const int phase1 = random.Between(0, 628), phase2 = random.Between(0, 628);
  const int horizon = height / 2;
  for (int x = 0; x < width; ++x) {
    // Two hill lines from sums of sines, rounded to whole pixels.
    const double t = x / static_cast<double>(width);
    // The far ridge stays within rows 102 to 138 and the near one within 136 to 164. Where they
    // cross, the far hill's strip vanishes, and the weight `y - near` below still cannot be
    // negative.
    const int far = horizon - static_cast<int>(std::lround(18 * std::sin(6.28 * t * 1.5 + phase1 / 100.0)));
    const int near = horizon + 30 - static_cast<int>(std::lround(14 * std::sin(6.28 * t * 2.5 + phase2 / 100.0)));
    for (int y = 0; y < height; ++y) {
      Rgb c;
      if (y < far) c = Mix(sky, Rgb{250, 250, 255}, y, horizon * 2);
      else if (y < near) c = Shade(land, 80);
      else c = Mix(land, Shade(land, 60), y - near, height - near + 1);
      Put(bitmap, x, y, c);
    }
  }
  // The sun.
  const int sunX = random.Between(40, width - 40), sunY = random.Between(25, 60);
  // At its lowest the disc reaches row 76, so it stays clear of the hills.
  for (int y = sunY - 18; y <= sunY + 18; ++y)
    for (int x = sunX - 18; x <= sunX + 18; ++x)
      if (InEllipse(x, y, sunX, sunY, 16, 16)) Put(bitmap, x, y, Rgb{255, 226, 120});
  // Houses: walls, a roof and a door.
  const int houses = random.Between(4, 7);
  for (int h = 0; h < houses; ++h) {
    const int w = random.Between(26, 44), wallHeight = random.Between(20, 32);
    // The lowest base, row 165, is below the near ridge, so houses stand on the front land. The
    // margin of 5 leaves room for the roof's overhang of 3.
    const int left = random.Between(5, width - w - 5), base = random.Between(horizon + 45, height - 10);
    // Initialisers in braces run from left to right, which fixes the order of the three draws.
    const Rgb wall{static_cast<std::uint8_t>(random.Between(150, 240)), static_cast<std::uint8_t>(random.Between(140, 230)),
                   static_cast<std::uint8_t>(random.Between(120, 220))};
    const Rgb roof{static_cast<std::uint8_t>(random.Between(90, 170)), static_cast<std::uint8_t>(random.Between(30, 80)),
                   static_cast<std::uint8_t>(random.Between(30, 70))};
    for (int y = base - wallHeight; y < base; ++y)
      for (int x = left; x < left + w; ++x) Put(bitmap, x, y, wall);
    // Each row is two pixels narrower than the one below: a wall 30 wide starts with 36 and ends
    // in a tip of 2.
    for (int r = 0; r <= w / 2 + 3; ++r)
      for (int x = left - 3 + r; x <= left + w + 2 - r; ++x) Put(bitmap, x, base - wallHeight - r, roof);
    for (int y = base - 12; y < base; ++y)
      for (int x = left + w / 2 - 3; x < left + w / 2 + 3; ++x) Put(bitmap, x, y, Shade(roof, 70));
  }
  return bitmap;
}

}  // namespace vandrel::demo
