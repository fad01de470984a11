#include "engine/runtime/memory_heap.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

namespace luma::memory {

// Bins 0..30 hold one chunk size each (32 to 512 bytes in steps of 16), so a
// hit there is exact; bins 31..39 hold ranges that double ((512, 1024],
// (1024, 2048], ...), the last one everything above 64 KB.
int SmallHeap::binOf(uint32_t chunkBytes) {
  if (chunkBytes <= 512) return static_cast<int>(chunkBytes >> 4) - 2;
  const int bin = 31 + std::bit_width(chunkBytes - 1) - 10;
  return std::min(bin, kBins - 1);
}

uint32_t SmallHeap::chunkFor(size_t bytes) {
  const size_t chunk = (bytes + kHeaderBytes + 15) & ~size_t{15};
  return static_cast<uint32_t>(std::max<size_t>(chunk, kMinChunk));
}

void SmallHeap::init(char *base, uint32_t start, uint32_t limit, uint32_t cleanFrom) {
  base_ = base;
  start_ = start;
  limit_ = limit;
  top_ = start;
  binMap_ = 0;
  std::fill(std::begin(bins_), std::end(bins_), 0u);
  *at(top_) = ChunkHeader{};
  clean_ = std::max(cleanFrom, start + kHeaderBytes);
}

void SmallHeap::link(uint32_t offset, uint32_t chunkBytes) {
  const int bin = binOf(chunkBytes);
  uint32_t *l = links(offset);
  l[0] = bins_[bin];
  l[1] = 0;
  if (bins_[bin]) links(bins_[bin])[1] = offset;
  bins_[bin] = offset;
  binMap_ |= uint64_t{1} << bin;
}

void SmallHeap::unlink(uint32_t offset) {
  const int bin = binOf(at(offset)->bytesAndFlags & kSizeMask);
  const uint32_t next = links(offset)[0];
  const uint32_t prev = links(offset)[1];
  if (prev)
    links(prev)[0] = next;
  else
    bins_[bin] = next;
  if (next) links(next)[1] = prev;
  if (!bins_[bin]) binMap_ &= ~(uint64_t{1} << bin);
}

// A free chunk of at least chunkBytes, unlinked; 0 when the bins have none.
uint32_t SmallHeap::takeFree(uint32_t chunkBytes) {
  const int bin = binOf(chunkBytes);
  if (bin <= 30) {
    if (const uint32_t offset = bins_[bin]) {
      unlink(offset);
      return offset;
    }
  } else {
    for (uint32_t offset = bins_[bin]; offset; offset = links(offset)[0]) {
      if ((at(offset)->bytesAndFlags & kSizeMask) >= chunkBytes) {
        unlink(offset);
        return offset;
      }
    }
  }
  // Every chunk of a higher bin is large enough: take the smallest bin's head.
  const uint64_t higher = bin + 1 < kBins ? binMap_ & ~((uint64_t{2} << bin) - 1) : 0;
  if (!higher) return 0;
  const uint32_t offset = bins_[std::countr_zero(higher)];
  unlink(offset);
  return offset;
}

// Marks the free, unlinked chunk at offset in use with chunkBytes, giving a
// large enough remainder back to the bins. The remainder's neighbours are in
// use (free chunks never touch each other or the top area).
void SmallHeap::split(uint32_t offset, uint32_t chunkBytes, uint32_t flags) {
  ChunkHeader *chunk = at(offset);
  const uint32_t have = chunk->bytesAndFlags & kSizeMask;
  if (have - chunkBytes >= kMinChunk) {
    const uint32_t rest = offset + chunkBytes;
    *at(rest) = ChunkHeader{chunkBytes, have - chunkBytes, 0, 0};
    at(offset + have)->previousBytes = have - chunkBytes;
    link(rest, have - chunkBytes);
  } else {
    chunkBytes = have;
  }
  chunk->bytesAndFlags = chunkBytes | kInUse | flags;
  chunk->ownerWord0 = 0;
  chunk->ownerWord1 = 0;
}

// Zeroes [from, to) where it is not known to be zero already.
void SmallHeap::zero(uint32_t from, uint32_t to) {
  const uint32_t end = std::min(to, clean_);
  if (from < end) std::memset(base_ + from, 0, end - from);
}

char *SmallHeap::allocate(size_t bytes, uint32_t flags) {
  if (bytes > limit_) return nullptr;
  const uint32_t need = chunkFor(bytes);
  if (uint32_t offset = takeFree(need)) {
    split(offset, need, flags);
    zero(offset + kHeaderBytes, offset + kHeaderBytes + static_cast<uint32_t>(bytes));
    return base_ + offset + kHeaderBytes;
  }
  // The top area keeps room for its own sentinel header.
  if (size_t{top_} + need + kHeaderBytes > limit_) return nullptr;
  const uint32_t offset = top_;
  at(offset)->bytesAndFlags = need | kInUse | flags;
  at(offset)->ownerWord0 = 0;
  at(offset)->ownerWord1 = 0;
  zero(offset + kHeaderBytes, offset + kHeaderBytes + static_cast<uint32_t>(bytes));
  top_ = offset + need;
  *at(top_) = ChunkHeader{need, 0, 0, 0};
  clean_ = std::max(clean_, top_ + kHeaderBytes);
  return base_ + offset + kHeaderBytes;
}

void SmallHeap::release(char *block) {
  uint32_t offset = static_cast<uint32_t>(block - base_) - kHeaderBytes;
  uint32_t bytes = at(offset)->bytesAndFlags & kSizeMask;
  const uint32_t next = offset + bytes;
  if (next != top_ && !(at(next)->bytesAndFlags & kInUse)) {
    unlink(next);
    bytes += at(next)->bytesAndFlags & kSizeMask;
  }
  if (const uint32_t below = at(offset)->previousBytes) {
    const uint32_t prev = offset - below;
    if (!(at(prev)->bytesAndFlags & kInUse)) {
      unlink(prev);
      bytes += below;
      offset = prev;
    }
  }
  if (offset + bytes == top_) {
    // Back into the top area; the header at offset becomes its sentinel and
    // keeps the size of the chunk below.
    top_ = offset;
    at(offset)->bytesAndFlags = 0;
    return;
  }
  at(offset)->bytesAndFlags = bytes;
  at(offset + bytes)->previousBytes = bytes;
  link(offset, bytes);
}

char *SmallHeap::resize(char *block, size_t oldBytes, size_t newBytes) {
  if (newBytes > limit_) return nullptr;
  const uint32_t offset = static_cast<uint32_t>(block - base_) - kHeaderBytes;
  ChunkHeader *chunk = at(offset);
  const uint32_t flags = chunk->bytesAndFlags & ~kSizeMask;
  const uint32_t have = chunk->bytesAndFlags & kSizeMask;
  const uint32_t need = chunkFor(newBytes);
  const uint32_t payload = offset + kHeaderBytes;
  const auto zeroGrowth = [&] {
    if (newBytes > oldBytes)
      zero(payload + static_cast<uint32_t>(oldBytes), payload + static_cast<uint32_t>(newBytes));
  };

  if (need <= have) {
    if (have - need >= kMinChunk) {
      // Cut the tail off as an in-use chunk and release it, so that it merges
      // with a free neighbour or the top area.
      chunk->bytesAndFlags = need | flags;
      const uint32_t rest = offset + need;
      *at(rest) = ChunkHeader{need, (have - need) | kInUse, 0, 0};
      at(rest + (have - need))->previousBytes = have - need;
      release(base_ + rest + kHeaderBytes);
    }
    zeroGrowth();
    return block;
  }

  const uint32_t next = offset + have;
  if (next == top_) {
    if (size_t{offset} + need + kHeaderBytes <= limit_) {
      zeroGrowth();
      chunk->bytesAndFlags = need | flags;
      top_ = offset + need;
      *at(top_) = ChunkHeader{need, 0, 0, 0};
      clean_ = std::max(clean_, top_ + kHeaderBytes);
      return block;
    }
  } else if (!(at(next)->bytesAndFlags & kInUse)) {
    const uint32_t total = have + (at(next)->bytesAndFlags & kSizeMask);
    if (total >= need) {
      unlink(next);
      uint32_t keep = total;
      if (total - need >= kMinChunk) {
        keep = need;
        const uint32_t rest = offset + need;
        *at(rest) = ChunkHeader{need, total - need, 0, 0};
        at(offset + total)->previousBytes = total - need;
        link(rest, total - need);
      } else {
        at(offset + total)->previousBytes = total;
      }
      chunk->bytesAndFlags = keep | flags;
      zeroGrowth();
      return block;
    }
  }

  char *moved = allocate(newBytes, flags & kPointerBlock);
  if (!moved) return nullptr;
  std::memcpy(moved, block, std::min(oldBytes, newBytes));
  header(moved)->ownerWord0 = chunk->ownerWord0;
  header(moved)->ownerWord1 = chunk->ownerWord1;
  release(block);
  return moved;
}

bool SmallHeap::holds(const void *block, uint32_t flags) const {
  const auto address = reinterpret_cast<uintptr_t>(block);
  const auto first = reinterpret_cast<uintptr_t>(base_) + start_ + kHeaderBytes;
  if (!base_ || address < first || (address & 15) != 0) return false;
  const uintptr_t offset = address - reinterpret_cast<uintptr_t>(base_) - kHeaderBytes;
  if (offset >= top_) return false;
  const ChunkHeader *chunk = at(static_cast<uint32_t>(offset));
  const uint32_t bytes = chunk->bytesAndFlags & kSizeMask;
  return (chunk->bytesAndFlags & (kInUse | kPointerBlock)) == (kInUse | flags) && bytes >= kMinChunk &&
         offset + bytes <= top_;
}

}  // namespace luma::memory
