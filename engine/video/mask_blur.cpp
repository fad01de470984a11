// ppixBlurMask: a separable blur of an 8-bit mask whose edges extend beyond
// the picture.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/runtime/kernel_loops.hpp"
#include "engine/video/mask_blur.hpp"
#include "engine/video/pixel_copy_bands.hpp"
#include "engine/video/ppix_header.hpp"
#include "lumacore/image_kernels.h"

namespace luma::video {

BlurWeights blurWeights(double rho) {
  BlurWeights k;
  k.n = static_cast<int32_t>(std::ceil(rho));
  k.w[0] = 255;
  k.total = 255;
  for (int32_t j = 1; j <= k.n; ++j) {
    const double x = j / (rho + 1);
    const double f = x <= 1 ? 1 - 1.102 * (1 - std::exp(-2.378 * x * x)) : 0;
    k.w[static_cast<size_t>(j)] = static_cast<uint32_t>(std::floor(f * 255 + 0.5));
    k.total += 2 * k.w[static_cast<size_t>(j)];
  }
  return k;
}

namespace {

// sum / total truncated. In double the quotient of two whole numbers below
// 2^31 lies closer to its own whole part than to the next, so truncation is
// exact; unlike an integer division it runs in vector lanes.
inline uint8_t divided(uint32_t sum, double total) { return static_cast<uint8_t>(sum / total); }

// out[x] = sum of w(|j|) * v_j[x] / total over j = -n ... n, where
// neighbours(j) gives the lines v_-j and v_j (j >= 1) and centre is v_0.
template <typename Neighbours>
void weigh(const uint8_t *centre, uint8_t *out, size_t count, const BlurWeights &k, uint32_t *acc,
           Neighbours neighbours) {
  forEachIndex(count, [&](size_t x) { acc[x] = k.w[0] * centre[x]; });
  for (int32_t j = 1; j <= k.n; ++j) {
    const uint32_t w = k.w[static_cast<size_t>(j)];
    const std::pair<const uint8_t *, const uint8_t *> lines = neighbours(j);
    const uint8_t *before = lines.first, *after = lines.second;
    forEachIndex(count, [&](size_t x) { acc[x] += w * (before[x] + after[x]); });
  }
  const double total = k.total;
  forEachIndex(count, [&](size_t x) { out[x] = divided(acc[x], total); });
}

}  // namespace
}  // namespace luma::video

extern "C" LUMA_API void ppixBlurMask(PPix mask, double radius, Boolean fields) {
  using namespace luma::video;
  if (!mask || !*mask) return;
  const PixView view = pixView(mask);
  if (view.depth != 8 || !view.base || view.width <= 0 || view.height <= 0) return;
  const double r = std::isnan(radius) ? 0 : std::clamp(radius, 0.0, kLargestBlurRadius);
  const double rx = r, ry = fields && r != 0 ? r / 2 : r;
  const BlurWeights across = blurWeights(rx), down = blurWeights(ry);
  if (across.n == 0 && down.n == 0) return;
  const int32_t width = view.width, height = view.height;
  const auto w = static_cast<size_t>(width);

  // The horizontal pass into a scratch picture, lines top-down.
  std::span<uint32_t> pass = threadScratch(ScratchUse::KernelSource, (w * static_cast<size_t>(height) + 3) / 4);
  if (pass.size() * 4 < w * static_cast<size_t>(height)) return;
  uint8_t *horizontal = reinterpret_cast<uint8_t *>(pass.data());
  const size_t padded = w + 2 * static_cast<size_t>(across.n);
  const bool ran =
      runInBands(height, width, w + (padded + 3) / 4, [&](int32_t first, int32_t end, std::span<uint32_t> scratch) {
        uint32_t *acc = scratch.data();
        auto *line = reinterpret_cast<uint8_t *>(scratch.data() + w);
        for (int32_t y = first; y < end; ++y) {
          const uint8_t *row = view.line(y);
          uint8_t *out = horizontal + w * static_cast<size_t>(y);
          if (across.n == 0) {
            std::memcpy(out, row, w);
            continue;
          }
          // The edge columns repeat into the margins.
          std::fill_n(line, across.n, row[0]);
          std::memcpy(line + across.n, row, w);
          std::fill_n(line + across.n + w, across.n, row[w - 1]);
          const uint8_t *centre = line + across.n;
          weigh(centre, out, w, across, acc, [&](int32_t j) { return std::pair{centre - j, centre + j}; });
        }
      });
  if (!ran) return;
  // The vertical pass back into the mask; the edge lines repeat above and
  // below the picture.
  runInBands(height, width, w, [&](int32_t first, int32_t end, std::span<uint32_t> acc) {
    for (int32_t y = first; y < end; ++y) {
      uint8_t *out = view.line(y);
      const uint8_t *at = horizontal + w * static_cast<size_t>(y);
      if (down.n == 0) {
        std::memcpy(out, at, w);
        continue;
      }
      weigh(at, out, w, down, acc.data(), [&](int32_t j) {
        return std::pair{horizontal + w * static_cast<size_t>(std::max(y - j, 0)),
                         horizontal + w * static_cast<size_t>(std::min(y + j, height - 1))};
      });
    }
  });
}
