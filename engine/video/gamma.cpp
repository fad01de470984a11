// DoGamma: gamma correction of the colour bytes through one table.
#include <cmath>

#include "engine/video/pixel_copy_bands.hpp"
#include "engine/video/ppix_header.hpp"
#include "lumacore/image_kernels.h"

namespace luma::video {
namespace {

// t[i] = (i / 255)^(g / 10) * 255 truncated. A value within 1e-9 below a
// whole number is that number: the power is computed in floating point and
// must not turn an exact result such as gamma 1's into the byte below it.
// Held to 0 ... 255: a gamma below 0 would reach past 255 (infinity at 0).
void buildGammaTable(uint8_t table[256], int32_t g) {
  const double exponent = g / 10.0;
  for (int i = 0; i < 256; ++i) {
    const double v = std::pow(i / 255.0, exponent) * 255.0 + 1e-9;
    table[i] = static_cast<uint8_t>(std::isnan(v) ? 0.0 : std::floor(std::fmin(std::fmax(v, 0.0), 255.0)));
  }
}

}  // namespace
}  // namespace luma::video

extern "C" LUMA_API int16_t DoGamma(PPix pix, int32_t g) {
  using namespace luma::video;
  if (!pix || !*pix) return 0;
  const PixView view = pixView(pix);
  if (view.depth != 32 || !view.base || view.width <= 0) return 0;
  uint8_t table[256];
  buildGammaTable(table, g);
  const size_t bytes = static_cast<size_t>(view.width) * 4;
  runInBands(view.height, view.width, 0, [&](int32_t first, int32_t end, std::span<uint32_t>) {
    forLinesInMemoryOrder(first, end, [&](int32_t y) {
      uint8_t *line = view.line(y);
      for (size_t i = 0; i < bytes; ++i)
        if (i % 4 != 3) line[i] = table[line[i]];
    });
  });
  return 0;
}
