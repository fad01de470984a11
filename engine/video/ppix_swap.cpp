// Handing one buffer's picture to another: by exchanging the pixel memory of
// two buffers of the same shape, else by copying.
#include <utility>

#include "engine/video/ppix_header.hpp"
#include "lumacore/pixel_copy.h"
#include "lumacore/ppix.h"

namespace luma::video {
namespace {

// Memory can change hands only between buffers that would read it the same
// way, and only while each shows its whole frame with nothing saved.
bool canExchange(const PPixHeader &a, const PPixHeader &b) {
  const auto plain = [](const PPixHeader &h) { return h.currentField == 0 && !h.fieldStack; };
  return plain(a) && plain(b) && width(a.bounds) == width(b.bounds) && height(a.bounds) == height(b.bounds) &&
         a.depth == b.depth && a.rowBytes == b.rowBytes;
}

// A field view set up over the old memory follows the picture to the new.
void moveFieldView(PPixHeader &h, uint8_t *oldPixels) {
  if (!h.fieldBase) return;
  h.fieldBase = h.pixels + (h.fieldBase - oldPixels);
  for (uint8_t *&start : h.fieldStart) start = h.pixels + (start - oldPixels);
}

}  // namespace
}  // namespace luma::video

using namespace luma::video;

extern "C" LUMA_API void ppixSwapPixels(PPix a, PPix b) {
  if (!a || !b || a == b) return;
  PPixHeader &ha = header(a);
  PPixHeader &hb = header(b);
  if (!canExchange(ha, hb)) {
    // a's whole picture, pixel for pixel, to the same place of b's bounds
    // (clipped to them).
    const LRect whole = ha.bounds;
    ppixCopy(a, b, &whole, &whole, 0, nullptr);
    return;
  }
  uint8_t *const oldA = ha.pixels;
  uint8_t *const oldB = hb.pixels;
  std::swap(ha.pixels, hb.pixels);
  std::swap(ha.block, hb.block);
  std::swap(ha.allocMark, hb.allocMark);
  std::swap(ha.privateMark, hb.privateMark);
  // Both buffers' field views move with the memory, not only b's: a view left
  // on the old memory would point into the other buffer.
  moveFieldView(ha, oldA);
  moveFieldView(hb, oldB);
}
