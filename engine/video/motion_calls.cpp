// The exported calls on motion settings, paths and their geometry, over the
// engine's handles.
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "engine/video/motion_geometry.hpp"
#include "engine/video/motion_path.hpp"
#include "lumacore/motion.h"
#include "lumacore/pixel_aspect.h"

namespace luma::video::motion {
namespace {

// A null or empty handle gives nothing, and a negative size is read as 0 bytes; readSettings
// parses the header and points.
std::optional<SettingsView> settingsOf(Handle settings) {
  if (!settings || !*settings) return std::nullopt;
  return readSettings(*settings, static_cast<size_t>(std::max(GetHandleSize(settings), 0)));
}

// A new handle holding the bytes of `items`; 0 without memory.
template <typename T>
Handle handleOf(const std::vector<T> &items) {
  const auto bytes = static_cast<int32_t>(items.size() * sizeof(T));
  Handle h = NewHandle(bytes);
  // An empty vector still yields a zero-byte handle, and the copy is skipped.
  if (h && bytes > 0) std::memcpy(*h, items.data(), static_cast<size_t>(bytes));
  return h;
}

}  // namespace
}  // namespace luma::video::motion

using namespace luma::video::motion;

extern "C" {

LUMA_API void CalcMotionPoint(Handle points, int32_t time, int32_t duration, MotionComputedPoint *out,
                              const LRect *bounds, int32_t renderFlags) {
  if (!out || !bounds) return;
  std::span<const MotionPoint> list;
  // The point count is the handle's bytes divided by sizeof(MotionPoint), so trailing partial
  // bytes are dropped; a null or empty handle leaves the list empty.
  if (points && *points)
    list = {reinterpret_cast<const MotionPoint *>(*points),
            static_cast<size_t>(std::max(GetHandleSize(points), 0)) / sizeof(MotionPoint)};
  *out = pointAt(list, time, duration, pathFrame(*bounds, renderFlags, false));
}

LUMA_API Handle CalcMotionPoints(const LRect *bounds, int32_t n, Handle settings) {
  const std::optional<SettingsView> view = settingsOf(settings);
  if (!bounds || n < 1 || !view) return nullptr;
  // Requests above kMotionPathMaxPoints are capped there.
  n = std::min<int32_t>(n, kMotionPathMaxPoints);
  const PathFrame frame = pathFrame(*bounds, 0, false);
  try {
    std::vector<MotionPoint> points;
    preparePoints(view->points, frame.ratio, points);
    // The path over thousandths of the clip.
    constexpr int32_t kDuration = 1000;
    const int32_t window = smoothingWindow(view->header.smoothMethod, kDuration);
    std::vector<LPoint> path;
    for (int32_t i = 0; i < n; ++i) {
      // Sample times are spread evenly over 0 to 1000 inclusive; for example n = 5 gives 0, 250,
      // 500, 750 and 1000, and n = 1 samples only 0, which avoids dividing by zero.
      const int32_t t = n == 1 ? 0 : i * kDuration / (n - 1);
      // The header's smooth flag picks the windowed, smoothed point over the plain interpolated
      // one.
      const MotionComputedPoint p = view->header.smooth ? smoothedPointAt(points, t, kDuration, window, frame)
                                                        : pointAt(points, t, kDuration, frame);
      path.push_back({p.x, p.y});
    }
    return handleOf(path);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

LUMA_API Handle Motion2Points(Handle settings) {
  const std::optional<SettingsView> view = settingsOf(settings);
  if (!view) return nullptr;
  try {
    std::vector<MotionPoint> points;
    expandDelays(view->points, points);
    return handleOf(points);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

LUMA_API OSErr FixMotionPoints(Handle settings, int32_t index, int32_t ratio) {
  const std::optional<SettingsView> view = settingsOf(settings);
  // Returns -50 for unreadable settings, an index outside the point list, or a ratio that is not
  // positive.
  if (!view || index < 0 || static_cast<size_t>(index) >= view->points.size() || ratio <= 0) return -50;
  // The points follow the MotionHeader in the handle, so the point is changed in place.
  auto *point = reinterpret_cast<MotionPoint *>(*settings + sizeof(MotionHeader)) + index;
  // The ratio code is adopted before converting to the new ratio.
  adoptRatioCode(*point);
  convertToRatio(*point, ratio);
  return 0;
}

LUMA_API int32_t MotionSmoothingWindow(int32_t smoothMethod, int32_t duration) {
  return smoothingWindow(smoothMethod, duration);
}

LUMA_API void PointCalc(const MotionPoint *point, MotionComputedPoint *out, const LRect *bounds,
                        int32_t renderFlags) {
  // Does nothing when any pointer is null.
  if (point && out && bounds) *out = computedPoint(*point, pathFrame(*bounds, renderFlags, false));
}

LUMA_API void RotatePoint(MotionComputedPoint *point, const LRect *frame, int32_t renderFlags,
                          uint32_t pixelAspect) {
  if (point && frame)
    turnCorners(*point, *frame, frameScale(renderFlags, ScGetPixelAspectRatioF(pixelAspect, 0)));
}

LUMA_API void PointAverage(const MotionComputedPoint *points, int32_t n, MotionComputedPoint *out) {
  if (points && out && n > 0) *out = average(std::span(points, static_cast<size_t>(n)));
}

LUMA_API void FindCenter(const LPoint points[4], LPoint *center) {
  if (!points || !center) return;
  // Starting each sum at 2 rounds the quarter to the nearest value for non-negative sums: x values
  // 0, 0, 1, 1 give (2 + 2) / 4 = 1. The 64-bit sums cannot overflow on four 32-bit coordinates.
  int64_t x = 2, y = 2;
  for (size_t k = 0; k < 4; ++k) x += points[k].x, y += points[k].y;
  *center = {static_cast<int32_t>(x / 4), static_cast<int32_t>(y / 4)};
}

LUMA_API double AngleFromPoints(const LPoint *from, const LPoint *to) {
  if (!from || !to) return 0;
  // The differences are taken in double, so extreme coordinates cannot overflow.
  return bearing(static_cast<double>(to->x) - from->x, static_cast<double>(to->y) - from->y);
}

// Forwards to std::hypot.
LUMA_API double myhypot(double x, double y) { return std::hypot(x, y); }

}  // extern "C"
