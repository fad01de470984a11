/*
 * Turns a copy's mask argument into a MaskPlane: caller-given bits, an 8-bit PPix, or a region
 * drawn into this thread's Mask scratch. One mask row at a time is then widened to a byte per
 * channel for blending.
 */
#include "engine/video/pixel_copy_mask.hpp"

#include <algorithm>

#include "engine/video/pixel_copy_bands.hpp"
#include "engine/video/pixel_scale.hpp"
#include "engine/video/region.hpp"
#include "engine/video/ppix_header.hpp"
#include "lumacore/files.h"

namespace luma::video {
namespace {

OSErr regionMask(RgnHandle region, const LRect &srcRect, MaskPlane &plane) {
  LRect box{};
  if (rgnGetBox(region, &box) != 0 && box.left == srcRect.left && box.top == srcRect.top &&
      box.right == srcRect.right && box.bottom == srcRect.bottom) {
    return noErr;  // the whole rectangle: no mask
  }
  const int32_t w = width(srcRect);
  const int32_t h = height(srcRect);
  const size_t bytes = static_cast<size_t>(maskRowBytes(w)) * static_cast<size_t>(h);
  // The byte count is rounded up to whole words: 10 bytes take 3 words.
  std::span<uint32_t> scratch = threadScratch(ScratchUse::Mask, (bytes + 3) / 4);
  if (scratch.size() * 4 < bytes) return memFullErr;
  const std::span<uint8_t> bits{reinterpret_cast<uint8_t *>(scratch.data()), bytes};
  renderMask(*region, srcRect, bits);
  plane = {MaskPlane::Kind::Bits, bits.data(), maskRowBytes(w), w, h};
  return noErr;
}

}  // namespace

OSErr resolveMask(int32_t flags, const void *mask, const LRect &srcRect, MaskPlane &plane) {
  plane = {};
  if (mask == nullptr) return noErr;
  if ((flags & kCopyMaskBits) != 0) {
    // Rows of the source rectangle's width, padded to 16 bits.
    const int32_t w = width(srcRect);
    plane = {MaskPlane::Kind::Bits, static_cast<const uint8_t *>(mask), maskRowBytes(w), w, height(srcRect)};
    return noErr;
  }
  if ((flags & kCopyMaskPix8) != 0) {
    const PixView view = pixView(static_cast<PPix>(const_cast<void *>(mask)));
    if (view.depth != 8 || view.width <= 0 || view.height <= 0) return paramErr;
    // The stride is minus rowBytes, so each later mask row starts rowBytes lower in memory than
    // the one before.
    plane = {MaskPlane::Kind::Bytes, view.line(0), -static_cast<ptrdiff_t>(view.rowBytes), view.width, view.height};
    return noErr;
  }
  return regionMask(static_cast<RgnHandle>(const_cast<void *>(mask)), srcRect, plane);
}

void widenMaskRow(const MaskPlane &plane, int32_t row, uint32_t step, int32_t first, std::span<uint8_t> wide) {
  // A row past the extent reads the nearest edge row, and a column past width - 1 reads the last
  // column, so a smaller mask repeats its edges.
  const uint8_t *line = plane.top + plane.stride * std::clamp(row, 0, plane.height - 1);
  const int32_t last = plane.width - 1;
  for (size_t i = 0; i < wide.size() / 4; ++i) {
    const auto column = static_cast<size_t>(std::min(scale::fastIndex(step, first + static_cast<int32_t>(i)), last));
    // Bits are read most significant first: column 10 is bit 5 of byte 1.
    const bool take = plane.kind == MaskPlane::Kind::Bits ? ((line[column >> 3] >> (7 - (column & 7))) & 1u) != 0
                                                          : line[column] != 0;
    // All four bytes of a pixel get its flag.
    std::fill_n(wide.begin() + static_cast<ptrdiff_t>(4 * i), 4, take ? 0xFF : 0);
  }
}

}  // namespace luma::video
