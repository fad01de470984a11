// The packing tables walk the real records: each entry starts where a field
// of the record starts and is as wide as that field, as the compiler lays
// the records out.
#include <vector>

#include "lumacore/rubber_bands.h"
#include "track_test_support.hpp"

namespace {

using tracks_test::TrackTest;

// One packed field: its byte offset in the record and its width.
struct Entry {
  size_t offset;
  size_t size;
  bool operator==(const Entry &) const = default;
};
std::ostream &operator<<(std::ostream &os, const Entry &e) { return os << "{" << e.offset << ", " << e.size << "}"; }

// Takes the offset and width from the compiler's layout of the member, so the check follows any
// change to the record.
#define FIELD(Record, name) Entry{offsetof(Record, name), sizeof(Record::name)}
// An array field saved element by element.
#define ELEMENT(Record, name, i) Entry{offsetof(Record, name) + (i) * sizeof(Record::name[0]), sizeof(Record::name[0])}

// The entries a size table describes, from offset 0 on; the table must end
// with its 0 right after `count` entries.
std::vector<Entry> walk(const int32_t *sizes, int32_t count) {
  // Entries are laid end to end from 0. Padding between fields would shift every later compiler
  // offset away from these, so the comparison also checks that the record has no gaps.
  std::vector<Entry> entries;
  size_t at = 0;
  for (int32_t i = 0; i < count; ++i) {
    EXPECT_GT(sizes[i], 0) << "entry " << i;
    entries.push_back({at, static_cast<size_t>(sizes[i])});
    at += static_cast<size_t>(sizes[i]);
  }
  EXPECT_EQ(sizes[count], 0) << "the table ends with 0";
  return entries;
}

// The 44 fields shared by every item table; keyParams and transCarried are saved per element.
std::vector<Entry> itemFieldsUpToTheHold() {
  return {FIELD(TrackItem, clipID), FIELD(TrackItem, itemOptions), FIELD(TrackItem, start), FIELD(TrackItem, end),
          FIELD(TrackItem, gainBand), FIELD(TrackItem, panBand), FIELD(TrackItem, keyColor),
          FIELD(TrackItem, keyValue), ELEMENT(TrackItem, keyParams, 0), ELEMENT(TrackItem, keyParams, 1),
          ELEMENT(TrackItem, keyParams, 2), ELEMENT(TrackItem, keyParams, 3), FIELD(TrackItem, keyType),
          FIELD(TrackItem, garbageMatte), FIELD(TrackItem, transEdges), FIELD(TrackItem, transSelected),
          FIELD(TrackItem, transSymmetric), FIELD(TrackItem, transExclusive), FIELD(TrackItem, transHasReverse),
          FIELD(TrackItem, transHasAntiAlias), ELEMENT(TrackItem, transCarried, 0),
          ELEMENT(TrackItem, transCarried, 1), FIELD(TrackItem, transTrackOrder), FIELD(TrackItem, transReverse),
          FIELD(TrackItem, transAntiAlias), FIELD(TrackItem, transStartPercent),
          FIELD(TrackItem, transEndPercent), FIELD(TrackItem, transBorderWidth),
          FIELD(TrackItem, transBorderColor), FIELD(TrackItem, transStart), FIELD(TrackItem, transEnd),
          FIELD(TrackItem, transCentre), FIELD(TrackItem, transSettings), FIELD(TrackItem, transIcon),
          FIELD(TrackItem, filters), FIELD(TrackItem, carried129), FIELD(TrackItem, carried133),
          FIELD(TrackItem, motion), FIELD(TrackItem, keyData), FIELD(TrackItem, fieldOptions),
          FIELD(TrackItem, opacityPercent), FIELD(TrackItem, carried149), FIELD(TrackItem, frameRate),
          FIELD(TrackItem, carried151)};
}

TEST_F(TrackTest, TheItemTableFollowsTheItemRecordFieldByField) {
  // One slot more than the largest table, for the terminating 0.
  int32_t sizes[kItemPackingEntries + 1];
  std::vector<Entry> expected = itemFieldsUpToTheHold();
  for (const Entry &e : {FIELD(TrackItem, clipH), FIELD(TrackItem, carried156), FIELD(TrackItem, keyOption),
                         FIELD(TrackItem, motionDisabled), FIELD(TrackItem, carried160), FIELD(TrackItem, holdStart),
                         FIELD(TrackItem, holdEnd)})
    expected.push_back(e);
  // With 7 as the third argument the table has 51 entries, the 44 shared fields plus the 7
  // trailing ones; 12 gives the same count.
  ASSERT_EQ(FindTrackRecPacking(sizes, nullptr, 7), 51);
  EXPECT_EQ(walk(sizes, 51), expected);
  ASSERT_EQ(FindTrackRecPacking(sizes, nullptr, 12), 51);
  // The last field ends exactly at sizeof(TrackItem), so the table covers the record with no
  // trailing padding.
  EXPECT_EQ(expected.back().offset + expected.back().size, sizeof(TrackItem));
}

TEST_F(TrackTest, OlderProjectsSaveTheLast17BytesOfAnItemAsOneBlock) {
  int32_t sizes[kItemPackingEntries + 1];
  std::vector<Entry> expected = itemFieldsUpToTheHold();
  // With 6 as the third argument the trailing fields from clipH on are saved as one block of the
  // remaining bytes, 17 by the check below.
  expected.push_back({offsetof(TrackItem, clipH), sizeof(TrackItem) - offsetof(TrackItem, clipH)});
  ASSERT_EQ(FindTrackRecPacking(sizes, nullptr, 6), 45);
  EXPECT_EQ(walk(sizes, 45), expected);
  EXPECT_EQ(sizes[44], 17);
}

TEST_F(TrackTest, TheTrackTableFollowsTheTrackRecord) {
  int32_t sizes[kTrackPackingEntries + 1];
  // Twelve entries, one for each TrackRec field in order.
  ASSERT_EQ(FindTrackPacking(sizes), 12);
  const std::vector<Entry> expected{
      FIELD(TrackRec, theTrack),      FIELD(TrackRec, active), FIELD(TrackRec, locked), FIELD(TrackRec, output),
      FIELD(TrackRec, shy),           FIELD(TrackRec, name),   FIELD(TrackRec, linked),
      FIELD(TrackRec, hilitesection), FIELD(TrackRec, type),   FIELD(TrackRec, mapping),
      FIELD(TrackRec, disabled),      FIELD(TrackRec, selected)};
  EXPECT_EQ(walk(sizes, 12), expected);
}

TEST_F(TrackTest, BandTablesCoverTheHeaderAndEachPoint) {
  // Room for three entries per point for four points, plus the terminating 0; the header table
  // needs only 5.
  int32_t sizes[3 * 4 + 1];
  // A band with a header and two points; the header table has 5 entries whatever the point count.
  Handle band = NewHandleClear(sizeof(RubberBandHeader) + 2 * sizeof(RubberPoint));
  ASSERT_EQ(FindRubberHandPacking(sizes, band), 5);
  // The reserved short is saved as two bytes.
  const std::vector<Entry> header{FIELD(RubberBandHeader, range), FIELD(RubberBandHeader, count),
                                  {offsetof(RubberBandHeader, reserved), 1},
                                  {offsetof(RubberBandHeader, reserved) + 1, 1}, FIELD(RubberBandHeader, kind)};
  EXPECT_EQ(walk(sizes, 5), header);

  Handle empty = NewHandle(0);
  // An empty handle and a null handle both give 0 entries, with the table holding just its
  // terminating 0.
  EXPECT_EQ(FindRubberHandPacking(sizes, empty), 0);
  EXPECT_EQ(sizes[0], 0);
  EXPECT_EQ(FindRubberHandPacking(sizes, nullptr), 0);
  DisposeHandle(empty);
  DisposeHandle(band);

  std::vector<Entry> points;
  // Each point's three fields, shifted by i points, give the expected table for points laid end to
  // end.
  for (size_t i = 0; i < 4; ++i)
    for (Entry e : {FIELD(RubberPoint, time), FIELD(RubberPoint, height), FIELD(RubberPoint, level)})
      points.push_back({e.offset + i * sizeof(RubberPoint), e.size});
  ASSERT_EQ(FindRubberHandPtsPacking(sizes, 4, nullptr), 12);
  EXPECT_EQ(walk(sizes, 12), points);
  // A count of 1, 0 or a negative number packs one point's 3 entries.
  for (int32_t fewer : {1, 0, -3}) {
    ASSERT_EQ(FindRubberHandPtsPacking(sizes, fewer, nullptr), 3) << fewer << " points pack as one";
    EXPECT_EQ(walk(sizes, 3), std::vector<Entry>(points.begin(), points.begin() + 3));
  }
}

}  // namespace
