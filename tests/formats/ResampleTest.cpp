#include "formats/Resample.h"

#include <gtest/gtest.h>

#include <functional>

namespace vandrel {
namespace {

Bitmap Filled(int w, int h, const std::function<std::array<std::uint8_t, 3>(int, int)>& colour) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto c = colour(x, y);
      std::copy(c.begin(), c.end(), b.At(x, y));
    }
  return b;
}

Bitmap Solid(int w, int h, std::uint8_t v) {
  return Filled(w, h, [&](int, int) { return std::array<std::uint8_t, 3>{v, v, v}; });
}

// A picture with no two neighbouring pixels alike.
Bitmap Pattern(int w, int h) {
  return Filled(w, h, [](int x, int y) {
    return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * 7 + y * 13), static_cast<std::uint8_t>(x * y),
                                       static_cast<std::uint8_t>(255 - x - 3 * y)};
  });
}

// The averaged value of a block of n source pixels whose channel sum is `sum`.
int Averaged(int sum, int n) { return static_cast<int>((static_cast<long long>(sum) * (65535 / n)) >> 16); }

TEST(ThumbnailResampler, AllWhite256Gives254Everywhere) {
  Bitmap t = MakeThumbnail(Solid(256, 256, 255), 128);
  ASSERT_EQ(t.Width, 128);
  ASSERT_EQ(t.Height, 128);
  for (std::uint8_t v : t.Pixels) ASSERT_EQ(v, 254);
}

TEST(ThumbnailResampler, PictureNoLargerThanTheSizeIsCopiedExactly) {
  const Bitmap source = Pattern(96, 96);
  EXPECT_EQ(MakeThumbnail(source, 128), source);
  EXPECT_EQ(MakeThumbnail(source, 96), source);
  const Bitmap wide = Pattern(128, 40);
  EXPECT_EQ(MakeThumbnail(wide, 128), wide);
  EXPECT_TRUE(MakeThumbnail(Bitmap{}, 128).empty());
  EXPECT_TRUE(MakeThumbnail(source, 0).empty());
}

// 300 x 200 to 128: sx = 2.34375 and sy = 1.5625. The top row and the left column are never
// sharpened, so a single lit source column (or row) shows which target block covers it.
TEST(ThumbnailResampler, BlockBoundariesOf300x200) {
  struct Probe {
    int source;       // lit source column (or row)
    int target;       // target column (or row) that covers it
    int blockPixels;  // pixels of that block in the unsharpened top row (or left column)
  };
  const Probe columns[] = {{0, 0, 2}, {1, 0, 2}, {2, 1, 2}, {3, 1, 2}, {4, 2, 3}, {6, 2, 3}, {7, 3, 2}, {299, 127, 3}};
  for (const auto& p : columns) {
    Bitmap t = MakeThumbnail(Filled(300, 200, [&](int x, int) {
                               return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x == p.source ? 200 : 0), 0, 0};
                             }),
                             128);
    ASSERT_EQ(t.Width, 128);
    for (int k = 0; k < 128; ++k)
      EXPECT_EQ(t.At(k, 0)[0], k == p.target ? Averaged(200, p.blockPixels) : 0) << "column " << p.source << " -> " << k;
  }
  // Rows: target row k covers 1, 2, 1, 2, ... source rows; the left column takes 2 source columns.
  const Probe rows[] = {{0, 0, 2}, {1, 1, 4}, {2, 1, 4}, {3, 2, 2}, {4, 3, 4}, {6, 4, 2}, {199, 127, 4}};
  for (const auto& p : rows) {
    Bitmap t = MakeThumbnail(Filled(300, 200, [&](int, int y) {
                               return std::array<std::uint8_t, 3>{0, static_cast<std::uint8_t>(y == p.source ? 200 : 0), 0};
                             }),
                             128);
    for (int k = 0; k < 128; ++k)
      EXPECT_EQ(t.At(0, k)[1], k == p.target ? Averaged(2 * 200, p.blockPixels) : 0) << "row " << p.source << " -> " << k;
  }
}

// Target blocks with no source pixel (the source is smaller in that direction) take the nearest
// source row: target row k shows source row trunc(k * 50 / 128).
TEST(ThumbnailResampler, EnlargedDirectionTakesTheNearestSourcePixel) {
  Bitmap t = MakeThumbnail(Filled(300, 50, [](int, int y) {
                             return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(4 * y + 3), 0, 0};
                           }),
                           128);
  ASSERT_EQ(t.Width, 128);
  ASSERT_EQ(t.Height, 128);
  for (int k = 0; k < 128; ++k) {
    const int row = static_cast<int>(k * 0.390625);
    EXPECT_EQ(t.At(0, k)[0], Averaged(2 * (4 * row + 3), 2)) << "row " << k;
  }
}

TEST(ThumbnailResampler, BlocksOfMoreThan65535PixelsAreAveragedNotBlackened) {
  // 65535 div n is 0 for such blocks; the plain average is taken instead.
  for (int side : {257, 300}) {
    Bitmap t = MakeThumbnail(Solid(side, 256, 255), 1);
    ASSERT_EQ(t.Width, 1);
    EXPECT_EQ(t.Pixels, (std::vector<std::uint8_t>{255, 255, 255})) << side;
  }
  Bitmap t = MakeThumbnail(Solid(256, 256, 255), 1);  // exactly 65536 pixels
  EXPECT_EQ(t.Pixels, (std::vector<std::uint8_t>{255, 255, 255}));
  t = MakeThumbnail(Solid(255, 257, 255), 1);  // 65535 pixels: factor 1
  EXPECT_EQ(t.Pixels, (std::vector<std::uint8_t>{254, 254, 254}));
}

// 8 x 8 source of uniform 2 x 2 blocks to 4 x 4: each target pixel is one block's average before
// sharpening. Only (1,1), (2,1), (1,2), (2,2) are sharpened, in that order, in place.
TEST(ThumbnailResampler, SharpensInteriorInPlaceWithTruncationAndClamping) {
  struct Case {
    int centre, others;            // block values of block (1,1) and of all other blocks
    int at11, at21, at12, at22;    // expected sharpened values
  };
  const Case cases[] = {
      // averages 200 and 99: (12*200 - 4*99) / 8 = 250.5 -> 250; (2,2) then sees the sharpened 250:
      // (12*99 - (250 + 3*99)) / 8 = 80.1 -> 80 (from unsharpened neighbours it would be 86).
      {201, 100, 250, 99, 99, 80},
      // averages 254 and 0: 381 clamps to 255, and (2,2) = -255/8 clamps to 0.
      {255, 0, 255, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Bitmap t = MakeThumbnail(Filled(8, 8, [&](int x, int y) {
                               const auto v = static_cast<std::uint8_t>(x / 2 == 1 && y / 2 == 1 ? c.centre : c.others);
                               return std::array<std::uint8_t, 3>{v, v, v};
                             }),
                             4);
    ASSERT_EQ(t.Width, 4);
    const int edge = Averaged(4 * c.others, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        int expected = edge;
        if (x == 1 && y == 1) expected = c.at11;
        if (x == 2 && y == 1) expected = c.at21;
        if (x == 1 && y == 2) expected = c.at12;
        if (x == 2 && y == 2) expected = c.at22;
        for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(t.At(x, y)[ch], expected) << x << "," << y << " centre " << c.centre;
      }
  }
}

TEST(BoxResampler, TargetsTwoPixelsHighOrWideAreAveragedOnly) {
  // Uniform 2 x 2 blocks alternating dark and light: any sharpening would move the values.
  auto blocks = [](int w, int h) {
    return Filled(w, h, [](int x, int y) {
      const auto v = static_cast<std::uint8_t>(((x / 2 + y / 2) % 2) ? 240 : 10);
      return std::array<std::uint8_t, 3>{v, v, v};
    });
  };
  struct Case {
    int sw, sh, w, h;
  };
  for (const auto& c : {Case{4, 12, 2, 6}, Case{12, 4, 6, 2}, Case{4, 4, 2, 2}}) {
    Bitmap t = FitToBox(blocks(c.sw, c.sh), c.w, c.h);
    ASSERT_EQ(t.Width, c.w);
    ASSERT_EQ(t.Height, c.h);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        EXPECT_EQ(t.At(x, y)[0], Averaged(4 * (((x + y) % 2) ? 240 : 10), 4)) << c.w << "x" << c.h << " at " << x << "," << y;
  }
  EXPECT_EQ(MakeThumbnail(blocks(4, 4), 2), FitToBox(blocks(4, 4), 2, 2));
}

TEST(BoxResampler, BoxShrinksKeepingItsProportionsUntilNothingIsEnlarged) {
  struct Case {
    int sw, sh, w, h, expectedW, expectedH;
  };
  const Case cases[] = {
      {800, 200, 400, 300, 266, 200},  // sy = 2/3: the box becomes 266 x 200
      {96, 96, 400, 300, 96, 96},      // fits: copied
      {640, 480, 400, 300, 400, 300},
      {200, 800, 400, 300, 200, 150},  // sx = 1/2
      {1000, 1, 1, 300, 1, 1},         // shrinks to nothing in one direction: one pixel is kept
  };
  for (const auto& c : cases) {
    BoxSize box = FittedBoxSize(c.sw, c.sh, c.w, c.h);
    EXPECT_EQ(box.width, c.expectedW) << c.sw << "x" << c.sh << " in " << c.w << "x" << c.h;
    EXPECT_EQ(box.height, c.expectedH) << c.sw << "x" << c.sh << " in " << c.w << "x" << c.h;
    Bitmap t = FitToBox(Pattern(c.sw, c.sh), c.w, c.h);
    EXPECT_EQ(t.Width, c.expectedW);
    EXPECT_EQ(t.Height, c.expectedH);
    EXPECT_EQ(t.Pixels.size(), static_cast<std::size_t>(t.Width) * t.Height * 3);
  }
  const Bitmap small = Pattern(96, 96);
  EXPECT_EQ(FitToBox(small, 400, 300), small);
  EXPECT_TRUE(FitToBox(small, 0, 300).empty());
}

// 1000 x 700 into 400 x 300: sy = 7/3 rounds down to the float 2.3333333, so the boundary 3 * sy
// falls just below 7 and source row 6 opens target row 3 (with an exact 7/3 it would end row 2).
TEST(BoxResampler, StepSizesAreRoundedToThirtyTwoBitFloats) {
  Bitmap t = FitToBox(Filled(1000, 700, [](int, int y) {
                        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(y == 6 ? 200 : 0), 0, 0};
                      }),
                      400, 300);
  ASSERT_EQ(t.Width, 400);
  ASSERT_EQ(t.Height, 300);
  EXPECT_EQ(t.At(0, 2)[0], 0);                     // rows 4..5
  EXPECT_EQ(t.At(0, 3)[0], Averaged(2 * 200, 6));  // rows 6..8, columns 0..1
}

TEST(Grayscale, WeightsRedGreenBlue) {
  struct Case {
    std::uint8_t r, g, b, gray;
  };
  const Case cases[] = {{255, 255, 255, 255}, {0, 0, 0, 0}, {255, 0, 0, 76}, {0, 255, 0, 150}, {0, 0, 255, 27},
                        {10, 20, 30, 18}};
  Bitmap b(static_cast<int>(std::size(cases)), 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    b.Pixels[3 * i] = cases[i].r;
    b.Pixels[3 * i + 1] = cases[i].g;
    b.Pixels[3 * i + 2] = cases[i].b;
  }
  Grayscale(b);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(b.Pixels[3 * i + ch], cases[i].gray) << i;
}

}  // namespace
}  // namespace vandrel
