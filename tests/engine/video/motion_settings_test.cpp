// Motion settings as stored: reading damaged blocks,
// reference units, the conversion of points to another frame ratio and the
// expansion of delays.
#include "engine/video/motion_settings.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "lumacore/render_contexts.h"
#include "motion_test_support.hpp"

namespace {

using namespace luma::video::motion;
using motiontest::point;

// Each row stores a count in the header and reads only the first given bytes, so the points found
// are the fewer of the stored count and the whole points that fit: a block cut 45 bytes into the
// second point yields one point, and a negative count yields none.
TEST(MotionSettings, DamagedBlocksAreReadWithinTheirBytes) {
  std::vector<char> block(sizeof(MotionHeader) + 2 * sizeof(MotionPoint) + 10);
  MotionHeader header{};
  const struct {
    const char *what;
    int16_t count;
    size_t bytes;
    size_t points;
  } rows[] = {
      {"count as stored", 2, block.size(), 2},
      {"count beyond the block", 9, block.size(), 2},
      {"count beyond a block cut inside a point", 2, sizeof(MotionHeader) + sizeof(MotionPoint) + 45, 1},
      {"negative count", -3, block.size(), 0},
      {"header only", 2, sizeof(MotionHeader), 0},
  };
  for (const auto &row : rows) {
    header.count = row.count;
    std::memcpy(block.data(), &header, sizeof header);
    const auto view = readSettings(block.data(), row.bytes);
    ASSERT_TRUE(view) << row.what;
    EXPECT_EQ(view->points.size(), row.points) << row.what;
  }
  // Too few bytes for the header, or no block, gives no view at all, unlike a header with no
  // points, which still gives an empty view.
  EXPECT_FALSE(readSettings(block.data(), sizeof(MotionHeader) - 1));
  EXPECT_FALSE(readSettings(nullptr, block.size()));
}

TEST(MotionSettings, ReferenceUnitsFollowTheTrueFrameShape) {
  const struct {
    const char *what;
    int32_t width, height, flags;
    bool field;
    int32_t ratio, unitsAcross, unitsDown;
  } rows[] = {
      {"3 : 4", 640, 480, 0, false, 0xC000, 80, 60},
      {"9 : 16", 1920, 1080, 0, false, 0x9000, 80, 45},
      {"square", 100, 100, 0, false, 0x10000, 80, 80},
      {"portrait", 480, 640, 0, false, 0x15555, 60, 80},
      {"720 x 480 rounds to 53", 720, 480, 0, false, 0xAAAB, 80, 53},
      {"a field of 720 x 480", 720, 240, kRenderField1, false, 0xAAAB, 80, 53},
      {"a buffer showing a field", 720, 240, 0, true, 0xAAAB, 80, 53},
      {"half height", 720, 240, kRenderHalfHeight, false, 0xAAAB, 80, 53},
      {"half width", 360, 480, kRenderHalfWidth, false, 0xAAAB, 80, 53},
      {"a sliver keeps one unit", 10000, 1, 0, false, 7, 80, 1},
      {"no area counts as 3 : 4", 0, 0, 0, false, 0xC000, 80, 60},
  };
  // The ratio is height over width of the true frame in 16.16 fixed point, so 480 / 640 gives
  // 0xC000; field and half-size buffers count as the full 720 x 480 frame. Landscape frames keep
  // 80 units across and take 80 times the ratio down, rounded: 80 * 2 / 3 = 53.3 gives 53.
  for (const auto &row : rows) {
    const int32_t ratio = frameRatio(trueShape(row.width, row.height, row.flags, row.field));
    EXPECT_EQ(ratio, row.ratio) << row.what;
    const ReferenceUnits units = referenceUnits(ratio);
    EXPECT_EQ(units.width, row.unitsAcross) << row.what;
    EXPECT_EQ(units.height, row.unitsDown) << row.what;
  }
  // A ratio of zero or less falls back to the 3 : 4 units, 60 down.
  EXPECT_EQ(referenceUnits(0).height, 60);
  EXPECT_EQ(referenceUnits(-5).height, 60);
}

// Fields of the packed records are compared as copies (unary +): a
// reference to one may be misaligned.

TEST(MotionSettings, FixMotionPointsScalesTheAxisWhoseLengthChanges) {
  // Made for 3 : 4 (80 x 60 units), converted to 9 : 16 (80 x 45).
  MotionPoint p = point(40, 30, 0);
  p.hasfrac = 1;
  p.fracH = 25;  // x 40.25
  p.fracV = 50;  // y 30.5
  // An x and a y offset for each corner, top-left first and bottom-right third, in reference
  // units.
  const int16_t dest[8] = {-4, -10, 4, -10, 6, 12, 0, 0};
  std::memcpy(p.dest, dest, sizeof dest);
  motiontest::HandleOwner h = motiontest::settings({point(0, 0, 0), p});
  // Converts only the point at index 1 to the 9 : 16 ratio, in place in the block; 0 reports
  // success.
  ASSERT_EQ(FixMotionPoints(h.get(), 1, 0x9000), 0);
  // The points follow the header directly in the block, so the converted second point is read back
  // from there.
  const MotionPoint &out = reinterpret_cast<const MotionPoint *>(*h.get() + sizeof(MotionHeader))[1];
  EXPECT_EQ(+out.ratio, 0x9000);
  // The hundredths are gone: the fractional part now lives in spotfrac as 65536ths.
  EXPECT_EQ(+out.hasfrac, 0);
  // x keeps 40.25 (40 and 16384/65536); y 30.5 * 45 / 60 = 22.875 is kept
  // as 23 - 0.125.
  EXPECT_EQ(+out.spot[0], 40);
  EXPECT_EQ(+out.spotfrac[0], 16384);
  EXPECT_EQ(+out.spot[1], 23);
  EXPECT_EQ(+out.spotfrac[1], -8192);
  // spotPosition joins whole part and fraction: 23 * 65536 - 8192 is 22.875 in 16.16.
  EXPECT_EQ(spotPosition(out, 1), 22 * 65536 + 57344);
  // Corner offsets: x alone, y times 45 / 60 truncated (-7.5 -> -7, 9).
  const int16_t expected[8] = {-4, -7, 4, -7, 6, 9, 0, 0};
  int16_t offsets[8];
  std::memcpy(offsets, out.dest, sizeof offsets);
  EXPECT_TRUE(std::equal(offsets, offsets + 8, expected));

  // An index past the points, a negative index, a zero ratio and no handle are each refused with
  // -50.
  EXPECT_EQ(FixMotionPoints(h.get(), 2, 0x9000), -50);
  EXPECT_EQ(FixMotionPoints(h.get(), -1, 0x9000), -50);
  EXPECT_EQ(FixMotionPoints(h.get(), 0, 0), -50);
  EXPECT_EQ(FixMotionPoints(nullptr, 0, 0x9000), -50);
}

TEST(MotionSettings, PointsWithoutARatioCodeWereMadeFor3To4) {
  MotionPoint p = point(40, 30, 0);
  p.code = 0;
  p.ratio = 0x10000;
  p.spotfrac[0] = 1234;
  // A point without the ratio code is taken as made for 3 : 4: its stored ratio is replaced by the
  // default, the code is set and its fraction cleared.
  adoptRatioCode(p);
  EXPECT_EQ(+p.ratio, kMotionDefaultRatio);
  EXPECT_EQ(+p.code, uint32_t{kMotionRatioCode});
  EXPECT_EQ(+p.spotfrac[0], 0);
  // Settled points are converted to the frame's ratio as they are prepared:
  // a 3 : 4 point on a square frame stretches down from 60 to 80 units.
  std::vector<MotionPoint> prepared;
  // y 30 of 60 units becomes 40 of 80, while x stays 40 because the width in units does not
  // change.
  preparePoints(std::vector{p}, 0x10000, prepared);
  ASSERT_EQ(prepared.size(), 1u);
  EXPECT_EQ(+prepared[0].spot[0], 40);
  EXPECT_EQ(+prepared[0].spot[1], 40);
  EXPECT_EQ(+prepared[0].ratio, 0x10000);
}

TEST(MotionSettings, DelaysBecomeASecondPointLater) {
  MotionPoint first = point(10, 10, 0), second = point(70, 50, 900), third = point(0, 0, 1000);
  first.delay = 100;
  second.delay = 32000;  // 32900 is held to 16 bits
  motiontest::HandleOwner h = motiontest::settings({first, second, third});
  // After each point with a delay, Motion2Points inserts a copy of it at its time plus the delay,
  // so three points become five; 900 + 32000 overflows 16 bits and is held at 32767.
  motiontest::HandleOwner list(Motion2Points(h.get()));
  ASSERT_TRUE(list);
  ASSERT_EQ(GetHandleSize(list.get()), static_cast<int32_t>(5 * sizeof(MotionPoint)));
  const auto *points = reinterpret_cast<const MotionPoint *>(*list.get());
  const int16_t times[] = {0, 100, 900, 32767, 1000};
  const int16_t xs[] = {10, 10, 70, 70, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(+points[i].time, times[i]) << i;
    EXPECT_EQ(+points[i].spot[0], xs[i]) << i;
  }
  // Without settings there is no point list.
  EXPECT_EQ(Motion2Points(nullptr), nullptr);
}

}  // namespace
