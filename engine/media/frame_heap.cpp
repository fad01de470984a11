/*
 * Runs a compacting heap over one span of memory: each block is reached through a descriptor
 * number starting at 1, and live blocks sit on a doubly linked list in address order. Allocation
 * appends after the last block while the tail has room. Otherwise it asks the purge call for space
 * until the total free bytes suffice, then walks on from the gap hint, sliding blocks down to
 * close small gaps until one fits or all free space lies at the tail. Release unlinks a block,
 * pulls the gap hint back when needed and pushes its descriptor onto the unused list. Free and
 * padding bytes stay hidden from the sanitizer.
 */
#include "engine/media/frame_heap.hpp"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/runtime/memory_poison.hpp"

namespace luma::media::fmem {

namespace poison = luma::memory::poison;

namespace {

// Rounds up to the granule: 100 bytes become 128, and 1 byte becomes 64.
uint32_t roundToGranule(uint64_t bytes) {
  return static_cast<uint32_t>((bytes + kBlockGranule - 1) / kBlockGranule * kBlockGranule);
}

}  // namespace

// The whole span starts hidden; allocate shows only the bytes each block asks for.
FrameHeap::FrameHeap(uint8_t *base, uint32_t size) : base_(base), size_(size), freeBytes_(size), tailFree_(size) {
  poison::hide(base_, size_);
}

FrameHeap::~FrameHeap() { poison::show(base_, size_); }

bool FrameHeap::init() { return addDescriptorPage(); }

BlockDescriptor *FrameHeap::descriptor(FrameRef block) const {
  if (block == 0) return nullptr;
  // Numbers start at 1 so that 0 can mean none: block 3641 is index 3640, which is slot 0 of page
  // 1.
  const uint32_t index = block - 1;
  const uint32_t page = index / kDescriptorsPerPage;
  if (page >= pageCount_) return nullptr;
  return &pages_[page][index % kDescriptorsPerPage];
}

BlockDescriptor *FrameHeap::live(FrameRef block) const {
  BlockDescriptor *d = descriptor(block);
  // A live block's padding is at most 64 (a request of 0 rounded up to 64), so it never equals the
  // unused marker.
  return d != nullptr && d->padding != kUnusedDescriptor ? d : nullptr;
}

uint8_t *FrameHeap::address(FrameRef block) const {
  const BlockDescriptor *d = live(block);
  return d != nullptr ? base_ + d->offset : nullptr;
}

uint32_t FrameHeap::requestedSize(FrameRef block) const {
  const BlockDescriptor *d = live(block);
  return d != nullptr ? d->length - d->padding : 0;
}

int64_t FrameHeap::offsetOf(FrameRef block) const {
  const BlockDescriptor *d = live(block);
  return d != nullptr ? int64_t{d->offset} : -1;
}

HeapView FrameHeap::view() const {
  return {size_, freeBytes_, tailFree_, blockCount_, pageCount_, unusedCount_};
}

bool FrameHeap::addDescriptorPage() {
  if (pageCount_ == kMaxDescriptorPages) return false;
  std::unique_ptr<BlockDescriptor[]> page;
  try {
    page = std::make_unique<BlockDescriptor[]>(kDescriptorsPerPage);
  } catch (const std::bad_alloc &) {
    return false;
  }
  // The new page's descriptors chain in ascending order, and its last one leads into the old
  // unused list, so the new page is handed out first.
  const FrameRef firstRef = pageCount_ * kDescriptorsPerPage + 1;
  for (uint32_t i = 0; i < kDescriptorsPerPage; ++i) {
    const bool lastOfPage = i + 1 == kDescriptorsPerPage;
    page[i] = BlockDescriptor{0, 0, lastOfPage ? unused_ : firstRef + i + 1, 0, kUnusedDescriptor};
  }
  unused_ = firstRef;
  unusedCount_ += kDescriptorsPerPage;
  pages_[pageCount_++] = std::move(page);
  return true;
}

FrameRef FrameHeap::takeDescriptor() {
  // With every page made, the only descriptors to be had are those of
  // blocks the purge call gives up.
  while (unused_ == 0) {
    if (!addDescriptorPage() && !purgeOnce(size_ / 16)) return 0;
  }
  const FrameRef block = unused_;
  unused_ = descriptor(block)->next;
  --unusedCount_;
  return block;
}

void FrameHeap::returnDescriptor(FrameRef block) {
  *descriptor(block) = BlockDescriptor{0, 0, unused_, 0, kUnusedDescriptor};
  unused_ = block;
  ++unusedCount_;
}

bool FrameHeap::purgeOnce(uint32_t bytes) {
  // purging_ keeps a purge call that allocates from purging again inside itself; the request is
  // clamped to fit the call's int32 argument.
  if (purge_ == nullptr || purging_) return false;
  const uint32_t before = freeBytes_;
  purging_ = true;
  purge_(static_cast<int32_t>(std::min<uint32_t>(bytes, INT32_MAX)));
  purging_ = false;
  // Success means the free bytes grew, not that the call reached the amount asked for.
  return freeBytes_ > before;
}

bool FrameHeap::makeRoom(uint32_t length) {
  while (freeBytes_ < length) {
    // This counts total free bytes, not one gap, because compaction in placeInGap turns them into
    // room. Each round asks for at least a sixteenth of the memory, so a 1 KB request in 64 MB
    // asks for 4 MB.
    if (!purgeOnce(std::max(length, size_ / 16))) return false;
  }
  return true;
}

uint32_t FrameHeap::endOf(FrameRef block) const {
  const BlockDescriptor *d = descriptor(block);
  // Block 0 ends at 0, so with no blocks the tail is the whole memory and an empty run ends at
  // offset 0.
  return d != nullptr ? d->offset + d->length : 0;
}

void FrameHeap::updateTail() { tailFree_ = size_ - endOf(last_); }

void FrameHeap::linkAfter(FrameRef previous, FrameRef block) {
  BlockDescriptor &d = *descriptor(block);
  // A previous of 0 inserts at the head; a next of 0 makes the block the last.
  const FrameRef next = previous != 0 ? descriptor(previous)->next : first_;
  d.prev = previous;
  d.next = next;
  (previous != 0 ? descriptor(previous)->next : first_) = block;
  (next != 0 ? descriptor(next)->prev : last_) = block;
  ++blockCount_;
}

void FrameHeap::unlink(FrameRef block) {
  const BlockDescriptor &d = *descriptor(block);
  (d.prev != 0 ? descriptor(d.prev)->next : first_) = d.next;
  (d.next != 0 ? descriptor(d.next)->prev : last_) = d.prev;
  --blockCount_;
}

// Moves a block down to `offset`, below where it lies. Only the bytes asked
// for are moved: the padding and the space given up stay hidden.
void FrameHeap::moveDown(BlockDescriptor &d, uint32_t offset) {
  const uint32_t used = d.length - d.padding;
  poison::show(base_ + offset, used);
  // memmove is used because the source and destination can overlap. Example: a block at 1000 of
  // length 128 with 100 bytes asked for moves to 900; bytes 900 to 999 are shown and bytes 1000 to
  // 1127 are hidden.
  std::memmove(base_ + offset, base_ + d.offset, used);
  poison::hide(base_ + offset + used, d.offset + d.length - (offset + used));
  d.offset = offset;
}

// Walks the blocks from the gap hint: the first gap that holds `length`
// takes the block; smaller gaps are closed by moving the next block down.
// False when the walk reached the end: all free space then follows the last
// block.
bool FrameHeap::placeInGap(FrameRef block, uint32_t length) {
  uint32_t at = endOf(packed_);
  FrameRef next = packed_ != 0 ? descriptor(packed_)->next : first_;
  while (next != 0) {
    BlockDescriptor &d = *descriptor(next);
    const uint32_t gap = d.offset - at;
    if (gap >= length) {
      // Placing the block at the run's end keeps the run gap-free through it.
      descriptor(block)->offset = at;
      linkAfter(packed_, block);
      packed_ = block;
      return true;
    }
    // A gap too small is closed by sliding the next block down, which extends the run.
    if (gap > 0) moveDown(d, at);
    at = d.offset + d.length;
    packed_ = next;
    next = d.next;
  }
  // Every gap after the run is closed, so all free space now lies at the tail.
  updateTail();
  return false;
}

FrameRef FrameHeap::allocate(int64_t bytes) {
  // Negatives and anything larger than the memory are rejected before rounding; a request of 0
  // still takes a 64-byte block with padding 64.
  if (bytes < 0 || bytes > size_) return 0;
  const uint32_t length = roundToGranule(static_cast<uint64_t>(std::max<int64_t>(bytes, 1)));
  if (length > size_) return 0;
  // The descriptor is taken first because taking it may itself purge. Until its padding is set
  // below it still reads as unused, so a purge that releases blocks cannot touch it.
  const FrameRef block = takeDescriptor();
  if (block == 0) return 0;
  // A purge may free the last blocks and grow the tail, so the tail is checked again before a gap
  // is looked for.
  if (tailFree_ < length && !makeRoom(length)) {
    returnDescriptor(block);
    return 0;
  }
  BlockDescriptor &d = *descriptor(block);
  d.length = length;
  d.padding = static_cast<uint16_t>(length - bytes);
  const bool inGap = tailFree_ < length && placeInGap(block, length);
  if (!inGap) {
    // If the run reached the last block (both 0 on an empty heap), appending keeps the run
    // gap-free.
    const bool packedToTheEnd = packed_ == last_;
    d.offset = endOf(last_);
    linkAfter(last_, block);
    if (packedToTheEnd) packed_ = block;
    updateTail();
  }
  freeBytes_ -= length;
  // Only the bytes asked for are shown; the padding stays hidden.
  poison::show(base_ + d.offset, static_cast<size_t>(bytes));
  return block;
}

void FrameHeap::release(FrameRef block) {
  BlockDescriptor *d = live(block);
  if (d == nullptr) return;
  // A block inside the gap-free run at the start opens a gap there.
  if (d->offset < endOf(packed_)) packed_ = d->prev;
  unlink(block);
  freeBytes_ += d->length;
  // d still holds its old next after unlinking: 0 means it was the last block, so the tail grows.
  if (d->next == 0) updateTail();
  poison::hide(base_ + d->offset, d->length);
  returnDescriptor(block);
}

}  // namespace luma::media::fmem
