// The four process-wide time bases in their global slots.
#include <gtest/gtest.h>

#include "engine/runtime/memory_hooks.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/time.h"
#include "time_test_support.hpp"

namespace {

// Every test starts from a newly initialized memory manager and newly set-up globals. The first
// test relies on this to find all four slots empty.
class TimeBases : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitMemoryMgr(), noErr);
    SetupGlobals();
  }
};

// One time-base slot: the getter and setter that serve it, the audio flag that picks one of their
// two bases, and the global number under which GetAGlobal finds the same block.
struct Slot {
  const char *what;
  int32_t number;
  TDB *(*get)(Boolean audio);
  void (*set)(Boolean audio, const TDB *timeBase);
  Boolean audio;
};
// The same get/set pair serves both the video and the audio base, with the flag choosing between
// them, so a mixed-up flag would show as two rows sharing one block.
const Slot kSlots[] = {
    {"current video", 21, &GetCurrentTimeBase, &SetCurrentTimeBase, false},
    {"current audio", 22, &GetCurrentTimeBase, &SetCurrentTimeBase, true},
    {"preferred video", 204, &GetPreferredTimeBase, &SetPreferredTimeBase, false},
    {"preferred audio", 205, &GetPreferredTimeBase, &SetPreferredTimeBase, true},
};

TEST_F(TimeBases, EachSlotGetsItsOwnBlockOnTheFirstSetAndKeepsIt) {
  for (const Slot &s : kSlots) EXPECT_EQ(s.get(s.audio), nullptr) << s.what << " is empty at first";

  // Each slot gets its own scale, 1001 to 1004, so two slots sharing storage would show the wrong
  // scale in the check after the loop.
  int32_t scale = 1000;
  for (const Slot &s : kSlots) {
    const TDB base{-1, ++scale, 7};
    s.set(s.audio, &base);
    TDB *block = s.get(s.audio);
    ASSERT_NE(block, nullptr) << s.what;
    EXPECT_EQ(*block, base) << s.what << ": all three fields are copied";
    // The global slot holds the block's address as an integer.
    EXPECT_EQ(GetAGlobal(s.number), reinterpret_cast<intptr_t>(block)) << s.what;
    EXPECT_EQ(ScGetPtrSize(reinterpret_cast<Ptr>(block)), 12) << s.what << " is a 12-byte pointer block";
  }
  // Each slot kept its own value.
  scale = 1000;
  for (const Slot &s : kSlots) EXPECT_EQ(s.get(s.audio)->scale, ++scale) << s.what;

  // A second set must reuse the first block, so a pointer taken earlier still sees the new value.
  for (const Slot &s : kSlots) {
    TDB *before = s.get(s.audio);
    const TDB base{0, 2997, 100};
    s.set(s.audio, &base);
    EXPECT_EQ(s.get(s.audio), before) << s.what << " is overwritten in place";
    EXPECT_EQ(*before, base) << s.what;
  }
}

TEST_F(TimeBases, WithoutMemoryTheSlotStaysEmpty) {
  // A predicate that always answers true fails every allocation. It is removed right after the set
  // so the checks and the retry can allocate.
  luma::memory::setAllocFailPredicate([](luma::memory::SystemAlloc, size_t, void *) { return true; }, nullptr);
  const TDB base{0, 30, 1};
  SetPreferredTimeBase(true, &base);
  luma::memory::setAllocFailPredicate(nullptr, nullptr);
  // The failed allocation shows only through MemError and the slot left empty.
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_EQ(GetPreferredTimeBase(true), nullptr);
  SetPreferredTimeBase(true, &base);
  ASSERT_NE(GetPreferredTimeBase(true), nullptr) << "a later set allocates";
  EXPECT_EQ(*GetPreferredTimeBase(true), base);
}

}  // namespace
