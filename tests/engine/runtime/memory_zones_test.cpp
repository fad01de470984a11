// Zones: the heap threshold, moves between zones, heap zones made when the
// budgets run out and destroyed with their last block, and purging.
#include <algorithm>
#include <random>
#include <vector>

#include "engine/runtime/memory_zones.hpp"
#include "memory_test_support.hpp"

namespace {

using memtest::FailureInjector;
using memtest::MemoryTest;
using memtest::SystemAlloc;
using ZoneTest = MemoryTest;

// Each case sets its own threshold before allocating, and zone id 0 stands for global memory, so
// the threshold is inclusive: at 8192, a block of 8192 bytes stays in a heap zone and one of 8193
// goes global.
TEST_F(ZoneTest, ThresholdSplitsHeapZonesFromGlobalMemory) {
  struct Case {
    const char *what;
    int32_t threshold;
    int32_t size;
    bool global;
  };
  const Case cases[] = {
      {"8192 bytes stay in a heap zone", 8192, 8192, false},
      {"8193 bytes go to global memory", 8192, 8193, true},
      {"a lowered threshold", 100, 101, true},
      {"at a lowered threshold", 100, 100, false},
      {"a raised threshold", 20000, 16000, false},
  };
  for (const Case &c : cases) {
    SetMaxAllocInHeap(c.threshold);
    EXPECT_EQ(GetMaxAllocInHeap(), c.threshold);
    Handle h = ScNewHandle(c.size);
    ASSERT_NE(h, nullptr) << c.what;
    EXPECT_EQ(zoneId(h) == 0, c.global) << c.what;
    ScDisposeHandle(h);
  }
  // Puts back the fixture's 8192 and checks that the getter reports it.
  SetMaxAllocInHeap(8192);
  EXPECT_EQ(GetMaxAllocInHeap(), 8192);
}

// Pointer blocks are measured as size plus an 8-byte header: 8184 + 8 = 8192 stays in a heap zone,
// while 8185 + 8 = 8193 goes to global memory (id 0).
TEST_F(ZoneTest, PointerBlocksCountTheirHeaderAgainstTheThreshold) {
  Ptr small = ScNewPtr(8184);  // 8184 + 8 = 8192
  Ptr large = ScNewPtr(8185);
  luma::memory::ZoneView view;
  ASSERT_TRUE(luma::memory::zoneOfPtr(small, &view));
  EXPECT_NE(view.id, 0u);
  ASSERT_TRUE(luma::memory::zoneOfPtr(large, &view));
  EXPECT_EQ(view.id, 0u);
  ScDisposePtr(small);
  ScDisposePtr(large);
}

// A 4000-byte handle sits in a heap zone; growing it to 10000, past 8192, moves it to global
// memory, and its first 4000 bytes come along.
TEST_F(ZoneTest, HandleGrownPastTheThresholdMovesToGlobalMemoryWithItsData) {
  Handle h = patterned(4000, 11);
  ASSERT_NE(zoneId(h), 0u);
  const auto globalBefore = luma::memory::globalZoneView();
  EXPECT_EQ(ScSetHandleSize(h, 10000), 0);
  EXPECT_EQ(zoneId(h), 0u);
  EXPECT_EQ(ScGetHandleSize(h), 10000);
  EXPECT_TRUE(hasPattern(*h, 4000, 11));
  const auto globalAfter = luma::memory::globalZoneView();
  // For the global zone the budget field rises with what it holds, so the difference equals the
  // new size exactly.
  EXPECT_EQ(globalAfter.budget - globalBefore.budget, 10000) << "the global zone counts the bytes it holds";
  // Shrinking keeps it where it is; its data stays.
  EXPECT_EQ(ScSetHandleSize(h, 3000), 0);
  EXPECT_TRUE(hasPattern(*h, 3000, 11));
  ScDisposeHandle(h);
  // Disposing hands the 10000 bytes back, so the global budget returns to its starting value.
  EXPECT_EQ(luma::memory::globalZoneView().budget, globalBefore.budget);
}

// Two 100-byte handles share a zone: the second lowers its budget by 100 + 16 = 116 and adds one
// block, and disposing it restores the budget exactly.
TEST_F(ZoneTest, HeapZoneChargesSizePlus16AndGivesItBack) {
  Handle first = ScNewHandle(100);
  const auto before = zoneView(first);
  Handle second = ScNewHandle(100);
  ASSERT_EQ(zoneId(second), before.id) << "the same zone serves the next small block";
  const auto after = zoneView(second);
  EXPECT_EQ(before.budget - after.budget, 116);
  EXPECT_EQ(after.blockCount, before.blockCount + 1);
  // The largest free run can never be more than the budget left.
  EXPECT_LE(after.largestFree, after.budget);
  ScDisposeHandle(second);
  const auto freed = zoneView(first);
  EXPECT_EQ(freed.budget, before.budget);
  EXPECT_GE(freed.largestFree, 100);
  ScDisposeHandle(first);
}

// Allocates 8000-byte handles until one lands in a zone absent from the snapshot in known, then
// fills that zone and frees it block by block.
TEST_F(ZoneTest, NewZoneGoesToTheFrontWhenBudgetsRunOutAndDiesWithItsLastBlock) {
  // 8000-byte blocks cost 8016: a fresh zone (budget 261,082) takes 32.
  std::vector<Handle> handles;
  uintptr_t fresh = 0;
  std::vector<uintptr_t> known;
  for (const auto &zone : heapZones()) known.push_back(zone.id);
  // The 10000 bound keeps the loop finite; if no new zone appears, fresh stays 0 and the assertion
  // below stops the test.
  for (int i = 0; i < 10000 && !fresh; ++i) {
    Handle h = ScNewHandle(8000);
    ASSERT_NE(h, nullptr);
    handles.push_back(h);
    const uintptr_t id = zoneId(h);
    if (std::find(known.begin(), known.end(), id) == known.end()) fresh = id;
  }
  ASSERT_NE(fresh, 0u);
  ASSERT_EQ(heapZones().front().id, fresh) << "a new heap zone goes to the front of the list";
  // The zone has been charged only for the block that opened it: one block of 8000 + 16 = 8016.
  EXPECT_EQ(heapZones().front().budget, luma::memory::kZoneBudget - 8016);

  // Fill the new zone to the end of its budget.
  std::vector<Handle> inFresh{handles.back()};
  while (true) {
    Handle h = ScNewHandle(8000);
    ASSERT_NE(h, nullptr);
    handles.push_back(h);
    // The first handle placed elsewhere ends the fill. It stays in handles so it is disposed at
    // the end.
    if (zoneId(h) != fresh) break;
    inFresh.push_back(h);
  }
  // 32 × 8016 = 256,512 bytes leaves 4,570 of the budget, less than one more 8016-byte block.
  EXPECT_EQ(inFresh.size(), 32u);
  EXPECT_NE(heapZones().front().id, fresh) << "the full zone was passed over for another new one";

  for (size_t i = 0; i + 1 < inFresh.size(); ++i) ScDisposeHandle(inFresh[i]);
  EXPECT_TRUE(zoneExists(fresh));
  ScDisposeHandle(inFresh.back());
  EXPECT_FALSE(zoneExists(fresh)) << "a heap zone goes with its last block";
  // handles also holds the blocks of inFresh, which are already disposed; isLiveHandle skips them.
  for (Handle h : handles)
    if (luma::memory::isLiveHandle(h)) ScDisposeHandle(h);
}

// The handle is the only block in its zone. Growing it to 9000 moves it to global memory, and the
// emptied zone is destroyed.
TEST_F(ZoneTest, AZoneLeftByAMoveIsDestroyedToo) {
  std::vector<Handle> filler;
  Handle alone = handleAloneInItsZone(filler);
  ASSERT_NE(alone, nullptr);
  const uintptr_t zone = zoneId(alone);
  EXPECT_EQ(ScSetHandleSize(alone, 9000), 0);
  EXPECT_EQ(zoneId(alone), 0u);
  EXPECT_FALSE(zoneExists(zone));
  ScDisposeHandle(alone);
  for (Handle h : filler) ScDisposeHandle(h);
}

// ScHPurge marks the lone handle purgeable. MemoryTerminate then empties the handle, destroys the
// zone and hands back the low region's cached bytes. The handle record stays valid, so it can
// still be disposed.
TEST_F(ZoneTest, MemoryTerminateGivesBackZonesItsPurgeEmptied) {
  std::vector<Handle> filler;
  Handle alone = handleAloneInItsZone(filler);
  ASSERT_NE(alone, nullptr);
  const uintptr_t zone = zoneId(alone);
  ScHPurge(alone);
  MemoryTerminate();
  EXPECT_EQ(*alone, nullptr);
  EXPECT_FALSE(zoneExists(zone));
  EXPECT_EQ(luma::memory::lowRegionView().cachedBytes, 0u) << "kept runs went back too";
  ScDisposeHandle(alone);
  for (Handle h : filler) ScDisposeHandle(h);
}

// Only handles that are purgeable and unlocked lose their data, in heap zones and in global memory
// alike. A purged handle keeps a live record with null data, size 0 and zone id 0.
TEST_F(ZoneTest, MemoryTerminatePurgesPurgeableUnlockedHandles) {
  struct Case {
    const char *what;
    int32_t size;
    bool purgeable;
    bool locked;
    bool purged;
  };
  const Case cases[] = {
      {"purgeable heap handle", 200, true, false, true},
      {"purgeable global handle", 20000, true, false, true},
      {"purgeable but locked", 200, true, true, false},
      {"locked global", 20000, true, true, false},
      {"not purgeable", 200, false, false, false},
  };
  std::vector<Handle> handles;
  for (const Case &c : cases) {
    Handle h = patterned(c.size, 5);
    if (c.purgeable) ScHPurge(h);
    if (c.locked) ScHLock(h);
    handles.push_back(h);
  }
  MemoryTerminate();
  for (size_t i = 0; i < handles.size(); ++i) {
    const Case &c = cases[i];
    Handle h = handles[i];
    ASSERT_TRUE(luma::memory::isLiveHandle(h)) << c.what;
    if (c.purged) {
      EXPECT_EQ(*h, nullptr) << c.what;
      EXPECT_EQ(ScGetHandleSize(h), 0) << c.what;
      EXPECT_EQ(zoneId(h), 0u) << c.what;
    } else {
      ASSERT_NE(*h, nullptr) << c.what;
      EXPECT_TRUE(hasPattern(*h, c.size, 5)) << c.what;
    }
  }
  // None of these handles is a resource, so the cache remover is never called.
  EXPECT_TRUE(memtest::uncached().empty());
  // A purged handle takes data again.
  EXPECT_EQ(ScSetHandleSize(handles[0], 50), 0);
  EXPECT_NE(*handles[0], nullptr);
  for (Handle h : handles) ScDisposeHandle(h);
}

// A purged handle marked as a resource is passed to the cache remover and its record is freed. A
// plain purged handle stays live with null data.
TEST_F(ZoneTest, PurgedResourceHandleLeavesTheCacheAndCeasesToExist) {
  Handle resource = ScNewHandle(30);
  SetResHandle(resource, 1);
  ScHPurge(resource);
  Handle plain = ScNewHandle(30);
  ScHPurge(plain);
  MemoryTerminate();
  ASSERT_EQ(memtest::uncached().size(), 1u);
  EXPECT_EQ(memtest::uncached()[0], resource);
  EXPECT_FALSE(luma::memory::isLiveHandle(resource)) << "its record went back to the free list";
  EXPECT_TRUE(luma::memory::isLiveHandle(plain));
  EXPECT_EQ(*plain, nullptr);
  ScDisposeHandle(plain);
}

// One HeapBlock refusal makes the manager purge the purgeable handles in the zone the request
// targeted and ask again. The retry lands in that zone, and the non-purgeable keeper keeps its
// bytes.
TEST_F(ZoneTest, RefusedHeapAllocationPurgesThatZoneAndRetries) {
  Handle victim = patterned(300, 1);
  ScHPurge(victim);
  Handle keeper = patterned(300, 2);  // same size: the next request goes to the same zone
  const uintptr_t zone = zoneId(victim);
  ASSERT_EQ(zoneId(keeper), zone);
  Handle fresh = nullptr;
  {
    // The injector acts only inside this block: its destructor clears the predicate, so later
    // allocations are never refused.
    FailureInjector inject;
    inject.only({SystemAlloc::HeapBlock}).times(1);
    fresh = ScNewHandle(300);
    EXPECT_EQ(inject.refusals(), 1);
  }
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(zoneId(fresh), zone) << "asked once more after the purge";
  EXPECT_EQ(*victim, nullptr) << "the purgeable handle lost its data";
  EXPECT_EQ(ScGetHandleSize(victim), 0);
  EXPECT_TRUE(hasPattern(*keeper, 300, 2));
  const std::vector<std::string> expected{"refuse HeapBlock"};
  // Only the refusal is logged, so neither release hook (main-frame message or frame-cache purge)
  // ran.
  EXPECT_EQ(memtest::events(), expected) << "no release step was needed";
  for (Handle h : {victim, keeper, fresh}) ScDisposeHandle(h);
}

// The same recovery for global memory: the refused 60000-byte request purges the purgeable
// 50000-byte handle there, and the retry succeeds.
TEST_F(ZoneTest, RefusedGlobalAllocationPurgesTheGlobalZoneAndRetries) {
  Handle victim = patterned(50000, 1);
  ScHPurge(victim);
  Handle fresh = nullptr;
  {
    FailureInjector inject;
    inject.only({SystemAlloc::GlobalBlock}).times(1);
    fresh = ScNewHandle(60000);
  }
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(*victim, nullptr);
  ScDisposeHandle(victim);
  ScDisposeHandle(fresh);
}

// A refused resize purges the other purgeable handles in the zone, but the handle being resized
// keeps its old bytes and reaches its new size. The check runs once for a heap resize (100 → 400)
// and once for a global resize (20000 → 30000).
TEST_F(ZoneTest, RefusedResizePurgesTheZoneButNeverTheHandleBeingResized) {
  Handle resized = patterned(100, 9);
  ScHPurge(resized);  // purgeable itself: it must keep its data while it grows
  Handle other = patterned(100, 4);
  ScHPurge(other);
  ASSERT_EQ(zoneId(resized), zoneId(other));
  {
    FailureInjector inject;
    inject.only({SystemAlloc::HeapResize}).times(1);
    EXPECT_EQ(ScSetHandleSize(resized, 400), 0);
  }
  EXPECT_EQ(*other, nullptr) << "the zone was purged";
  ASSERT_NE(*resized, nullptr);
  EXPECT_EQ(ScGetHandleSize(resized), 400);
  EXPECT_TRUE(hasPattern(*resized, 100, 9));

  Handle global = patterned(20000, 3);
  ScHPurge(global);
  {
    FailureInjector inject;
    inject.only({SystemAlloc::GlobalResize}).times(1);
    EXPECT_EQ(ScSetHandleSize(global, 30000), 0);
  }
  ASSERT_NE(*global, nullptr);
  EXPECT_TRUE(hasPattern(*global, 20000, 3));
  for (Handle h : {resized, other, global}) ScDisposeHandle(h);
}

// Random handles and pointer blocks, grown, shrunk and freed, across the
// threshold: every block keeps its bytes, and the zones made on the way go
// when their blocks do.
TEST_F(ZoneTest, RandomWorkKeepsEveryBlockIntact) {
  // The zone count from before the run is the upper bound checked at the end.
  const size_t zonesBefore = heapZones().size();
  for (uint32_t seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    struct Live {
      Handle h;
      int32_t size;
      uint8_t pattern;
    };
    struct LivePtr {
      Ptr p;
      int32_t size;
      uint8_t pattern;
    };
    std::vector<Live> handles;
    std::vector<LivePtr> pointers;
    // Sizes: 60% are under 256, 35% under 9000 (around the 8192 threshold) and 5% under 70000.
    // Zero is possible.
    auto sizeOf = [&] {
      const uint32_t r = random() % 100;
      if (r < 60) return static_cast<int32_t>(random() % 256);
      if (r < 95) return static_cast<int32_t>(random() % 9000);
      return static_cast<int32_t>(random() % 70000);
    };
    for (int step = 0; step < 6000; ++step) {
      // Operations: 0–3 make a handle (also whenever none exist), 4–5 resize one, 6–7 dispose one,
      // 8 makes a pointer block (also when op is 9 and none exist), and 9 disposes one.
      const uint32_t op = random() % 10;
      if (op < 4 || handles.empty()) {
        const int32_t size = sizeOf();
        const auto pattern = static_cast<uint8_t>(random());
        Handle h = patterned(size, pattern);
        ASSERT_NE(h, nullptr);
        handles.push_back({h, size, pattern});
      } else if (op < 6) {
        Live &live = handles[random() % handles.size()];
        const int32_t size = sizeOf();
        ASSERT_EQ(ScSetHandleSize(live.h, size), 0);
        // Only the bytes common to the old and new size can be checked. The new tail is then
        // filled with the pattern, so later checks cover the whole size.
        const int32_t kept = std::min(size, live.size);
        ASSERT_TRUE(hasPattern(*live.h, kept, live.pattern)) << "step " << step;
        for (int32_t i = kept; i < size; ++i) (*live.h)[i] = static_cast<char>(live.pattern + i);
        live.size = size;
      } else if (op < 8) {
        const size_t index = random() % handles.size();
        ASSERT_TRUE(hasPattern(*handles[index].h, handles[index].size, handles[index].pattern)) << "step " << step;
        ScDisposeHandle(handles[index].h);
        ASSERT_EQ(MemError(), noErr);
        handles.erase(handles.begin() + static_cast<long>(index));
      } else if (op < 9 || pointers.empty()) {
        const int32_t size = sizeOf();
        Ptr p = ScNewPtr(size);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(ScGetPtrSize(p), size);
        const auto pattern = static_cast<uint8_t>(random());
        for (int32_t i = 0; i < size; ++i) p[i] = static_cast<char>(pattern + i);
        pointers.push_back({p, size, pattern});
      } else {
        const size_t index = random() % pointers.size();
        ASSERT_TRUE(hasPattern(pointers[index].p, pointers[index].size, pointers[index].pattern));
        ScDisposePtr(pointers[index].p);
        ASSERT_EQ(MemError(), noErr);
        pointers.erase(pointers.begin() + static_cast<long>(index));
      }
    }
    for (const Live &live : handles) {
      ASSERT_TRUE(hasPattern(*live.h, live.size, live.pattern));
      ScDisposeHandle(live.h);
    }
    for (const LivePtr &live : pointers) {
      ASSERT_TRUE(hasPattern(live.p, live.size, live.pattern));
      ScDisposePtr(live.p);
    }
  }
  // The zones made during the run must be gone by now, so the count may not exceed the starting
  // count.
  EXPECT_LE(heapZones().size(), zonesBefore) << "zones made on the way went with their blocks";
}

}  // namespace
