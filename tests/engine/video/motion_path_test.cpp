// Motion paths: the computed point along a path with its easing, outside
// the clip, for degenerate paths and durations, with smoothing, and the
// geometry helpers that turn its corners.
#include "engine/video/motion_path.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/video/motion_geometry.hpp"
#include "lumacore/render_contexts.h"
#include "motion_test_support.hpp"

namespace {

using namespace luma::video::motion;
using motiontest::point;

constexpr double kOne = 65536.0;

// 80 x 60 pixels for 80 x 60 units: a unit is a pixel.
const LRect kFrame{0, 0, 80, 60};
const PathFrame kPath = pathFrame(kFrame, 0, false);

double px(int32_t fixed) { return fixed / kOne; }

MotionComputedPoint at(const std::vector<MotionPoint> &points, int64_t t, int32_t d) {
  return pointAt(points, t, d, kPath);
}

TEST(MotionPath, TwoPointsAtTheStartMiddleAndEndWithEachEasing) {
  MotionPoint from = point(10, 10, 0, 100, 0), to = point(70, 50, 1000, 200, 90);
  const struct {
    const char *what;
    int16_t method;
    double middle;  // share of the way at the middle
  } rows[] = {
      {"linear", kMotionLinear, 0.5},
      {"accelerate", kMotionAccelerate, 0.25},
      {"decelerate", kMotionDecelerate, std::sqrt(0.5)},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.what);
    from.motionMethod = row.method;
    const std::vector points{from, to};
    const MotionComputedPoint start = at(points, 0, 100), middle = at(points, 50, 100), end = at(points, 100, 100);
    EXPECT_EQ(start.x, 10 * 65536);
    EXPECT_EQ(start.y, 10 * 65536);
    EXPECT_EQ(start.zoom, 100 * 65536);
    EXPECT_EQ(end.x, 70 * 65536);
    EXPECT_EQ(end.y, 50 * 65536);
    EXPECT_EQ(end.rotation, 90 * 65536);
    EXPECT_NEAR(px(middle.x), 10 + 60 * row.middle, 1e-3);
    EXPECT_NEAR(px(middle.y), 10 + 40 * row.middle, 1e-3);
    EXPECT_NEAR(px(middle.zoom), 100 + 100 * row.middle, 1e-3);
    EXPECT_NEAR(px(middle.rotation), 90 * row.middle, 1e-3);
    // The corners travel with the spot's frame: offsets 0 keep the frame's.
    EXPECT_EQ(middle.corners[2].x, 80 * 65536);
    EXPECT_EQ(middle.delay, 0);
  }
  // Linear is exact: 10 + 60 * 500 / 1000.
  EXPECT_EQ(at({point(10, 10, 0), to}, 50, 100).x, 40 * 65536);
}

TEST(MotionPath, TimesOutsideTheClipMirrorThePathThroughItsEnds) {
  const std::vector points{point(10, 10, 0), point(70, 50, 1000)};
  const struct {
    const char *what;
    int64_t time;
    double x;
  } rows[] = {
      {"before the start: 2 * 10 - 40", -50, -20},
      {"past the end: 2 * 70 - 40", 150, 100},
      {"one clip past the end: 2 * 70 - 10", 200, 130},
      {"three mirrors: two clips' drift on", 300, 190},
      {"two clips before", -200, -110},
  };
  for (const auto &row : rows) EXPECT_DOUBLE_EQ(px(at(points, row.time, 100).x), row.x) << row.what;
}

TEST(MotionPath, DegeneratePathsAndDurationsNeverDivideOrLoop) {
  const std::vector one{point(20, 30, 500, 150)};
  const std::vector two{point(20, 30, 0), point(70, 50, 1000)};
  const std::vector<MotionPoint> none;
  for (const int64_t t : {int64_t{-1000000}, int64_t{0}, int64_t{7}, int64_t{INT32_MAX}}) {
    SCOPED_TRACE(t);
    // One point draws that point at every time.
    EXPECT_EQ(px(at(one, t, 100).x), 20);
    EXPECT_EQ(px(at(one, t, 100).zoom), 150);
    // A duration of 0 or less uses the first point.
    EXPECT_EQ(px(at(two, t, 0).x), 20);
    EXPECT_EQ(px(at(two, t, -5).y), 30);
    // No points: the picture unmoved, centred at zoom 100.
    const MotionComputedPoint unmoved = at(none, t, 100);
    EXPECT_EQ(px(unmoved.x), 40);
    EXPECT_EQ(px(unmoved.y), 30);
    EXPECT_EQ(px(unmoved.zoom), 100);
    EXPECT_EQ(unmoved.corners[2].y, 60 * 65536);
  }
  // Far outside a one-tick clip the mirrored path is found at once; the
  // drift of a million periods is held to 32 bits.
  EXPECT_EQ(at(two, INT32_MIN, 1).x, INT32_MIN);
  EXPECT_EQ(at(two, INT32_MAX, 1).x, INT32_MAX);
  // Two points at one time: the first of them.
  EXPECT_EQ(px(at({point(5, 5, 400), point(60, 5, 400), point(70, 5, 1000)}, 10, 100).x), 5);
  // A first point after the start holds until its time, whatever its
  // easing (the decelerating one would take the root of a negative share).
  for (int16_t method : {kMotionLinear, kMotionAccelerate, kMotionDecelerate}) {
    MotionPoint late = point(5, 5, 300);
    late.motionMethod = method;
    EXPECT_EQ(px(at({late, point(60, 5, 1000)}, 10, 100).x), 5) << method;
  }
}

TEST(MotionPath, LongItemsKeepTheirPrecision) {
  // A day at 2997 ticks a second is well past 32 bits once multiplied out.
  const std::vector points{point(0, 0, 0), point(80, 60, 1000)};
  const int32_t day = 2997 * 86400 / 100 * 100;
  EXPECT_EQ(px(at(points, day / 2, day).x), 40);
  EXPECT_EQ(px(at(points, day / 4, day).y), 15);
  EXPECT_EQ(px(at(points, INT32_MAX, INT32_MAX).x), 80);
  // Short items step finer than thousandths: 3 ticks of 7.
  EXPECT_NEAR(px(at(points, 3, 7).x), 80.0 * 3 / 7, 1e-4);
}

TEST(MotionPath, ADelayHoldsThePicture) {
  MotionPoint first = point(10, 10, 0);
  first.delay = 100;
  std::vector<MotionPoint> list;
  expandDelays(std::vector{first, point(70, 10, 1000)}, list);
  // The first tenth of a 1000-tick clip rests at the first point.
  for (int64_t t : {0, 50, 100}) EXPECT_EQ(px(at(list, t, 1000).x), 10) << t;
  EXPECT_NEAR(px(at(list, 550, 1000).x), 40, 1e-4);
}

TEST(MotionPath, SmoothingWindowSizes) {
  const struct {
    int32_t method, duration, window;
  } rows[] = {
      {0, 1000, 4},  {1, 1000, 8},   {2, 1600, 100}, {2, 160, 10},  {3, 160, 20}, {4, 160, 40},
      {2, 16, 2},    {2, 40, 2},     {3, 56, 6},     {4, 396, 100}, {4, 392, 98}, {5, 1000, 2},
      {-1, 1000, 2}, {2, 0, 2},      {4, -400, 2},   {4, INT32_MAX, 100},
  };
  for (const auto &row : rows)
    EXPECT_EQ(MotionSmoothingWindow(row.method, row.duration), row.window)
        << "method " << row.method << ", duration " << row.duration;
}

TEST(MotionPath, SmoothingAveragesTheNeighbouringTimes) {
  // A corner at the middle of a 1000-tick clip: the mean of the five points
  // at 498 ... 502 is pulled inside it.
  const std::vector corner{point(0, 0, 0), point(40, 0, 500), point(40, 40, 1000)};
  const MotionComputedPoint p = smoothedPointAt(corner, 500, 1000, 4, kPath);
  EXPECT_NEAR(px(p.x), (39.84 + 39.92 + 40 + 40 + 40) / 5, 3 / kOne);
  EXPECT_NEAR(px(p.y), (0 + 0 + 0 + 0.08 + 0.16) / 5, 3 / kOne);
  // Mirroring makes a straight path's smoothed ends its end points.
  const std::vector straight{point(10, 10, 0), point(70, 50, 1000)};
  EXPECT_EQ(smoothedPointAt(straight, 0, 1000, 100, kPath).x, 10 * 65536);
  EXPECT_EQ(smoothedPointAt(straight, 1000, 1000, 100, kPath).y, 50 * 65536);
}

TEST(MotionPath, PointAverageTruncatesEachFieldTowardZero) {
  MotionComputedPoint a{}, b{};
  a.x = -1, b.x = -2;
  a.y = 1, b.y = 2;
  a.time = 3, b.time = 4;
  a.corners[3].y = 7, b.corners[3].y = 8;
  const MotionComputedPoint both[] = {a, b};
  MotionComputedPoint out{};
  PointAverage(both, 2, &out);
  EXPECT_EQ(out.x, -1);
  EXPECT_EQ(out.y, 1);
  EXPECT_EQ(out.time, 3);
  EXPECT_EQ(out.corners[3].y, 7);
  out.x = 99;
  PointAverage(both, 0, &out);
  EXPECT_EQ(out.x, 99);
}

TEST(MotionPath, StoredPointsBecomeDestinationPixels) {
  MotionPoint p = point(20, 15, 0);
  p.hasfrac = 1;
  p.fracH = 50;
  p.fracV = -25;
  p.dest[0] = -2;  // top-left corner two units left
  p.dest[5] = 3;   // bottom-right corner three units down
  MotionComputedPoint out{};
  const LRect bounds{100, 50, 740, 530};  // 640 x 480: a unit is 8 pixels
  PointCalc(&p, &out, &bounds, 0);
  EXPECT_EQ(px(out.x), 100 + 20.5 * 8);
  EXPECT_EQ(px(out.y), 50 + 14.75 * 8);
  EXPECT_EQ(px(out.corners[0].x), 100 - 16);
  EXPECT_EQ(px(out.corners[0].y), 50);
  EXPECT_EQ(px(out.corners[2].x), 740);
  EXPECT_EQ(px(out.corners[2].y), 530 + 24);
  // In a field the units follow the frame: 80 x 60 over 640 x 240 lines.
  const LRect field{0, 0, 640, 240};
  PointCalc(&p, &out, &field, kRenderField2);
  EXPECT_EQ(px(out.y), 14.75 * 4);
}

TEST(MotionGeometry, CornersTurnAndZoomAboutTheCentreInTheTrueShape) {
  const LRect frame{0, 0, 64, 48};
  MotionComputedPoint p = neutralPoint(frame);
  // Zoom 100 without rotation keeps the corners exactly.
  MotionComputedPoint same = p;
  RotatePoint(&same, &frame, 0, 0x00010001);
  EXPECT_EQ(std::memcmp(&same, &p, sizeof p), 0);

  const auto corners = [&](int32_t rotation, int32_t zoom, int32_t flags, uint32_t aspect) {
    MotionComputedPoint q = p;
    q.rotation = rotation * 65536;
    q.zoom = zoom * 65536;
    RotatePoint(&q, &frame, flags, aspect);
    return q;
  };
  // 90 degrees clockwise: the top-left corner (-32, -24 from the centre)
  // goes to (+24, -32).
  MotionComputedPoint turned = corners(90, 100, 0, 0x00010001);
  EXPECT_NEAR(px(turned.corners[0].x), 32 + 24, 1 / kOne);
  EXPECT_NEAR(px(turned.corners[0].y), 24 - 32, 1 / kOne);
  EXPECT_NEAR(px(turned.corners[2].x), 32 - 24, 1 / kOne);
  // Zoom 50 halves every distance from the centre.
  MotionComputedPoint half = corners(0, 50, 0, 0x00010001);
  EXPECT_NEAR(px(half.corners[1].x), 48, 1 / kOne);
  EXPECT_NEAR(px(half.corners[1].y), 12, 1 / kOne);
  // Pixels twice as wide as high: a turn keeps true lengths, so the 32
  // pixels across (64 true) become 64 lines down.
  MotionComputedPoint wide = corners(90, 100, 0, 0x00020001);
  EXPECT_NEAR(px(wide.corners[0].y), 24 - 64, 1 / kOne);
  EXPECT_NEAR(px(wide.corners[0].x), 32 + 12, 1 / kOne);
  // Half width counts each pixel twice across: the same as that ratio.
  MotionComputedPoint halfWidth = corners(90, 100, kRenderHalfWidth, 0x00010001);
  EXPECT_EQ(std::memcmp(&halfWidth, &wide, sizeof wide), 0);
  // A ratio with a zero half is square.
  for (uint32_t aspect : {0x00000000u, 0x00000001u, 0x00050000u, 0x00000005u}) {
    MotionComputedPoint q = corners(90, 100, 0, aspect);
    EXPECT_EQ(std::memcmp(&q, &turned, sizeof q), 0) << std::hex << aspect;
  }
}

TEST(MotionGeometry, CentreBearingAndDistance) {
  const LPoint four[] = {{0, 0}, {1, 0}, {2, 1}, {2, 2}};  // sum 5, 3
  LPoint centre{};
  FindCenter(four, &centre);
  EXPECT_EQ(centre.x, 1);  // (5 + 2) / 4
  EXPECT_EQ(centre.y, 1);  // (3 + 2) / 4
  const LPoint six[] = {{1, 1}, {1, 1}, {2, 2}, {2, 2}};
  FindCenter(six, &centre);
  EXPECT_EQ(centre.x, 2);  // (6 + 2) / 4
  const LPoint o{10, 10}, up{10, 0}, right{20, 10}, down{10, 20};
  EXPECT_DOUBLE_EQ(AngleFromPoints(&o, &up), 0);
  EXPECT_DOUBLE_EQ(AngleFromPoints(&o, &right), std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(AngleFromPoints(&o, &down), std::numbers::pi);
  EXPECT_DOUBLE_EQ(myhypot(3, 4), 5);
}

}  // namespace
