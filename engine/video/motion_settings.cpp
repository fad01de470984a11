/*
 * Reads stored motion settings and prepares them for a frame. readSettings views a raw block as a
 * header and the points it covers. trueShape, frameRatio and referenceUnits derive a frame's
 * reference grid. preparePoints runs each point through adoptRatioCode, then convertToRatio, which
 * reads the ratio adoptRatioCode settles, and finally expandDelays; its thread_local buffer is
 * reused by each call on the same thread.
 */
#include "engine/video/motion_settings.hpp"

#include <cstring>

#include "lumacore/render_contexts.h"

namespace luma::video::motion {
namespace {

constexpr int64_t kOne = 65536;

// Whole units rounded to the nearest and the rest, which then lies in
// -0.5 ... 0.5 and fits spotfrac.
void storeSpot(MotionPoint &point, int axis, int64_t value) {
  // Adding half before the shift rounds to nearest: 1.75 units (114688) gives whole 2 and rest
  // -16384, a quarter unit.
  const auto whole = saturate<int16_t>((value + kOne / 2) >> 16);
  point.spot[axis] = whole;
  point.spotfrac[axis] = saturate<int16_t>(value - whole * kOne);
}

}  // namespace

int64_t spotPosition(const MotionPoint &point, int axis) {
  const int64_t fraction =
      point.hasfrac == 1 ? (axis == 0 ? point.fracH : point.fracV) * kOne / 100 : point.spotfrac[axis];
  return point.spot[axis] * kOne + fraction;
}

std::optional<SettingsView> readSettings(const void *bytes, size_t size) {
  if (!bytes || size < sizeof(MotionHeader)) return std::nullopt;
  SettingsView view{};
  std::memcpy(&view.header, bytes, sizeof(MotionHeader));
  // Only whole point records after the header count.
  const size_t room = (size - sizeof(MotionHeader)) / sizeof(MotionPoint);
  const size_t count = std::min(room, static_cast<size_t>(std::max<int16_t>(view.header.count, 0)));
  // The points stay in the caller's bytes, so the block must outlive the view.
  view.points = {reinterpret_cast<const MotionPoint *>(static_cast<const char *>(bytes) + sizeof(MotionHeader)),
                 count};
  return view;
}

FrameShape trueShape(int32_t width, int32_t height, int32_t renderFlags, bool fieldView) {
  const bool halfWidth = (renderFlags & kRenderHalfWidth) != 0;
  const bool halfHeight = fieldView || (renderFlags & (kRenderField1 | kRenderField2 | kRenderHalfHeight)) != 0;
  return {int64_t{width} * (halfWidth ? 2 : 1), int64_t{height} * (halfHeight ? 2 : 1)};
}

int32_t frameRatio(FrameShape shape) {
  if (shape.width <= 0 || shape.height <= 0) return kMotionDefaultRatio;
  // Adding half the width rounds: 480 by 640 gives (480 * 65536 + 320) / 640 = 49152, that is
  // 0.75.
  return std::clamp<int32_t>(saturate<int32_t>((shape.height * kOne + shape.width / 2) / shape.width), 1,
                             std::numeric_limits<int32_t>::max());
}

ReferenceUnits referenceUnits(int32_t ratio) {
  if (ratio <= 0) ratio = kMotionDefaultRatio;
  // The shorter side in 16.16 units, rounded to whole units.
  const auto shorter = [](int64_t fixed) {
    return static_cast<int32_t>(std::max<int64_t>(1, (fixed + kOne / 2) >> 16));
  };
  // A ratio up to one means height at most width, so the width takes the full reference length.
  if (ratio <= kOne) return {kMotionReferenceUnits, shorter(kMotionReferenceUnits * int64_t{ratio})};
  // A taller frame divides by the ratio, keeping the height full.
  return {shorter(kMotionReferenceUnits * kOne * kOne / ratio), kMotionReferenceUnits};
}

void adoptRatioCode(MotionPoint &point) {
  if (point.ratio > 0 && point.code == kMotionRatioCode) return;
  point.ratio = kMotionDefaultRatio;
  point.code = kMotionRatioCode;
  // Only spotfrac is cleared; a point with hasfrac 1 keeps its hundredths.
  point.spotfrac[0] = point.spotfrac[1] = 0;
}

bool convertToRatio(MotionPoint &point, int32_t ratio) {
  if (ratio <= 0) return false;
  const ReferenceUnits from = referenceUnits(point.ratio), to = referenceUnits(ratio);
  const int64_t newLength[2] = {to.width, to.height}, oldLength[2] = {from.width, from.height};
  int64_t spot[2] = {spotPosition(point, 0), spotPosition(point, 1)};
  for (int axis = 0; axis < 2; ++axis) {
    // An unchanged axis keeps its corner offsets, though storeSpot still re-splits its spot below.
    if (newLength[axis] == oldLength[axis]) continue;
    spot[axis] = spot[axis] * newLength[axis] / oldLength[axis];
    for (int corner = 0; corner < 4; ++corner) {
      const int k = 2 * corner + axis;
      point.dest[k] = saturate<int16_t>(point.dest[k] * newLength[axis] / oldLength[axis]);
    }
  }
  for (int axis = 0; axis < 2; ++axis) storeSpot(point, axis, spot[axis]);
  point.hasfrac = 0;
  point.ratio = ratio;
  return true;
}

void expandDelays(std::span<const MotionPoint> points, std::vector<MotionPoint> &out) {
  out.clear();
  for (const MotionPoint &point : points) {
    out.push_back(point);
    if (point.delay == 0) continue;
    MotionPoint rest = point;
    // Added in 64 bits, then held to 16.
    rest.time = saturate<int16_t>(int64_t{point.time} + point.delay);
    out.push_back(rest);
  }
}

void preparePoints(std::span<const MotionPoint> points, int32_t ratio, std::vector<MotionPoint> &out) {
  thread_local std::vector<MotionPoint> converted;
  converted.assign(points.begin(), points.end());
  for (MotionPoint &point : converted) {
    adoptRatioCode(point);
    // Points already at the frame ratio are left as they are.
    if (point.ratio != ratio) convertToRatio(point, ratio);
  }
  expandDelays(converted, out);
}

}  // namespace luma::video::motion
