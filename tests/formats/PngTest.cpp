#include "formats/Png.h"

#include <gtest/gtest.h>

namespace vandrel {
namespace {

Bitmap Noise(int w, int h) {
  Bitmap b(w, h);
  std::uint32_t s = 12345;
  for (auto& v : b.Pixels) {
    s = s * 1103515245u + 12345u;
    v = static_cast<std::uint8_t>(s >> 24);
  }
  return b;
}

TEST(Png, WritesAndReadsBackEveryPixel) {
  for (auto [w, h] : {std::pair{1, 1}, std::pair{400, 300}, std::pair{3, 17}}) {
    const Bitmap source = Noise(w, h);
    Bytes png = EncodePng(source);
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
    std::string error;
    auto back = DecodePng(png, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, source);
  }
  EXPECT_TRUE(EncodePng(Bitmap{}).empty());
}

TEST(Png, DamagedDataIsAnErrorNotACrash) {
  const Bytes png = EncodePng(Noise(32, 32));
  Bytes badCrc = png;
  badCrc[30] ^= 0xFF;  // inside the header chunk
  Bytes badData = png;
  for (std::size_t i = 60; i < badData.size() - 20; ++i) badData[i] = static_cast<std::uint8_t>(i);
  struct Case {
    const char* what;
    Bytes data;
  };
  const Case cases[] = {
      {"empty", {}},
      {"signature only", Bytes(png.begin(), png.begin() + 8)},
      {"cut in the pixel data", Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
      {"header checksum wrong", badCrc},
      {"pixel data overwritten", badData},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodePng(c.data, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::string error;
  EXPECT_FALSE(DecodePng(png, &error, 32 * 32 - 1));
  EXPECT_TRUE(DecodePng(png, nullptr, 32 * 32));
}

}  // namespace
}  // namespace vandrel
