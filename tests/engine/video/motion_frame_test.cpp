// Whole motion frames: a quarter turn of an asymmetric picture against its
// reviewed golden, the unmoved and held pictures of short settings, the
// fill and the softened edge, the destination's pixel shape, the path
// drawn for the settings, and the same bytes with one and two workers.
#include <gtest/gtest.h>

#include "golden_picture.hpp"
#include "lumacore/motion.h"
#include "motion_test_support.hpp"

namespace {

using motiontest::fill;
using motiontest::HandleOwner;
using motiontest::noise;
using motiontest::PixOwner;
using motiontest::point;
using motiontest::settings;
using motiontest::words;
using pixtest::newPix;
using pixtest::word;

// 64 x 48: a gradient, a white F and a yellow mark at the top right, so
// that any turn or mirror shows.
uint32_t asymmetric(int32_t x, int32_t y) {
  const bool stem = x >= 10 && x < 16 && y >= 8 && y < 40;
  const bool arms = x >= 16 && ((x < 40 && y >= 8 && y < 14) || (x < 32 && y >= 20 && y < 26));
  if (stem || arms) return 0xFFFFFFFF;
  if (x >= 52 && x < 60 && y >= 4 && y < 12) return 0xFFFFE000;
  return 0xFF000000 | static_cast<uint32_t>(4 * x) << 16 | static_cast<uint32_t>(60 + 2 * y) << 8 | 160;
}

constexpr uint32_t kFill = 0x00203040;      // colour reference: red 0x40, green 0x30, blue 0x20
constexpr uint32_t kFillWord = 0x00403020;  // stored with alpha 0

class MotionFrameTest : public motiontest::MotionTest {};

TEST_F(MotionFrameTest, AQuarterTurnOfAnAsymmetricPicture) {
  PixOwner src = newPix(64, 48), dst = newPix(64, 48);
  fill(src.get(), asymmetric);
  MotionHeader header{};
  header.colr = kFill;
  // The centre of a 64 x 48 frame is (40, 30) in its 80 x 60 units.
  HandleOwner turn = settings({point(40, 30, 0, 100, 90)}, header);
  ASSERT_EQ(MotionFrame(src.get(), dst.get(), 0, 100, turn.get(), 0), 0);
  // Clockwise about the centre: source (x, y) lands on (55 - y, x - 8);
  // the picture, 48 wide now, leaves eight columns of fill on each side.
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x)
      ASSERT_EQ(word(dst.get(), x, y), x >= 8 && x < 56 ? asymmetric(y + 8, 55 - x) : kFillWord) << x << ", " << y;
  golden::Sheet sheet;
  sheet.add(words(src.get()), 64, 48, false);
  sheet.add(words(dst.get()), 64, 48, false);
  sheet.add(words(dst.get()), 64, 48, true);
  golden::expectGolden(MOTION_GOLDEN_DIR, "motion_quarter_turn", words(dst.get()), sheet);
}

TEST_F(MotionFrameTest, SettingsWithoutPointsLeaveThePictureUnmoved) {
  PixOwner src = newPix(40, 30);
  fill(src.get(), noise);
  MotionHeader claimsFive{};
  claimsFive.count = 5;
  HandleOwner none = settings({}), damaged = settings({}, claimsFive, true);
  for (Handle s : {none.get(), damaged.get()}) {
    PixOwner dst = newPix(40, 30);
    ASSERT_EQ(MotionFrame(src.get(), dst.get(), 10, 100, s, 0), 0);
    EXPECT_EQ(words(dst.get()), words(src.get()));
  }
}

TEST_F(MotionFrameTest, OnePointOrNoDurationHoldsThePicture) {
  PixOwner src = newPix(64, 48);
  fill(src.get(), asymmetric);
  const MotionPoint first = point(20, 20, 0, 50, 30), second = point(60, 40, 1000, 150, -45);
  HandleOwner one = settings({first}), two = settings({first, second});
  PixOwner reference = newPix(64, 48);
  ASSERT_EQ(MotionFrame(src.get(), reference.get(), 0, 100, one.get(), 0), 0);
  const std::vector<uint32_t> held = words(reference.get());
  EXPECT_NE(held, words(src.get()));
  const struct {
    Handle s;
    int32_t time, duration;
  } cases[] = {{one.get(), 100, 100}, {one.get(), -20, 100}, {one.get(), 1000000, 7},
               {two.get(), 50, 0},    {two.get(), 50, -100}, {two.get(), INT32_MIN, 0}};
  for (const auto &c : cases) {
    PixOwner dst = newPix(64, 48);
    ASSERT_EQ(MotionFrame(src.get(), dst.get(), c.time, c.duration, c.s, 0), 0);
    EXPECT_EQ(words(dst.get()), held) << c.time << " of " << c.duration;
  }
}

TEST_F(MotionFrameTest, TheFillIsTransparentAndFillAHalvesTheEdge) {
  PixOwner src = newPix(40, 30), dst = newPix(40, 30);
  fill(src.get(), noise);
  MotionHeader header{};
  header.colr = kFill;
  // Half size in the middle: fill all around.
  HandleOwner small = settings({point(40, 30, 0, 50)}, header);
  ASSERT_EQ(MotionFrame(src.get(), dst.get(), 0, 100, small.get(), 0), 0);
  EXPECT_EQ(word(dst.get(), 0, 0), kFillWord);
  EXPECT_EQ(word(dst.get(), 39, 29), kFillWord);
  EXPECT_EQ(word(dst.get(), 9, 7), kFillWord);
  EXPECT_NE(word(dst.get(), 10, 8), kFillWord);
  // fillA: the source's alpha becomes 255 inside and 127 on its outermost
  // pixels, which the unmoved picture shows as they are.
  header.fillA = 1;
  HandleOwner soft = settings({}, header);
  ASSERT_EQ(MotionFrame(src.get(), dst.get(), 0, 100, soft.get(), 0), 0);
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      const bool edge = x == 0 || y == 0 || x == 39 || y == 29;
      ASSERT_EQ(word(dst.get(), x, y) >> 24, edge ? 127u : 255u) << x << ", " << y;
      ASSERT_EQ(word(dst.get(), x, y) & 0xFFFFFF, noise(x, y) & 0xFFFFFF);
    }
}

TEST_F(MotionFrameTest, TheDestinationsPixelShapeTurnsTheTruePicture) {
  PixOwner src = newPix(64, 48);
  fill(src.get(), asymmetric);
  HandleOwner turn = settings({point(40, 30, 0, 100, 90)});
  const auto render = [&](uint32_t aspect) {
    PixOwner dst = newPix(64, 48);
    ppixSetPixelAspectRatio(dst.get(), aspect);
    EXPECT_EQ(MotionFrame(src.get(), dst.get(), 0, 100, turn.get(), 0), 0);
    return words(dst.get());
  };
  const std::vector<uint32_t> square = render(0x00010001);
  EXPECT_NE(render(0x00020001), square);
  // A ratio with a zero half is square.
  EXPECT_EQ(render(0x00020000), square);
  EXPECT_EQ(render(0x00000003), square);
}

TEST_F(MotionFrameTest, CornerOffsetsWithoutZoomOrTurnDistortThePicture) {
  // 80 x 60 pixels are 80 x 60 units: each corner moved 10 units inward
  // (and the bottom-right 20 to the left) maps the picture onto those
  // corners as they are.
  PixOwner src = newPix(80, 60), dst = newPix(80, 60), expected = newPix(80, 60);
  fill(src.get(), noise);
  MotionPoint inward = point(40, 30, 0);
  const int16_t offsets[8] = {10, 10, -10, 10, -20, -10, 10, -10};
  std::memcpy(inward.dest, offsets, sizeof offsets);
  MotionHeader header{};
  header.colr = kFill;
  HandleOwner s = settings({inward}, header);
  ASSERT_EQ(MotionFrame(src.get(), dst.get(), 0, 100, s.get(), 0), 0);
  ppixFillRectTransparent(expected.get(), nullptr, kFill);
  const LRect whole{0, 0, 80, 60};
  const LPoint corners[4] = {{10 << 16, 10 << 16}, {70 << 16, 10 << 16}, {60 << 16, 50 << 16}, {10 << 16, 50 << 16}};
  DistortFixed(src.get(), expected.get(), &whole, corners);
  EXPECT_EQ(words(dst.get()), words(expected.get()));
  EXPECT_EQ(word(dst.get(), 5, 30), kFillWord);
  EXPECT_EQ(word(dst.get(), 65, 45), kFillWord);
}

TEST_F(MotionFrameTest, RefusesMissingBuffersAndShortSettings) {
  PixOwner src = newPix(8, 8), dst = newPix(8, 8);
  HandleOwner good = settings({point(40, 30, 0)});
  HandleOwner shortBlock(NewHandle(sizeof(MotionHeader) - 1));
  EXPECT_EQ(MotionFrame(nullptr, dst.get(), 0, 10, good.get(), 0), -50);
  EXPECT_EQ(MotionFrame(src.get(), nullptr, 0, 10, good.get(), 0), -50);
  EXPECT_EQ(MotionFrame(src.get(), dst.get(), 0, 10, nullptr, 0), -50);
  EXPECT_EQ(MotionFrame(src.get(), dst.get(), 0, 10, shortBlock.get(), 0), -50);
}

TEST_F(MotionFrameTest, ThePathIsSampledEvenlyOverTheClip) {
  MotionHeader header{};
  HandleOwner path = settings({point(10, 10, 0), point(70, 50, 1000)}, header);
  const LRect bounds{0, 0, 80, 60};
  HandleOwner three(CalcMotionPoints(&bounds, 3, path.get()));
  ASSERT_TRUE(three);
  ASSERT_EQ(GetHandleSize(three.get()), static_cast<int32_t>(3 * sizeof(LPoint)));
  const auto *p = reinterpret_cast<const LPoint *>(*three.get());
  EXPECT_EQ(p[0].x, 10 * 65536);
  EXPECT_EQ(p[1].x, 40 * 65536);
  EXPECT_EQ(p[2].y, 50 * 65536);
  HandleOwner many(CalcMotionPoints(&bounds, 500, path.get()));
  EXPECT_EQ(GetHandleSize(many.get()), static_cast<int32_t>(kMotionPathMaxPoints * sizeof(LPoint)));
  EXPECT_EQ(CalcMotionPoints(&bounds, 0, path.get()), nullptr);
  // One point of the path through its point list.
  HandleOwner list(Motion2Points(path.get()));
  MotionComputedPoint at{};
  CalcMotionPoint(list.get(), 25, 100, &at, &bounds, 0);
  EXPECT_EQ(at.x, 25 * 65536);
  EXPECT_EQ(at.y, 20 * 65536);
  EXPECT_EQ(CalcMotionPoints(&bounds, 3, nullptr), nullptr);
}

TEST_F(MotionFrameTest, OneAndTwoWorkersGiveTheSameBytes) {
  PixOwner src = newPix(640, 360);
  fill(src.get(), noise);
  MotionHeader smooth{};
  smooth.smooth = 1;
  smooth.smoothMethod = 2;
  MotionPoint distorted = point(40, 22, 0, 80, 30);
  distorted.dest[0] = -6;
  distorted.dest[5] = 4;
  HandleOwner jobs[] = {settings({point(40, 22, 0, 80, 30), point(50, 30, 1000, 120, 60)}, smooth),
                        settings({point(30, 20, 0, 30, -20)}), settings({distorted})};
  for (Handle job : {jobs[0].get(), jobs[1].get(), jobs[2].get()}) {
    std::vector<uint32_t> results[2];
    for (int processors = 1; processors <= 2; ++processors) {
      startPool(processors);
      PixOwner dst = newPix(640, 360);
      ASSERT_EQ(MotionFrame(src.get(), dst.get(), 300, 1000, job, 0), 0);
      results[processors - 1] = words(dst.get());
    }
    EXPECT_EQ(results[0], results[1]);
  }
}

}  // namespace
