// Thumbnail decoding and the image operations: JPEG (and PNG) decoding of damaged data must fail
// cleanly, and the resamplers must accept whatever the decoders give.
#include <cstdint>
#include <cstdlib>

#include "formats/Jpeg.h"
#include "formats/Png.h"
#include "formats/Resample.h"

using namespace vandrel;

namespace {
// Keeps single runs fast; the decoders' own limit is tested elsewhere.
constexpr std::uint64_t kFuzzMaxPixels = std::uint64_t{1} << 20;

void Exercise(const Bitmap& picture, std::uint8_t a, std::uint8_t b) {
  if (picture.Pixels.size() != static_cast<std::size_t>(picture.Width) * picture.Height * kBitmapChannels) std::abort();
  Bitmap thumb = MakeThumbnail(picture, kThumbnailSize);
  if (thumb.Width > std::max(kThumbnailSize, picture.Width) || thumb.Height > std::max(kThumbnailSize, picture.Height))
    std::abort();
  Bitmap small = MakeThumbnail(picture, 1 + a % 64);
  Grayscale(small);
  Bitmap box = FitToBox(picture, 1 + a, 1 + b);
  if (box.Width > std::max(1 + a, picture.Width) || box.Height > std::max(1 + b, picture.Height)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteSpan bytes(data, size);
  const std::uint8_t a = size > 0 ? data[size - 1] : 0;
  const std::uint8_t b = size > 1 ? data[size - 2] : 0;
  if (auto picture = DecodeJpeg(bytes, nullptr, kFuzzMaxPixels)) {
    Exercise(*picture, a, b);
    if (IsJfif(bytes) != DecodeThumbnail(bytes).has_value()) std::abort();
  }
  if (auto picture = DecodePng(bytes, nullptr, kFuzzMaxPixels)) Exercise(*picture, a, b);
  return 0;
}
