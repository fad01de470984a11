// Timelines: the order of tracks, selection by kind, deleting and copying
// tracks, the track fields, the alternate track and the range queries.
#include "track_test_support.hpp"

namespace {

using tracks_test::TrackTest;

// Reads each type by raw index through kTrackAny, so the vector is the timeline's physical order.
std::vector<uint16_t> types(Handle timeline) {
  std::vector<uint16_t> out;
  for (int32_t i = 0; i < CountTracks(timeline); ++i) out.push_back(GetIndTrackType(kTrackAny, i, timeline));
  return out;
}

TEST_F(TrackTest, NewTracksGoAfterTheLastTrackOfTheirTypeOrAHigherOne) {
  const Handle timeline = made.timeline({kTrackMainVideo, kTrackVideoAB, kTrackSuperimpose});
  // Each call returns the raw index of the new track. Tracks stay ordered by descending type
  // value: the two audio tracks (0x80) go to the end at 3 and 4, the transition (0x2000) goes
  // after the A/B track at 2, and a second main video (0x8000) goes after the first at 1.
  EXPECT_EQ(AddTrackItem(made.list(), kTrackAudio, timeline), 3);
  EXPECT_EQ(AddTrackItem(made.list(), kTrackAudio, timeline), 4);
  EXPECT_EQ(AddTrackItem(made.list(), kTrackTransition, timeline), 2);
  EXPECT_EQ(AddTrackItem(made.list(), kTrackMainVideo, timeline), 1);
  EXPECT_EQ(types(timeline), (std::vector<uint16_t>{0x8000, 0x8000, 0x4000, 0x2000, 0x1000, 0x80, 0x80}));

  // A new track: its list, output on, no highlighted section, the rest clear.
  const auto &track = reinterpret_cast<const TrackRec *>(*timeline)[2];
  EXPECT_EQ(track.output, 1);
  EXPECT_EQ(track.hilitesection, -1);
  EXPECT_EQ(track.active + track.locked + track.shy + track.linked + track.mapping + track.selected, 0);
  EXPECT_EQ(track.name.bits(), 0u);
  // A null list with a null timeline adds nothing and returns -1.
  EXPECT_EQ(AddTrackItem(nullptr, kTrackAudio, nullptr), -1);
}

TEST_F(TrackTest, TracksAreSelectedByKindBitsOrByRawIndex) {
  const Handle timeline = made.timeline({0x8000, 0x4000, 0x4000, 0x2000, 0x1000, 0x1000, 0x80, 0x80});
  struct Case {
    const char *what;
    int32_t got;
    int32_t expected;
  };
  // Raw order is main, A/B, A/B, transition, superimpose, superimpose, audio, audio. A kind with
  // two bits counts tracks that have either bit: 1 main + 2 A/B = 3. Superimpose 1 is raw 5 and
  // audio 1 raw 7. MapTrackIndex counts the tracks of the third kind that come before the given
  // track: 2 superimpose tracks lie before raw 7.
  const Case cases[] = {
      {"count superimpose", CountTypeTracks(kTrackSuperimpose, timeline), 2},
      {"count any", CountTypeTracks(kTrackAny, timeline), 8},
      {"count any as -1", CountTypeTracks(-1, timeline), 8},
      {"count a kind of two bits", CountTypeTracks(0xC000, timeline), 3},
      {"count a kind no track has", CountTypeTracks(0x0001, timeline), 0},
      {"raw of superimpose 1", GetTrackTypeIndex(kTrackSuperimpose, 1, timeline), 5},
      {"raw of audio 1", GetTrackTypeIndex(kTrackAudio, 1, timeline), 7},
      {"raw of audio 2 (none)", GetTrackTypeIndex(kTrackAudio, 2, timeline), -1},
      {"raw of any 3", GetTrackTypeIndex(kTrackAny, 3, timeline), 3},
      {"raw of any past the end", GetTrackTypeIndex(kTrackAny, 8, timeline), -1},
      {"raw of a negative index", GetTrackTypeIndex(kTrackVideoAB, -1, timeline), -1},
      {"superimpose tracks before audio 1", MapTrackIndex(kTrackAudio, 1, kTrackSuperimpose, timeline), 2},
      {"A/B tracks before superimpose 0", MapTrackIndex(kTrackSuperimpose, 0, kTrackVideoAB, timeline), 2},
      {"audio tracks before audio 1", MapTrackIndex(kTrackAudio, 1, kTrackAudio, timeline), 1},
      {"mapping from a missing track", MapTrackIndex(kTrackAudio, 5, kTrackAny, timeline), -1},
      {"type of transition 0", GetIndTrackType(kTrackTransition, 0, timeline), 0x2000},
      {"type of a missing track", GetIndTrackType(kTrackTransition, 1, timeline), 0},
      {"tracks of no timeline", CountTracks(nullptr), 0},
  };
  for (const Case &c : cases) EXPECT_EQ(c.got, c.expected) << c.what;

  const auto *records = reinterpret_cast<const TrackRec *>(*timeline);
  // GetTypeTrack returns the item list handle held in the record's theTrack field.
  EXPECT_EQ(GetTypeTrack(kTrackSuperimpose, 1, timeline), static_cast<Handle>(records[5].theTrack));
  EXPECT_EQ(GetTypeTrack(kTrackSuperimpose, 2, timeline), nullptr);
}

TEST_F(TrackTest, DeletingAsksForEveryBitOfTheKindAndDisposesTheList) {
  // The first track carries both the main video and the A/B bits.
  const Handle timeline = made.timeline({0xC000, 0x4000, 0x80});
  const Handle abList = GetTypeTrack(kTrackAny, 1, timeline);
  made.released(abList);

  // With a two-bit kind, only tracks holding both bits count, and raw 0 is the only one, so index
  // 1 does not exist. For 0x4000 alone, raw 0 is index 0 and raw 1 is index 1, which is deleted.
  EXPECT_FALSE(DeleteTrackItem(0xC000, 1, timeline)) << "only one track holds both bits";
  EXPECT_TRUE(DeleteTrackItem(kTrackVideoAB, 1, timeline)) << "the second track holding 0x4000";
  EXPECT_EQ(types(timeline), (std::vector<uint16_t>{0xC000, 0x80}));
  EXPECT_EQ(MemError(), noErr);
  // Only two tracks remain, so index 2 of any kind is out of range.
  EXPECT_FALSE(DeleteTrackItem(kTrackAny, 2, timeline));
  EXPECT_FALSE(DeleteTrackItem(kTrackAudio, 0, nullptr));
}

TEST_F(TrackTest, ACopySharesTheItemListsOfTheMatchingTracks) {
  const Handle timeline = made.timeline({0x8000, 0x1000, 0x80, 0x80});
  // Output and lock are changed on the second audio track so the copy shows which fields carry
  // over.
  SetTrackOutput(kTrackAudio, 1, timeline, 0);
  SetTrackLock(kTrackAudio, 1, timeline, 1);
  // The copy holds only the audio tracks, here two, in the same order as in the original.
  const Handle copy = CopyItems(kTrackAudio, timeline);
  ASSERT_NE(copy, nullptr);

  ASSERT_EQ(CountTracks(copy), 2);
  const auto *copied = reinterpret_cast<const TrackRec *>(*copy);
  EXPECT_EQ(copied[1].theTrack.bits(), reinterpret_cast<const TrackRec *>(*timeline)[3].theTrack.bits());
  EXPECT_EQ(static_cast<uint16_t>(copied[1].type), kTrackAudio);
  EXPECT_EQ(copied[0].output, 1);
  EXPECT_EQ(copied[1].output, 0);
  EXPECT_EQ(copied[1].locked, 0) << "only the list, the type and the output switch are copied";
  EXPECT_EQ(copied[1].hilitesection, 0);

  // An item appended through the copy's list shows up in the original's track, so both records
  // share one list handle.
  tracks_test::TrackItems::append(GetTypeTrack(kTrackAudio, 0, copy), made.item({0, 30}));
  EXPECT_EQ(CountTrackItems(GetTypeTrack(kTrackAudio, 0, timeline)), 1);
  DisposeHandle(copy);

  // With no transition track the copy is an empty timeline, but still a handle that must be
  // disposed.
  const Handle none = CopyItems(kTrackTransition, timeline);
  EXPECT_EQ(CountTracks(none), 0);
  DisposeHandle(none);
}

TEST_F(TrackTest, FieldsOfMissingTracksReadZeroAndIgnoreWrites) {
  // There is one A/B track pair and one audio track, so audio index 0 is raw 2 and audio index 1
  // does not exist.
  const Handle timeline = made.timeline({0x4000, 0x4000, 0x80});
  SetTrackState(kTrackAudio, 0, timeline, 1);
  SetTrackLock(kTrackAudio, 0, timeline, 1);
  SetTrackShy(kTrackAudio, 0, timeline, 1);
  SetTrackHilite(kTrackAudio, 0, timeline, 7);
  SetTrackMapping(kTrackAudio, 0, timeline, 3);
  EXPECT_EQ(GetTrackState(kTrackAudio, 0, timeline), 1);
  EXPECT_EQ(GetTrackLock(kTrackAudio, 0, timeline), 1);
  EXPECT_EQ(GetTrackShy(kTrackAudio, 0, timeline), 1);
  EXPECT_EQ(GetTrackHilite(kTrackAudio, 0, timeline), 7);
  EXPECT_EQ(GetTrackMapping(kTrackAudio, 0, timeline), 3);
  EXPECT_EQ(GetTrackName(kTrackAudio, 0, timeline), nullptr);

  // Writes to the missing audio track 1, or with a null timeline, change nothing, and reads give
  // 0.
  SetTrackState(kTrackAudio, 1, timeline, 1);
  SetTrackHilite(kTrackAudio, 1, nullptr, 1);
  EXPECT_EQ(GetTrackState(kTrackAudio, 1, timeline), 0);
  EXPECT_EQ(GetTrackHilite(kTrackAudio, 1, timeline), 0);
  EXPECT_EQ(GetTrackMapping(kTrackTransition, 0, timeline), 0);
  EXPECT_EQ(GetTrackOutput(kTrackAudio, 1, timeline), 0);
}

TEST_F(TrackTest, TrackBReadsTheSwitchesOfTrackA) {
  const Handle timeline = made.timeline({0x4000, 0x4000, 0x80});
  // A/B index 1 is track B; reads of its output and shy switches go to track A at index 0.
  SetTrackOutput(kTrackVideoAB, 0, timeline, 0);
  SetTrackShy(kTrackVideoAB, 0, timeline, 1);
  EXPECT_EQ(GetTrackOutput(kTrackVideoAB, 1, timeline), 0);
  EXPECT_EQ(GetTrackShy(kTrackVideoAB, 1, timeline), 1);
  // B keeps its own fields; a raw index is never redirected.
  const auto *records = reinterpret_cast<const TrackRec *>(*timeline);
  EXPECT_EQ(records[1].output, 1);
  EXPECT_EQ(GetTrackOutput(kTrackAny, 1, timeline), 1);
  EXPECT_EQ(GetTrackShy(kTrackAny, 1, timeline), 0);
}

TEST_F(TrackTest, TheAlternateOfAVideoTrackIsTheFirstActiveAudioTrackAndViceVersa) {
  const Handle timeline = made.timeline({0x8000, 0x8000, 0x1000, 0x80, 0x80});
  // The argument is a raw index. A video track maps to the first active audio track and an audio
  // track to the first active main video track, each returned as a raw index. So raw 0 gives audio
  // 1 at raw 4, and raw 3 gives main video 1 at raw 1.
  EXPECT_EQ(LookupAltTrack(0, timeline), -1) << "no active track";
  SetTrackState(kTrackAudio, 1, timeline, 1);
  SetTrackState(kTrackMainVideo, 1, timeline, 1);
  EXPECT_EQ(LookupAltTrack(0, timeline), 4);
  EXPECT_EQ(LookupAltTrack(3, timeline), 1);
  EXPECT_EQ(LookupAltTrack(2, timeline), 1) << "a superimpose track also maps to main video";
  // Raw 5 is past the last track and -1 is below the first; both give -1.
  EXPECT_EQ(LookupAltTrack(5, timeline), -1);
  EXPECT_EQ(LookupAltTrack(-1, timeline), -1);
}

TEST_F(TrackTest, ARangeHasContentWhenAnItemOverlapsItsHalfOpenSpan) {
  const Handle timeline = made.timeline({});
  AddTrackItem(made.list({{10, 20}, {30, 40}}), kTrackAudio, timeline);
  struct Case {
    int32_t from, to;
    bool content;
  };
  // Spans are [from, to): [0, 10) only touches the item's start, [20, 30) lies between the items,
  // and the empty spans [25, 25) and [15, 15) have no content even inside an item.
  const Case cases[] = {{0, 10, false}, {0, 11, true},  {20, 30, false}, {19, 21, true},  {40, 50, false},
                        {25, 25, false}, {15, 15, false}, {5, 100, true},  {35, 36, true}, {-50, -40, false}};
  for (const Case &c : cases)
    EXPECT_EQ(TrackRangeHasContent(0, c.from, c.to, timeline), c.content) << "[" << c.from << ", " << c.to << ")";
  // Only track 0 exists, so index 1 and index -1 both report no content.
  EXPECT_FALSE(TrackRangeHasContent(1, 0, 100, timeline));
  EXPECT_FALSE(TrackRangeHasContent(-1, 0, 100, timeline));
}

TEST_F(TrackTest, VideoContentIsOnMainOrTransitionTracksAudioContentOnAudibleAudioTracks) {
  const Handle timeline = made.timeline({});
  // The main video track is empty; only the transition track has an item in range, at 10 to 20.
  AddTrackItem(made.list(), kTrackMainVideo, timeline);
  AddTrackItem(made.list({{10, 20}}), kTrackTransition, timeline);
  AddTrackItem(made.list({{50, 60}}), kTrackSuperimpose, timeline);
  AddTrackItem(made.list({{100, 110}}), kTrackAudio, timeline);

  // [0, 15) overlaps the transition item at 10 to 20.
  EXPECT_TRUE(RangeHasVideo(0, 15, timeline));
  EXPECT_FALSE(RangeHasVideo(50, 60, timeline)) << "superimpose tracks do not count";
  EXPECT_FALSE(RangeHasVideo(100, 110, timeline));
  EXPECT_TRUE(RangeHasAudio(105, 200, timeline));
  EXPECT_FALSE(RangeHasAudio(0, 60, timeline));
  SetTrackOutput(kTrackAudio, 0, timeline, 0);
  EXPECT_FALSE(RangeHasAudio(105, 200, timeline)) << "the speaker switch is off";
  EXPECT_FALSE(RangeHasVideo(0, 100, nullptr));
}

}  // namespace
