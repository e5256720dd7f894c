#include "formats/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vandrel {
namespace {

// Averaging multiplies a block's channel sum by 65535 div n and keeps the top 16 bits.
constexpr std::uint64_t kAverageScale = 65535;
constexpr int kAverageShift = 16;
// Sharpening: v = (12 c - sum of the four diagonal neighbours) / 8.
constexpr int kSharpenCentre = 12;
constexpr int kSharpenDivisor = 8;

// Source pixels per target pixel: 1 / (target / source), rounded to a 32-bit float.
float StepSize(int target, int source) {
  const long double ratio = static_cast<long double>(target) / static_cast<long double>(source);
  return static_cast<float>(1.0L / ratio);
}

// Integer part of a product taken in extended precision from the float factor.
int TruncProduct(long double value, float factor) {
  return static_cast<int>(std::truncl(value * static_cast<long double>(factor)));
}

struct Span {
  int begin = 0;
  int end = 0;  // exclusive
  bool operator==(const Span&) const = default;
};

// Target cell k covers source cells b(k) .. b(k+1) - 1 with b(k) = trunc(k * step). A cell whose
// range is empty (the source is smaller in this direction) takes the source cell that contains
// it, which is the nearest one.
std::vector<Span> CutSpans(int targetCount, int sourceCount, float step) {
  std::vector<Span> spans(static_cast<std::size_t>(targetCount));
  auto boundary = [&](int k) { return std::min(TruncProduct(k, step), sourceCount); };
  int begin = boundary(0);
  for (int k = 0; k < targetCount; ++k) {
    const int end = boundary(k + 1);
    Span& s = spans[static_cast<std::size_t>(k)];
    if (end > begin) {
      s = {begin, end};
    } else {
      const int nearest = std::min(begin, sourceCount - 1);
      s = {nearest, nearest + 1};
    }
    begin = end;
  }
  return spans;
}

void Sharpen(Bitmap& t) {
  if (t.Height <= 2) return;
  for (int y = 1; y < t.Height - 1; ++y) {
    for (int x = 1; x < t.Width - 1; ++x) {
      std::uint8_t* c = t.At(x, y);
      const std::uint8_t* a = t.At(x - 1, y - 1);
      const std::uint8_t* b = t.At(x + 1, y - 1);
      const std::uint8_t* d = t.At(x - 1, y + 1);
      const std::uint8_t* e = t.At(x + 1, y + 1);
      for (int ch = 0; ch < kBitmapChannels; ++ch) {
        const int v = (kSharpenCentre * c[ch] - (a[ch] + b[ch] + d[ch] + e[ch])) / kSharpenDivisor;
        c[ch] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
      }
    }
  }
}

// Averages `source` into a width x height target and sharpens it.
Bitmap AverageAndSharpen(const Bitmap& source, int width, int height) {
  const std::vector<Span> cols = CutSpans(width, source.Width, StepSize(width, source.Width));
  const std::vector<Span> rows = CutSpans(height, source.Height, StepSize(height, source.Height));
  Bitmap target(width, height);
  for (int ty = 0; ty < height; ++ty) {
    const Span& r = rows[static_cast<std::size_t>(ty)];
    // In an enlarged direction neighbouring cells share one source span: their averages are
    // equal, so they are copied instead of summed again (sharpening comes after all averaging).
    if (ty > 0 && r == rows[static_cast<std::size_t>(ty) - 1]) {
      std::copy(target.Row(ty - 1), target.Row(ty - 1) + target.Stride(), target.Row(ty));
      continue;
    }
    for (int tx = 0; tx < width; ++tx) {
      const Span& c = cols[static_cast<std::size_t>(tx)];
      if (tx > 0 && c == cols[static_cast<std::size_t>(tx) - 1]) {
        std::copy(target.At(tx - 1, ty), target.At(tx - 1, ty) + kBitmapChannels, target.At(tx, ty));
        continue;
      }
      std::uint64_t sum[kBitmapChannels] = {0, 0, 0};
      for (int sy = r.begin; sy < r.end; ++sy) {
        const std::uint8_t* p = source.At(c.begin, sy);
        for (int sx = c.begin; sx < c.end; ++sx, p += kBitmapChannels) {
          sum[0] += p[0];
          sum[1] += p[1];
          sum[2] += p[2];
        }
      }
      const std::uint64_t n = static_cast<std::uint64_t>(r.end - r.begin) * static_cast<std::uint64_t>(c.end - c.begin);
      const std::uint64_t factor = kAverageScale / n;
      std::uint8_t* out = target.At(tx, ty);
      for (int ch = 0; ch < kBitmapChannels; ++ch) {
        // Blocks of more than 65535 pixels would get the factor 0 and turn black; they take the
        // plain average instead.
        const std::uint64_t v = factor ? (sum[ch] * factor) >> kAverageShift : sum[ch] / n;
        out[ch] = static_cast<std::uint8_t>(v);
      }
    }
  }
  Sharpen(target);
  return target;
}

bool Valid(const Bitmap& b) {
  return !b.empty() && b.Pixels.size() == static_cast<std::size_t>(b.Width) * static_cast<std::size_t>(b.Height) *
                                              kBitmapChannels;
}

}  // namespace

Bitmap MakeThumbnail(const Bitmap& source, int size) {
  if (!Valid(source) || size < 1) return {};
  if (size >= source.Width && size >= source.Height) return source;
  return AverageAndSharpen(source, size, size);
}

BoxSize FittedBoxSize(int sourceWidth, int sourceHeight, int width, int height) {
  if (width >= sourceWidth && height >= sourceHeight) return {sourceWidth, sourceHeight};
  const float sy = StepSize(height, sourceHeight);
  if (sy < 1.0f) {
    width = TruncProduct(width, sy);
    height = TruncProduct(height, sy);
  }
  // A box cut down to nothing keeps one pixel, so that no step divides by zero.
  width = std::max(width, 1);
  height = std::max(height, 1);
  const float sx = StepSize(width, sourceWidth);
  if (sx < 1.0f) {
    width = std::max(TruncProduct(width, sx), 1);
    height = std::max(TruncProduct(height, sx), 1);
  }
  return {width, height};
}

Bitmap FitToBox(const Bitmap& source, int width, int height) {
  if (!Valid(source) || width < 1 || height < 1) return {};
  if (width >= source.Width && height >= source.Height) return source;
  const BoxSize box = FittedBoxSize(source.Width, source.Height, width, height);
  return AverageAndSharpen(source, box.width, box.height);
}

}  // namespace vandrel
