/*
 * Maps a computed motion point to the quadrilateral its picture lands on, in 16.16 fixed point.
 * frameScale gives the buffer-to-true-frame factors. turnCorners zooms and rotates each corner
 * about frameCentre in true-frame units. destinationQuad runs turnCorners on its own copy of the
 * point, then shifts every corner by the point's offset from the centre, widening to 64 bits and
 * saturating back to 32.
 */
#include "engine/video/motion_geometry.hpp"

#include <cmath>
#include <numbers>

#include "engine/video/motion_settings.hpp"
#include "lumacore/render_contexts.h"

namespace luma::video::motion {
namespace {

// One in 16.16 fixed point, as a double so the scale factors below stay real-valued.
constexpr double kOne = 65536.0;

// A 16.16 coordinate from a real one, truncated toward 0 and held to 32
// bits (a zoom of thousands of percent reaches past them); NaN gives 0.
int32_t toFixed(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

}  // namespace

FrameScale frameScale(int32_t renderFlags, double pixelAspect) {
  const double across = (renderFlags & kRenderHalfWidth) ? 2.0 : 1.0;
  const double down = (renderFlags & (kRenderField1 | kRenderField2 | kRenderHalfHeight)) ? 2.0 : 1.0;
  // A non-positive, infinite or NaN aspect counts as square pixels, so the scale is never zero,
  // infinite or negative.
  const double aspect = pixelAspect > 0 && std::isfinite(pixelAspect) ? pixelAspect : 1.0;
  // Example: half width and a field at aspect 1 give across 32768 and down 32768.
  return {kOne / across / aspect, kOne / down};
}

LPoint frameCentre(const LRect &frame) {
  // Widened before adding, since left + right times 65536 would overflow 32 bits; left 0, right
  // 640 gives x = 320 * 65536.
  return {saturate<int32_t>((int64_t{frame.left} + frame.right) * 65536 / 2),
          saturate<int32_t>((int64_t{frame.top} + frame.bottom) * 65536 / 2)};
}

// atan2 measures from +x; a quarter turn moves zero to straight up: up (0, -1) gives -pi/2 + pi/2
// = 0, right (1, 0) gives pi/2.
double bearing(double dx, double dy) { return std::atan2(dy, dx) + std::numbers::pi / 2; }

void turnCorners(MotionComputedPoint &point, const LRect &frame, FrameScale scale) {
  if (point.zoom == 100 * 65536 && point.rotation == 0) return;
  const LPoint centre = frameCentre(frame);
  // zoom is a percentage in 16.16, so 150 * 65536 gives a factor of 1.5.
  const double zoom = point.zoom / kOne / 100.0;
  const double turn = point.rotation / kOne * std::numbers::pi / 180.0;
  for (LPoint &corner : point.corners) {
    // Dividing by the scale turns buffer offsets into true-frame pixels, so the rotation keeps the
    // frame's real shape; the results are multiplied back below.
    const double x = (static_cast<double>(corner.x) - centre.x) / scale.across;
    const double y = (static_cast<double>(corner.y) - centre.y) / scale.down;
    const double radius = std::hypot(x, y) * zoom;
    const double angle = bearing(x, y) + turn;
    corner.x = toFixed(centre.x + scale.across * radius * std::sin(angle));
    // Minus cosine because y grows downward and angle 0 points up.
    corner.y = toFixed(centre.y - scale.down * radius * std::cos(angle));
  }
}

std::array<LPoint, 4> destinationQuad(MotionComputedPoint point, const LRect &frame, FrameScale scale) {
  turnCorners(point, frame, scale);
  const LPoint centre = frameCentre(frame);
  // The offset in 64 bits, so the corner sums below cannot wrap before saturate holds them.
  const int64_t dx = int64_t{point.x} - centre.x, dy = int64_t{point.y} - centre.y;
  std::array<LPoint, 4> quad;
  for (size_t k = 0; k < 4; ++k)
    quad[k] = {saturate<int32_t>(point.corners[k].x + dx), saturate<int32_t>(point.corners[k].y + dy)};
  return quad;
}

}  // namespace luma::video::motion
