// DoMedian: the 3 x 3 median of each colour byte.
#include <algorithm>

#include "engine/runtime/kernel_loops.hpp"
#include "engine/video/kernel_lines.hpp"
#include "lumacore/image_kernels.h"

namespace luma::video {
namespace {

inline uint8_t median3(uint8_t a, uint8_t b, uint8_t c) {
  return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// The median of nine is the median of three: the largest of the three
// columns' smallest, the median of their middles and the smallest of their
// largest. Each byte index i of the line is the same byte of one pixel; its
// neighbours are i - 4 and i + 4. Alpha (every fourth byte) keeps the
// centre's. The first and last pixel are copied.
void medianLine(const uint8_t *up, const uint8_t *at, const uint8_t *down, uint8_t *out, size_t bytes,
                std::span<uint32_t> scratch) {
  uint8_t *low = reinterpret_cast<uint8_t *>(scratch.data());
  uint8_t *mid = low + bytes;
  uint8_t *high = mid + bytes;
  forEachIndex(bytes, [&](size_t i) {
    const uint8_t a = up[i], b = at[i], c = down[i];
    low[i] = std::min({a, b, c});
    high[i] = std::max({a, b, c});
    mid[i] = median3(a, b, c);
  });
  std::memcpy(out, at, 4);
  forEachIndex(bytes - 8, [&](size_t j) {
    const size_t i = j + 4;
    const uint8_t lo = std::max({low[i - 4], low[i], low[i + 4]});
    const uint8_t hi = std::min({high[i - 4], high[i], high[i + 4]});
    const uint8_t median = median3(lo, median3(mid[i - 4], mid[i], mid[i + 4]), hi);
    out[i] = i % 4 == 3 ? at[i] : median;
  });
  std::memcpy(out + bytes - 4, at + bytes - 4, 4);
}

}  // namespace
}  // namespace luma::video

extern "C" LUMA_API void DoMedian(PPix src, PPix dst) {
  using namespace luma::video;
  if (!sameShape(src, dst)) return;
  const PixView s = pixView(src), d = pixView(dst);
  KernelPicture pic{s.base, d.base, s.rowBytes, s.height, static_cast<size_t>(s.width) * 4};
  if (!separateSource(pic)) return;
  eachKernelLine(
      pic, (3 * pic.bytes + 3) / 4,
      [&](const uint8_t *up, const uint8_t *at, const uint8_t *down, uint8_t *out, std::span<uint32_t> scratch) {
        const bool edgeLine = at == pic.srcLine(0) || at == pic.srcLine(pic.lines - 1);
        if (edgeLine || pic.bytes < 12)
          std::memcpy(out, at, pic.bytes);
        else
          medianLine(up, at, down, out, pic.bytes, scratch);
      });
}
