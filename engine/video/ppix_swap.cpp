// Handing one buffer's picture to another: by exchanging the pixel memory of
// two buffers of the same shape, else by copying.
#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/video/ppix_header.hpp"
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

// a's picture into b where their bounds meet, pixel for pixel. A rectangle's
// top line lies (bounds bottom - rectangle bottom) lines above the bottom.
void copyPicture(const PPixHeader &a, PPixHeader &b) {
  if (a.depth != b.depth || !a.pixels || !b.pixels) return;
  const LRect r{std::max(a.bounds.left, b.bounds.left), std::max(a.bounds.top, b.bounds.top),
                std::min(a.bounds.right, b.bounds.right), std::min(a.bounds.bottom, b.bounds.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return;
  const int32_t bytesPerPixel = a.depth / 8;
  const size_t lineBytes = static_cast<size_t>(width(r)) * bytesPerPixel;
  for (int32_t y = r.top; y < r.bottom; ++y) {
    const uint8_t *from = a.pixels + static_cast<ptrdiff_t>(a.rowBytes) * (a.bounds.bottom - 1 - y) +
                          static_cast<ptrdiff_t>(r.left - a.bounds.left) * bytesPerPixel;
    uint8_t *to = b.pixels + static_cast<ptrdiff_t>(b.rowBytes) * (b.bounds.bottom - 1 - y) +
                  static_cast<ptrdiff_t>(r.left - b.bounds.left) * bytesPerPixel;
    std::memmove(to, from, lineBytes);
  }
}

}  // namespace
}  // namespace luma::video

using namespace luma::video;

extern "C" LUMA_API void ppixSwapPixels(PPix a, PPix b) {
  if (!a || !b || a == b) return;
  PPixHeader &ha = header(a);
  PPixHeader &hb = header(b);
  if (!canExchange(ha, hb)) {
    copyPicture(ha, hb);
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
