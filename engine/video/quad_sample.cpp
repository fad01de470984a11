#include "engine/video/quad_sample.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include <immintrin.h>

namespace luma::video::quad {
namespace {

constexpr uint32_t byteOf(uint32_t pixel, int c) { return (pixel >> (8 * c)) & 0xFFu; }

// The two-pixel blend of one byte as the rule states it.
uint32_t blendByteByRule(uint32_t a, uint32_t b, uint32_t fraction) {
  if (fraction < 256) return a;
  if (fraction > 65279) return b;
  const int32_t step = (static_cast<int32_t>(b) - static_cast<int32_t>(a)) * static_cast<int32_t>(fraction >> 8);
  return static_cast<uint32_t>(static_cast<int32_t>(a) + (step >> 8));
}

uint32_t blendByRule(uint32_t a, uint32_t b, uint32_t fraction) {
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) out |= blendByteByRule(byteOf(a, c), byteOf(b, c), fraction) << (8 * c);
  return out;
}

// The mean of columns x ... x + across - 1 on lines y ... y + down - 1, per
// byte, truncated.
uint32_t boxAverage(const SourceArea &area, int32_t x, int32_t across, int32_t y, int32_t down) {
  uint64_t sums[4] = {};
  for (int32_t line = y; line < y + down; ++line) {
    const uint32_t *p = area.pixel(x, line);
    for (int32_t i = 0; i < across; ++i)
      for (int c = 0; c < 4; ++c) sums[c] += byteOf(p[i], c);
  }
  const auto count = static_cast<uint64_t>(across) * static_cast<uint64_t>(down);
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) out |= static_cast<uint32_t>(sums[c] / count) << (8 * c);
  return out;
}

// Where one axis reads: two neighbours and the fraction between them, or a
// box of `count` pixels from `first`.
struct Tap {
  int32_t first;
  int32_t second;
  uint32_t fraction;
  int32_t count;  // 0: the two-pixel blend
};

Tap tapOf(int32_t position, int32_t low, int32_t high, int32_t box) {
  if (box == 0) {
    const int32_t first = position >> 16;
    return {first, std::min(first + 1, high), static_cast<uint32_t>(position) & 0xFFFFu, 0};
  }
  const int32_t count = std::min(box, high - low + 1);
  // Centred on the position: the first of `count` pixels whose middle it is.
  const int64_t first = (int64_t{position} + 0x10000 - int64_t{count} * 0x8000) >> 16;
  return {static_cast<int32_t>(std::clamp<int64_t>(first, low, high - count + 1)), 0, 0, count};
}

// Up to kRun pixels of the two-pixel blend along both axes: where each
// pixel reads and its two weights first, then its four neighbours gathered,
// then the blends over the whole run. Built for the baseline and for AVX2.
constexpr size_t kRun = 256;

// The pairs of neighbours at `at` and at `at` + `below`, in words from top.
[[gnu::always_inline]] inline void gatherPairs(const uint32_t *top, const int32_t *at, const int32_t *below,
                                               uint64_t *upper, uint64_t *lower, size_t from, size_t count) {
  for (size_t i = from; i < count; ++i) {
    std::memcpy(&upper[i], top + at[i], sizeof(uint64_t));
    std::memcpy(&lower[i], top + at[i] + below[i], sizeof(uint64_t));
  }
}
void gatherPlain(const uint32_t *top, const int32_t *at, const int32_t *below, uint64_t *upper, uint64_t *lower,
                 size_t count) {
  gatherPairs(top, at, below, upper, lower, 0, count);
}
// AVX2 has a gather instruction: four pairs a step.
[[gnu::target("avx2")]] void gatherAvx2(const uint32_t *top, const int32_t *at, const int32_t *below, uint64_t *upper,
                                        uint64_t *lower, size_t count) {
  const auto *base = reinterpret_cast<const long long *>(top);
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + i));
    const __m128i next = _mm_add_epi32(first, _mm_loadu_si128(reinterpret_cast<const __m128i *>(below + i)));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(upper + i), _mm256_i32gather_epi64(base, first, 4));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(lower + i), _mm256_i32gather_epi64(base, next, 4));
  }
  gatherPairs(top, at, below, upper, lower, i, count);
}

template <auto gather>
[[gnu::always_inline]] inline void bilinearBlock(const SourceArea &area, const Walk &walk, int64_t first,
                                                 uint32_t *out, size_t count) {
  // The first neighbour in words from the area's top line, the step to the
  // one below it (0 on the area's last line), and the weights. The
  // neighbour on the right is read with the first as one pair: past the
  // area's right edge its weight is 0, and a word after a line's last pixel
  // is always readable (SourceArea).
  std::array<int32_t, kRun> at, below;
  std::array<uint32_t, kRun> across, down;
  const auto lineStep = static_cast<int32_t>(area.lineStep);
  const int64_t uLow = int64_t{area.left} << 16, uHigh = int64_t{area.right} << 16;
  const int64_t vLow = int64_t{area.top} << 16, vHigh = int64_t{area.bottom} << 16;
  const Walk start = walk.from(first);
  int64_t u = start.u, v = start.v;
  for (size_t i = 0; i < count; ++i, u += walk.du, v += walk.dv) {
    const auto pu = static_cast<int32_t>(std::clamp(u, uLow, uHigh));
    const auto pv = static_cast<int32_t>(std::clamp(v, vLow, vHigh));
    const int32_t y = pv >> 16;
    at[i] = y * lineStep + (pu >> 16);
    below[i] = y < area.bottom ? lineStep : 0;
    across[i] = blendWeight(static_cast<uint32_t>(pu) & 0xFFFFu);
    down[i] = blendWeight(static_cast<uint32_t>(pv) & 0xFFFFu);
  }
  std::array<uint64_t, kRun> upperPair, lowerPair;
  gather(area.topLine, at.data(), below.data(), upperPair.data(), lowerPair.data(), count);
  for (size_t i = 0; i < count; ++i) {
    const auto upper = blendPixel(static_cast<uint32_t>(upperPair[i]), static_cast<uint32_t>(upperPair[i] >> 32),
                                  across[i]);
    const auto lower = blendPixel(static_cast<uint32_t>(lowerPair[i]), static_cast<uint32_t>(lowerPair[i] >> 32),
                                  across[i]);
    out[i] = blendPixel(upper, lower, down[i]);
  }
}

void bilinearBaseline(const SourceArea &area, const Walk &walk, int64_t first, uint32_t *out, size_t count) {
  bilinearBlock<gatherPlain>(area, walk, first, out, count);
}
[[gnu::target("avx2")]] void bilinearAvx2(const SourceArea &area, const Walk &walk, int64_t first, uint32_t *out,
                                          size_t count) {
  bilinearBlock<gatherAvx2>(area, walk, first, out, count);
}

}  // namespace

uint32_t samplePixel(const SourceArea &area, int32_t u, int32_t v, int32_t boxAcross, int32_t boxDown) {
  const Tap x = tapOf(u, area.left, area.right, boxAcross), y = tapOf(v, area.top, area.bottom, boxDown);
  if (x.count == 0 && y.count == 0) {
    const uint32_t top = blendByRule(*area.pixel(x.first, y.first), *area.pixel(x.second, y.first), x.fraction);
    const uint32_t bottom = blendByRule(*area.pixel(x.first, y.second), *area.pixel(x.second, y.second), x.fraction);
    return blendByRule(top, bottom, y.fraction);
  }
  if (y.count == 0)
    return blendByRule(boxAverage(area, x.first, x.count, y.first, 1), boxAverage(area, x.first, x.count, y.second, 1),
                       y.fraction);
  if (x.count == 0)
    return blendByRule(boxAverage(area, x.first, 1, y.first, y.count), boxAverage(area, x.second, 1, y.first, y.count),
                       x.fraction);
  return boxAverage(area, x.first, x.count, y.first, y.count);
}

int32_t positionAcross(const SourceArea &area, const Walk &walk, int64_t i) {
  return static_cast<int32_t>(std::clamp(walk.from(i).u, int64_t{area.left} << 16, int64_t{area.right} << 16));
}

int32_t positionDown(const SourceArea &area, const Walk &walk, int64_t i) {
  return static_cast<int32_t>(std::clamp(walk.from(i).v, int64_t{area.top} << 16, int64_t{area.bottom} << 16));
}

void sampleWalk(const SourceArea &area, const Walk &walk, uint32_t *out, size_t count, int32_t boxAcross,
                int32_t boxDown) {
  if (boxAcross != 0 || boxDown != 0) {
    for (size_t i = 0; i < count; ++i) {
      const auto k = static_cast<int64_t>(i);
      out[i] = samplePixel(area, positionAcross(area, walk, k), positionDown(area, walk, k), boxAcross, boxDown);
    }
    return;
  }
  static const KernelIsa widest = processorHas(KernelIsa::Avx2) ? KernelIsa::Avx2 : KernelIsa::Baseline;
  bilinearWalk(area, walk, out, count, widest);
}

void bilinearWalk(const SourceArea &area, const Walk &walk, uint32_t *out, size_t count, KernelIsa isa) {
  const auto block = isa == KernelIsa::Avx2 ? bilinearAvx2 : bilinearBaseline;
  for (size_t i = 0; i < count; i += kRun)
    block(area, walk, static_cast<int64_t>(i), out + i, std::min(kRun, count - i));
}

}  // namespace luma::video::quad
