#include "gaussian_blur/box_blur.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "lumacore/worker_bands.hpp"
#include "lumacore/worker_threads.h"

namespace blur {
namespace {

constexpr int kBoxes = 3;

uint32_t channel(uint32_t word, int c) { return (word >> (8 * c)) & 0xFF; }

}  // namespace

std::array<int32_t, 3> boxRadii(double sigma) {
  if (!(sigma > 0)) return {0, 0, 0};
  sigma = std::min(sigma, kMaxRadius);
  const double variance12 = 12.0 * sigma * sigma;
  int32_t lower = static_cast<int32_t>(std::floor(std::sqrt(variance12 / kBoxes + 1.0)));
  if (lower % 2 == 0) --lower;
  const int32_t upper = lower + 2;
  // How many boxes take the lower width so that the variances add up best.
  const double ideal = (variance12 - kBoxes * lower * lower - 4.0 * kBoxes * lower - 3.0 * kBoxes) / (-4.0 * lower - 4.0);
  const int32_t lowerCount = std::clamp(static_cast<int32_t>(std::lround(ideal)), 0, kBoxes);
  std::array<int32_t, 3> radii{};
  for (int i = 0; i < kBoxes; ++i) radii[i] = (i < lowerCount ? lower : upper) / 2;
  return radii;
}

void boxRow(const uint32_t *in, uint32_t *out, int32_t width, int32_t radius) {
  if (radius == 0) {
    std::memcpy(out, in, static_cast<size_t>(width) * sizeof *out);
    return;
  }
  const BoxDivider divide(radius);
  const int32_t last = width - 1;
  uint32_t sum[4] = {};
  for (int32_t k = -radius; k <= radius; ++k) {
    const uint32_t p = in[std::clamp(k, 0, last)];
    for (int c = 0; c < 4; ++c) sum[c] += channel(p, c);
  }
  for (int32_t x = 0; x < width; ++x) {
    uint32_t word = 0;
    for (int c = 0; c < 4; ++c) word |= divide(sum[c]) << (8 * c);
    out[x] = word;
    const uint32_t entering = in[std::min(x + radius + 1, last)], leaving = in[std::max(x - radius, 0)];
    for (int c = 0; c < 4; ++c) sum[c] += channel(entering, c) - channel(leaving, c);
  }
}

void boxColumns(const Plane &in, const Plane &out, int32_t first, int32_t end, int32_t radius, uint32_t *sums) {
  const int32_t bytes = 4 * in.width, last = in.height - 1;
  const auto line = [&](int32_t y) { return reinterpret_cast<const uint8_t *>(in.row(std::clamp(y, 0, last))); };
  if (radius == 0) {
    for (int32_t y = end - 1; y >= first; --y) std::memcpy(out.row(y), in.row(y), static_cast<size_t>(bytes));
    return;
  }
  const BoxDivider divide(radius);
  // Lines are stored bottom-up: the window walks from the band's last line
  // up, so that memory is read in rising addresses.
  std::fill(sums, sums + bytes, 0u);
  for (int32_t k = -radius; k <= radius; ++k) {
    const uint8_t *bytesIn = line(end - 1 + k);
    for (int32_t i = 0; i < bytes; ++i) sums[i] += bytesIn[i];
  }
  for (int32_t y = end - 1; y >= first; --y) {
    uint8_t *bytesOut = reinterpret_cast<uint8_t *>(out.row(y));
    const uint8_t *entering = line(y - radius - 1), *leaving = line(y + radius);
    for (int32_t i = 0; i < bytes; ++i) {
      bytesOut[i] = static_cast<uint8_t>(divide(sums[i]));
      sums[i] += uint32_t{entering[i]} - leaving[i];
    }
  }
}

size_t scratchWords(int32_t width, int32_t height) {
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  return 2 * pixels + size_t{kMaxWorkerProcessors} * 4 * static_cast<size_t>(width);
}

void blurPicture(const Plane &source, const Plane &destination, const std::array<int32_t, 3> &radii, uint32_t *scratch) {
  const int32_t width = destination.width, height = destination.height;
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  const Plane a{scratch, width, width, height}, b{scratch + pixels, width, width, height};
  uint32_t *sums = scratch + 2 * pixels;
  // Across: each line on its own, through a and b, ending in a.
  lumacore::forEachBand(height, width, [&](int32_t, int32_t first, int32_t end) {
    for (int32_t y = end - 1; y >= first; --y) {
      boxRow(source.row(y), a.row(y), width, radii[0]);
      boxRow(a.row(y), b.row(y), width, radii[1]);
      boxRow(b.row(y), a.row(y), width, radii[2]);
    }
  });
  // Down: each pass reads the whole picture the pass before made.
  const Plane *steps[4] = {&a, &b, &a, &destination};
  for (int pass = 0; pass < kBoxes; ++pass) {
    lumacore::forEachBand(height, width, [&](int32_t band, int32_t first, int32_t end) {
      boxColumns(*steps[pass], *steps[pass + 1], first, end, radii[pass], sums + static_cast<size_t>(band) * 4 * width);
    });
  }
}

}  // namespace blur
