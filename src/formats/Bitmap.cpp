#include "formats/Bitmap.h"

namespace vandrel {

void Grayscale(Bitmap& bitmap) {
  for (std::size_t i = 0; i + 2 < bitmap.Pixels.size(); i += kBitmapChannels) {
    std::uint8_t* p = bitmap.Pixels.data() + i;
    const unsigned gray = (77u * p[0] + 151u * p[1] + 28u * p[2]) >> 8;
    p[0] = p[1] = p[2] = static_cast<std::uint8_t>(gray);
  }
}

}  // namespace vandrel
