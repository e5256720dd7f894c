// PNG reading and writing (libpng), used for the neighborhood pictures. Writing returns the bytes;
// the caller replaces the file with WriteFileAtomic.
#pragma once

#include <optional>
#include <string>

#include "base/Bytes.h"
#include "formats/Bitmap.h"
#include "formats/Jpeg.h"

namespace vandrel {

// Decodes any PNG into 24-bit colour (palette, gray and 16-bit pictures are converted; transparent
// parts are laid over black). On failure returns nullopt and, when `error` is given, a one-line
// reason.
std::optional<Bitmap> DecodePng(ByteSpan data, std::string* error = nullptr,
                                std::uint64_t maxPixels = kMaxDecodedPixels);

// Encodes a 24-bit PNG. An empty bitmap gives empty bytes.
Bytes EncodePng(const Bitmap& bitmap);

}  // namespace vandrel
