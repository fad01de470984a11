// Editing bands: inserting, adding and deleting points, trimming, moving and
// scaling, each keeping the count and the size in step; trims and scaling
// keep the envelope's shape.
#include "rubber_band_test_support.hpp"

namespace {

using bands_test::BandTest;
using bands_test::Pt;

// The band's heights (in its own range) at every step over [from, to].
std::vector<int16_t> shape(Handle band, int32_t from, int32_t to, int32_t step, int32_t shift = 0) {
  std::vector<int16_t> heights;
  // Reads heights in the band's own range; shift moves each sample time back, so a band trimmed at
  // the start can be compared with its shape before the trim.
  for (int32_t t = from; t <= to; t += step) heights.push_back(HeightAtPoint(t - shift, reinterpret_cast<const RubberBandHeader *>(*band)->range, band));
  return heights;
}

TEST_F(BandTest, InsertedPointsGoInTimeOrderAfterEqualTimesWithTheirHeightClamped) {
  const Handle b = band(200, {{0, 100}, {1000, 100}});
  // 300 is clamped to the range of 200, so the level is 256; the new point lands at index 1,
  // between 0 and 1000.
  EXPECT_EQ(InsertPoint(500, 300, b), 1);
  // A negative height is clamped to 0.
  EXPECT_EQ(InsertPoint(250, -7, b), 1);
  // With 0, 250, 500 and 1000 already present, an equal time goes after the existing 500, at index
  // 3.
  EXPECT_EQ(InsertPoint(500, 50, b), 3);
  // A time past the end is appended; its level is 20 x 256 / 200 = 25, truncated from 25.6.
  EXPECT_EQ(InsertPoint(2000, 20, b), 5);
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 100, 128},
                                        {250, 0, 0},
                                        {500, 200, 256},
                                        {500, 50, 64},
                                        {1000, 100, 128},
                                        {2000, 20, 25}}));
  // A null band gives -1.
  EXPECT_EQ(InsertPoint(0, 1, nullptr), -1);
}

TEST_F(BandTest, AddedPointsGoAtTheirIndexWithTheHeightAsGiven) {
  const Handle b = band(200, {{0, 100}, {1000, 100}});
  // AddPoint keeps 300 even above the range; its level is 300 x 256 / 200 = 384.
  AddPoint(1, 400, 300, b);
  // Index -1 and index 99 both put the point at the end.
  AddPoint(-1, 1500, 10, b);
  AddPoint(99, 1600, 20, b);
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 100, 128}, {400, 300, 384}, {1000, 100, 128}, {1500, 10, 12},
                                        {1600, 20, 25}}));
  // After deleting index 1 there are four points, so index 4 and index -1 delete nothing.
  DeletePoint(1, b);
  DeletePoint(4, b);
  DeletePoint(-1, b);
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 100, 128}, {1000, 100, 128}, {1500, 10, 12}, {1600, 20, 25}}));
}

TEST_F(BandTest, EditingADamagedBandLeavesCountAndSizeInStep) {
  const Handle b = band(256, {{0, 10}, {100, 20}});
  // The count claims 9 points while the handle holds 2 plus 3 stray bytes; points() checks that
  // after the insert, count and size agree again.
  reinterpret_cast<RubberBandHeader *>(*b)->count = 9;
  SetHandleSize(b, GetHandleSize(b) + 3);
  EXPECT_EQ(InsertPoint(50, 15, b), 1);
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 10, 10}, {50, 15, 15}, {100, 20, 20}}));

  reinterpret_cast<RubberBandHeader *>(*b)->count = 2;
  // With count 2 over three held points, index 2 is beyond the count, so nothing is deleted, yet
  // the handle is cut back to two points.
  DeletePoint(2, b);
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 10, 10}, {50, 15, 15}})) << "the third point was beyond the count";

  reinterpret_cast<RubberBandHeader *>(*b)->count = 40;
  SetHandleSize(b, GetHandleSize(b) + 5);
  // Heights are halved and truncated: 10 becomes 5, and 15 becomes 7.
  EXPECT_EQ(ScaleRubberBand(b, 128), 128);
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 5, 10}, {50, 7, 15}})) << "scaling is an edit too";
}

// (0, 0) (100, 100) (200, 0) (300, 50), range 100.
TEST_F(BandTest, TrimmingTheEndKeepsTheShapeUpToTheNewEnd) {
  const Handle b = band(100, {{0, 0}, {100, 100}, {200, 0}, {300, 50}});
  const auto before = shape(b, 0, 150, 5);
  // The new end point takes the height 50 found halfway between (100, 100) and (200, 0); its level
  // is 50 x 256 / 100 = 128.
  TrimBandEnd(b, 150);
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 0, 0}, {100, 100, 256}, {150, 50, 128}}));
  EXPECT_EQ(shape(b, 0, 150, 5), before);
}

TEST_F(BandTest, TrimmingTheStartKeepsTheShapeFromTheNewStart) {
  const Handle b = band(100, {{0, 0}, {100, 100}, {200, 0}, {300, 50}});
  const auto before = shape(b, 150, 300, 5);
  // Each time is shifted back by 150; the new first point takes the height 50 found at 150.
  TrimBandStart(b, 150);
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 50, 128}, {50, 0, 0}, {150, 50, 128}}));
  EXPECT_EQ(shape(b, 150, 300, 5, 150), before);

  // Inside the first segment: a first point at 0 with the height there.
  const Handle early = band(100, {{0, 0}, {100, 100}, {200, 0}});
  // The height at 30 on the 0 to 100 slope is 30, with level 30 x 256 / 100 = 76 (from 76.8); the
  // later points move back by 30.
  TrimBandStart(early, 30);
  EXPECT_EQ(points(early), (std::vector<Pt>{{0, 30, 76}, {70, 100, 256}, {170, 0, 0}}));
}

TEST_F(BandTest, TrimmingPastTheEndKeepsBothEnds) {
  const Handle b = band(100, {{0, 0}, {100, 100}, {200, 0}, {300, 50}});
  // Four points lose only two, so the last point is shifted to 300 - 400 = -100, behind the new
  // first point.
  TrimBandStart(b, 400);
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 50, 128}, {-100, 50, 128}})) << "at most count - 2 points go";
}

TEST_F(BandTest, SizingMovesTheLastPointAndDropsThosePastTheNewLength) {
  const Handle b = band(100, {{0, 0}, {100, 100}, {200, 0}, {300, 50}});
  // The points at 200 and 300 go, and the end point sits at 150 with height 50.
  SizeRubberBand(b, 150);
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 0, 0}, {100, 100, 256}, {150, 50, 128}}));
  // Lengthening moves the last point out to 400 with its height kept.
  SizeRubberBand(b, 400);
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 0, 0}, {100, 100, 256}, {400, 50, 128}}));
  SizeRubberBand(b, 0);
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 0, 0}, {0, 50, 128}})) << "the first point stays";
}

TEST_F(BandTest, MovingTheStartShiftsEveryPointAndDropsThoseBeforeIt) {
  const Handle b = band(100, {{0, 0}, {100, 100}, {200, 0}, {300, 50}});
  // Times 200 and 300 become 100 and 200, and the first point stays at 0 with height 0; the point
  // that came from 100 is gone.
  MoveBandStart(b, 100);
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 0, 0}, {100, 0, 0}, {200, 50, 128}}));
  // A negative move shifts every point except the first forward by 50, so the first point stays at
  // 0.
  MoveBandStart(b, -50);
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 0, 0}, {150, 0, 0}, {250, 50, 128}}));
}

TEST_F(BandTest, ScalingChangesHeightsAndRangeButNotLevels) {
  const Handle b = band(256, {{0, 0}, {100, 255}, {200, 128}, {300, 7}});
  const std::vector<Pt> original = points(b);
  // The return is the new range.
  EXPECT_EQ(ScaleRubberBand(b, 256), 256);
  EXPECT_EQ(points(b), original) << "the same range changes nothing";

  const auto values = [&] {
    std::vector<int32_t> v;
    // ValueAtPoint reads levels, which scaling keeps, so these samples must not change.
    for (int32_t t = 0; t <= 300; t += 10) v.push_back(ValueAtPoint(t, 16384, b));
    return v;
  };
  const auto before = values();
  EXPECT_EQ(ScaleRubberBand(b, 100), 100);
  EXPECT_EQ(header(b).range, 100);
  // Heights become height x 100 / 256, truncated: 255 becomes 99, 128 becomes 50 and 7 becomes 2.
  EXPECT_EQ(points(b), (std::vector<Pt>{{0, 0, 0}, {100, 99, 255}, {200, 50, 128}, {300, 2, 7}}));
  EXPECT_EQ(values(), before);

  // No range to scale from: the heights come from the levels.
  const Handle flat = band(0, {{0, 3}, {100, 9}});
  // Offset 8 skips the 8-byte header; this sets the second point's level by hand, since band()
  // gives range 0 all levels 0.
  reinterpret_cast<RubberPoint *>(*flat + 8)[1].level = 128;
  EXPECT_EQ(ScaleRubberBand(flat, 50), 50);
  // The new heights are level x 50 / 256: 0 and 128 x 50 / 256 = 25.
  EXPECT_EQ(points(flat), (std::vector<Pt>{{0, 0, 0}, {100, 25, 128}}));
  // A null band gives 0.
  EXPECT_EQ(ScaleRubberBand(nullptr, 50), 0);
}

}  // namespace
