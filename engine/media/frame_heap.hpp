// The compacting heap behind the frame memory: movable blocks in one span
// of memory, each reached through a numbered descriptor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/media/frame_memory.hpp"

namespace luma::media::fmem {

// One block: where it lies, how long it is and its neighbours in address
// order. An unused descriptor has padding kUnusedDescriptor and `next`
// links it into the list of unused ones.
#pragma pack(push, 1)
struct BlockDescriptor {
  uint32_t offset;   // from the start of the memory
  uint32_t length;   // a multiple of kBlockGranule
  FrameRef next;
  FrameRef prev;
  uint16_t padding;  // length less the bytes asked for
};
#pragma pack(pop)
static_assert(sizeof(BlockDescriptor) == 18);
static_assert(offsetof(BlockDescriptor, length) == 4 && offsetof(BlockDescriptor, next) == 8 &&
              offsetof(BlockDescriptor, prev) == 12 && offsetof(BlockDescriptor, padding) == 16);
static_assert(kDescriptorsPerPage * sizeof(BlockDescriptor) == 65520);
inline constexpr uint16_t kUnusedDescriptor = 0xFFFF;

class FrameHeap {
 public:
  // Runs the heap over `size` bytes at `base`, which it does not own.
  FrameHeap(uint8_t *base, uint32_t size);
  ~FrameHeap();
  FrameHeap(const FrameHeap &) = delete;
  FrameHeap &operator=(const FrameHeap &) = delete;
  // Makes the first descriptor page: false when it cannot be had.
  bool init();

  void setPurgeProc(PurgeProc purge) { purge_ = purge; }
  FrameRef allocate(int64_t bytes);
  void release(FrameRef block);
  bool isLive(FrameRef block) const { return live(block) != nullptr; }
  uint8_t *address(FrameRef block) const;
  uint32_t requestedSize(FrameRef block) const;
  int64_t offsetOf(FrameRef block) const;

  uint8_t *base() const { return base_; }
  uint32_t size() const { return size_; }
  uint32_t freeBytes() const { return freeBytes_; }
  uint32_t tailFree() const { return tailFree_; }
  HeapView view() const;

 private:
  BlockDescriptor *descriptor(FrameRef block) const;
  BlockDescriptor *live(FrameRef block) const;
  bool addDescriptorPage();
  FrameRef takeDescriptor();
  void returnDescriptor(FrameRef block);
  bool purgeOnce(uint32_t bytes);
  bool makeRoom(uint32_t length);
  bool placeInGap(FrameRef block, uint32_t length);
  void moveDown(BlockDescriptor &d, uint32_t offset);
  void linkAfter(FrameRef previous, FrameRef block);
  void unlink(FrameRef block);
  uint32_t endOf(FrameRef block) const;
  void updateTail();

  uint8_t *base_;
  uint32_t size_;
  std::array<std::unique_ptr<BlockDescriptor[]>, kMaxDescriptorPages> pages_;
  uint32_t pageCount_ = 0;
  FrameRef unused_ = 0;  // first unused descriptor
  uint32_t unusedCount_ = 0;
  FrameRef first_ = 0, last_ = 0;  // live blocks in address order
  uint32_t blockCount_ = 0;
  uint32_t freeBytes_;
  uint32_t tailFree_;
  // The gap hint: the last block of the run that starts at offset 0 with no
  // gap (0 when that run is empty). Walks for a gap start after it.
  FrameRef packed_ = 0;
  PurgeProc purge_ = nullptr;
  bool purging_ = false;  // a purge call is running: allocations do not purge again
};

}  // namespace luma::media::fmem
