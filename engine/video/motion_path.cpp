/*
 * Evaluates a motion path at a time, in destination 16.16 pixels. computedPoint converts a stored
 * point with the PathFrame from pathFrame. pointWithin finds the segment around a time, eases its
 * progress and interpolates every field through combine, which flattens points into field arrays
 * with fieldsOf and pointOf. pointAt extends the path past the clip by mirroring, and
 * smoothedPointAt averages pointAt over neighbouring times.
 */
#include "engine/video/motion_path.hpp"

#include <array>
#include <cmath>

namespace luma::video::motion {
namespace {

// One in 16.16, as an integer so fixed-point sums stay exact.
constexpr int64_t kOne = 65536;

// A computed point as one list of numbers, so that interpolation, mirroring
// and averaging treat every field alike.
constexpr size_t kFieldCount = 15;
using Fields = std::array<int64_t, kFieldCount>;

Fields fieldsOf(const MotionComputedPoint &p) {
  // Order: x, y, zoom, time, delay, rotation, motionMethod, then corner k's x at 7 + 2k and y at 8
  // + 2k; pointOf reads the same order back.
  Fields f{p.x, p.y, p.zoom, p.time, p.delay, p.rotation, p.motionMethod};
  for (size_t k = 0; k < 4; ++k) {
    f[7 + 2 * k] = p.corners[k].x;
    f[8 + 2 * k] = p.corners[k].y;
  }
  return f;
}

MotionComputedPoint pointOf(const Fields &f) {
  MotionComputedPoint p{};
  p.x = saturate<int32_t>(f[0]);
  p.y = saturate<int32_t>(f[1]);
  p.zoom = saturate<int32_t>(f[2]);
  // time, delay and motionMethod are 16-bit, so interpolated, mirrored or averaged values are held
  // to that range.
  p.time = saturate<int16_t>(f[3]);
  p.delay = saturate<int16_t>(f[4]);
  p.rotation = saturate<int32_t>(f[5]);
  p.motionMethod = saturate<int16_t>(f[6]);
  for (size_t k = 0; k < 4; ++k) {
    p.corners[k].x = saturate<int32_t>(f[7 + 2 * k]);
    p.corners[k].y = saturate<int32_t>(f[8 + 2 * k]);
  }
  return p;
}

template <typename Op>
MotionComputedPoint combine(const MotionComputedPoint &a, const MotionComputedPoint &b, Op op) {
  const Fields fa = fieldsOf(a), fb = fieldsOf(b);
  Fields out{};
  for (size_t i = 0; i < kFieldCount; ++i) out[i] = op(fa[i], fb[i]);
  return pointOf(out);
}

// A 128-bit result held to 64 bits (the fields are then held to their own
// widths).
int64_t clamp64(__int128 value) {
  const __int128 low = std::numeric_limits<int64_t>::min(), high = std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(value < low ? low : value > high ? high : value);
}

// 64-bit division rounding toward minus infinity, d > 0.
int64_t floorDiv(int64_t n, int64_t d) { return n / d - ((n % d != 0) && ((n < 0) != (d < 0))); }

// Progress a of b eased by the segment's method. Both are taken 256 times
// larger first so that the curve keeps its fine steps; a <= b stays true.
void ease(int16_t method, int64_t &a, int64_t &b) {
  // Other methods leave a and b untouched, so the segment stays linear.
  if (method != kMotionAccelerate && method != kMotionDecelerate) return;
  const double bigA = static_cast<double>(a) * 256, bigB = static_cast<double>(b) * 256;
  const double share = bigA / bigB;
  // The share lies in 0 ... 1, so a stays at most b. With a 1, b 4: 256 and 1024, share 0.25,
  // giving a 64 when accelerating or 512 when decelerating, against b 1024.
  const double eased = method == kMotionAccelerate ? bigB * (share * share) : bigB * std::sqrt(share);
  a = static_cast<int64_t>(eased);
  b *= 256;
}

// The point at 0 <= time <= duration, duration > 0, two points or more.
MotionComputedPoint pointWithin(std::span<const MotionPoint> points, int64_t time, int64_t duration,
                                const PathFrame &frame) {
  // Progress in thousandths of the duration, the unit of stored point times: time 50 of 200 gives
  // 250.
  const int64_t k = time * 1000 / duration;
  // i ends at the last segment starting at or before k, and never passes size - 2, so i + 1 is
  // always a valid point.
  size_t i = 0;
  while (i + 2 < points.size() && k >= points[i + 1].time) ++i;
  // Finer steps for short items, whose thousandths are not whole ticks.
  const int64_t scale = duration <= 9 ? 1000 : duration < 100 ? 100 : 10;
  // A stored time in ticks times scale, truncated: duration 50, scale 100, time 500 gives 2500.
  const auto at = [&](const MotionPoint &p) { return p.time * duration * scale / 1000; };
  const MotionComputedPoint first = computedPoint(points[i], frame);
  int64_t b = at(points[i + 1]) - at(points[i]);
  // A segment with equal or decreasing times yields its first point unblended.
  if (b <= 0) return first;
  // Held to the segment so interpolation never extrapolates.
  int64_t a = std::clamp<int64_t>(time * scale - at(points[i]), 0, b);
  ease(points[i].motionMethod, a, b);
  MotionComputedPoint p = combine(first, computedPoint(points[i + 1], frame), [&](int64_t from, int64_t to) {
    // The product is 128-bit so (to - from) * a cannot overflow before the division by b.
    return clamp64(from + static_cast<__int128>(to - from) * a / b);
  });
  // An interpolated point carries no delay.
  p.delay = 0;
  return p;
}

MotionComputedPoint mirror(const MotionComputedPoint &pivot, const MotionComputedPoint &p) {
  return combine(pivot, p, [](int64_t c, int64_t v) { return 2 * c - v; });
}

}  // namespace

PathFrame pathFrame(const LRect &bounds, int32_t renderFlags, bool fieldView) {
  const FrameShape shape = trueShape(bounds.right - bounds.left, bounds.bottom - bounds.top, renderFlags, fieldView);
  const int32_t ratio = frameRatio(shape);
  return {bounds, ratio, referenceUnits(ratio)};
}

MotionComputedPoint neutralPoint(const LRect &bounds) {
  MotionComputedPoint p{};
  // The bounds' centre; the corners below run top-left, top-right, bottom-right, bottom-left.
  p.x = saturate<int32_t>((int64_t{bounds.left} + bounds.right) * kOne / 2);
  p.y = saturate<int32_t>((int64_t{bounds.top} + bounds.bottom) * kOne / 2);
  p.zoom = saturate<int32_t>(100 * kOne);
  const int32_t xs[4] = {bounds.left, bounds.right, bounds.right, bounds.left};
  const int32_t ys[4] = {bounds.top, bounds.top, bounds.bottom, bounds.bottom};
  for (size_t k = 0; k < 4; ++k) p.corners[k] = {saturate<int32_t>(xs[k] * kOne), saturate<int32_t>(ys[k] * kOne)};
  return p;
}

MotionComputedPoint computedPoint(const MotionPoint &point, const PathFrame &frame) {
  const int64_t width = int64_t{frame.bounds.right} - frame.bounds.left;
  const int64_t height = int64_t{frame.bounds.bottom} - frame.bounds.top;
  const auto toX = [&](int64_t units) { return units * width / frame.units.width; };
  const auto toY = [&](int64_t units) { return units * height / frame.units.height; };
  MotionComputedPoint p = neutralPoint(frame.bounds);
  // spotPosition is 16.16 reference units, so the scaled result is 16.16 pixels added to the
  // bounds' origin.
  p.x = saturate<int32_t>(frame.bounds.left * kOne + toX(spotPosition(point, 0)));
  p.y = saturate<int32_t>(frame.bounds.top * kOne + toY(spotPosition(point, 1)));
  p.zoom = point.zoom * static_cast<int32_t>(kOne);
  p.time = point.time;
  p.delay = point.delay;
  p.rotation = point.rot * static_cast<int32_t>(kOne);
  p.motionMethod = point.motionMethod;
  for (size_t k = 0; k < 4; ++k) {
    // Corner offsets are whole reference units, turned into 16.16 before scaling.
    p.corners[k].x = saturate<int32_t>(p.corners[k].x + toX(point.dest[2 * k] * kOne));
    p.corners[k].y = saturate<int32_t>(p.corners[k].y + toY(point.dest[2 * k + 1] * kOne));
  }
  return p;
}

MotionComputedPoint pointAt(std::span<const MotionPoint> points, int64_t time, int32_t duration,
                            const PathFrame &frame) {
  if (points.empty()) return neutralPoint(frame.bounds);
  if (points.size() == 1 || duration <= 0) return computedPoint(points[0], frame);
  const int64_t d = duration, period = 2 * d;
  // floorDiv keeps phase in 0 ... period - 1 for negative times too: time -10, duration 100 gives
  // turns -1 and phase 190.
  const int64_t turns = floorDiv(time, period), phase = time - turns * period;
  // The first forward pass needs no mirroring or shift.
  if (turns == 0 && phase <= d) return pointWithin(points, phase, d, frame);
  const MotionComputedPoint last = pointWithin(points, d, d, frame);
  const MotionComputedPoint p =
      phase <= d ? pointWithin(points, phase, d, frame) : mirror(last, pointWithin(points, period - phase, d, frame));
  if (turns == 0) return p;
  // Mirroring through the first point and then the last moves the path by
  // twice the way from the first point to the last.
  const MotionComputedPoint first = pointWithin(points, 0, d, frame);
  const Fields from = fieldsOf(first), to = fieldsOf(last);
  Fields shifted = fieldsOf(p);
  for (size_t i = 0; i < kFieldCount; ++i)
    shifted[i] = clamp64(shifted[i] + static_cast<__int128>(turns) * 2 * (to[i] - from[i]));
  return pointOf(shifted);
}

int32_t smoothingWindow(int32_t method, int32_t duration) {
  int32_t window = 1;
  switch (method) {
    // Methods 0 and 1 use fixed windows, 2 to 4 fractions of the duration; others keep 1.
    case 0: window = 4; break;
    case 1: window = 8; break;
    case 2: window = duration / 16; break;
    case 3: window = duration / 8; break;
    case 4: window = duration / 4; break;
    default: break;
  }
  // The result is always even in 2 ... 100: duration 200 with method 3 gives 25, whose low bit is
  // dropped to 24.
  if (window <= 1) return 2;
  if (window >= 99) return 100;
  return window & ~1;
}

MotionComputedPoint smoothedPointAt(std::span<const MotionPoint> points, int64_t time, int32_t duration,
                                    int32_t window, const PathFrame &frame) {
  std::array<MotionComputedPoint, kMotionPathMaxPoints + 1> samples;
  // At most kMotionPathMaxPoints, so the inclusive span of 2 * half + 1 times fits the samples; a
  // negative window gives a single sample.
  const int32_t half = std::clamp<int32_t>(window, 0, kMotionPathMaxPoints) / 2;
  size_t n = 0;
  for (int64_t t = time - half; t <= time + half; ++t) samples[n++] = pointAt(points, t, duration, frame);
  return average(std::span(samples).first(n));
}

MotionComputedPoint average(std::span<const MotionComputedPoint> points) {
  // No points give a zeroed point.
  if (points.empty()) return {};
  Fields sums{};
  for (const MotionComputedPoint &p : points) {
    const Fields f = fieldsOf(p);
    for (size_t i = 0; i < kFieldCount; ++i) sums[i] += f[i];
  }
  for (int64_t &sum : sums) sum /= static_cast<int64_t>(points.size());
  return pointOf(sums);
}

}  // namespace luma::video::motion
