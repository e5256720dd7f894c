/*
 * Checks which thumbnail the thumbnail command picks from a package, how it scales it, and how it
 * fails. Each test encodes small JPEG pictures, stores them under chosen types and instances, runs
 * the tool and decodes the PNG it wrote. Solid colours act as labels: the colour in the output
 * tells which candidate was used.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "formats/Jpeg.h"
#include "formats/Png.h"
#include "package/PackageWriter.h"

namespace vandrel {
namespace {

using test::RunCli;
using test::TempDir;

constexpr std::uint32_t kGroup = 0x7F000000;
constexpr std::uint32_t kOtherType = 0xAC598EAC;

// Pixels are packed as three bytes each, red first, without row padding, so pixel i starts at 3 *
// i.
Bitmap Solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Bitmap bitmap(w, h);
  for (int i = 0; i < w * h; ++i) {
    bitmap.Pixels[3 * i] = r;
    bitmap.Pixels[3 * i + 1] = g;
    bitmap.Pixels[3 * i + 2] = b;
  }
  return bitmap;
}

// A JFIF file begins FF D8 FF E0. Turning the fourth byte into E1 changes the first segment's
// marker and leaves the picture data alone. The argument needs at least four bytes; it is a copy,
// so the caller's picture is unaffected.
Bytes NotJfif(Bytes jpeg) {
  jpeg[3] = 0xE1;
  return jpeg;
}

// Samples the centre pixel and allows a difference of 6 per channel, since JPEG coding does not
// keep colours exactly.
void ExpectColour(const Bitmap& b, int r, int g, int bl) {
  const std::uint8_t* p = b.At(b.Width / 2, b.Height / 2);
  EXPECT_NEAR(p[0], r, 6);
  EXPECT_NEAR(p[1], g, 6);
  EXPECT_NEAR(p[2], bl, 6);
}

std::optional<Bitmap> ReadPng(const std::filesystem::path& path) { return DecodePng(test::ReadFileOrDie(path)); }

TEST(ThumbnailCommand, UsesTheLastJfifThumbnailWithNonZeroLowInstanceByte) {
  TempDir dir;
  const Bytes green = EncodeJpeg(Solid(256, 256, 0, 255, 0));
  const Bytes blue = EncodeJpeg(Solid(256, 256, 0, 0, 255));
  const Bytes red = EncodeJpeg(Solid(256, 256, 255, 0, 0));
  // The header looks like JFIF, but its segment declares 16 bytes and the data ends after 14 in
  // total, so it passes the signature test and fails only in decoding.
  Bytes damaged = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 2, 3};
  PackageWriter writer;
  // Only the green entry qualifies and decodes, although it is neither first nor last. Red or blue
  // in the result would show which rule was broken.
  writer.Add(kOtherType, kGroup, 1, red)
      .Add(kThumbnailType, kGroup, 0x00000001, green, /*compressed=*/true)
      .Add(kThumbnailType, kGroup, 0x00000002, NotJfif(blue))  // not JFIF: never used
      .Add(kThumbnailType, kGroup, 0x00000003, damaged)        // does not decode: skipped
      .Add(kThumbnailType, kGroup, 0x00000100, red);           // lowest instance byte 0: never used
  test::WriteFileOrDie(dir / "a.package", writer.Build());

  auto r = RunCli({"thumbnail", (dir / "a.package").string(), "-o", (dir / "a.png").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("a.png"), std::string::npos);
  auto picture = ReadPng(dir / "a.png");
  ASSERT_TRUE(picture);
  // The 256 pixel source comes down to 128 when no --size is given.
  EXPECT_EQ(picture->Width, 128);
  EXPECT_EQ(picture->Height, 128);
  ExpectColour(*picture, 0, 255, 0);

  // A later qualifying thumbnail replaces an earlier one.
  PackageWriter two;
  // The low byte of 0xABCD0005 is 05, so it qualifies whatever the upper bytes hold.
  two.Add(kThumbnailType, kGroup, 0x00000001, green).Add(kThumbnailType, kGroup, 0xABCD0005, blue);
  test::WriteFileOrDie(dir / "b.package", two.Build());
  r = RunCli({"thumbnail", (dir / "b.package").string(), "-o", (dir / "b.png").string(), "--size", "32"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  picture = ReadPng(dir / "b.png");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width, 32);
  ExpectColour(*picture, 0, 0, 255);
}

TEST(ThumbnailCommand, SmallThumbnailIsWrittenUnchanged) {
  TempDir dir;
  // 96 is below the default of 128, so the picture must not be enlarged either.
  Bitmap source(96, 96);
  // The remainder stays below 251 and fits a byte. A row has 288 bytes, so the pattern shifts by
  // 37 from row to row, and any resampling would alter it.
  for (std::size_t i = 0; i < source.Pixels.size(); ++i) source.Pixels[i] = static_cast<std::uint8_t>(i % 251);
  const Bytes jpeg = EncodeJpeg(source);
  // Uses 20-byte index entries, so the command is also run on the shorter index form.
  PackageWriter writer(kIndexEntrySize20);
  writer.Add(kThumbnailType, kGroup, 0x00000001, jpeg);
  test::WriteFileOrDie(dir / "c.package", writer.Build());
  auto r = RunCli({"thumbnail", (dir / "c.package").string(), "-o", (dir / "c.png").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto picture = ReadPng(dir / "c.png");
  ASSERT_TRUE(picture);
  // Compared with the decoded JPEG and not with source, because the encoding has already changed
  // the pixels; PNG adds no loss of its own.
  EXPECT_EQ(*picture, *DecodeJpeg(jpeg));  // same size, same pixels: no resampling, no sharpening
}

TEST(ThumbnailCommand, FailuresAreOneLineAndWriteNothing) {
  TempDir dir;
  PackageWriter none;
  // Each entry breaks one rule only: the first has a low instance byte of 0, the second is not
  // JFIF.
  none.Add(kThumbnailType, kGroup, 0x00000100, EncodeJpeg(Solid(8, 8, 1, 2, 3)))
      .Add(kThumbnailType, kGroup, 0x00000001, NotJfif(EncodeJpeg(Solid(8, 8, 1, 2, 3))));
  test::WriteFileOrDie(dir / "none.package", none.Build());
  test::WriteFileOrDie(dir / "garbage.package", Bytes(40, 0xFF));
  const std::string out = (dir / "out.png").string();
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  // The same package gives 1 with a usable command line and 2 with --size 0, so a bad option takes
  // precedence over the missing thumbnail.
  const Case cases[] = {
      {{"thumbnail", (dir / "none.package").string(), "-o", out}, 1},
      {{"thumbnail", (dir / "missing.package").string(), "-o", out}, 1},
      {{"thumbnail", (dir / "garbage.package").string(), "-o", out}, 1},
      {{"thumbnail", (dir / "none.package").string(), "-o", out, "--size", "0"}, 2},
      {{"thumbnail", (dir / "none.package").string()}, 2},
  };
  for (const auto& c : cases) {
    auto r = RunCli(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[1] << ": " << r.err;
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.rfind("vandrel-cli: ", 0), 0u) << r.err;
    if (c.exitCode == 1) {
      // The first newline must be the last character, which means exactly one line. Usage errors,
      // with exit code 2, are not held to this.
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

}  // namespace
}  // namespace vandrel
