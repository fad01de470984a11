// Fills of 32-bit pixel buffers, shared by the exported fills and the
// world fills: the colour conversion, the clip, and the per-line kernels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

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

// Plain loops over 32-bit words that the compiler turns into vector stores;
// the line start is aligned (64 bytes) whenever the rectangle's left edge is
// a multiple of 16 pixels.
inline void fillWords(uint32_t *words, int32_t count, uint32_t value) { std::fill_n(words, count, value); }

inline void setAlpha(uint32_t *words, int32_t count, uint8_t alpha) {
  const uint32_t high = static_cast<uint32_t>(alpha) << 24;
  for (int32_t i = 0; i < count; ++i) words[i] = (words[i] & 0x00FFFFFFu) | high;
}

// Fills the rectangle of a 32-bit buffer's current view with one word.
void fillRect(PPix pix, const LRect *rect, uint32_t value);

}  // namespace luma::video
