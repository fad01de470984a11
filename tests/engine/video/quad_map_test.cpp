// Quadrilateral mappings between pixel buffers: exact copies, turns and
// halvings, coverage along the edges, clipping, odd shapes, one buffer as
// both source and destination, and the same bytes with one and two workers.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/video/ppix_fields.hpp"
#include "engine/video/quad_sample.hpp"
#include "lumacore/motion.h"
#include "motion_test_support.hpp"

namespace {

using motiontest::fill;
using motiontest::noise;
using motiontest::PixOwner;
using motiontest::words;
using pixtest::newPix;
using pixtest::word;

// 1.0 in 16.16 fixed point.
constexpr int32_t kOne = 65536;

// Corners of a rectangle in 16.16: top-left, top-right, bottom-right,
// bottom-left.
struct Quad {
  LPoint corners[4];
};
Quad rectQuad(double left, double top, double right, double bottom) {
  // The cast truncates toward zero: 2.5 becomes 163840 and 7.25 becomes 475136.
  const auto f = [](double v) { return static_cast<int32_t>(v * kOne); };
  return {{{f(left), f(top)}, {f(right), f(top)}, {f(right), f(bottom)}, {f(left), f(bottom)}}};
}

class QuadMapTest : public motiontest::MotionTest {};

TEST_F(QuadMapTest, ARectangleOntoItselfIsAnExactCopy) {
  PixOwner src = newPix(50, 40), dst = newPix(50, 40);
  fill(src.get(), noise);
  const Quad q = rectQuad(0, 0, 50, 40);
  // The same corners on both sides: a 1 : 1 mapping with no resampling.
  FixedToFixed(src.get(), dst.get(), q.corners, q.corners);
  EXPECT_EQ(words(dst.get()), words(src.get()));
  // A part of the source onto a place of the same size elsewhere.
  PixOwner moved = newPix(50, 40);
  const LRect part{5, 6, 25, 26};
  const Quad to = rectQuad(20, 10, 40, 30);
  DistortFixed(src.get(), moved.get(), &part, to.corners);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 50; ++x) {
      const bool inside = x >= 20 && x < 40 && y >= 10 && y < 30;
      // Destination (20, 10) takes source (5, 6), hence the offsets 15 and 4; everything outside
      // the target square must stay 0.
      ASSERT_EQ(word(moved.get(), x, y), inside ? word(src.get(), x - 15, y - 4) : 0u) << x << ", " << y;
    }
}

TEST_F(QuadMapTest, HalvingAveragesBlocksAndDoublingBlends) {
  PixOwner src = newPix(40, 30), half = newPix(20, 15);
  fill(src.get(), noise);
  const Quad from = rectQuad(0, 0, 40, 30), to = rectQuad(0, 0, 20, 15);
  FixedToFixed(src.get(), half.get(), from.corners, to.corners);
  for (int32_t y = 0; y < 15; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      uint32_t expected = 0;
      for (int c = 0; c < 4; ++c) {
        uint32_t sum = 0;
        for (int32_t dy = 0; dy < 2; ++dy)
          for (int32_t dx = 0; dx < 2; ++dx) sum += word(src.get(), 2 * x + dx, 2 * y + dy) >> (8 * c) & 0xFF;
        expected |= sum / 4 << (8 * c);
      }
      ASSERT_EQ(word(half.get(), x, y), expected) << x << ", " << y;
    }
  // Two pixels to four: the ends fall on the source's, the middle ones a
  // quarter and three quarters of the way.
  PixOwner pair = newPix(2, 1), wide = newPix(4, 1);
  fill(pair.get(), [](int32_t x, int32_t) { return x == 0 ? 0u : 0xC8C8C8C8u; });
  const Quad one = rectQuad(0, 0, 2, 1), two = rectQuad(0, 0, 4, 1);
  FixedToFixed(pair.get(), wide.get(), one.corners, two.corners);
  // 0xC8 is 200: a quarter of the way gives 50 = 0x32 and three quarters give 150 = 0x96.
  EXPECT_EQ(words(wide.get()), (std::vector<uint32_t>{0, 0x32323232, 0x96969696, 0xC8C8C8C8}));
}

TEST_F(QuadMapTest, AQuarterTurnMovesEveryPixelExactly) {
  // An odd size gives the turn a centre pixel of its own.
  constexpr int32_t N = 33;
  PixOwner src = newPix(N, N), dst = newPix(N, N);
  fill(src.get(), noise);
  // Clockwise: the source's top-left corner goes to the top-right.
  const Quad from = rectQuad(0, 0, N, N);
  // Top-right goes to bottom-right, bottom-right to bottom-left, and bottom-left to top-left.
  const LPoint to[4] = {{N * kOne, 0}, {N * kOne, N * kOne}, {0, N * kOne}, {0, 0}};
  FixedToFixed(src.get(), dst.get(), from.corners, to);
  for (int32_t y = 0; y < N; ++y)
    for (int32_t x = 0; x < N; ++x) ASSERT_EQ(word(dst.get(), N - 1 - y, x), word(src.get(), x, y)) << x << ", " << y;
}

TEST_F(QuadMapTest, PartlyCoveredPixelsBlendByTheirShare) {
  PixOwner src = newPix(10, 4), dst = newPix(10, 4);
  fill(src.get(), [](int32_t, int32_t) { return 0xFFFFFFFFu; });
  fill(dst.get(), [](int32_t, int32_t) { return 0x00000000u; });
  const Quad from = rectQuad(0, 0, 10, 4), to = rectQuad(2.5, 0, 7.25, 4);
  FixedToFixed(src.get(), dst.get(), from.corners, to.corners);
  // Pixel 2 half covered, 7 a quarter; alpha blends too, so the picture's
  // edge comes out soft in the alpha channel.
  const uint32_t expected[10] = {0, 0, 0x7F7F7F7F, ~0u, ~0u, ~0u, ~0u, 0x3F3F3F3F, 0, 0};
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(word(dst.get(), x, y), expected[x]) << x << ", " << y;
}

TEST_F(QuadMapTest, OnlyTheDestinationsOwnLinesAndColumnsAreWritten) {
  // A field view: the other field's lines must keep their words while a
  // quadrilateral larger than the picture is drawn.
  PixOwner src = newPix(16, 16), dst = newPix(24, 20);
  fill(src.get(), noise);
  fill(dst.get(), [](int32_t, int32_t) { return 0x12345678u; });
  ASSERT_EQ(luma::video::ppixSetupFields(dst.get(), 1), 0);
  luma::video::ppixSelectField(dst.get(), 0);
  // Field 0 of 20 lines has 10, so the bounds are halved around the drawing.
  luma::video::header(dst.get()).bounds.bottom = 10;
  const Quad from = rectQuad(0, 0, 16, 16), to = rectQuad(-30, -25, 70, 50);
  FixedToFixed(src.get(), dst.get(), from.corners, to.corners);
  // The full height is restored before the field view is removed.
  luma::video::header(dst.get()).bounds.bottom = 20;
  luma::video::ppixCleanupFields(dst.get());
  int32_t kept = 0, drawn = 0;
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 24; ++x) (word(dst.get(), x, y) == 0x12345678u ? kept : drawn) += 1;
  // Both counts are 24 * 10: the quadrilateral covers the whole field, and the other field's ten
  // lines are untouched.
  EXPECT_EQ(kept, 240);
  EXPECT_EQ(drawn, 240);
  // Quadrilaterals wholly outside, collapsed to a point or a line, or at
  // the ends of the 32-bit range draw nothing.
  PixOwner plain = newPix(24, 20);
  const Quad outside = rectQuad(30, 0, 40, 10);
  const LPoint point[4] = {{kOne * 5, kOne * 5}, {kOne * 5, kOne * 5}, {kOne * 5, kOne * 5}, {kOne * 5, kOne * 5}};
  const LPoint line[4] = {{0, 0}, {kOne * 20, kOne * 10}, {kOne * 20, kOne * 10}, {0, 0}};
  // These corners sit at the extremes of the 32-bit range, where edge arithmetic could overflow.
  const LPoint far[4] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MIN}};
  for (const LPoint *to : {outside.corners, point, line, far}) FixedToFixed(src.get(), plain.get(), from.corners, to);
  // A freshly made buffer holds zeros, so all zeros means none of the four quadrilaterals drew
  // anything.
  EXPECT_EQ(words(plain.get()), std::vector<uint32_t>(24 * 20, 0));
}

TEST_F(QuadMapTest, ATwistedQuadrilateralDrawsItsTwoLobes) {
  PixOwner src = newPix(20, 20), dst = newPix(20, 20);
  fill(src.get(), [](int32_t, int32_t) { return 0xFFFFFFFFu; });
  const Quad from = rectQuad(0, 0, 20, 20);
  // Corners 2 and 3 are swapped, so two edges cross at the centre (10, 10) and form a left and a
  // right triangle.
  const LPoint bowTie[4] = {{0, 0}, {20 * kOne, 20 * kOne}, {20 * kOne, 0}, {0, 20 * kOne}};
  FixedToFixed(src.get(), dst.get(), from.corners, bowTie);
  EXPECT_EQ(word(dst.get(), 1, 10), ~0u);
  EXPECT_EQ(word(dst.get(), 18, 10), ~0u);
  // The top and bottom middles lie between the lobes and stay undrawn.
  EXPECT_EQ(word(dst.get(), 10, 1), 0u);
  EXPECT_EQ(word(dst.get(), 10, 18), 0u);
}

TEST_F(QuadMapTest, OneBufferAsSourceAndDestinationReadsTheOriginal) {
  PixOwner pix = newPix(31, 17), original = newPix(31, 17);
  fill(pix.get(), noise);
  fill(original.get(), noise);
  // Mirrored left to right onto itself.
  const Quad from = rectQuad(0, 0, 31, 17), to = rectQuad(31, 0, 0, 17);
  FixedToFixed(pix.get(), pix.get(), from.corners, to.corners);
  for (int32_t y = 0; y < 17; ++y)
    for (int32_t x = 0; x < 31; ++x) ASSERT_EQ(word(pix.get(), x, y), word(original.get(), 30 - x, y));
}

TEST_F(QuadMapTest, WholePixelFormsAndRefusedBuffers) {
  PixOwner src = newPix(20, 20), a = newPix(20, 20), b = newPix(20, 20);
  fill(src.get(), noise);
  // Whole-pixel corners that are scaled by kOne into the 16.16 arrays below.
  const LPoint whole[4] = {{3, 1}, {18, 4}, {15, 19}, {1, 14}}, fromWhole[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
  LPoint fixed[4], fromFixed[4];
  for (int k = 0; k < 4; ++k) {
    fixed[k] = {whole[k].x * kOne, whole[k].y * kOne};
    fromFixed[k] = {fromWhole[k].x * kOne, fromWhole[k].y * kOne};
  }
  FixedToFixed(src.get(), a.get(), fromFixed, fixed);
  MapPolyToPoly(src.get(), b.get(), fromWhole, whole);
  // MapPolyToPoly with whole pixels must give the same bytes as FixedToFixed with the same corners
  // in 16.16.
  EXPECT_EQ(words(a.get()), words(b.get()));
  PixOwner c = newPix(20, 20);
  const LRect all{0, 0, 20, 20};
  // DistortPolygon with the whole picture as the source rectangle must match the same mapping.
  DistortPolygon(src.get(), c.get(), &all, whole);
  EXPECT_EQ(words(c.get()), words(a.get()));
  // 8-bit buffers are not drawn; null arguments are ignored.
  const LRect bounds{0, 0, 20, 20};
  PixOwner eight(ppixNew8(&bounds));
  // The first 400 bytes of the 20 x 20 8-bit buffer are kept for comparison after the call.
  const std::vector<uint8_t> before(static_cast<uint8_t *>(ppixGetPixels(eight.get())),
                                    static_cast<uint8_t *>(ppixGetPixels(eight.get())) + 400);
  FixedToFixed(src.get(), eight.get(), fromFixed, fixed);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), static_cast<uint8_t *>(ppixGetPixels(eight.get()))));
  FixedToFixed(nullptr, a.get(), fromFixed, fixed);
  // There is no expectation here: these calls only have to return.
  DistortFixed(src.get(), a.get(), nullptr, fixed);
}

TEST_F(QuadMapTest, OneAndTwoWorkersGiveTheSameBytes) {
  PixOwner src = newPix(640, 360);
  fill(src.get(), noise);
  const Quad from = rectQuad(0, 0, 640, 360);
  const struct {
    const char *what;
    LPoint to[4];
  } jobs[] = {
      {"turned and enlarged", {{100 * kOne, -50 * kOne}, {700 * kOne, 80 * kOne}, {580 * kOne, 500 * kOne}, {-20 * kOne, 370 * kOne}}},
      {"reduced to a fifth", {{300 * kOne, 100 * kOne}, {428 * kOne, 110 * kOne}, {420 * kOne, 182 * kOne}, {290 * kOne, 172 * kOne}}},
      {"distorted", {{10 * kOne + 123, 5 * kOne}, {630 * kOne, 90 * kOne + 7}, {400 * kOne, 300 * kOne}, {60 * kOne, 355 * kOne}}},
  };
  for (const auto &job : jobs) {
    SCOPED_TRACE(job.what);
    std::vector<uint32_t> results[2];
    for (int processors = 1; processors <= 2; ++processors) {
      // The worker pool is restarted with one, then two processors before each run of the same
      // job.
      startPool(processors);
      PixOwner dst = newPix(640, 360);
      FixedToFixed(src.get(), dst.get(), from.corners, job.to);
      results[processors - 1] = words(dst.get());
    }
    // Splitting the work between workers must not change a single byte.
    EXPECT_EQ(results[0], results[1]);
    // Guards against a trivially equal pair: each job must draw at least one nonzero word.
    EXPECT_NE(std::count(results[0].begin(), results[0].end(), 0u), 640 * 360);
  }
}

}  // namespace
