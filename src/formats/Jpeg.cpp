#include "formats/Jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <jpeglib.h>

namespace vandrel {
namespace {

constexpr std::uint8_t kJfifSignature[] = {0xFF, 0xD8, 0xFF, 0xE0};
// Progressive data can hold any number of scans, each a full pass over the picture; damaged data
// that claims thousands of them is refused instead of decoded for minutes.
constexpr int kMaxScans = 256;

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to the
// setjmp point of the call that is running. No C++ object with a destructor lives between that
// point and libjpeg's frames, so the jump skips only C code.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  char warning[JMSG_LENGTH_MAX];  // the first warning (data ended early, corrupt scan data)
};

void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings (corrupt or truncated scan data) are not printed; the decoder goes on as it can. The
// first is kept, for a caller that refuses an incomplete picture.
void OutputMessage(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (err->warning[0] == '\0') (*cinfo->err->format_message)(cinfo, err->warning);
}

void LimitScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (dinfo->input_scan_number > kMaxScans) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "too many scans");
    std::longjmp(err->jump, 1);
  }
}

void InitErrors(ErrorManager& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.output_message = OutputMessage;
  err.message[0] = '\0';
  err.warning[0] = '\0';
}

bool Allocate(Bitmap& bitmap, int width, int height) {
  try {
    bitmap = Bitmap(width, height);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

enum class DecodeStatus { Ok, Failed, TooLarge, NoMemory };

// Everything that can jump lives in this function; its locals are plain C data. The bitmap is
// owned by the caller, so a jump leaves it merely half filled.
DecodeStatus DecodeInto(ByteSpan data, std::uint64_t maxPixels, Bitmap* bitmap, ErrorManager* err) {
  jpeg_decompress_struct cinfo;
  jpeg_progress_mgr progress;
  cinfo.err = &err->pub;
  if (setjmp(err->jump)) {
    jpeg_destroy_decompress(&cinfo);
    return DecodeStatus::Failed;
  }
  jpeg_create_decompress(&cinfo);
  progress.progress_monitor = LimitScans;
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&cinfo, TRUE);

  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  const bool invertedCmyk = cinfo.saw_Adobe_marker;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_calc_output_dimensions(&cinfo);
  const std::uint64_t pixels = std::uint64_t{cinfo.output_width} * cinfo.output_height;
  if (cinfo.output_width == 0 || cinfo.output_height == 0 || pixels > maxPixels) {
    jpeg_destroy_decompress(&cinfo);
    return DecodeStatus::TooLarge;
  }
  if (!Allocate(*bitmap, static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height))) {
    jpeg_destroy_decompress(&cinfo);
    return DecodeStatus::NoMemory;
  }
  // CMYK rows are read into a scratch row owned by libjpeg's pool (freed with the decompressor).
  JSAMPARRAY cmykRow = cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                          cinfo.output_width * 4, 1)
                            : nullptr;
  jpeg_start_decompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    const int y = static_cast<int>(cinfo.output_scanline);
    if (!cmyk) {
      JSAMPROW row = bitmap->Row(y);
      jpeg_read_scanlines(&cinfo, &row, 1);
      continue;
    }
    jpeg_read_scanlines(&cinfo, cmykRow, 1);
    const JSAMPLE* in = cmykRow[0];
    std::uint8_t* out = bitmap->Row(y);
    for (JDIMENSION x = 0; x < cinfo.output_width; ++x, in += 4, out += kBitmapChannels) {
      // Adobe writes CMYK inverted (255 = no ink); plain CMYK is inverted here to match.
      const unsigned c = invertedCmyk ? in[0] : 255u - in[0];
      const unsigned m = invertedCmyk ? in[1] : 255u - in[1];
      const unsigned yy = invertedCmyk ? in[2] : 255u - in[2];
      const unsigned k = invertedCmyk ? in[3] : 255u - in[3];
      out[0] = static_cast<std::uint8_t>(c * k / 255u);
      out[1] = static_cast<std::uint8_t>(m * k / 255u);
      out[2] = static_cast<std::uint8_t>(yy * k / 255u);
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return DecodeStatus::Ok;
}

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

struct MemoryBuffer {
  unsigned char* data = nullptr;
  unsigned long size = 0;
  ~MemoryBuffer() { std::free(data); }
};

bool EncodeInto(const Bitmap& bitmap, int quality, MemoryBuffer* buffer, ErrorManager* err) {
  jpeg_compress_struct cinfo;
  cinfo.err = &err->pub;
  if (setjmp(err->jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer->data, &buffer->size);
  cinfo.image_width = static_cast<JDIMENSION>(bitmap.Width);
  cinfo.image_height = static_cast<JDIMENSION>(bitmap.Height);
  cinfo.input_components = kBitmapChannels;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  cinfo.write_JFIF_header = TRUE;
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg takes non-const rows but only reads them.
    JSAMPROW row = const_cast<JSAMPROW>(bitmap.Row(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

bool IsJfif(ByteSpan data) {
  return data.size() >= sizeof kJfifSignature && std::equal(std::begin(kJfifSignature), std::end(kJfifSignature), data.begin());
}

namespace {

std::optional<Bitmap> Decode(ByteSpan data, std::string* error, std::uint64_t maxPixels, bool wholeOnly) {
  if (data.size() < 2 || data[0] != 0xFF || data[1] != 0xD8) {
    SetError(error, "not a JPEG image");
    return std::nullopt;
  }
  ErrorManager err;
  InitErrors(err);
  Bitmap bitmap;
  switch (DecodeInto(data, maxPixels, &bitmap, &err)) {
    case DecodeStatus::Ok:
      if (wholeOnly && err.pub.num_warnings > 0) {
        SetError(error, std::string("damaged JPEG image: ") +
                            (err.warning[0] != '\0' ? err.warning : "its data is incomplete"));
        return std::nullopt;
      }
      return bitmap;
    case DecodeStatus::TooLarge: SetError(error, "JPEG image too large or empty"); break;
    case DecodeStatus::NoMemory: SetError(error, "not enough memory for the JPEG image"); break;
    case DecodeStatus::Failed: SetError(error, std::string("damaged JPEG image: ") + err.message); break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Bitmap> DecodeJpeg(ByteSpan data, std::string* error, std::uint64_t maxPixels) {
  return Decode(data, error, maxPixels, false);
}

std::optional<Bitmap> DecodeWholeJpeg(ByteSpan data, std::string* error, std::uint64_t maxPixels) {
  return Decode(data, error, maxPixels, true);
}

std::optional<Bitmap> DecodeThumbnail(ByteSpan data, std::string* error) {
  if (!IsJfif(data)) {
    SetError(error, "not a JFIF image");
    return std::nullopt;
  }
  return DecodeJpeg(data, error);
}

Bytes EncodeJpeg(const Bitmap& bitmap, int quality) {
  if (bitmap.empty() ||
      bitmap.Pixels.size() != static_cast<std::size_t>(bitmap.Width) * static_cast<std::size_t>(bitmap.Height) * kBitmapChannels)
    return {};
  ErrorManager err;
  InitErrors(err);
  MemoryBuffer buffer;
  if (!EncodeInto(bitmap, std::clamp(quality, 1, 100), &buffer, &err)) return {};
  return Bytes(buffer.data, buffer.data + buffer.size);
}

}  // namespace vandrel
