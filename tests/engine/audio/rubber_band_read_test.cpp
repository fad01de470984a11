// Reading bands: heights and values between and on points, the mixer's gain
// and pan scales, the logarithmic fade, hit tests, and damaged bands.
#include <algorithm>

#include "engine/audio/rubber_band_gain.hpp"
#include "rubber_band_test_support.hpp"

namespace {

using bands_test::BandTest;
using namespace luma::audio;

// gainAt scales the value by kGainFactor; panAt subtracts it from kPanCentre, so middle heights
// read as unity gain and 0 pan.
int32_t gainAt(Handle band, int32_t time) { return GetRubberValue(band, time, kGainScale) * kGainFactor; }
int32_t panAt(Handle band, int32_t time) { return kPanCentre - GetRubberValue(band, time, kPanScale); }

TEST_F(BandTest, TheMiddleOfABandIsUnityGainAndCentrePanTheTopIsDoubleGainAndFullLeft) {
  const Handle middle = band(256, {{0, 128}, {1000, 128}});
  const Handle top = band(256, {{0, 256}, {1000, 256}});
  // Times before, on, inside and after the band, which all read the same flat level.
  for (int32_t t : {-5, 0, 250, 999, 1000, 5000}) {
    EXPECT_EQ(gainAt(middle, t), kUnityGain) << t;
    EXPECT_EQ(panAt(middle, t), 0) << t;
    EXPECT_EQ(gainAt(top, t), 2 * kUnityGain) << t;
    EXPECT_EQ(panAt(top, t), -100) << t;
  }
  // Height 0 gives zero gain, and a null band gives 0.
  EXPECT_EQ(gainAt(band(100, {{0, 0}, {1000, 0}}), 500), 0);
  EXPECT_EQ(GetRubberValue(nullptr, 10, kGainScale), 0);
}

// Points (0, 10) and (300, 110) of range 200: levels 12 and 140.
TEST_F(BandTest, HeightsAndValuesAreLinearWithinASegmentAndTruncated) {
  const Handle b = band(200, {{0, 10}, {300, 110}});
  struct Case {
    int32_t time;
    int16_t range;
    int16_t height;
  };
  const Case heights[] = {
      {75, 200, 35},   // a quarter: 10 + 100/4
      {75, 256, 44},   // 10 x 256 / 200 = 12 (12.8) + 100 x 75 x 256 / (200 x 300) = 32
      {150, 100, 30},  // 5 + 25
      {0, 256, 12},    // on a point: its height in the new range
      {300, 50, 27},   // 110 x 50 / 200 = 27 (27.5)
      {-40, 200, 10},  // before the band: the first height
      {900, 200, 110}, // after it: the last
  };
  for (const Case &c : heights)
    EXPECT_EQ(HeightAtPoint(c.time, c.range, b), c.height) << "t " << c.time << " in " << c.range;

  // A quarter in: level 12 + 128 / 4 = 44; scale x 44 / 256, truncated.
  EXPECT_EQ(ValueAtPoint(75, 1000, b), 171);
  EXPECT_EQ(ValueAtPoint(75, kGainScale, b), 2816);
  // On a point the value is its level, 12 at a scale of 256.
  EXPECT_EQ(ValueAtPoint(0, 256, b), 12);
  EXPECT_EQ(ValueAtPoint(300, 256, b), 140);
  // Past the last point the last level, 140, holds.
  EXPECT_EQ(ValueAtPoint(301, 256, b), 140);
}

TEST_F(BandTest, OnAPointBetweenTwoSegmentsTheHeightIsThatPoints) {
  const Handle b = band(100, {{0, 0}, {100, 80}, {200, 20}});
  // At a junction the point's own height is read, not either segment's.
  EXPECT_EQ(HeightAtPoint(100, 100, b), 80);
  // 80 x 50 / 100 = 40.
  EXPECT_EQ(HeightAtPoint(100, 50, b), 40);
  // Halfway between 80 and 20 is 50.
  EXPECT_EQ(HeightAtPoint(150, 100, b), 50);
  EXPECT_EQ(ValueAtPoint(100, 256, b), 204);  // level 80 x 256 / 100
}

TEST_F(BandTest, TheLogarithmicFadeBendsGainsBelowUnityOnly) {
  struct Case {
    int32_t gain, faded;
  };
  // Gains at or above 65536 and gains at or below 0 come back unchanged; 65535 comes back as 65536
  // and 1 as 0.
  const Case cases[] = {{32768, 9864}, {16384, 4093}, {1, 0},          {65535, 65536}, {0, 0},
                        {65536, 65536}, {98304, 98304}, {-20, -20}};
  for (const Case &c : cases) EXPECT_EQ(logFadeGain(c.gain), c.faded) << c.gain;
}

TEST_F(BandTest, AHitIsWithinThreeHeightsOfTheBand) {
  const Handle b = band(100, {{0, 20}, {100, 60}});
  // The band is 40 high at 50; from 37 to 43 is a hit, and 36 or 44 is not.
  EXPECT_TRUE(HitPoint(50, 40, b));
  EXPECT_TRUE(HitPoint(50, 43, b));
  EXPECT_TRUE(HitPoint(50, 37, b));
  EXPECT_FALSE(HitPoint(50, 44, b));
  EXPECT_FALSE(HitPoint(50, 36, b));
  EXPECT_FALSE(HitPoint(50, 40, nullptr));

  const Handle three = band(100, {{0, 20}, {100, 60}, {250, 60}});
  // FindPoint matches an exact time only; 99 finds nothing.
  ASSERT_NE(FindPoint(100, three), nullptr);
  EXPECT_EQ(FindPoint(100, three)->height, 60);
  EXPECT_EQ(FindPoint(250, three)->time, 250);
  EXPECT_EQ(FindPoint(99, three), nullptr);
  EXPECT_EQ(FindPoint(0, nullptr), nullptr);
}

TEST_F(BandTest, ABandWithoutARangeOrWithTwoPointsAtOneTimeNeverDivides) {
  // Range 0: the height is the point's own; levels are 0.
  const Handle flat = band(0, {{0, 5}, {100, 9}});
  // Height 5 is the first point's own, not the 7 a line from 5 to 9 would give at 50.
  EXPECT_EQ(HeightAtPoint(50, 100, flat), 5);
  EXPECT_EQ(ValueAtPoint(50, kGainScale, flat), 0);
  EXPECT_TRUE(HitPoint(50, 5, flat));

  // A step: two points at 100. Before it the low side, from it the high.
  const Handle step = band(256, {{0, 0}, {100, 0}, {100, 200}, {200, 200}});
  EXPECT_EQ(HeightAtPoint(99, 256, step), 0);
  // At 100 the later of the two points, height 200, is read.
  EXPECT_EQ(HeightAtPoint(100, 256, step), 200);
  EXPECT_EQ(ValueAtPoint(100, 256, step), 200);
  EXPECT_EQ(ValueAtPoint(99, 256, step), 0);

  // A damaged band whose points run backwards reads within its levels.
  const Handle backwards = band(256, {{0, 10}, {500, 90}, {200, 250}, {100, 40}});
  // Steps of 7 from before the first time to past the largest, checking each value against the
  // smallest (10) and largest (250) levels.
  for (int32_t t = -10; t <= 600; t += 7) {
    const int32_t v = ValueAtPoint(t, 256, backwards);
    EXPECT_TRUE(v >= 10 && v <= 250) << t << ": " << v;
  }
}

TEST_F(BandTest, OnlyThePointsBothTheCountAndTheSizeHoldAreRead) {
  const Handle two = band(256, {{0, 100}, {100, 200}});
  std::vector<char> bytes(*two, *two + GetHandleSize(two));

  // Copies the two-point band, pads it with 0x7f bytes and overwrites the count field.
  auto withCount = [&](int16_t count, size_t extraBytes) {
    std::vector<char> b = bytes;
    b.resize(b.size() + extraBytes, '\x7f');
    std::memcpy(b.data() + offsetof(RubberBandHeader, count), &count, sizeof count);
    return raw(b);
  };
  const Handle claimsMore = withCount(500, 0);
  EXPECT_EQ(ValueAtPoint(1000, 256, claimsMore), 200) << "the last point held is the last";
  // Halfway between 100 and 200, read from the two points actually held.
  EXPECT_EQ(HeightAtPoint(50, 256, claimsMore), 150);
  // Five extra bytes are less than one 8-byte point, so only two points are read.
  const Handle oddSize = withCount(3, 5);
  EXPECT_EQ(ValueAtPoint(1000, 256, oddSize), 200) << "a partial point is no point";
  // A negative count reads as a band with no points: 0, no hit and no point found.
  const Handle negative = withCount(-4, 0);
  EXPECT_EQ(ValueAtPoint(50, 256, negative), 0);
  EXPECT_EQ(HeightAtPoint(50, 256, negative), 0);
  EXPECT_FALSE(HitPoint(50, 0, negative));
  EXPECT_EQ(FindPoint(0, negative), nullptr);
  // Six bytes are shorter than the 8-byte header, so nothing is read and scaling returns 0.
  const Handle headerOnly = raw(std::vector<char>(bytes.begin(), bytes.begin() + 6));
  EXPECT_EQ(ValueAtPoint(50, 256, headerOnly), 0);
  EXPECT_EQ(ScaleRubberBand(headerOnly, 100), 0);
}

}  // namespace
