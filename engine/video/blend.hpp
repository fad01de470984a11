// Blending rows of 32-bit pixels by a level k (0 ... 255): each byte becomes
// (s * k + 127) / 255 + (d * (255 - k) + 127) / 255, alpha included. Level
// 255 gives the source exactly and 0 the destination. Masked forms keep the
// destination wherever the mask is 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace luma::video {

// (v * k + 127) / 255 without a division, for bytes v and k. With
// u = v * k + 128 (below 65,154), (u + (u >> 8)) >> 8 is v * k / 255
// rounded, which for whole numbers is (v * k + 127) / 255, and it equals
// the high half of u * 257. Every step fits 16 bits, the width whose
// multiplies (low and high half) plain SSE2 has.
constexpr uint16_t scaleBy255(uint16_t v, uint16_t k) {
  const auto u = static_cast<uint16_t>(v * k + 128);
  return static_cast<uint16_t>((uint32_t{u} * 257) >> 16);
}

// dst = blend of src over dst, pixel by pixel. The rows do not overlap.
// The kernel is built for two instruction sets, with the same results; the
// first form takes the widest the processor has.
enum class KernelIsa { Baseline, Avx2 };
bool processorHas(KernelIsa isa);
void blendRow(std::span<const uint32_t> src, std::span<uint32_t> dst, uint32_t level);
void blendRow(std::span<const uint32_t> src, std::span<uint32_t> dst, uint32_t level, KernelIsa isa);

// dst = mask ? blend(src, dst) : dst. The mask holds 4 bytes per pixel,
// each 0xFF to take the pixel or 0 to keep the destination's.
void maskedBlendRow(std::span<const uint32_t> src, std::span<uint32_t> dst, std::span<const uint8_t> mask,
                    uint32_t level);

}  // namespace luma::video
