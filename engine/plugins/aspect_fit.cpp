/*
 * Fits a frame into a rectangle of a different shape. When both pixel aspects are set and differ,
 * the widths are first converted to square pixels. The shapes are compared as height over width in
 * 16.16 fixed point, and the frame is centred with the two leftover bands recorded.
 */
#include "engine/plugins/aspect_fit.hpp"

#include <algorithm>

#include "lumacore/pixel_aspect.h"

namespace luma::fetch {
namespace {

// A ratio of 0 or 1 both count as unset.
bool ratioSet(uint32_t ratio) { return ratio > 1; }

}  // namespace

AspectFit fitAspect(int32_t width, int32_t height, uint32_t frameRatio, const LRect &rect, uint32_t rectRatio) {
  AspectFit fit;
  fit.picture = rect;
  const int32_t rectWidth = rect.right - rect.left, rectHeight = rect.bottom - rect.top;
  int64_t frameW = width, rectW = rectWidth;
  // Converting to square pixels is skipped when the two ratios are equal, because the shapes would
  // then compare the same either way.
  const bool squared = ratioSet(frameRatio) && ratioSet(rectRatio) && frameRatio != rectRatio;
  if (squared) {
    frameW = ScPixelWidthScale(frameRatio, width);
    rectW = ScPixelWidthScale(rectRatio, rectWidth);
  }
  if (frameW <= 0 || height <= 0 || rectW <= 0 || rectHeight <= 0) return fit;
  // Example: a 640x480 frame into a 400x400 rectangle with no ratios. frameShape is (480<<16)/640
  // = 49152 and rectShape is 65536. The frame is wider, so the code takes the shortening branch.
  const int64_t frameShape = (int64_t{height} << 16) / frameW;
  const int64_t rectShape = (int64_t{rectHeight} << 16) / rectW;
  if (frameShape == rectShape) return fit;
  if (frameShape > rectShape) {
    // Taller than the rectangle: narrowed, bands left and right. The width
    // in square pixels goes back into the rectangle's pixels.
    const auto square = static_cast<int32_t>(rectHeight * frameW / height);
    // The width is clamped to the rectangle, so rounding in the unscale cannot make the picture
    // wider than the rectangle or negative.
    const int32_t narrowed = std::clamp(squared ? ScPixelWidthUnscale(rectRatio, square) : square, 0, rectWidth);
    fit.picture.left = rect.left + (rectWidth - narrowed) / 2;
    fit.picture.right = fit.picture.left + narrowed;
    fit.bands[0] = {rect.left, rect.top, fit.picture.left, rect.bottom};
    fit.bands[1] = {fit.picture.right, rect.top, rect.right, rect.bottom};
  } else {
    // In the example, shortened = 400*480/640 = 300. The top moves down by (400-300)/2 = 50,
    // leaving bands 50 high above and below.
    const auto shortened = static_cast<int32_t>(rectW * height / frameW);
    fit.picture.top = rect.top + (rectHeight - shortened) / 2;
    fit.picture.bottom = fit.picture.top + shortened;
    fit.bands[0] = {rect.left, rect.top, rect.right, fit.picture.top};
    fit.bands[1] = {rect.left, fit.picture.bottom, rect.right, rect.bottom};
  }
  return fit;
}

}  // namespace luma::fetch
