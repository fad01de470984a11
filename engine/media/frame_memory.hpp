// The frame memory's blocks as the engine reaches them: allocation, freeing,
// addresses and the purge call. The exported calls (lumacore/frame_cache.h)
// reserve and release the whole memory.
#pragma once

#include <cstdint>

#include "lumacore/frame_cache.h"

namespace luma::media::fmem {

// Descriptors: 18 bytes each in pages of 65520 bytes, at most 16 pages.
inline constexpr uint32_t kDescriptorsPerPage = 3640;
inline constexpr uint32_t kMaxDescriptorPages = 16;
// Block lengths are requests rounded up to this.
inline constexpr uint32_t kBlockGranule = 64;

// Asked to free about `bytes` when a request does not fit; the bytes it
// freed.
using PurgeProc = int32_t (*)(int32_t bytes);
void setPurgeProc(PurgeProc purge);

// A new block of at least `bytes` (a multiple of 64 in the memory), or 0
// when the memory cannot hold it even after purging and compaction. Blocks
// move when a later allocation compacts the memory: an address is good only
// until the next allocation.
FrameRef allocate(int64_t bytes);
// Frees a live block; anything else is ignored.
void release(FrameRef block);
// True while the descriptor names an allocated block.
bool isLive(FrameRef block);
// The block's first byte, or null when it is not live.
uint8_t *address(FrameRef block);
// The bytes asked for when the block was allocated (its length less its
// padding); 0 when it is not live.
uint32_t requestedSize(FrameRef block);

// Gives the pages of the free space after the last block back to the
// system; they come back zero-filled when used again.
void returnFreePages();

// The largest block the system grants for frame memory; tests lower it to
// play a machine that cannot give the size asked for. Unlimited at first.
void setFrameMemoryCeiling(uint64_t bytes);

// What the tests and diagnostics read of the heap.
struct HeapView {
  uint32_t size = 0;
  uint32_t freeBytes = 0;
  uint32_t tailFree = 0;        // free bytes after the last block
  uint32_t blocks = 0;
  uint32_t descriptorPages = 0;
  uint32_t unusedDescriptors = 0;
};
HeapView heapView();
// Offset of a live block from the start of the memory; -1 when not live.
int64_t offsetOf(FrameRef block);

}  // namespace luma::media::fmem
