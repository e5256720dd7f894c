#include <gtest/gtest.h>

#include "formats/Bmp.h"

namespace vandrel {
namespace {

// A bitmap file: the headers, an optional colour table and rows already padded by the caller.
Bytes BmpFile(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression,
              const Bytes& extra, const Bytes& rows) {
  Bytes out = {'B', 'M'};
  const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(extra.size());
  AppendLE32(out, offset + static_cast<std::uint32_t>(rows.size()));
  AppendLE32(out, 0);
  AppendLE32(out, offset);
  AppendLE32(out, 40);
  AppendLE32(out, static_cast<std::uint32_t>(width));
  AppendLE32(out, static_cast<std::uint32_t>(height));
  AppendLE16(out, 1);
  AppendLE16(out, bits);
  AppendLE32(out, compression);
  for (int i = 0; i < 5; ++i) AppendLE32(out, 0);
  AppendBytes(out, extra);
  AppendBytes(out, rows);
  return out;
}

std::array<std::uint8_t, 3> Pixel(const Bitmap& b, int x, int y) {
  const std::uint8_t* p = b.At(x, y);
  return {p[0], p[1], p[2]};
}

TEST(BmpTest, ReadsTheCommonPixelFormatsInBothRowOrders) {
  using RGB = std::array<std::uint8_t, 3>;
  // 2 x 2, 24 bits, bottom row first: blue, green / red, white (each row padded to 8 bytes).
  const Bytes rows24 = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0,   // bottom: blue, green (stored B G R)
                        0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};  // top: red, white
  auto bottomUp = DecodeBmp(BmpFile(2, 2, 24, 0, {}, rows24));
  ASSERT_TRUE(bottomUp);
  EXPECT_EQ(Pixel(*bottomUp, 0, 0), (RGB{255, 0, 0}));
  EXPECT_EQ(Pixel(*bottomUp, 1, 0), (RGB{255, 255, 255}));
  EXPECT_EQ(Pixel(*bottomUp, 0, 1), (RGB{0, 0, 255}));
  auto topDown = DecodeBmp(BmpFile(2, -2, 24, 0, {}, rows24));
  ASSERT_TRUE(topDown);
  EXPECT_EQ(Pixel(*topDown, 0, 0), (RGB{0, 0, 255}));

  // 8 bits with a two-colour table (B G R x), one row of 3 pixels padded to 4 bytes.
  const Bytes palette = {0, 0, 0, 0, 0x10, 0x20, 0x30, 0};
  auto indexed = DecodeBmp(BmpFile(3, 1, 8, 0, palette, {1, 0, 1, 0}));
  ASSERT_TRUE(indexed);
  EXPECT_EQ(Pixel(*indexed, 0, 0), (RGB{0x30, 0x20, 0x10}));
  EXPECT_EQ(Pixel(*indexed, 1, 0), (RGB{0, 0, 0}));

  // 32 bits with colour masks: red in the low byte.
  Bytes masks;
  AppendLE32(masks, 0x000000FF);
  AppendLE32(masks, 0x0000FF00);
  AppendLE32(masks, 0x00FF0000);
  Bytes bmp = BmpFile(1, 1, 32, 3, {}, {0x11, 0x22, 0x33, 0});
  // The masks follow the 40-byte header; shift the pixels behind them.
  bmp.insert(bmp.begin() + 54, masks.begin(), masks.end());
  StoreLE32(bmp.data() + 10, 54 + 12);
  auto masked = DecodeBmp(bmp);
  ASSERT_TRUE(masked);
  EXPECT_EQ(Pixel(*masked, 0, 0), (RGB{0x11, 0x22, 0x33}));
}

TEST(BmpTest, RefusesDamagedOrUnsupportedFiles) {
  const Bytes rows = {1, 2, 3, 0};
  struct Case {
    const char* what;
    Bytes file;
  };
  Bytes truncated = BmpFile(2, 2, 24, 0, {}, {1, 2, 3});
  Bytes rle = BmpFile(1, 1, 8, 1, Bytes(8, 0), rows);
  Bytes colourOutsideTable = BmpFile(1, 1, 8, 0, Bytes(4, 0), {5, 0, 0, 0});
  StoreLE32(colourOutsideTable.data() + 46, 1);  // one colour used
  const Case cases[] = {
      {"pixels past the end", truncated},
      {"compressed", rle},
      {"zero width", BmpFile(0, 1, 24, 0, {}, rows)},
      {"a colour the table lacks", colourOutsideTable},
      {"not a bitmap", Bytes{0x89, 'P', 'N', 'G', 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(DecodeBmp(c.file, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

}  // namespace
}  // namespace vandrel
