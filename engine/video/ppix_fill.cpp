// Rectangle and alpha fills of pixel buffers, and reading one pixel.
#include "engine/video/ppix_fill.hpp"

#include "engine/video/region.hpp"
#include "lumacore/ppix.h"

namespace luma::video {

void fillRect(PPix pix, const LRect *rect, uint32_t value) {
  if (!pix) return;
  const PixView view = pixView(pix);
  if (view.depth != 32 || !view.base) return;
  const std::optional<LRect> r = clipToPicture(rect, view);
  if (!r) return;
  forLinesInMemoryOrder(r->top, r->bottom,
                        [&](int32_t y) { fillWords(view.line32(y) + r->left, r->right - r->left, value); });
}

}  // namespace luma::video

using namespace luma::video;

extern "C" {

LUMA_API void ppixFillRect(PPix pix, const LRect *rect, uint32_t colorRef) {
  fillRect(pix, rect, pixelWord(colorRef, 0xFF));
}

LUMA_API void ppixFillRectTransparent(PPix pix, const LRect *rect, uint32_t colorRef) {
  fillRect(pix, rect, pixelWord(colorRef, 0));
}

// Pixels of the region (in the picture's local coordinates) take the colour
// with alpha 0. The region is walked run by run over the picture; this is the
// same set of pixels as its 1-bit mask of the picture's size.
LUMA_API void ppixFillRgn(PPix pix, RgnHandle region, uint32_t colorRef) {
  if (!pix || !region) return;
  const PixView view = pixView(pix);
  if (view.depth != 32 || !view.base) return;
  const uint32_t value = pixelWord(colorRef, 0);
  forEachSpan(*region, LRect{0, 0, view.width, view.height},
              [&](int32_t y, Span s) { fillWords(view.line32(y) + s.left, s.right - s.left, value); });
}

LUMA_API void ppixFillAlpha(PPix pix, uint8_t alpha) {
  if (!pix) return;
  const PixView view = pixView(pix);
  if (view.depth != 32 || !view.base || view.width <= 0) return;
  forLinesInMemoryOrder(0, view.height, [&](int32_t y) { setAlpha(view.line32(y), view.width, alpha); });
}

LUMA_API void FillAlphaPix(PPix pix, uint8_t alpha) { ppixFillAlpha(pix, alpha); }

LUMA_API uint32_t ppixGetPixel(PPix pix, int32_t x, int32_t y) {
  constexpr uint32_t kOutside = 0xFFFFFF;
  if (!pix) return kOutside;
  const PixView view = pixView(pix);
  if (view.depth != 32 || !view.base || x < 0 || y < 0 || x >= view.width || y >= view.height) return kOutside;
  // Bytes blue, green, red of the stored word read as 0x00RRGGBB.
  return view.line32(y)[x] & 0x00FFFFFFu;
}

}  // extern "C"
