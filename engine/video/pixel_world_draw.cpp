// Drawing through worlds: fills, and pictures drawn into a world's device
// context or a window's.
#include "engine/video/pixel_world.hpp"
#include "lumacore/ppix.h"
#include "platform/surface.hpp"

namespace luma::video {
namespace {

// Runs draw(dc) with the world's device context, or with one of its window
// got for the call and released after. Nothing for pix worlds or no world.
template <class Draw>
void withWorldDC(PWorld world, Draw &&draw) {
  const PWorldEntry *e = worldEntry(world);
  if (!e || e->isPix) return;
  if (e->onscreenDC) {
    draw(e->onscreenDC);
    return;
  }
  if (const platform::SurfaceId dc = platform::getWindowDC(e->target)) {
    draw(dc);
    platform::releaseDC(dc);
  }
}

}  // namespace
}  // namespace luma::video

using namespace luma::video;

extern "C" {

LUMA_API void PPixToWind(PPix pix, PWorld world, const LRect *source, const LRect *dest) {
  withWorldDC(world, [&](DeviceContextRef dc) { ppixToScreen(pix, dc, source, dest); });
}

LUMA_API void pwFillRect(PWorld world, const LRect *rect, uint32_t colorRef) {
  if (PPix pix = pwGetPPix(world)) {
    ppixFillRectTransparent(pix, rect, colorRef);
    return;
  }
  withWorldDC(world, [&](DeviceContextRef dc) {
    const platform::Rect area = rect ? platform::Rect{rect->left, rect->top, rect->right, rect->bottom}
                                     : platform::Rect{};
    platform::fillSolid(dc, rect ? &area : nullptr, colorRef);
  });
}

LUMA_API void pwPWorldToScreen(PWorld source, PWorld dest, const LRect *sourceRect, const LRect *destRect) {
  if (PPix pix = pwGetPPix(source)) PPixToWind(pix, dest, sourceRect, destRect);
}

LUMA_API int16_t pwPWorldToWind(PWorld source, WindowRef window, const LRect *sourceRect, const LRect *destRect) {
  PWorld temporary = 0;
  const int16_t result = pwNew(&temporary, nullptr, &window, kPWorldWindow);
  if (result != 0) return result;
  pwPWorldToScreen(source, temporary, sourceRect, destRect);
  pwDispose(temporary);
  return result;
}

}  // extern "C"
