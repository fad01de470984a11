// ScCalcMovieRect: where a movie frame goes in a display rectangle.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "lumacore/globals.h"
#include "lumacore/pixel_aspect.h"

namespace {

int32_t clamp32(double value) {
  return static_cast<int32_t>(
      std::clamp(value, double{std::numeric_limits<int32_t>::min()}, double{std::numeric_limits<int32_t>::max()}));
}

// The largest of 4x, 2x, 1x, 1/2x ... of the frame that fits W x H; each
// halving truncates.
void fitInWholeSteps(int64_t &width, int64_t &height, int64_t boundsWidth, int64_t boundsHeight) {
  width *= 4;
  height *= 4;
  while (width > boundsWidth || height > boundsHeight) {
    width /= 2;
    height /= 2;
  }
}

// Shrinks a frame that does not fit to the largest of its shape that does:
// the bounds' full width when the frame is at least as wide in shape, else
// their full height. The bounds' shape is taken in single precision, the
// frame's in double, and the other side is truncated.
void shrinkToFit(int64_t &width, int64_t &height, int64_t boundsWidth, int64_t boundsHeight) {
  if (width <= boundsWidth && height <= boundsHeight) return;
  const double shape = static_cast<double>(width) / static_cast<double>(height);
  const auto heightF = static_cast<float>(boundsHeight);
  const float boundsShape = static_cast<float>(boundsWidth) / heightF;
  if (shape >= boundsShape) {
    width = boundsWidth;
    height = clamp32(std::floor(static_cast<double>(boundsWidth) / shape));
  } else {
    height = boundsHeight;
    width = clamp32(std::floor(static_cast<double>(heightF) * shape));
  }
}

}  // namespace

extern "C" LUMA_API void ScCalcMovieRect(const LRect *bounds, int32_t width, int32_t height, uint32_t ratio,
                                         Boolean centre, Boolean wholeSteps, LRect *out) {
  if (!out) return;
  *out = LRect{};
  const int64_t boundsWidth = bounds ? static_cast<int64_t>(bounds->right) - bounds->left : 0;
  const int64_t boundsHeight = bounds ? static_cast<int64_t>(bounds->bottom) - bounds->top : 0;
  // A negative size is as empty as a zero one: there is no frame to place.
  if ((bounds && (boundsWidth <= 0 || boundsHeight <= 0)) || width <= 0 || height <= 0) return;
  int64_t w = GetAGlobal(kSlotPixelAspectDisplay) != 0 ? ScPixelWidthScale(ratio, width) : width;
  int64_t h = height;
  if (bounds) {
    if (wholeSteps)
      fitInWholeSteps(w, h, boundsWidth, boundsHeight);
    else
      shrinkToFit(w, h, boundsWidth, boundsHeight);
  }
  int64_t left = 0, top = 0;
  if (bounds && centre) {
    left = bounds->left + (boundsWidth - w) / 2;
    top = bounds->top + (boundsHeight - h) / 2;
  }
  *out = LRect{clamp32(static_cast<double>(left)), clamp32(static_cast<double>(top)),
               clamp32(static_cast<double>(left + w)), clamp32(static_cast<double>(top + h))};
}
