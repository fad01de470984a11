// The compositing pass of the alpha keys: each source pixel is laid onto the
// destination by its alpha k through an alpha table of (level, inverse)
// pairs, under one of three rules (straight alpha, colours premultiplied
// with black, colours premultiplied with white).
#pragma once

#include <cstdint>

#include "lumacore/keys.h"

namespace luma::keys {

// x / 255 rounded, as the compositing rules divide: for x up to 255 * 255,
// ((x + 128) + ((x + 128) >> 8)) >> 8.
constexpr uint32_t div255Round(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

struct Imposed {
  uint32_t pixel;
  bool changed;  // the source was drawn wholly or partly
};
// One pixel under the rule of the mode (kImposeStraight for any value that
// is not the black or white matte).
Imposed imposePixel(int32_t mode, uint32_t src, uint32_t dst, const ImposeLevel table[256]);

// A line of pixels; with a mask, each byte becomes kKeyMaskTag where the
// pixel changed and 0 elsewhere.
void imposeLine(int32_t mode, const uint32_t *src, uint32_t *dst, int32_t width, const ImposeLevel table[256],
                uint8_t *mask);

}  // namespace luma::keys
