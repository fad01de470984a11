// Clip markers: numbered and unnumbered, set, read, found, cleared and
// searched across time bases; the plug-in variants on the current clip.
#include <span>

#include "clip_window_host.hpp"
#include "lumacore/globals.h"

namespace clips_test {
namespace {

// A null base means the time is already in the clip's own base. The tests that pass nullptr read
// back the stored values unchanged.
void setMarker(int32_t clip, int16_t index, int32_t time, const TDB *base = nullptr) {
  const ClipMarkerRequest request{clip, index, time, base};
  ScSetClipMarker(&request);
}

// The count is 12 numbered slots plus the length of the unnumbered list: 15 with three added, 12
// with none. The loop therefore reads from the first unnumbered index up to the end of the list.
std::vector<int32_t> unnumbered(int32_t clip) {
  std::vector<int32_t> times;
  for (int16_t index = kClipFirstUnnumbered; index < ScCountClipMarkers(clip); ++index)
    times.push_back(ScGetClipMarker(clip, index, nullptr));
  return times;
}

using ClipMarkers = ClipTable;

// Adding 50, 10 and 30 stores them as 10, 30, 50. Writing index 13, the second list entry,
// replaces 30 in place. A later add of 5 walks to 10, the first entry that is not earlier, and
// goes in before it. Index 20 lies past the four entries at 12 to 15, so nothing is added.
TEST_F(ClipMarkers, UnnumberedMarkersAreInsertedInTimeOrderAndOverwrittenInPlace) {
  const int32_t clip = addClip(addFile("movie.mov"), 0, 299);
  for (const int32_t time : {50, 10, 30}) setMarker(clip, kClipAddMarker, time);
  EXPECT_EQ(unnumbered(clip), (std::vector<int32_t>{10, 30, 50}));
  EXPECT_EQ(ScCountClipMarkers(clip), 15);
  setMarker(clip, 13, 5);
  EXPECT_EQ(unnumbered(clip), (std::vector<int32_t>{10, 5, 50})) << "not sorted again";
  setMarker(clip, kClipAddMarker, 5);
  EXPECT_EQ(unnumbered(clip), (std::vector<int32_t>{5, 10, 5, 50})) << "before the first that is not earlier";
  setMarker(clip, 20, 7);
  EXPECT_EQ(ScCountClipMarkers(clip), 16) << "an index past the list adds nothing";
}

// Setting index 12 to -1 removes that entry, and 20 moves down into 12. Removing the last entry
// frees the list: the list pointer becomes null and markcount drops to 0.
TEST_F(ClipMarkers, DeletingTheLastUnnumberedMarkerRemovesTheList) {
  const int32_t clip = addClip(addFile("movie.mov"), 0, 299);
  setMarker(clip, kClipAddMarker, 10);
  setMarker(clip, kClipAddMarker, 20);
  setMarker(clip, 12, -1);
  EXPECT_EQ(unnumbered(clip), (std::vector<int32_t>{20}));
  setMarker(clip, 12, -1);
  EXPECT_EQ(ScGetClipMarker(clip, 12, nullptr), -1);
  EXPECT_EQ(markerList(record(clip)), nullptr);
  EXPECT_EQ(int16_t{record(clip).markcount}, 0);
  EXPECT_EQ(ScCountClipMarkers(clip), 12);
}

// With two entries, only indices 12 and 13 exist. Every index in the loop lies past them, so none
// of the deletes touches the list.
TEST_F(ClipMarkers, DeletingPastTheListChangesNothing) {
  const int32_t clip = addClip(addFile("movie.mov"), 0, 299);
  setMarker(clip, 12, -1);
  EXPECT_EQ(int16_t{record(clip).markcount}, 0) << "no list at all";
  setMarker(clip, kClipAddMarker, 10);
  setMarker(clip, kClipAddMarker, 20);
  for (const int16_t index : {14, 15, 200, 254, 256}) setMarker(clip, index, -1);
  EXPECT_EQ(unnumbered(clip), (std::vector<int32_t>{10, 20}));
  EXPECT_EQ(int16_t{record(clip).markcount}, 2);
}

// Every read that cannot find a time returns -1: an unset numbered slot, an empty list, a negative
// index, clip 0 and an unknown clip. Adding -1 is refused, so the count stays at 12.
TEST_F(ClipMarkers, ReadsGiveMinusOneForWhatIsNotThere) {
  const int32_t clip = addClip(addFile("movie.mov"), 0, 299);
  setMarker(clip, 5, 120);
  EXPECT_EQ(ScGetClipMarker(clip, 5, nullptr), 120);
  EXPECT_EQ(ScGetClipMarker(clip, 6, nullptr), -1) << "unset";
  EXPECT_EQ(ScGetClipMarker(clip, 12, nullptr), -1) << "no list";
  EXPECT_EQ(ScGetClipMarker(clip, -3, nullptr), -1);
  EXPECT_EQ(ScGetClipMarker(0, 5, nullptr), -1);
  EXPECT_EQ(ScGetClipMarker(77, 5, nullptr), -1);
  setMarker(clip, 5, -1);
  EXPECT_EQ(ScGetClipMarker(clip, 5, nullptr), -1) << "cleared";
  setMarker(clip, kClipAddMarker, -1);
  EXPECT_EQ(ScCountClipMarkers(clip), 12) << "an unset time is no marker to add";
  EXPECT_EQ(ScCountClipMarkers(77), 0);
}

TEST_F(ClipMarkers, TimesAreSetAndReadInTheCallersBase) {
  const int32_t clip = addClip(addFile("movie.mov"), 0, 299);
  ScSetClipPosterFrame(4500, clip, &kNtsc);
  EXPECT_EQ(record(clip).markers[2], 45);
  EXPECT_EQ(ScGetClipPosterFrame(clip, &kNtsc), 4500);
  EXPECT_EQ(ScGetClipPosterFrame(clip, &k25), 38) << "37.5 to the nearer frame start";
  setMarker(clip, kClipAddMarker, 6000, &kNtsc);
  EXPECT_EQ(ScGetClipMarker(clip, 12, nullptr), 60);
  EXPECT_EQ(ScGetClipMarker(clip, 1, &kNtsc), 29900) << "the out point as the end of its frame";
  setMarker(clip, 1, 20900, &kNtsc);
  EXPECT_EQ(record(clip).markers[1], 209);
  // The scale and frame length match the clip's base and only the value differs, so 77 is stored
  // as it is.
  const TDB sameButValue{12345, 30, 1};
  setMarker(clip, 3, 77, &sameButValue);
  EXPECT_EQ(record(clip).markers[3], 77) << "an equal base converts nothing";
}

// The clip's in point is 30. Index 7 and the list entry both hold 90, and 7 wins because numbered
// slots are searched first. Slots 0 and 1 are skipped, so 30 and 299 are not found. 6000 ticks at
// 29.97 is 60 frames, which is index 4.
TEST_F(ClipMarkers, FindLooksAtNumberedThenUnnumberedMarkersOnly) {
  const int32_t clip = addClip(addFile("movie.mov"), 30, 299);
  setMarker(clip, kClipAddMarker, 90);
  setMarker(clip, 7, 90);
  setMarker(clip, 4, 60);
  EXPECT_EQ(ScFindClipMarker(clip, 90, nullptr), 7);
  EXPECT_EQ(ScFindClipMarker(clip, 60, nullptr), 4);
  EXPECT_EQ(ScFindClipMarker(clip, 30, nullptr), -1) << "the in point is not searched";
  EXPECT_EQ(ScFindClipMarker(clip, 299, nullptr), -1) << "nor the out point";
  EXPECT_EQ(ScFindClipMarker(clip, 6000, &kNtsc), 4) << "in the caller's base";
  setMarker(clip, 7, -1);
  EXPECT_EQ(ScFindClipMarker(clip, 90, nullptr), 12);
  EXPECT_EQ(ScFindClipMarker(99, 90, nullptr), -1);
}

// Markers: index 2 at 10, index 9 at 0, and a list of 10 (index 12) then 30 (index 13). Previous
// looks strictly before the time and next strictly after it. When times are equal, the numbered
// slot is found before the list entry. 2000 ticks at 29.97 is 20 frames, so the next marker is 30.
// The out point at 299 is never returned.
TEST_F(ClipMarkers, PreviousAndNextAcrossBases) {
  const int32_t clip = addClip(addFile("movie.mov"), 0, 299);
  setMarker(clip, 2, 10);
  setMarker(clip, kClipAddMarker, 30);
  setMarker(clip, kClipAddMarker, 10);
  setMarker(clip, 9, 0);
  EXPECT_EQ(ScPreviousClipMarker(clip, 30, nullptr), 2) << "10 is before 30; the numbered one is found first";
  EXPECT_EQ(ScPreviousClipMarker(clip, 31, nullptr), 13);
  EXPECT_EQ(ScPreviousClipMarker(clip, 10, nullptr), 9) << "0 counts";
  EXPECT_EQ(ScPreviousClipMarker(clip, 0, nullptr), -1);
  EXPECT_EQ(ScNextClipMarker(clip, 10, &k30), 13);
  EXPECT_EQ(ScNextClipMarker(clip, 0, &k30), 2);
  EXPECT_EQ(ScNextClipMarker(clip, 30, &k30), -1);
  EXPECT_EQ(ScNextClipMarker(clip, 2000, &kNtsc), 13) << "30 ticks are 3000 at 29.97";
  EXPECT_EQ(ScPreviousClipMarker(clip, 3000, &kNtsc), 2);
  EXPECT_EQ(ScNextClipMarker(clip, 10, nullptr), 13) << "without a base, the clip's own";
}

// Three hours at 30 frames a second is 324000 frames. A marker exactly at that time is ignored,
// while one frame earlier is found.
TEST_F(ClipMarkers, NextStopsBeforeThreeHours) {
  const int32_t clip = addClip(addFile("movie.mov"), 0, 299);
  setMarker(clip, 2, 3 * 3600 * 30);
  setMarker(clip, 3, 3 * 3600 * 30 - 1);
  EXPECT_EQ(ScNextClipMarker(clip, 0, &k30), 3);
  setMarker(clip, 3, -1);
  EXPECT_EQ(ScNextClipMarker(clip, 0, &k30), -1);
}

// Markers: index 2 at 0, index 3 at 1800, index 4 at 108000 (one hour at 30), and a list entry at
// 1800. The hour marker is excluded. Index 3 wins its tie with list index 12. Once 3, 4 and 12 are
// cleared, only the marker at 0 remains, and it does not count.
TEST_F(ClipMarkers, LastIsTheLatestAfterZeroAndBeforeAnHour) {
  const int32_t clip = addClip(addFile("movie.mov"), 0, 299);
  setMarker(clip, 2, 0);
  setMarker(clip, 3, 1800);
  setMarker(clip, 4, 3600 * 30);
  setMarker(clip, kClipAddMarker, 1800);
  EXPECT_EQ(ScLastClipMarker(clip, &k30), 3) << "an hour is out; of equal times the first found";
  EXPECT_EQ(ScLastClipMarker(clip, nullptr), 3) << "no base: the clip's own";
  const TDB noFrame{0, 30, 0};
  EXPECT_EQ(ScLastClipMarker(clip, &noFrame), 3) << "a base without a frame length";
  EXPECT_EQ(ScLastClipMarker(clip, &kNtsc), 3) << "a minute at 29.97 is well inside the hour";
  for (const int16_t index : {3, 4, 12}) setMarker(clip, index, -1);
  EXPECT_EQ(ScLastClipMarker(clip, &k30), -1) << "a marker at 0 is not after 0";
}

// Putting the clip's ID in the marker-table global makes it the current clip for the plug-in
// calls, which use no clip argument. A rate of 30 turns 3000 ticks at 29.97 into 30 frames. Find
// at 60 frames looks for 6000 ticks and gets list index 12. Clearing the global to 0 makes the
// count and flags read 0.
TEST_F(ClipMarkers, PlugInsWorkOnTheCurrentClipInFramesOfTheirRate) {
  const int32_t clip = addClip(addFile("movie.mov"), 0, 29900, kNtsc, kClipVideo | kClipAudio);
  setMarker(clip, 2, 3000);
  setMarker(clip, kClipAddMarker, 6000);
  SetAGlobal(kSlotClipMarkerTable, clip);
  EXPECT_EQ(CountClipMarkers(), 13);
  EXPECT_EQ(GetClipMarker(0, 2, 30), 30) << "one second at 30 frames a second";
  EXPECT_EQ(GetClipMarker(0, 2, 0), 3000) << "no rate: the clip's ticks";
  EXPECT_EQ(FindClipMarker(0, 60, 30), 12);
  EXPECT_EQ(NextClipMarker(0, 30, 30), 12);
  EXPECT_EQ(PreviousClipMarker(0, 60, 30), 2);
  EXPECT_EQ(ClipFlags(), kClipVideo | kClipAudio);
  SetAGlobal(kSlotClipMarkerTable, 0);
  EXPECT_EQ(CountClipMarkers(), 0);
  EXPECT_EQ(ClipFlags(), 0);
}

using ClearingMarkers = ClipWindows;

// With alsoLinked true, the main frame is told once before the clear and once for each cleared
// clip after it. The linked clip's list is freed, while the in and out points in slots 0 and 1
// stay.
TEST_F(ClearingMarkers, TellsTheMainFrameBeforeAndAfter) {
  const int16_t file = addFile("movie.mov");
  const int32_t clip = addClip(file, 0, 299);
  const int32_t linked = addClip(file, 0, 299, k30, kClipAudio);
  AddClipLink(clip, linked);
  setMarker(clip, 2, 10);
  setMarker(linked, kClipAddMarker, 20);
  ScClearClipMarkers(clip, true);
  EXPECT_EQ(takeHeard(), (std::vector<Heard>{{kMainFrameType, 258, clip, 1, ""},
                                             {kMainFrameType, 72, clip, 4, ""},
                                             {kMainFrameType, 72, linked, 4, ""}}));
  EXPECT_EQ(ScGetClipMarker(clip, 2, nullptr), -1);
  EXPECT_EQ(ScCountClipMarkers(linked), 12);
  EXPECT_EQ(markerList(record(linked)), nullptr);
  EXPECT_EQ(record(clip).markers[1], 299) << "the in and out points stay";
}

// With alsoLinked false, only the clip's own markers decide whether anything happens, so no
// message is sent. Once the clip has a list entry, one message goes out before and one after, and
// the linked clip keeps its marker.
TEST_F(ClearingMarkers, DoesNothingWithoutMarkers) {
  const int16_t file = addFile("movie.mov");
  const int32_t clip = addClip(file, 0, 299);
  const int32_t linked = addClip(file, 0, 299, k30, kClipAudio);
  AddClipLink(clip, linked);
  setMarker(linked, 4, 20);
  ScClearClipMarkers(clip, false);
  EXPECT_TRUE(takeHeard().empty()) << "the linked clip's markers do not count without alsoLinked";
  EXPECT_EQ(ScGetClipMarker(linked, 4, nullptr), 20);
  setMarker(clip, kClipAddMarker, 5);
  ScClearClipMarkers(clip, false);
  EXPECT_EQ(takeHeard().size(), 2u);
  EXPECT_EQ(ScGetClipMarker(linked, 4, nullptr), 20) << "the linked clip is left alone";
  EXPECT_EQ(ScCountClipMarkers(clip), 12);
}

}  // namespace
}  // namespace clips_test
