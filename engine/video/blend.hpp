// Blending rows of 32-bit pixels by a level k (0 ... 255): each byte becomes
// (s * k + 127) / 255 + (d * (255 - k) + 127) / 255, alpha included. Level
// 255 gives the source exactly and 0 the destination. Masked forms keep the
// destination wherever the mask is 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace luma::video {

// (v * k + 127) / 255 without a division: for t < 65,536,
// floor(t / 255) = (t + 1 + (t >> 8)) >> 8, and t stays below 65,153.
constexpr uint32_t scaleBy255(uint32_t v, uint32_t k) {
  const uint32_t t = v * k + 127;
  return (t + 1 + (t >> 8)) >> 8;
}

// dst = blend of src over dst, pixel by pixel. The rows do not overlap.
void blendRow(std::span<const uint32_t> src, std::span<uint32_t> dst, uint32_t level);

// dst = mask ? blend(src, dst) : dst. The mask holds 4 bytes per pixel,
// each 0xFF to take the pixel or 0 to keep the destination's.
void maskedBlendRow(std::span<const uint32_t> src, std::span<uint32_t> dst, std::span<const uint8_t> mask,
                    uint32_t level);

}  // namespace luma::video
