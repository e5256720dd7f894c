#include "formats/Jpeg.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vandrel {
namespace {

Bitmap Gradient(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = b.At(x, y);
      p[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
      p[1] = static_cast<std::uint8_t>(y * 255 / (h - 1));
      p[2] = 128;
    }
  return b;
}

double MeanDifference(const Bitmap& a, const Bitmap& b) {
  double total = 0;
  for (std::size_t i = 0; i < a.Pixels.size(); ++i) total += std::abs(int{a.Pixels[i]} - int{b.Pixels[i]});
  return total / static_cast<double>(a.Pixels.size());
}

TEST(Jpeg, EncodedPictureIsJfifAndDecodesToTheSameSizeAndColours) {
  for (auto [w, h] : {std::pair{128, 128}, std::pair{37, 5}, std::pair{1, 1}}) {
    Bitmap source = w > 1 && h > 1 ? Gradient(w, h) : Bitmap(w, h);
    Bytes jpeg = EncodeJpeg(source, 95);
    ASSERT_TRUE(IsJfif(jpeg));
    std::string error;
    auto decoded = DecodeThumbnail(jpeg, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->Width, w);
    EXPECT_EQ(decoded->Height, h);
    // Colour subsampling blurs the steep gradient of tiny pictures a little; a swapped or lost
    // channel would be off by far more.
    EXPECT_LT(MeanDifference(*decoded, source), w >= 64 ? 2.0 : 10.0) << w << "x" << h;
  }
  EXPECT_TRUE(EncodeJpeg(Bitmap{}).empty());
}

TEST(Jpeg, ThumbnailsMustBeJfifOtherJpegsDecodeAsPictures) {
  Bytes jpeg = EncodeJpeg(Gradient(16, 16));
  Bytes app1 = jpeg;
  app1[3] = 0xE1;  // the first segment becomes APP1: still a JPEG, no longer JFIF
  EXPECT_FALSE(IsJfif(app1));
  std::string error;
  EXPECT_FALSE(DecodeThumbnail(app1, &error));
  EXPECT_FALSE(error.empty());
  auto picture = DecodeJpeg(app1);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width, 16);
  EXPECT_FALSE(IsJfif(Bytes{0xFF, 0xD8, 0xFF}));
}

TEST(Jpeg, DamagedDataIsAnErrorNotACrash) {
  const Bytes jpeg = EncodeJpeg(Gradient(64, 48));
  Bytes garbage = {0xFF, 0xD8, 0xFF, 0xE0};
  for (int i = 0; i < 300; ++i) garbage.push_back(static_cast<std::uint8_t>(i * 37 + 11));
  Bytes badHeader = jpeg;
  for (std::size_t i = 20; i < 200 && i < badHeader.size(); ++i) badHeader[i] = 0xFF;
  struct Case {
    const char* what;
    Bytes data;
  };
  const Case cases[] = {
      {"empty", {}},
      {"start of image only", {0xFF, 0xD8}},
      {"not a JPEG", {'P', 'N', 'G', 0, 1, 2}},
      {"cut inside the header", Bytes(jpeg.begin(), jpeg.begin() + 40)},
      {"JFIF signature then noise", garbage},
      {"header tables overwritten", badHeader},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeJpeg(c.data, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
  }
}

TEST(Jpeg, TruncatedScanDataStillGivesAWholePicture) {
  const Bitmap source = Gradient(64, 48);
  const Bytes jpeg = EncodeJpeg(source);
  Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() * 2 / 3));
  auto picture = DecodeJpeg(cut);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width, 64);
  EXPECT_EQ(picture->Height, 48);
  // The rows that arrived are the picture's own.
  EXPECT_LT(std::abs(int{picture->At(10, 2)[0]} - int{source.At(10, 2)[0]}), 8);
}

// A picture the player chooses is used only when it decodes whole: a cut one is named damaged.
TEST(Jpeg, TheWholeOnlyDecoderRefusesTruncatedData) {
  const Bytes jpeg = EncodeJpeg(Gradient(64, 48));
  ASSERT_TRUE(DecodeWholeJpeg(jpeg));
  Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() * 2 / 3));
  std::string error;
  EXPECT_FALSE(DecodeWholeJpeg(cut, &error));
  EXPECT_TRUE(error.starts_with("damaged JPEG image: ")) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST(Jpeg, PicturesLargerThanTheLimitAreRefused) {
  const Bytes jpeg = EncodeJpeg(Gradient(64, 48));
  std::string error;
  EXPECT_FALSE(DecodeJpeg(jpeg, &error, 64 * 48 - 1));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(DecodeJpeg(jpeg, nullptr, 64 * 48));
}

TEST(Jpeg, ThumbnailEntriesNeedANonZeroLowestInstanceByte) {
  EXPECT_TRUE(IsThumbnailEntry(kThumbnailType, 0x00000001));
  EXPECT_TRUE(IsThumbnailEntry(kThumbnailType, 0xFFFFFF01));
  EXPECT_FALSE(IsThumbnailEntry(kThumbnailType, 0xFFFFFF00));
  EXPECT_FALSE(IsThumbnailEntry(0xAACE2EFB, 0x00000001));
}

}  // namespace
}  // namespace vandrel
