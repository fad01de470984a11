#include "engine/video/blend.hpp"

#include <algorithm>

#include "engine/runtime/kernel_loops.hpp"

namespace luma::video {
namespace {

// The kernels work on bytes with 16-bit intermediates, the width plain SSE2
// multiplies in. The destination is read and written through one pointer;
// the source never overlaps it.
[[gnu::always_inline]] inline void blendBytes(const uint8_t *src, uint8_t *dst, size_t count, uint32_t level) {
  const auto k = static_cast<uint16_t>(level), inverse = static_cast<uint16_t>(255 - level);
  updateEach(
      dst, count,
      [=](uint8_t d, uint8_t s) { return static_cast<uint8_t>(scaleBy255(s, k) + scaleBy255(d, inverse)); },
      src);
}

// The same loop built for two instruction sets: the baseline (SSE2) and
// AVX2, whose vectors are twice as wide.
void blendBaseline(const uint8_t *src, uint8_t *dst, size_t count, uint32_t level) {
  blendBytes(src, dst, count, level);
}
[[gnu::target("avx2")]] void blendAvx2(const uint8_t *src, uint8_t *dst, size_t count, uint32_t level) {
  blendBytes(src, dst, count, level);
}

void maskedBlendBytes(const uint8_t *src, uint8_t *dst, const uint8_t *mask, size_t count, uint32_t level) {
  const auto k = static_cast<uint16_t>(level), inverse = static_cast<uint16_t>(255 - level);
  updateEach(
      dst, count,
      [=](uint8_t d, uint8_t s, uint8_t m) {
        const auto blended = static_cast<uint8_t>(scaleBy255(s, k) + scaleBy255(d, inverse));
        return static_cast<uint8_t>((blended & m) | (d & ~m));
      },
      src, mask);
}

const uint8_t *bytesOf(const uint32_t *pixels) { return reinterpret_cast<const uint8_t *>(pixels); }
uint8_t *bytesOf(uint32_t *pixels) { return reinterpret_cast<uint8_t *>(pixels); }

}  // namespace

bool processorHas(KernelIsa isa) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return isa == KernelIsa::Baseline || avx2;
}

void blendRow(std::span<const uint32_t> src, std::span<uint32_t> dst, uint32_t level, KernelIsa isa) {
  const size_t pixels = std::min(src.size(), dst.size());
  (isa == KernelIsa::Avx2 ? blendAvx2 : blendBaseline)(bytesOf(src.data()), bytesOf(dst.data()), pixels * 4, level);
}

void blendRow(std::span<const uint32_t> src, std::span<uint32_t> dst, uint32_t level) {
  static const KernelIsa widest = processorHas(KernelIsa::Avx2) ? KernelIsa::Avx2 : KernelIsa::Baseline;
  blendRow(src, dst, level, widest);
}

void maskedBlendRow(std::span<const uint32_t> src, std::span<uint32_t> dst, std::span<const uint8_t> mask,
                    uint32_t level) {
  const size_t pixels = std::min({src.size(), dst.size(), mask.size() / 4});
  maskedBlendBytes(bytesOf(src.data()), bytesOf(dst.data()), mask.data(), pixels * 4, level);
}

}  // namespace luma::video
