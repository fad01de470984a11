#include "engine/video/quad_sample.hpp"

#include <algorithm>
#include <array>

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

// Up to kRun pixels of the two-pixel blend along both axes: the four
// neighbours and the two weights of each pixel gathered first, then blended
// in a loop over whole runs. Built for the baseline and for AVX2.
constexpr size_t kRun = 256;

[[gnu::always_inline]] inline void bilinearBlock(const SourceArea &area, const int32_t *u, const int32_t *v,
                                                 uint32_t *out, size_t count) {
  std::array<uint32_t, kRun> topLeft, topRight, bottomLeft, bottomRight, across, down;
  for (size_t i = 0; i < count; ++i) {
    const int32_t x = u[i] >> 16, y = v[i] >> 16;
    const uint32_t *p = area.pixel(x, y);
    const ptrdiff_t right = x < area.right ? 1 : 0, below = y < area.bottom ? area.lineStep : 0;
    topLeft[i] = p[0];
    topRight[i] = p[right];
    bottomLeft[i] = p[below];
    bottomRight[i] = p[below + right];
    across[i] = blendWeight(static_cast<uint32_t>(u[i]) & 0xFFFFu);
    down[i] = blendWeight(static_cast<uint32_t>(v[i]) & 0xFFFFu);
  }
  for (size_t i = 0; i < count; ++i) {
    const uint32_t top = blendPixel(topLeft[i], topRight[i], across[i]);
    const uint32_t bottom = blendPixel(bottomLeft[i], bottomRight[i], across[i]);
    out[i] = blendPixel(top, bottom, down[i]);
  }
}

void bilinearBaseline(const SourceArea &area, const int32_t *u, const int32_t *v, uint32_t *out, size_t count) {
  bilinearBlock(area, u, v, out, count);
}
[[gnu::target("avx2")]] void bilinearAvx2(const SourceArea &area, const int32_t *u, const int32_t *v, uint32_t *out,
                                          size_t count) {
  bilinearBlock(area, u, v, out, count);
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

void sampleRun(const SourceArea &area, const int32_t *u, const int32_t *v, uint32_t *out, size_t count,
               int32_t boxAcross, int32_t boxDown) {
  if (boxAcross != 0 || boxDown != 0) {
    for (size_t i = 0; i < count; ++i) out[i] = samplePixel(area, u[i], v[i], boxAcross, boxDown);
    return;
  }
  static const KernelIsa widest = processorHas(KernelIsa::Avx2) ? KernelIsa::Avx2 : KernelIsa::Baseline;
  bilinearRun(area, u, v, out, count, widest);
}

void bilinearRun(const SourceArea &area, const int32_t *u, const int32_t *v, uint32_t *out, size_t count,
                 KernelIsa isa) {
  const auto block = isa == KernelIsa::Avx2 ? bilinearAvx2 : bilinearBaseline;
  for (size_t i = 0; i < count; i += kRun) block(area, u + i, v + i, out + i, std::min(kRun, count - i));
}

}  // namespace luma::video::quad
