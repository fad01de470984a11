// Fills of 32-bit pixel buffers, shared by the exported fills and the
// world fills: the colour conversion, the clip, and the per-line kernels.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#include <optional>

#include "engine/runtime/kernel_loops.hpp"
#include "engine/video/ppix_header.hpp"

namespace luma::video {

// A colour reference 0x00BBGGRR as the stored word 0xAARRGGBB.
constexpr uint32_t pixelWord(uint32_t colorRef, uint8_t alpha) {
  return static_cast<uint32_t>(alpha) << 24 | (colorRef & 0xFFu) << 16 | (colorRef & 0xFF00u) |
         (colorRef >> 16 & 0xFFu);
}

// The rectangle (local coordinates; null for the whole picture) clipped to a
// picture of the view's size, or nothing when that leaves no pixel.
inline std::optional<LRect> clipToPicture(const LRect *rect, const PixView &view) {
  LRect r = rect ? *rect : LRect{0, 0, view.width, view.height};
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, view.width);
  r.bottom = std::min(r.bottom, view.height);
  if (r.left >= r.right || r.top >= r.bottom) return std::nullopt;
  return r;
}

// Loops over 32-bit words that the compiler turns into vector stores: a fill
// copies a block of 16 words, a copy of known size that becomes four 16-byte
// stores, then the words left over.
inline void fillWords(uint32_t *words, int32_t count, uint32_t value) {
  std::array<uint32_t, kKernelBlock> block;
  block.fill(value);
  const size_t n = static_cast<size_t>(count);
  size_t i = 0;
  for (; i + kKernelBlock <= n; i += kKernelBlock) std::memcpy(words + i, block.data(), sizeof block);
  std::memcpy(words + i, block.data(), (n - i) * sizeof(uint32_t));
}

inline void setAlpha(uint32_t *words, int32_t count, uint8_t alpha) {
  const uint32_t high = static_cast<uint32_t>(alpha) << 24;
  updateEach(words, static_cast<size_t>(count), [high](uint32_t word) { return (word & 0x00FFFFFFu) | high; });
}

// Fills the rectangle of a 32-bit buffer's current view with one word.
void fillRect(PPix pix, const LRect *rect, uint32_t value);

}  // namespace luma::video
