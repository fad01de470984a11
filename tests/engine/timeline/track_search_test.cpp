// Item lookup by time: the seven search modes, gaps, edit points, the ends
// of the list and lists that cannot be searched.
#include <string>

#include "track_test_support.hpp"

namespace {

using tracks_test::TrackTest;

struct Lookup {
  int16_t mode;
  int32_t time;
  int32_t index;  // -1: not found
};

void expectLookups(Handle list, std::initializer_list<Lookup> lookups) {
  for (const Lookup &l : lookups) {
    Boolean found = 2;
    int32_t index = -2;
    FindTrackRecIndexAtTime(list, l.time, l.mode, &found, &index);
    EXPECT_EQ(index, l.index) << "mode " << l.mode << " at " << l.time;
    EXPECT_EQ(found, l.index >= 0) << "mode " << l.mode << " at " << l.time;
  }
}

TEST_F(TrackTest, AnEditPointBelongsToTheItemEndingThereInModes1And2AndToTheNextOneOtherwise) {
  const Handle list = made.list({{0, 30}, {30, 60}});
  expectLookups(list, {
                          {kSearchExact, 30, 1},
                          {kSearchEnding, 30, 0},
                          {kSearchEndingOrBefore, 30, 0},
                          {kSearchAtOrAfter, 30, 1},
                          {kSearchNearest, 30, 1},
                          {kSearchBefore, 30, 0},
                          {kSearchAfter, 30, -1},  // the item after the second is past the list
                          {kSearchEnding, 0, 0},           // no item before the first to end there
                      });
}

TEST_F(TrackTest, EveryModeInAGapAndPastTheLastItem) {
  const Handle list = made.list({{0, 30}, {60, 90}});
  expectLookups(list, {
                          // t = 45: 15 after the first item's end, 15 before the second's start.
                          {kSearchBefore, 45, 0},
                          {kSearchEndingOrBefore, 45, 0},
                          {kSearchEnding, 45, -1},
                          {kSearchAtOrAfter, 45, 1},
                          {kSearchAfter, 45, 1},
                          {kSearchNearest, 45, 0},  // a tie goes to the earlier item
                          {kSearchExact, 45, -1},
                          // t = 100: after everything; nothing after the gap to read.
                          {kSearchBefore, 100, 1},
                          {kSearchEndingOrBefore, 100, 1},
                          {kSearchEnding, 100, -1},
                          {kSearchAtOrAfter, 100, -1},
                          {kSearchAfter, 100, -1},
                          {kSearchNearest, 100, 1},
                          {kSearchExact, 100, -1},
                      });
}

TEST_F(TrackTest, NearestTakesTheCloserNeighbourAndTheOnlyOneAtTheEnds) {
  const Handle list = made.list({{10, 30}, {60, 90}});
  expectLookups(list, {
                          {kSearchNearest, 44, 0},
                          {kSearchNearest, 46, 1},
                          {kSearchNearest, -5, 0},
                          {kSearchNearest, 5000, 1},
                      });
}

TEST_F(TrackTest, HitsOnTheFirstAndLastItemsStepOffTheListInModes0And4) {
  const Handle list = made.list({{0, 30}, {30, 60}});
  expectLookups(list, {
                          {kSearchBefore, 10, -1},
                          {kSearchAfter, 10, 1},
                          {kSearchBefore, 59, 0},
                          {kSearchAfter, 59, -1},
                          {kSearchBefore, -1, -1},  // before the list: no item before the gap
                          {kSearchAtOrAfter, -1, 0},
                      });
}

TEST_F(TrackTest, AnEmptyOrMissingListOrAnUnknownModeFindsNothing) {
  const Handle empty = made.list();
  for (int16_t mode = 0; mode <= 6; ++mode) expectLookups(empty, {{mode, 0, -1}, {mode, 45, -1}});
  expectLookups(nullptr, {{kSearchExact, 0, -1}});
  expectLookups(made.list({{0, 30}}), {{7, 10, -1}, {-1, 10, -1}});

  // A missing out argument leaves the other one saying "not found".
  Boolean found = true;
  int32_t index = 5;
  const Handle list = made.list({{0, 30}});
  FindTrackRecIndexAtTime(list, 10, kSearchExact, &found, nullptr);
  EXPECT_FALSE(found);
  FindTrackRecIndexAtTime(list, 10, kSearchExact, nullptr, &index);
  EXPECT_EQ(index, -1);
}

// Against a plain scan over a long list with gaps of every size, at every
// time: the modes that name an item or a gap neighbour directly.
TEST_F(TrackTest, SearchAgreesWithAScanOverALongListWithGaps) {
  const Handle list = made.list();
  int32_t t = 3;
  for (int i = 0; i < 200; ++i) {
    const int32_t length = 1 + i % 7;
    tracks_test::TrackItems::append(list, made.item({t, t + length}));
    t += length + i % 3;  // gaps of 0, 1 and 2
  }
  const int32_t count = CountTrackItems(list);
  ASSERT_EQ(count, 200);
  const auto *entries = reinterpret_cast<const Ptr32 *>(*list);
  auto start = [&](int32_t i) { return reinterpret_cast<const TrackItem *>(static_cast<Ptr>(entries[i]))->start; };
  auto end = [&](int32_t i) { return reinterpret_cast<const TrackItem *>(static_cast<Ptr>(entries[i]))->end; };

  for (int32_t time = 0; time <= t + 2; ++time) {
    int32_t holding = -1, before = -1, after = count;
    for (int32_t i = 0; i < count; ++i) {
      if (start(i) <= time && time < end(i)) holding = i;
      if (end(i) <= time) before = i;
      if (start(i) > time && after == count) after = i;
    }
    const int32_t atOrAfter = holding >= 0 ? holding : (after < count ? after : -1);
    const int32_t beforeGap = holding >= 0 ? holding - 1 : before;
    expectLookups(list, {{kSearchExact, time, holding}, {kSearchAtOrAfter, time, atOrAfter},
                         {kSearchBefore, time, beforeGap}});
    if (::testing::Test::HasFailure()) break;
  }
}

TEST_F(TrackTest, LastTrackFrameIsTheEndOfTheLastItem) {
  EXPECT_EQ(LastTrackFrame(made.list({{0, 30}, {40, 75}})), 75);
  EXPECT_EQ(LastTrackFrame(made.list()), 0);
  EXPECT_EQ(LastTrackFrame(nullptr), 0);
  EXPECT_EQ(CountTrackItems(nullptr), 0);
}

}  // namespace
