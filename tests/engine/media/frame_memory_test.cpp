// The frame memory's heap: reservation, rounding, placement, compaction,
// the purge call and the descriptor pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/media/frame_memory.hpp"
#include "lumacore/frame_cache.h"
#include "lumacore/globals.h"

namespace {

namespace fmem = luma::media::fmem;

// Blocks a test's purge call may free, oldest first, and the sizes it was
// asked for.
std::vector<FrameRef> gPurgeable;
// Each call to freeOldest appends the byte count it was asked for, so a test can check how often
// the allocator called the purge proc and with what size.
std::vector<int32_t> gPurgeRequests;

// Frees blocks from the front of gPurgeable until their requested sizes add up to `bytes` or the
// list runs out, and returns that sum. The sum counts requested bytes, not the 64-byte multiples
// the blocks took. With an empty list it frees nothing and returns 0, which the last part of
// ThePurgeCallIsAskedUntilEnoughIsFree uses to end a request.
int32_t freeOldest(int32_t bytes) {
  gPurgeRequests.push_back(bytes);
  int32_t freed = 0;
  while (freed < bytes && !gPurgeable.empty()) {
    // The size is read before the release, while the block is still live.
    freed += static_cast<int32_t>(fmem::requestedSize(gPurgeable.front()));
    fmem::release(gPurgeable.front());
    gPurgeable.erase(gPurgeable.begin());
  }
  return freed;
}

class FrameMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupGlobals();
    // These vectors outlive each test, so they are emptied here to stop one test's blocks or
    // requests leaking into the next.
    gPurgeable.clear();
    gPurgeRequests.clear();
  }
  void TearDown() override {
    KillFMem();
    // The purge proc and the ceiling are process-wide settings; they are reset so a test that
    // changes them leaves nothing behind.
    fmem::setPurgeProc(nullptr);
    fmem::setFrameMemoryCeiling(UINT64_MAX);
  }

  // A block filled with its own number, to see that moves keep the bytes.
  static FrameRef filledBlock(int64_t bytes) {
    const FrameRef block = fmem::allocate(bytes);
    // The fill byte is the low byte of the block's own ref, so keepsItsBytes can check the
    // contents with nothing but the ref. A refused block (0) has no address and is left alone.
    if (block != 0) std::memset(fmem::address(block), static_cast<int>(block & 0xFF), static_cast<size_t>(bytes));
    return block;
  }
  static bool keepsItsBytes(FrameRef block) {
    const uint8_t *p = fmem::address(block);
    for (uint32_t i = 0; i < fmem::requestedSize(block); ++i)
      if (p[i] != (block & 0xFF)) return false;
    return true;
  }
};

// Each row gives a request and a ceiling on what the system may grant. Requests are capped at
// 0x17000000. A refusal, or a request of 0, gives 255 and a heap of size 0. On a fresh heap
// PurgeFSpace equals the heap size.
TEST_F(FrameMemoryTest, ReservationIsCappedAndFailsWhenTheSystemRefuses) {
  struct Row {
    const char *what;
    uint32_t request;
    uint64_t ceiling;
    int16_t result;
    uint32_t size;
  } rows[] = {
      {"above the cap", 0x20000000, UINT64_MAX, 0, 0x17000000},
      {"at the cap", 0x17000000, UINT64_MAX, 0, 0x17000000},
      {"a small machine", 9 << 20, UINT64_MAX, 0, 9 << 20},
      {"nothing asked", 0, UINT64_MAX, 255, 0},
      {"the system refuses", 4 << 20, 1 << 20, 255, 0},
      {"the cap is what the system is asked for", 0x20000000, 0x17000000, 0, 0x17000000},
  };
  for (const Row &row : rows) {
    fmem::setFrameMemoryCeiling(row.ceiling);
    EXPECT_EQ(InitFMem(row.request), row.result) << row.what;
    EXPECT_EQ(GetFHeapSize(), row.size) << row.what;
    EXPECT_EQ(PurgeFSpace(), row.size) << row.what;
  }
}

// Worked rows: 1 and 0 each take 64 bytes, 65 takes 128, and 4000 takes 4032 (63 × 64).
// requestedSize still reports the exact count asked for.
TEST_F(FrameMemoryTest, RequestsTakeWholeMultiplesOf64Bytes) {
  ASSERT_EQ(InitFMem(4096), 0);
  struct Row {
    int64_t bytes;
    uint32_t takes;
  } rows[] = {{1, 64}, {64, 64}, {65, 128}, {0, 64}, {4000, 4032}};
  for (const Row &row : rows) {
    const uint32_t before = PurgeFSpace();
    const FrameRef block = fmem::allocate(row.bytes);
    ASSERT_NE(block, 0u) << row.bytes;
    EXPECT_EQ(before - PurgeFSpace(), row.takes) << row.bytes;
    EXPECT_EQ(fmem::requestedSize(block), row.bytes) << row.bytes;
    EXPECT_EQ(fmem::offsetOf(block) % 64, 0) << row.bytes;
    fmem::release(block);
    // Each release gives back the whole 64-byte multiple, so every row starts from an empty
    // 4096-byte heap.
    EXPECT_EQ(PurgeFSpace(), 4096u);
  }
  // Negative sizes, sizes larger than the heap and sizes beyond 32 bits all return 0 rather than a
  // block.
  for (const int64_t refused : {int64_t{-1}, int64_t{4097}, int64_t{INT32_MAX} + 10}) {
    EXPECT_EQ(fmem::allocate(refused), 0u) << refused;
  }
  EXPECT_NE(fmem::allocate(4096), 0u);  // the whole heap
  EXPECT_EQ(PurgeFSpace(), 0u);
}

// Ten 64-byte blocks fill the heap, leaving nothing at the end. Freeing blocks 3 and 7 leaves two
// 64-byte gaps, and the 40-byte request goes into the lower one, where block 3 was. None of the
// other blocks moves or loses its bytes.
TEST_F(FrameMemoryTest, AGapThatHoldsTheRequestTakesItWhenTheEndCannot) {
  ASSERT_EQ(InitFMem(64 * 10), 0);
  std::vector<FrameRef> blocks;
  for (int i = 0; i < 10; ++i) blocks.push_back(filledBlock(64));
  const int64_t gapAt = fmem::offsetOf(blocks[3]);
  fmem::release(blocks[3]);
  fmem::release(blocks[7]);
  const FrameRef placed = fmem::allocate(40);
  EXPECT_EQ(fmem::offsetOf(placed), gapAt);
  for (int i : {0, 1, 2, 4, 5, 6, 8, 9}) EXPECT_TRUE(keepsItsBytes(blocks[i])) << i;
}

// 25 blocks × 256 bytes = 6400, the whole heap. Freeing blocks 0, 2, … 22 leaves twelve 256-byte
// gaps and no free tail. The request needs 2560, which is ten gaps.
TEST_F(FrameMemoryTest, CompactionMovesBlocksDownUntilTheClosedGapsHoldTheRequest) {
  ASSERT_EQ(InitFMem(64 * 100), 0);
  std::vector<FrameRef> blocks;
  for (int i = 0; i < 25; ++i) blocks.push_back(filledBlock(200));  // 256 bytes each, the heap full
  for (int i = 0; i < 24; i += 2) fmem::release(blocks[i]);        // 12 gaps of 256 bytes
  EXPECT_EQ(fmem::heapView().tailFree, 0u);
  // No gap holds 2560 bytes; moving blocks 1, 3, ... 17 down joins ten gaps
  // in front of block 19, which the request takes. The rest stay.
  const FrameRef big = filledBlock(64 * 40);
  ASSERT_NE(big, 0u);
  EXPECT_EQ(fmem::offsetOf(big), 9 * 256);
  // Moved blocks close up from offset 0: block 1 goes to 0, block 3 to 256, and block 17 to 8 ×
  // 256. Block 19 and the blocks after it keep their offsets of i × 256.
  for (int i = 1; i < 25; i += 2) EXPECT_EQ(fmem::offsetOf(blocks[i]), i <= 17 ? (i / 2) * 256 : i * 256) << i;
  EXPECT_EQ(fmem::offsetOf(blocks[24]), 24 * 256);
  for (int i = 1; i < 25; i += 2) EXPECT_TRUE(keepsItsBytes(blocks[i])) << i;
  EXPECT_TRUE(keepsItsBytes(blocks[24]));
  EXPECT_TRUE(keepsItsBytes(big));
  // What is left free is the two gaps above block 19, where blocks 20 and 22 were.
  EXPECT_EQ(PurgeFSpace(), 2u * 256);
}

// Ten 50-byte blocks each take 64. Freeing the first and the last leaves two 64-byte gaps, and
// neither can hold 128. Every block moves down one slot, and the request lands at 8 × 64, so the
// heap ends up full.
TEST_F(FrameMemoryTest, AWalkThatFindsNoGapPacksEveryBlockAndPlacesAtTheEnd) {
  ASSERT_EQ(InitFMem(64 * 10), 0);
  std::vector<FrameRef> blocks;
  for (int i = 0; i < 10; ++i) blocks.push_back(filledBlock(50));
  fmem::release(blocks[0]);
  fmem::release(blocks[9]);  // 64 bytes at the start, 64 at the end
  const FrameRef placed = fmem::allocate(128);
  EXPECT_EQ(fmem::offsetOf(placed), 8 * 64);
  for (int i = 1; i < 9; ++i) {
    EXPECT_EQ(fmem::offsetOf(blocks[i]), (i - 1) * 64) << i;
    EXPECT_TRUE(keepsItsBytes(blocks[i])) << i;
  }
  EXPECT_EQ(PurgeFSpace(), 0u);
}

// Freeing b leaves a gap after a. Freeing c, the last block, joins that gap and its own space to
// the free tail: 8 − 1 = 7 slots, starting right after a at offset 64.
TEST_F(FrameMemoryTest, FreeingTheLastBlockGivesItsGapToTheEndToo) {
  ASSERT_EQ(InitFMem(64 * 8), 0);
  const FrameRef a = fmem::allocate(64), b = fmem::allocate(64), c = fmem::allocate(64);
  fmem::release(b);
  fmem::release(c);
  EXPECT_EQ(fmem::heapView().tailFree, 64u * 7);
  // The end now holds 7 blocks' worth in one piece.
  EXPECT_EQ(fmem::offsetOf(fmem::allocate(64 * 7)), 64);
  EXPECT_NE(a, 0u);
}

// Sixteen 4096-byte blocks fill the 64 KiB heap. The purge call is asked for the larger of the
// request and a sixteenth of the heap. Each request here needs one call, because freeOldest frees
// at least that much.
TEST_F(FrameMemoryTest, ThePurgeCallIsAskedUntilEnoughIsFree) {
  ASSERT_EQ(InitFMem(64 * 1024), 0);
  fmem::setPurgeProc(freeOldest);
  for (int i = 0; i < 16; ++i) gPurgeable.push_back(filledBlock(4096));
  ASSERT_EQ(PurgeFSpace(), 0u);
  // 100 bytes: the call is asked for a sixteenth of the heap.
  ASSERT_NE(fmem::allocate(100), 0u);
  EXPECT_EQ(gPurgeRequests, std::vector<int32_t>{4096});
  // 3 blocks: asked for the request itself, which is larger.
  const FrameRef large = fmem::allocate(3 * 4096);
  ASSERT_NE(large, 0u);
  EXPECT_EQ(gPurgeRequests, (std::vector<int32_t>{4096, 3 * 4096}));
  // The blocks that are still purgeable keep their contents, even though the heap may have been
  // compacted around them.
  for (FrameRef block : gPurgeable) EXPECT_TRUE(keepsItsBytes(block));

  // A call that frees nothing ends the request.
  gPurgeRequests.clear();
  // gPurgeable is emptied, so freeOldest returns 0. The whole-heap request then fails after one
  // call, and every block that was kept is still live.
  const std::vector<FrameRef> kept = gPurgeable;
  gPurgeable.clear();
  EXPECT_EQ(fmem::allocate(64 * 1024), 0u);
  EXPECT_EQ(gPurgeRequests.size(), 1u);
  for (FrameRef block : kept) EXPECT_TRUE(fmem::isLive(block));
}

// The heap has 10 more 64-byte slots than kAll one-byte blocks need, so memory is left over once
// the descriptors run out. The descriptor pages start at one and stop at 16. After that, a new
// block can only get a descriptor when the purge proc frees an older block, and blocks[0], the
// oldest, is the one that goes.
TEST_F(FrameMemoryTest, DescriptorPagesGrowToSixteenThenTheyAreTakenFromPurgedBlocks) {
  constexpr uint32_t kAll = fmem::kDescriptorsPerPage * fmem::kMaxDescriptorPages;  // 58,240
  ASSERT_EQ(InitFMem(64 * (kAll + 10)), 0);
  EXPECT_EQ(fmem::heapView().descriptorPages, 1u);
  std::vector<FrameRef> blocks;
  for (uint32_t i = 0; i < kAll; ++i) blocks.push_back(fmem::allocate(1));
  EXPECT_EQ(std::count(blocks.begin(), blocks.end(), 0u), 0);
  EXPECT_EQ(fmem::heapView().descriptorPages, 16u);
  EXPECT_EQ(fmem::heapView().unusedDescriptors, 0u);
  EXPECT_EQ(fmem::allocate(1), 0u);  // memory is left, descriptors are not

  fmem::setPurgeProc(freeOldest);
  gPurgeable.assign(blocks.begin(), blocks.begin() + 100);
  const FrameRef next = fmem::allocate(1);
  EXPECT_NE(next, 0u);
  EXPECT_FALSE(fmem::isLive(blocks[0]));
}

// KillFMem also zeroes both frame cache slots. The values 7 and 8 are arbitrary markers. After it,
// an old ref is dead and has no address, no new block can be had, and releasing the old ref does
// nothing.
TEST_F(FrameMemoryTest, KillFMemReleasesEverythingAndForgetsTheCache) {
  ASSERT_EQ(InitFMem(1 << 20), 0);
  const FrameRef block = fmem::allocate(100);
  SetAGlobal(kSlotFrameCacheList, 7);
  SetAGlobal(kSlotFrameCacheLRU, 8);
  KillFMem();
  EXPECT_EQ(GetFHeapSize(), 0u);
  EXPECT_EQ(PurgeFSpace(), 0u);
  EXPECT_EQ(GetAGlobal(kSlotFrameCacheList), 0);
  EXPECT_EQ(GetAGlobal(kSlotFrameCacheLRU), 0);
  EXPECT_FALSE(fmem::isLive(block));
  EXPECT_EQ(fmem::address(block), nullptr);
  EXPECT_EQ(fmem::allocate(100), 0u);
  fmem::release(block);  // nothing to free, nothing happens
}

}  // namespace
