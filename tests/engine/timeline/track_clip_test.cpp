// What tracks read of their items' clips: segment lookups with the clip's
// file, the local frame of an item, and the time bases of tracks.
#include "clip_test_support.hpp"
#include "engine/timeline/track_item_handles.hpp"
#include "track_test_support.hpp"

namespace {

using clips_test::k30;
using clips_test::kNtsc;

// Adds a TrackItems builder to the clip table fixture; made creates the items, lists and timelines
// each test uses.
class TrackClips : public clips_test::ClipTable {
 protected:
  tracks_test::TrackItems made;
};

TEST_F(TrackClips, ASegmentIsTheEnabledItemUnderTheTimeOnATrackWhoseOutputIsOn) {
  const int16_t file = addFile("a.mov");
  const int32_t clip = addClip(file, 0, 89);
  TrackItem *first = made.item({0, 30}, clip);
  TrackItem *disabled = made.item({30, 60}, clip);
  disabled->fieldOptions = static_cast<int16_t>(kItemDisabled);
  first->opacityPercent = 55;
  const Handle timeline = made.timeline({});
  AddTrackItem(made.listOf({first, disabled}), kTrackVideoAB, timeline);
  // A second track of the same kind becomes track B, index 1, with one item over 0 to 90, which is
  // later looked up at time 50.
  AddTrackItem(made.listOf({made.item({0, 90}, clip)}), kTrackVideoAB, timeline);

  TrackItem copy{};
  // Track A (index 0) at time 10, which falls in the first item; the hit is copied into copy.
  TrackSegQuery query{kTrackVideoAB, 0, 10, &copy, timeline};
  EXPECT_EQ(GetTrackSeg(&query), file);
  EXPECT_EQ(std::memcmp(&copy, first, sizeof copy), 0) << "copied whole";

  // 40 falls in the disabled item, 90 lies past the last item on track A and -1 before the first,
  // so each lookup returns 0 and leaves the destination zeroed.
  for (int32_t time : {40, 90, -1}) {
    TrackItem untouched{};
    TrackSegQuery none{kTrackVideoAB, 0, time, &untouched, timeline};
    EXPECT_EQ(GetTrackSeg(&none), 0) << time;
    EXPECT_EQ(untouched.clipID, 0) << time;
  }

  // In place: the fileID comes from the clip record the item holds.
  TrackSegQuery inPlace{kTrackVideoAB, 0, 10, nullptr, timeline};
  // The lookup still finds the item and points inPlace.item at it, but without a clip handle
  // stored in the item there is no file to return.
  EXPECT_EQ(GetTrackSegPtr(&inPlace), 0) << "no clip record in the item";
  EXPECT_EQ(inPlace.item, first);
  luma::tracks::storeHandle(*first, luma::tracks::ItemHandle::ClipH, FindClip(clip));
  EXPECT_EQ(GetTrackSegPtr(&inPlace), file);
  inPlace.time = 40;
  EXPECT_EQ(GetTrackSegPtr(&inPlace), 0);
  // When nothing lies under the time, the item pointer is reset to null rather than left at the
  // earlier hit.
  EXPECT_EQ(inPlace.item, nullptr);

  // Track B answers to track A's output switch.
  TrackSegQuery onB{kTrackVideoAB, 1, 50, nullptr, timeline};
  EXPECT_EQ(GetTrackSeg(&onB), file);
  // Switching off track A's output hides B's item from both lookups; a null query returns 0.
  SetTrackOutput(kTrackVideoAB, 0, timeline, 0);
  EXPECT_EQ(GetTrackSeg(&onB), 0);
  EXPECT_EQ(GetTrackSegPtr(&onB), 0);
  EXPECT_EQ(GetTrackSeg(nullptr), 0);
}

// One case: the timeline time, the item's fieldOptions, the clip's direction and the clip frame
// expected. The fields after that default to no filter flag, no own frame rate and no hold range.
struct LocalCase {
  const char *what;
  int32_t time;
  int16_t fieldOptions;
  bool backwards;
  int32_t expected;
  Boolean forFilters = false;
  uint8_t frameRate = 0;
  int32_t holdStart = 0;
  int32_t holdEnd = 0;
};

// Combines the frame-hold flag with one hold mode.
constexpr int16_t hold(int mode) { return static_cast<int16_t>(kItemFrameHold | mode); }

// A clip from 100 to 199 (30 per second) placed at 50 ... 150 on a timeline
// of the same base.
TEST_F(TrackClips, TheLocalFrameMapsTimelineTimeIntoTheClip) {
  const int32_t clip = addClip(addFile("a.mov"), 100, 199);
  // The forwards case: 60 is 10 ticks past the item start of 50, so the result is 100 + 10 = 110.
  // Backwards counts down from the out point: 199 - 10 = 189. With an own rate of 10 on a base of
  // 30 a step is 3 ticks, so 61 rounds to 60 (110) and 52 to 51 (101). At rate 4 the step is 7, so
  // 50 rounds to 49, before the item. In a range starting at 70, time 80 is 10 in, giving 110, or
  // 189 backwards.
  const LocalCase cases[] = {
      {"forwards", 60, 0, false, 110},
      {"backwards", 60, 0, true, 189},
      {"before the item: its first frame", 40, 0, false, 100},
      {"before the item backwards: its first frame", 40, 0, true, 199},
      {"hold the in point", 60, hold(kHoldIn), true, 100},
      {"hold the out point", 60, hold(kHoldOut), false, 199},
      {"hold the poster frame, none set: the in point", 60, hold(kHoldPoster), false, 100},
      {"a hold without the filter bit leaves filter time alone", 60, hold(kHoldOut), false, 110, true},
      {"a hold with the filter bit holds filter time", 60, static_cast<int16_t>(hold(kHoldOut) | kItemHoldFilters),
       false, 199, true},
      {"own rate 10 per second: 61 rounds down to 60", 61, kItemOwnFrameRate, false, 110, false, 10},
      {"own rate: 52 rounds down to 51", 52, kItemOwnFrameRate, false, 101, false, 10},
      {"own rate: the first frame rounds before the item", 50, kItemOwnFrameRate, false, 100, false, 4},
      {"own rate switched off by 0x20", 61, kItemOwnFrameRate | kItemNoOwnFrameRate, false, 111, false, 10},
      {"own rate 0 rounds nothing", 61, kItemOwnFrameRate, false, 111, false, 0},
      {"own rate above the scale rounds nothing", 61, kItemOwnFrameRate, false, 111, false, 60},
      // Hold range [70, 90] in clip ticks: inside it the clip runs from its
      // first frame by the time into the range, held within [in, out].
      {"range: before its start", 60, hold(kHoldRange), false, 100, false, 0, 70, 90},
      {"range: before its start backwards", 60, hold(kHoldRange), true, 199, false, 0, 70, 90},
      {"range: inside, in + the offset from its start", 80, hold(kHoldRange), false, 110, false, 0, 70, 90},
      {"range: inside backwards, out - the offset", 80, hold(kHoldRange), true, 189, false, 0, 70, 90},
      {"range without an end: held at out", 195, hold(kHoldRange), false, 199, false, 0, 70, 0},
      {"range without an end backwards: held at in", 195, hold(kHoldRange), true, 100, false, 0, 70, 0},
      {"range: past its end", 95, hold(kHoldRange), false, 199, false, 0, 70, 90},
      {"range: past its end backwards", 95, hold(kHoldRange), true, 100, false, 0, 70, 90},
      {"range without a start: the normal mapping", 60, hold(kHoldRange), false, 110, false, 0, 0, 90},
      {"range without a start, past its end", 95, hold(kHoldRange), false, 199, false, 0, 0, 90},
      {"range with neither bound: the normal mapping", 60, hold(kHoldRange), true, 189},
      {"an unknown hold mode: the normal mapping", 60, hold(3), false, 110},
  };
  // Each case gets a new item, so no field set by an earlier case carries over. The direction
  // belongs to the clip and is reset every pass.
  for (const LocalCase &c : cases) {
    SetClipBackwards(clip, c.backwards);
    TrackItem *item = made.item({50, 150}, clip);
    item->fieldOptions = c.fieldOptions;
    item->frameRate = c.frameRate;
    item->holdStart = c.holdStart;
    item->holdEnd = c.holdEnd;
    EXPECT_EQ(GetLocalFrame(c.time, &k30, item, c.forFilters), c.expected) << c.what;
  }
}

TEST_F(TrackClips, TheLocalFrameConvertsFromTheTimelineBaseAndReadsThePosterFrame) {
  const int32_t clip = addClip(addFile("a.mov"), 100, 199);
  TrackItem *item = made.item({50, 150}, clip);
  const TDB k60{0, 60, 1};
  EXPECT_EQ(GetLocalFrame(121, &k60, item, false), 110) << "121 x 30 / 60 truncates to 60";
  EXPECT_EQ(GetLocalFrame(60, nullptr, item, false), 110) << "no base: the clip's own";

  // Once a poster frame is set, the poster hold returns it instead of the in point of 100.
  ScSetClipPosterFrame(140, clip, nullptr);
  item->fieldOptions = hold(kHoldPoster);
  EXPECT_EQ(GetLocalFrame(60, &k30, item, false), 140);

  TrackItem *unknown = made.item({50, 150}, 999);
  // Clip 999 is not in the table, so its frames count from 0: 60 - 50 = 10.
  EXPECT_EQ(GetLocalFrame(60, &k30, unknown, false), 10) << "an unknown clip starts at 0";
  EXPECT_EQ(GetLocalFrame(60, &k30, nullptr, false), 0);
}

TEST_F(TrackClips, ATrackTakesTheTimeBaseOfItsFirstClip) {
  const int16_t file = addFile("a.mov");
  const Handle timeline = made.timeline({});
  // The first item's clip uses the NTSC base and the second the default of 30; the track reports
  // the first, scale 2997 with 100 per sample.
  AddTrackItem(made.listOf({made.item({0, 30}, addClip(file, 0, 299, kNtsc)), made.item({30, 60}, addClip(file, 0, 29))}),
               kTrackMainVideo, timeline);
  AddTrackItem(made.list(), kTrackAudio, timeline);

  // Seeded with -1 so the checks show the fields were written.
  TDB base{-1, -1, -1};
  GetIndTrackTDB(kTrackMainVideo, 0, timeline, &base);
  EXPECT_EQ(base.scale, 2997);
  EXPECT_EQ(base.samp, 100);

  GetIndTrackTDB(kTrackAudio, 0, timeline, &base);
  EXPECT_EQ(base.scale, 0) << "no current video base yet";
  const TDB current{0, 25, 1};
  // Once a current base is set, the audio track reports it, and so does audio index 5, a track
  // that does not exist.
  SetCurrentTimeBase(false, &current);
  GetIndTrackTDB(kTrackAudio, 0, timeline, &base);
  EXPECT_EQ(base.scale, 25);
  GetIndTrackTDB(kTrackAudio, 5, timeline, &base);
  EXPECT_EQ(base.scale, 25) << "a missing track";
}

TEST_F(TrackClips, TheLastFrameConvertsFromTheLastClipsBase) {
  const int16_t file = addFile("a.mov");
  // The last item ends at 90 on a clip with the default base of 30. Converted to a base of 60 that
  // is 180; with no base the raw 90 comes back; an empty list gives 0.
  const Handle list = made.listOf({made.item({0, 30}, addClip(file, 0, 29, kNtsc)), made.item({30, 90}, addClip(file, 0, 59))});
  const TDB k60{0, 60, 1};
  EXPECT_EQ(LastTrackFrameTDB(list, &k60), 180);
  EXPECT_EQ(LastTrackFrameTDB(list, nullptr), 90);
  EXPECT_EQ(LastTrackFrameTDB(made.list(), &k60), 0);
}

}  // namespace
