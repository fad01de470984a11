// The clip table: IDs, growth, lookups and the record a clip starts with.
#include <cstring>

#include "clip_test_support.hpp"
#include "engine/plugins/clip_window_seams.hpp"
#include "engine/runtime/memory_hooks.hpp"
#include "lumacore/globals.h"

namespace clips_test {
namespace {

using ClipIDs = ClipTable;

// The table starts with room for 1001 entries. New IDs come from a counter, so a freed ID is not
// reused while the counter is still below the capacity.
TEST_F(ClipIDs, AreSequentialThenReuseTheLowestFreeEntry) {
  EXPECT_EQ(GetAGlobal(kSlotClipCapacity), 1001);
  const int32_t first = addClip(0, 0, 29);
  const int32_t second = addClip(0, 0, 29);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  ClipCancel(first);
  EXPECT_EQ(addClip(0, 0, 29), 3) << "sequential IDs come first while the counter is below the capacity";
  EXPECT_EQ(FindClip(first), nullptr);
}

// Entry 0 is never handed out, so 1000 clips fill IDs 1 to 1000. The next clip, 1001, doubles the
// capacity to 2002. The clip after it gets 1002 from the counter.
TEST_F(ClipIDs, AfterTheTableGrowsTheNextClipGetsTheFollowingID) {
  for (int32_t i = 1; i <= 1000; ++i) ASSERT_EQ(addClip(0, 0, 29), i);
  EXPECT_EQ(addClip(0, 0, 29), 1001) << "the 1001st clip grows the table";
  EXPECT_EQ(GetAGlobal(kSlotClipCapacity), 2002);
  EXPECT_EQ(addClip(0, 0, 29), 1002) << "not 1001 again";
  EXPECT_EQ(record(1001).clipID, 1001) << "the clip handed out before is still there";
  EXPECT_EQ(usedClips(), 1002);
}

// Once the counter has reached the capacity, freed entries are reused from the lowest up, 7 before
// 500. The table grows only when no freed entry is left.
TEST_F(ClipIDs, AFreedEntryIsReusedBeforeTheTableGrows) {
  for (int32_t i = 1; i <= 1000; ++i) ASSERT_EQ(addClip(0, 0, 29), i);
  ClipCancel(500);
  ClipCancel(7);
  EXPECT_EQ(addClip(0, 0, 29), 7);
  EXPECT_EQ(addClip(0, 0, 29), 500);
  // The search resumes where the last one ended, and goes back for an
  // entry freed below it.
  ClipCancel(3);
  ClipCancel(900);
  EXPECT_EQ(addClip(0, 0, 29), 3);
  EXPECT_EQ(addClip(0, 0, 29), 900);
  EXPECT_EQ(GetAGlobal(kSlotClipCapacity), 1001);
  EXPECT_EQ(addClip(0, 0, 29), 1001) << "full: the table grows";
}

// After the counter is reset to 1, entries 1 and 2 are still in use. AddClip steps past them to 3
// and leaves their records as they were.
TEST_F(ClipIDs, TheCounterPassesOverEntriesInUse) {
  addClip(0, 0, 29);
  addClip(0, 0, 29);
  SetAGlobal(kSlotNextClipID, 1);  // as start-up leaves it, with clips already made
  const int32_t next = addClip(0, 0, 29);
  EXPECT_EQ(next, 3);
  EXPECT_EQ(record(1).clipID, 1);
  EXPECT_EQ(record(2).clipID, 2);
}

// 0 and negative IDs, the unused entry 2, and IDs at or past the capacity are all rejected by
// every lookup.
TEST_F(ClipIDs, LookupsAcceptOnlyUsedEntriesInsideTheTable) {
  const int32_t clip = addClip(0, 0, 29);
  for (const int32_t id : {0, -1, -5, 2, 1001, 5000}) {
    EXPECT_EQ(FindClip(id), nullptr) << id;
    EXPECT_EQ(ScClipExists(id), nullptr) << id;
    EXPECT_FALSE(IsValidClipID(id)) << id;
  }
  EXPECT_NE(FindClip(clip), nullptr);
  EXPECT_TRUE(IsValidClipID(clip));
}

TEST_F(ClipIDs, IterationVisitsUsedEntriesInOrder) {
  for (int i = 0; i < 5; ++i) addClip(0, 0, 29);
  ClipCancel(2);
  ClipCancel(4);
  std::vector<int32_t> seen;
  Handle h = nullptr;
  // Starting from -1, each call moves id to the next used entry in ascending order and fills in
  // its handle. The call returns false after the last used entry.
  for (int32_t id = -1; GetNextUsedClipID(&id, &h);) {
    seen.push_back(id);
    EXPECT_EQ(h, FindClip(id));
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 3, 5}));
}

// Every allocation is refused while AddClip runs. The hook is removed before the checks, so later
// allocations, including those in TearDown, succeed. No clip entry is left in use.
TEST_F(ClipIDs, NoRecordGivesMinusOne) {
  struct Refuse {
    static bool all(luma::memory::SystemAlloc, size_t, void *) { return true; }
  };
  luma::memory::setAllocFailPredicate(&Refuse::all, nullptr);
  const auto markers = range(0, 29);
  const int32_t clip = AddClip(0, markers.data(), &k30, kClipVideo);
  luma::memory::setAllocFailPredicate(nullptr, nullptr);
  EXPECT_EQ(clip, -1);
  EXPECT_EQ(usedClips(), 0);
}

using NewClipRecord = ClipTable;

// The rate is 100, which is normal speed, and users starts at 1. The base value holds the
// duration: 299 + 1 - 30 = 270. The revision takes the file's subscriber count after the clip
// subscribes, so the file's second clip gets 2.
TEST_F(NewClipRecord, HoldsWhatAddClipWasGiven) {
  const int16_t file = addFile("movie.mov");
  auto markers = range(30, 299);
  markers[2] = 60;
  const int32_t clip = AddClip(file, markers.data(), &k30, kClipVideo | kClipAudio);
  const ClipRecord &r = record(clip);
  EXPECT_EQ(r.clipID, clip);
  EXPECT_EQ(r.fileID, file);
  EXPECT_EQ(r.users, 1);
  EXPECT_EQ(r.rate, 100.0f);
  EXPECT_EQ(int32_t{r.mediaType}, kClipVideo | kClipAudio);
  EXPECT_EQ(fileHandle(r), FindFile(file));
  EXPECT_EQ(r.tdb.value, 299 + 1 - 30) << "the duration: out - in + samp";
  EXPECT_EQ(r.tdb.scale, 30);
  EXPECT_EQ(std::memcmp(r.markers, markers.data(), sizeof r.markers), 0);
  for (const int32_t mark : {r.vidMarkIn, r.vidMarkOut, r.audMarkIn, r.audMarkOut}) EXPECT_EQ(mark, -1);
  EXPECT_EQ(r.magicS, 0);
  EXPECT_EQ(int32_t{r.magicE}, 0);
  EXPECT_EQ(GetFileSubscribers(file), 1);
  EXPECT_EQ(r.revision, 1);
  EXPECT_EQ(r.revcount, 1);
  const int32_t second = addClip(file, 0, 29);
  EXPECT_EQ(record(second).revision, 2) << "the file's subscriber count after subscribing";
}

// Global 101 is set to 1. A new clip of a still takes that value as lockaspect, while a clip of a
// movie stays at 0.
TEST_F(NewClipRecord, OfAStillTakesTheAspectLockPreference) {
  Media still;
  still.still = true;
  const int16_t file = addFile("picture.png", still);
  SetAGlobal(101, 1);
  EXPECT_EQ(record(addClip(file, 0, 29)).lockaspect, 1);
  const int16_t movie = addFile("movie.mov");
  EXPECT_EQ(record(addClip(movie, 0, 29)).lockaspect, 0);
}

// The file's master clip is its first clip, not the earlier clip of another file. SetMaxRev sets
// revcount on every clip of that file, including copies, and on no other clip. Unknown files give
// 0.
TEST_F(ClipTable, MasterClipAndRevisionsOfAFile) {
  const int16_t file = addFile("movie.mov");
  const int16_t other = addFile("other.mov");
  addClip(other, 0, 29);
  const int32_t master = addClip(file, 0, 299);
  const int32_t copy = CopyNewClip(master, &k25, kClipVideo);
  EXPECT_EQ(GetFileMasterClip(file), master);
  EXPECT_EQ(GetFileMasterClip(99), 0);
  SetMaxRev(file, 9);
  EXPECT_EQ(record(master).revcount, 9);
  EXPECT_EQ(record(copy).revcount, 9);
  EXPECT_EQ(record(1).revcount, 1) << "another file's clip";
  EXPECT_EQ(GetMaxRev(file), 9);
  EXPECT_EQ(GetMaxRev(99), 0);
}

// The 0x10000 bit in the media type does not survive ScClipFlags. Audio alone gives type 1, while
// video with audio gives 0. An unknown clip leaves the base with scale 0.
TEST_F(ClipTable, PlainAttributes) {
  const int16_t file = addFile("movie.mov");
  const int32_t clip = addClip(file, 0, 29, k30, 0x10000 | kClipAudio);
  EXPECT_EQ(ClipFile(clip), file);
  EXPECT_EQ(ClipFile(99), -1);
  EXPECT_EQ(ScClipFlags(clip), kClipAudio) << "the low 16 bits";
  EXPECT_EQ(FindClipType(clip), 1) << "sound only";
  EXPECT_EQ(FindClipType(addClip(file, 0, 29, k30, kClipVideo | kClipAudio)), 0);
  SetClipAspect(clip, true);
  SetClipAspectColor(clip, 0x00123456);
  SetClipBackwards(clip, true);
  EXPECT_TRUE(ClipAspect(clip));
  EXPECT_EQ(ClipAspectColor(clip), 0x00123456);
  EXPECT_TRUE(GetClipBackwards(clip));
  TDB base{};
  GetClipTimeBase(clip, &base);
  EXPECT_EQ(base.value, 30);
  EXPECT_EQ(base.scale, 30);
  GetClipTimeBase(99, &base);
  EXPECT_EQ(base.scale, 0);
}

TEST_F(ClipTable, TellsTheWindowSearchWhetherAClipHasVideo) {
  const int16_t file = addFile("movie.mov");
  EXPECT_TRUE(luma::clipKind(addClip(file, 0, 29, k30, kClipVideo | kClipAudio)).hasVideo);
  EXPECT_FALSE(luma::clipKind(addClip(file, 0, 29, k30, kClipAudio)).hasVideo);
  // handlerType is 0 when the clip ID is not in the table.
  EXPECT_EQ(luma::clipKind(99).handlerType, 0u) << "an unknown clip";
}

}  // namespace
}  // namespace clips_test
