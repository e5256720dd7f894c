// JPEG decoding and encoding (libjpeg). Damaged data is an error value, never a crash.
#pragma once

#include "formats/ResourceTypes.h"
#include <cstdint>
#include <optional>
#include <string>

#include "base/Bytes.h"
#include "formats/Bitmap.h"

namespace vandrel {

// Resource type of the thumbnail image stored in a character package.

// Whether an index entry may hold the character's thumbnail: the thumbnail type with an instance
// whose lowest byte is not 0. (Its data must also be JFIF; the last such entry in index order wins.)
inline bool IsThumbnailEntry(std::uint32_t typeId, std::uint32_t instanceId) {
  return typeId == kThumbnailType && (instanceId & 0xFFu) != 0;
}

// Largest picture the decoders accept, in pixels (a guard against headers that claim huge sizes).
inline constexpr std::uint64_t kMaxDecodedPixels = std::uint64_t{1} << 26;

// Whether the data begins with the JFIF signature FF D8 FF E0 (the form of the game's thumbnails).
bool IsJfif(ByteSpan data);

// Decodes any baseline or progressive JPEG into a 24-bit picture. On failure returns nullopt and,
// when `error` is given, a one-line reason. Truncated scan data decodes with the missing part
// filled as the decoder fills it.
std::optional<Bitmap> DecodeJpeg(ByteSpan data, std::string* error = nullptr,
                                 std::uint64_t maxPixels = kMaxDecodedPixels);

// As DecodeJpeg, but a picture the decoder cannot read whole (its data ends early, its scan data
// is corrupt) is refused, the reason naming it damaged: for a picture the player chose to use.
std::optional<Bitmap> DecodeWholeJpeg(ByteSpan data, std::string* error = nullptr,
                                      std::uint64_t maxPixels = kMaxDecodedPixels);

// A stored thumbnail: only JFIF data (IsJfif) is decoded; anything else is nullopt.
std::optional<Bitmap> DecodeThumbnail(ByteSpan data, std::string* error = nullptr);

// Encodes a JFIF JPEG (quality 1..100, clamped). An empty bitmap gives empty bytes.
Bytes EncodeJpeg(const Bitmap& bitmap, int quality = 90);

}  // namespace vandrel
