// Reading Windows bitmap files (.bmp), one of the picture formats a player may choose for a
// neighborhood picture.
//
// Layout (little-endian): a 14-byte file header ("BM", file size, 4 reserved bytes, offset of the
// pixel rows), then an information header whose first word is its own size (12 for the oldest form
// with 16-bit width and height, 40 or more for the later ones), a colour table for 1, 4 and 8 bits
// per pixel, and the pixel rows, each padded to a multiple of 4 bytes, bottom row first unless the
// height is negative. Uncompressed pictures of 1, 4, 8, 16, 24 and 32 bits per pixel are read, 16
// and 32 bits also with colour masks.
#pragma once

#include <optional>
#include <string>

#include "base/Bytes.h"
#include "formats/Bitmap.h"
#include "formats/Jpeg.h"

namespace vandrel {

// Whether the data begins like a bitmap file ("BM").
bool IsBmp(ByteSpan data);

// Decodes a bitmap file into 24-bit colour. nullopt, with a one-line reason in `error` when given,
// for anything damaged, compressed, or larger than `maxPixels`.
std::optional<Bitmap> DecodeBmp(ByteSpan data, std::string* error = nullptr,
                                std::uint64_t maxPixels = kMaxDecodedPixels);

}  // namespace vandrel
