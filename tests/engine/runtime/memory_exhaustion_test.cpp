// Exhaustion: what the manager tries before it gives up, in order, and what
// a failed call leaves behind.
#include <algorithm>
#include <string>
#include <vector>

#include "memory_test_support.hpp"

namespace {

using memtest::events;
using memtest::FailureInjector;
using memtest::MemoryTest;
using memtest::SystemAlloc;
using ExhaustionTest = MemoryTest;

// The positions of the release step's three entries in the event log.
std::vector<size_t> releaseStepPositions() {
  // Scans the shared event log once per entry, so a release step that ran twice would yield six
  // positions instead of three.
  std::vector<size_t> positions;
  const std::string step[] = {"message 105", "message 95", "purge frame cache"};
  for (const std::string &entry : step) {
    for (size_t i = 0; i < events().size(); ++i)
      if (events()[i] == entry) positions.push_back(i);
  }
  return positions;
}

// With every system allocation refused, a 100-byte request is first tried as a heap block and a
// 100000-byte one as a global block. The release step then runs exactly once, after a purge and
// retry and before a final attempt.
TEST_F(ExhaustionTest, NewCallsPurgeThenAskTheApplicationThenGiveUp) {
  struct Case {
    const char *what;
    bool handle;
    int32_t size;
    const char *firstRefusal;
  };
  const Case cases[] = {
      {"small handle", true, 100, "refuse HeapBlock"},
      {"large handle", true, 100000, "refuse GlobalBlock"},
      {"small pointer block", false, 100, "refuse HeapBlock"},
      {"large pointer block", false, 100000, "refuse GlobalBlock"},
  };
  // Held across the loop so that a heap zone exists whose refusal can be logged.
  Handle anchor = ScNewHandle(100);  // so that a heap zone exists to refuse
  for (const Case &c : cases) {
    events().clear();
    FailureInjector inject;
    void *result = c.handle ? static_cast<void *>(ScNewHandle(c.size)) : static_cast<void *>(ScNewPtr(c.size));
    EXPECT_EQ(result, nullptr) << c.what;
    EXPECT_EQ(MemError(), memFullErr) << c.what;
    ASSERT_FALSE(events().empty()) << c.what;
    EXPECT_EQ(events().front(), c.firstRefusal) << c.what;
    const auto release = releaseStepPositions();
    ASSERT_EQ(release.size(), 3u) << c.what << ": the release step runs once";
    EXPECT_LT(release[0], release[1]) << c.what << ": 105 before 95";
    EXPECT_LT(release[1], release[2]) << c.what << ": the frame cache is purged last";
    // At least two events come before message 105: the first refusal and the retry after purging.
    EXPECT_GT(release[0], 1u) << c.what << ": a purge and a second try come first";
    EXPECT_LT(release[2], events().size() - 1) << c.what << ": and the allocation is tried again after it";
  }
  ScDisposeHandle(anchor);
}

TEST_F(ExhaustionTest, SmallRequestTriesZonePurgeRetryAndANewZone) {
  Handle anchor = ScNewHandle(100);
  // Zones whose budget and largest-free estimate admit 100 bytes are asked;
  // nothing here is purgeable, so the purges change no budget.
  size_t zones = 0;
  // Counts the zones a 100-byte request may use: a budget above 100 and a largest free run of at
  // least 100.
  for (const auto &zone : heapZones()) zones += zone.budget > 100 && zone.largestFree >= 100;
  ASSERT_GE(zones, 1u);
  FailureInjector inject;
  // Only heap blocks and new heap zones are refused. Since the call still fails, the small request
  // never falls back to a global block.
  inject.only({SystemAlloc::HeapBlock, SystemAlloc::HeapCreate});
  EXPECT_EQ(ScNewHandle(100), nullptr);
  // First pass: each zone twice (refused, purged, refused), then a new zone;
  // the release step; then the same again.
  std::vector<std::string> pass;
  for (size_t i = 0; i < zones; ++i) pass.insert(pass.end(), {"refuse HeapBlock", "refuse HeapBlock"});
  pass.push_back("refuse HeapCreate");
  std::vector<std::string> expected = pass;
  expected.insert(expected.end(), {"message 105", "message 95", "purge frame cache"});
  expected.insert(expected.end(), pass.begin(), pass.end());
  EXPECT_EQ(events(), expected);
  ScDisposeHandle(anchor);
}

// Zero-size handles take one record each until a new block of records is needed. That block is
// refused both before and after the release step.
TEST_F(ExhaustionTest, NoMasterPointerBlockMeansOutOfMemory) {
  // Use up the free records; the next handle needs a new block of 744.
  std::vector<Handle> handles;
  Handle h = nullptr;
  {
    FailureInjector inject;
    inject.only({SystemAlloc::MasterBlock});
    // The bound of 400 × 744 = 297600 matches the record heap's capacity checked in the next test.
    for (int i = 0; i < 400 * 744; ++i) {  // at most every record there can be
      h = ScNewHandle(0);
      if (!h) break;
      handles.push_back(h);
    }
    EXPECT_EQ(inject.refusals(), 2) << "refused, then refused again after the release step";
  }
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(MemError(), memFullErr);
  const std::vector<std::string> expected{"refuse MasterBlock", "message 105", "message 95", "purge frame cache",
                                          "refuse MasterBlock"};
  EXPECT_EQ(events(), expected);
  // With the injector gone, a fresh block of records is granted.
  Handle after = ScNewHandle(0);
  EXPECT_NE(after, nullptr) << "a new block of records once the system gives one";
  handles.push_back(after);
  for (Handle each : handles) ScDisposeHandle(each);
}

TEST_F(ExhaustionTest, MasterPointerHeapHoldsFourHundredBlocksOfRecords) {
  std::vector<Handle> handles;
  handles.reserve(400 * 744);
  while (Handle h = ScNewHandle(0)) handles.push_back(h);
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_LE(handles.size(), 400u * 744u);
  EXPECT_GE(handles.size(), 400u * 744u - 100u) << "only this test holds handles";
  EXPECT_LT(reinterpret_cast<uintptr_t>(handles.back()), uintptr_t{1} << 31);
  for (Handle h : handles) ScDisposeHandle(h);
  Handle again = ScNewHandle(0);
  EXPECT_NE(again, nullptr) << "disposed records are handed out again";
  ScDisposeHandle(again);
}

TEST_F(ExhaustionTest, PointerBlockLargerThanTheLowRegionIsOutOfMemory) {
  Ptr first = ScNewPtr(16);
  const auto region = luma::memory::lowRegionView();
  ASSERT_NE(region.bytes, 0u);
  // A block the size of the whole low region, capped to INT32_MAX, cannot fit while the 16-byte
  // block occupies part of it. The call fails only after the release step has run.
  EXPECT_EQ(ScNewPtr(static_cast<int32_t>(std::min<size_t>(region.bytes, INT32_MAX))), nullptr);
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_EQ(releaseStepPositions().size(), 3u);
  ScDisposePtr(first);
}

TEST_F(ExhaustionTest, ReleaseStepLetsTheRetrySucceed) {
  for (int32_t size : {100, 100000}) {
    events().clear();
    FailureInjector inject;
    // Refusals stop at the frame cache purge, so the retry after the release step succeeds and the
    // purge is the last logged event.
    inject.untilFrameCachePurge();
    Handle h = ScNewHandle(size);
    ASSERT_NE(h, nullptr) << size;
    EXPECT_EQ(MemError(), noErr) << size;
    EXPECT_EQ(ScGetHandleSize(h), size);
    EXPECT_EQ(releaseStepPositions().size(), 3u) << size;
    EXPECT_EQ(events().back(), "purge frame cache") << size;
    ScDisposeHandle(h);
  }
}

TEST_F(ExhaustionTest, FailedNewHandleFreesNothingItTookAndKeepsOthers) {
  Handle survivor = patterned(64, 8);
  Handle purgeable = patterned(64, 9);
  ScHPurge(purgeable);
  const auto globalBefore = luma::memory::globalZoneView();
  {
    FailureInjector inject;
    // The failing call purges the purgeable handle on its way to memFullErr, moving its record to
    // the global zone, so that zone's count rises by exactly one; survivor keeps its bytes.
    EXPECT_EQ(ScNewHandle(64), nullptr);
  }
  EXPECT_TRUE(hasPattern(*survivor, 64, 8));
  EXPECT_EQ(*purgeable, nullptr) << "purgeable handles go on the way to -108";
  EXPECT_EQ(luma::memory::globalZoneView().handleCount, globalBefore.handleCount + 1)
      << "the purged handle moved to the global zone; no record of the failed call stayed";
  ScDisposeHandle(survivor);
  ScDisposeHandle(purgeable);
}

// Resizing skips the release step. On failure it answers 1 and sets memFullErr, and the pointer,
// size and bytes stay as they were. The cases go from empty into a heap zone, grow within a zone,
// move from a zone to global memory, and grow within global memory.
TEST_F(ExhaustionTest, SetHandleSizeFailsWithoutTheReleaseStepAndKeepsTheHandle) {
  struct Case {
    const char *what;
    int32_t from;
    int32_t to;
  };
  const Case cases[] = {
      {"empty to small", 0, 100},
      {"small grows in its zone", 100, 4000},
      {"small moves to global", 4000, 10000},
      {"global grows", 10000, 50000},
  };
  for (const Case &c : cases) {
    Handle h = patterned(c.from, 6);
    ASSERT_NE(h, nullptr);
    Ptr before = *h;
    events().clear();
    {
      FailureInjector inject;
      EXPECT_EQ(ScSetHandleSize(h, c.to), 1) << c.what;
    }
    EXPECT_EQ(MemError(), memFullErr) << c.what;
    EXPECT_EQ(*h, before) << c.what;
    EXPECT_EQ(ScGetHandleSize(h), c.from) << c.what;
    EXPECT_TRUE(hasPattern(*h, c.from, 6)) << c.what;
    EXPECT_TRUE(releaseStepPositions().empty()) << c.what;
    ScDisposeHandle(h);
  }
}

TEST_F(ExhaustionTest, InsertHandItemWritesNothingWhenTheHandleCannotGrow) {
  Handle h = ScNewHandle(0);
  // Twelve bytes as three 4-byte items.
  ScPtrAndHand("AAAABBBBCCCC", h, 12);
  {
    FailureInjector inject;
    // Growing by one 4-byte item is refused, so nothing is shifted or written and the three items
    // stay in place.
    InsertHandItem(0, h, 4, "NEW!");
  }
  EXPECT_EQ(MemError(), memFullErr);
  ASSERT_EQ(ScGetHandleSize(h), 12);
  EXPECT_EQ(std::string(*h, 12), "AAAABBBBCCCC");
  ScDisposeHandle(h);
}

TEST_F(ExhaustionTest, AppendsReportTheFailureAndKeepTheDestination) {
  Handle dest = ScNewHandle(0);
  ScPtrAndHand("keep", dest, 4);
  Handle source = ScNewHandle(0);
  ScPtrAndHand("more", source, 4);
  Handle copy = source;
  // A non-null start value shows that a failed ScPtrToHand writes nullptr to its output.
  // ScHandToHand instead leaves its handle pointing at the source.
  Handle made = reinterpret_cast<Handle>(1);
  {
    FailureInjector inject;
    EXPECT_EQ(ScPtrAndHand("xx", dest, 2), memFullErr);
    EXPECT_EQ(ScHandAndHand(source, dest), memFullErr);
    EXPECT_EQ(ScHandToHand(&copy), memFullErr);
    EXPECT_EQ(ScPtrToHand("abc", &made, 3), memFullErr);
  }
  EXPECT_EQ(copy, source);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(std::string(*dest, 4), "keep");
  EXPECT_EQ(ScGetHandleSize(dest), 4);
  ScDisposeHandle(dest);
  ScDisposeHandle(source);
}

TEST_F(ExhaustionTest, DeleteHandItemUndoesItsMoveWhenTheHandleCannotShrink) {
  // Items of 4000 bytes in global memory: shrinking reallocates, which the
  // injector refuses, as it refuses the move to a new block.
  Handle h = ScNewHandle(12000);
  // Three 4000-byte items filled with 'a', 'b' and 'c' in order.
  for (int i = 0; i < 12000; ++i) (*h)[i] = static_cast<char>('a' + i / 4000);
  {
    FailureInjector inject;
    // The refused shrink must leave the handle as it was: after the failed call all 12000 bytes
    // read as before.
    DeleteHandItem(0, h, 4000);
  }
  EXPECT_EQ(MemError(), memFullErr);
  ASSERT_EQ(ScGetHandleSize(h), 12000);
  bool intact = true;
  for (int i = 0; i < 12000; ++i) intact = intact && (*h)[i] == static_cast<char>('a' + i / 4000);
  EXPECT_TRUE(intact);
  // Without the injector the same delete leaves 8000 bytes that start with 'b' and end with 'c'.
  DeleteHandItem(0, h, 4000);
  EXPECT_EQ(MemError(), noErr);
  ASSERT_EQ(ScGetHandleSize(h), 8000);
  EXPECT_EQ((*h)[0], 'b');
  EXPECT_EQ((*h)[7999], 'c');
  ScDisposeHandle(h);
}

TEST_F(ExhaustionTest, SetPtrSizeKeepsTheOldBlockWhenNoNewOneCanBeHad) {
  // One small block and one of 20000 bytes.
  for (int32_t size : {100, 20000}) {
    Ptr p = ScNewPtr(size);
    for (int32_t i = 0; i < size; ++i) p[i] = static_cast<char>(i);
    Ptr before = p;
    {
      FailureInjector inject;
      // Doubling is refused, and the pointer, size and bytes stay as they were.
      ScSetPtrSize(&p, size * 2);
    }
    EXPECT_EQ(MemError(), memFullErr) << size;
    EXPECT_EQ(p, before) << size;
    EXPECT_EQ(ScGetPtrSize(p), size);
    EXPECT_TRUE(hasPattern(p, size, 0)) << size;
    // A negative size also fails with memFullErr and leaves the block alone; the later dispose
    // resets MemError to noErr.
    ScSetPtrSize(&p, -1);
    EXPECT_EQ(MemError(), memFullErr);
    EXPECT_EQ(p, before);
    ScDisposePtr(p);
    EXPECT_EQ(MemError(), noErr);
  }
}

}  // namespace
