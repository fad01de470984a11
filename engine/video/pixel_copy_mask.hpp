// The masks of a pixel copy. Every kind covers the source rectangle: its
// row 0, column 0 is the rectangle's top-left pixel. A mask bit or byte of 0
// keeps the destination pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "lumacore/pixel_copy.h"

namespace luma::video {

struct MaskPlane {
  enum class Kind { None, Bits, Bytes };
  Kind kind = Kind::None;
  const uint8_t *top = nullptr;  // row 0
  ptrdiff_t stride = 0;          // bytes from a row to the next one down
  // The mask's extent; the copy takes no pixel beyond it.
  int32_t width = std::numeric_limits<int32_t>::max();
  int32_t height = std::numeric_limits<int32_t>::max();
};

// The mask of a copy's flags and mask argument over a source rectangle of
// the given size (srcRect in its buffer's bounds coordinates). A region is
// drawn into bytes in the calling thread's scratch, unless it is exactly the
// source rectangle (then there is no mask). 0; -108 when that scratch cannot
// be had; -50 for an 8-bit mask buffer that is not one.
OSErr resolveMask(int32_t flags, const void *mask, const LRect &srcRect, MaskPlane &plane);

// One destination row's mask, 4 bytes (0 or 0xFF) per pixel: pixel i takes
// mask column fastIndex(step, first + i) of mask row `row`, indices clamped
// to the mask's extent.
void widenMaskRow(const MaskPlane &plane, int32_t row, uint32_t step, int32_t first, std::span<uint8_t> wide);

}  // namespace luma::video
