#include "formats/Png.h"

#include <cstring>
#include <new>

#include <png.h>

namespace vandrel {
namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

bool Valid(const Bitmap& b) {
  return !b.empty() && b.Pixels.size() == static_cast<std::size_t>(b.Width) * static_cast<std::size_t>(b.Height) *
                                              kBitmapChannels;
}

}  // namespace

std::optional<Bitmap> DecodePng(ByteSpan data, std::string* error, std::uint64_t maxPixels) {
  // libpng's simplified interface keeps its own error recovery inside the library: a damaged
  // file comes back as a failed call with a message in `image.message`.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
    SetError(error, std::string("damaged PNG image: ") + image.message);
    png_image_free(&image);
    return std::nullopt;
  }
  const std::uint64_t pixels = std::uint64_t{image.width} * image.height;
  if (image.width == 0 || image.height == 0 || pixels > maxPixels) {
    SetError(error, "PNG image too large or empty");
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGB;
  Bitmap bitmap;
  try {
    bitmap = Bitmap(static_cast<int>(image.width), static_cast<int>(image.height));
  } catch (const std::bad_alloc&) {
    SetError(error, "not enough memory for the PNG image");
    png_image_free(&image);
    return std::nullopt;
  }
  // Transparent parts are laid over black.
  const png_color black{0, 0, 0};
  if (!png_image_finish_read(&image, &black, bitmap.Pixels.data(), static_cast<png_int_32>(bitmap.Stride()), nullptr)) {
    SetError(error, std::string("damaged PNG image: ") + image.message);
    png_image_free(&image);
    return std::nullopt;
  }
  png_image_free(&image);
  return bitmap;
}

Bytes EncodePng(const Bitmap& bitmap) {
  if (!Valid(bitmap)) return {};
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(bitmap.Width);
  image.height = static_cast<png_uint_32>(bitmap.Height);
  image.format = PNG_FORMAT_RGB;
  const auto stride = static_cast<png_int_32>(bitmap.Stride());
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(image, size, 0, bitmap.Pixels.data(), stride, nullptr)) return {};
  Bytes out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.Pixels.data(), stride, nullptr)) return {};
  out.resize(size);
  return out;
}

}  // namespace vandrel
