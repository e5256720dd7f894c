/*
 * Decodes a bitmap file held in memory into a picture with three bytes per pixel, red first. The
 * header is read in file order through a ByteReader, and sizes and offsets are checked before the
 * pixel loop touches raw bytes. Pixels of up to 8 bits go through the colour table, 24-bit ones
 * are copied with their bytes reversed, and 16- and 32-bit ones are cut up by three masks in
 * Channel. Each refusal goes through Fail, so a caller gets a whole picture or none.
 */
#include "formats/Bmp.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vandrel {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionBitFields = 3;

std::optional<Bitmap> Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return std::nullopt;
}

// One colour channel taken out of a pixel word by its mask and scaled to 0..255.
std::uint8_t Channel(std::uint32_t word, std::uint32_t mask) {
  // An empty mask has no lowest set bit and would make `max` zero, so it is answered before the
  // shift and the division.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint32_t max = mask >> shift;
  const std::uint32_t value = (word & mask) >> shift;
  // Adding half of `max` rounds to the nearest value: with mask 0x7C00 `max` is 31, and a value of
  // 16 gives (4080 + 15) / 31 = 132.
  return static_cast<std::uint8_t>((value * 255 + max / 2) / max);
}

}  // namespace

bool IsBmp(ByteSpan data) { return data.size() >= 2 && data[0] == 'B' && data[1] == 'M'; }

std::optional<Bitmap> DecodeBmp(ByteSpan data, std::string* error, std::uint64_t maxPixels) {
  if (!IsBmp(data) || data.size() < kFileHeaderSize + kCoreHeaderSize) return Fail(error, "not a bitmap file");
  ByteReader r(data);
  r.Seek(10);
  const std::uint32_t pixelOffset = r.U32();
  const std::uint32_t headerSize = r.U32();
  std::int64_t width = 0, height = 0;
  std::uint16_t bits = 0;
  std::uint32_t compression = kCompressionNone, colorsUsed = 0;
  std::uint32_t masks[3] = {0, 0, 0};
  std::size_t paletteEntrySize = 4;
  if (headerSize == kCoreHeaderSize) {
    width = r.U16();
    height = r.U16();
    r.U16();  // planes
    bits = r.U16();
    paletteEntrySize = 3;
  } else if (headerSize >= kInfoHeaderSize) {
    width = r.I32();
    height = r.I32();
    r.U16();  // planes
    bits = r.U16();
    compression = r.U32();
    r.Skip(12);  // image size, resolution
    colorsUsed = r.U32();
    r.U32();  // important colours
    if (compression == kCompressionBitFields) {
      // The masks follow the 40-byte header, or lie inside a longer one at the same place.
      masks[0] = r.U32();
      masks[1] = r.U32();
      masks[2] = r.U32();
    }
  } else {
    return Fail(error, "the bitmap header is of an unknown kind");
  }
  if (!r.ok()) return Fail(error, "the bitmap file ends inside its header");
  const bool topDown = height < 0;
  // The sign must be noted before this line, which loses it. Height is held in 64 bits, so even
  // the lowest 32-bit value has a positive counterpart.
  height = std::llabs(height);
  if (width <= 0 || height <= 0) return Fail(error, "the bitmap has no pixels");
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > maxPixels)
    return Fail(error, "the bitmap is too large");
  // Masks are accepted only with 16 or 32 bits, the two sizes whose pixels go through Channel.
  if (compression != kCompressionNone && !(compression == kCompressionBitFields && (bits == 16 || bits == 32)))
    return Fail(error, "compressed bitmaps are not supported");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return Fail(error, "the bitmap's pixel size is not supported");
  if (compression == kCompressionNone && bits == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  if (compression == kCompressionNone && bits == 32) masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;

  std::vector<std::array<std::uint8_t, 3>> palette;
  if (bits <= 8) {
    const std::size_t maxColors = std::size_t{1} << bits;
    std::size_t count = colorsUsed == 0 || colorsUsed > maxColors ? maxColors : colorsUsed;
    // A table that states no size holds as many colours as fit before the pixels.
    const std::size_t tableStart = kFileHeaderSize + headerSize;
    // With 4 bits per pixel, a 40-byte header and pixels at 102, the table has (102 - 54) / 4 = 12
    // colours, not 16; reading 16 would take pixel bytes for colours.
    if (colorsUsed == 0 && pixelOffset > tableStart)
      count = std::min(count, (pixelOffset - tableStart) / paletteEntrySize);
    r.Seek(kFileHeaderSize + headerSize);
    for (std::size_t i = 0; i < count && r.ok(); ++i) {
      const std::uint8_t b = r.U8(), g = r.U8(), red = r.U8();
      if (paletteEntrySize == 4) r.U8();
      palette.push_back({red, g, b});
    }
    if (!r.ok()) return Fail(error, "the bitmap file ends inside its colour table");
  }

  const std::uint64_t rowBits = static_cast<std::uint64_t>(width) * bits;
  // Rounds up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, so
  // a stride of 12 bytes of which 9 hold colour.
  const std::uint64_t stride = (rowBits + 31) / 32 * 4;
  // The offset is compared first so that the subtraction cannot wrap. The row pointers below are
  // not checked again.
  if (pixelOffset > data.size() || stride * static_cast<std::uint64_t>(height) > data.size() - pixelOffset)
    return Fail(error, "the bitmap file ends inside its pixels");

  Bitmap out(static_cast<int>(width), static_cast<int>(height));
  for (std::int64_t y = 0; y < height; ++y) {
    const std::uint8_t* row = data.data() + pixelOffset + stride * static_cast<std::uint64_t>(y);
    const int target = topDown ? static_cast<int>(y) : static_cast<int>(height - 1 - y);
    for (std::int64_t x = 0; x < width; ++x) {
      std::uint8_t* px = out.At(static_cast<int>(x), target);
      if (bits <= 8) {
        const std::uint64_t bit = static_cast<std::uint64_t>(x) * bits;
        const std::uint8_t byte = row[bit / 8];
        // The leftmost pixel sits in the highest bits: with 4 bits, x = 1 starts at bit 4, so the
        // shift is 8 - 4 - 4 = 0 and takes the low half of the byte.
        const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // The table may hold fewer than 2^bits colours, so an index can fit its bits and still
        // have no entry.
        if (index >= palette.size()) return Fail(error, "a pixel names a colour the table lacks");
        px[0] = palette[index][0];
        px[1] = palette[index][1];
        px[2] = palette[index][2];
      } else if (bits == 24) {
        const std::uint8_t* p = row + x * 3;
        px[0] = p[2];
        px[1] = p[1];
        px[2] = p[0];
      } else {
        const std::uint32_t word = bits == 16 ? LoadLE16(row + x * 2) : LoadLE32(row + x * 4);
        px[0] = Channel(word, masks[0]);
        px[1] = Channel(word, masks[1]);
        px[2] = Channel(word, masks[2]);
      }
    }
  }
  return out;
}

}  // namespace vandrel
