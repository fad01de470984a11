// Recording automation: mixer moves written into a band during playback,
// with ramps in and out and flat stretches merged.
#include "engine/audio/rubber_band_automation.hpp"
#include "rubber_band_test_support.hpp"

namespace {

using bands_test::BandTest;
using bands_test::Pt;
using luma::audio::writeAutomation;

// Ramp length passed to every write; in the expected points each ramp starts or ends this far, 100
// time units, from the written time.
constexpr int32_t kRamp = 100;

// On a flat band at 128, writing 200 at 5000 adds 4900 and 5100 at the old 128, so the level
// climbs over 100 units and falls back over the next 100.
TEST_F(BandTest, AMoveRampsInFromTheOldValueAndBackToIt) {
  const Handle b = band(256, {{0, 128}, {10000, 128}});
  ASSERT_TRUE(writeAutomation(b, 5000, 200, kRamp));
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 128, 128}, {4900, 128, 128}, {5000, 200, 200}, {5100, 128, 128},
                                        {10000, 128, 128}}));
}

// Eleven writes of 200, every 20 from 5000 to 5200, leave only 5000 and 5200 of that flat run,
// then one ramp back that ends at 5300 = 5200 + kRamp.
TEST_F(BandTest, ASteadyControlLeavesOnlyTheEndsOfItsFlatAndOneRampBack) {
  const Handle b = band(256, {{0, 128}, {10000, 128}});
  for (int32_t t = 5000; t <= 5200; t += 20) ASSERT_TRUE(writeAutomation(b, t, 200, kRamp)) << t;
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 128, 128}, {4900, 128, 128}, {5000, 200, 200}, {5200, 200, 200},
                                        {5300, 128, 128}, {10000, 128, 128}}));
}

// A one-step change from 128 to 129 adds only the written point, with no ramp point on either
// side.
TEST_F(BandTest, ASmallMoveNeedsNoRamps) {
  const Handle b = band(256, {{0, 128}, {10000, 128}});
  ASSERT_TRUE(writeAutomation(b, 5000, 129, kRamp));
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 128, 128}, {5000, 129, 129}, {10000, 128, 128}}));
}

TEST_F(BandTest, AutomationFollowsTheOldEnvelopeAndOverwritesAPointAtTheTime) {
  // A slope from 0 to 200; the ramp points keep the slope's values.
  const Handle b = band(256, {{0, 0}, {1000, 200}});
  // The slope rises 200 over 1000, so the ramp ends take the slope's heights: 80 at 400 and 120 at
  // 600.
  ASSERT_TRUE(writeAutomation(b, 500, 50, kRamp));
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 0, 0}, {400, 80, 80}, {500, 50, 50}, {600, 120, 120},
                                        {1000, 200, 200}}));
  const std::vector<Pt> sloped = points(b);
  // 80 is already the band's value at 400, so this write changes no point.
  ASSERT_TRUE(writeAutomation(b, 400, 80, kRamp));
  EXPECT_EQ(points(b), sloped) << "the band's own value at an existing point";

  // The ramp in starts at 300, where the slope reads 60; no ramp out is added because the point at
  // 500 is within kRamp.
  ASSERT_TRUE(writeAutomation(b, 400, 70, kRamp));
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 0, 0}, {300, 60, 60}, {400, 70, 70}, {500, 50, 50}, {600, 120, 120},
                                        {1000, 200, 200}}))
      << "the point at 400 is overwritten; the one at 500 ends the ramp out already";
}

TEST_F(BandTest, TheBandsEndsStayAndTimesOutsideItWriteNothing) {
  const Handle b = band(256, {{0, 128}, {1000, 128}});
  // A write at time 0 replaces the first point's value and adds only a ramp out, at 100.
  ASSERT_TRUE(writeAutomation(b, 0, 60, kRamp));
  // 300 is held to the range top of 256; the ramp in sits at 860, and the last point at 1000 is
  // only 40 away.
  ASSERT_TRUE(writeAutomation(b, 960, 300, kRamp));
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 60, 60}, {100, 128, 128}, {860, 128, 128}, {960, 256, 256},
                                        {1000, 128, 128}}))
      << "the level is held to the band's top; no ramp fits before the last point";
  const std::vector<Pt> before = points(b);
  // Times after the last point or before 0 return false and leave the points as they were.
  EXPECT_FALSE(writeAutomation(b, 1001, 10, kRamp));
  EXPECT_FALSE(writeAutomation(b, -1, 10, kRamp));
  EXPECT_EQ(points(b), before);
  // A one-point band and a null handle both return false.
  EXPECT_FALSE(writeAutomation(band(256, {{0, 128}}), 0, 10, kRamp));
  EXPECT_FALSE(writeAutomation(nullptr, 0, 10, kRamp));
}

// The written 192 is a level on the 0 to 256 scale, so in range 100 its height is 192 x 100 / 256
// = 75; the flat points keep level 128.
TEST_F(BandTest, AutomationInABandOfAnotherRangeWritesHeightsOfThatRange) {
  const Handle b = band(100, {{0, 50}, {1000, 50}});
  ASSERT_TRUE(writeAutomation(b, 500, 192, kRamp));
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 50, 128}, {400, 50, 128}, {500, 75, 192}, {600, 50, 128},
                                        {1000, 50, 128}}));
}

}  // namespace
