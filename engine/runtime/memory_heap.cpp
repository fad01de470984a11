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
  setHead(top_, ChunkHeader{});
  clean_ = std::max(cleanFrom, start + kHeaderBytes);
}

void SmallHeap::setBytesAndFlags(uint32_t offset, uint32_t bytesAndFlags) {
  ChunkHeader h = head(offset);
  h.bytesAndFlags = bytesAndFlags;
  setHead(offset, h);
}

void SmallHeap::setPreviousBytes(uint32_t offset, uint32_t previousBytes) {
  ChunkHeader h = head(offset);
  h.previousBytes = previousBytes;
  setHead(offset, h);
}

void SmallHeap::showPayload(uint32_t offset, size_t bytes) const {
  const char *payload = base_ + offset + kHeaderBytes;
  const size_t room = bytesAt(offset) - kHeaderBytes;
  poison::show(payload, bytes);
  poison::hide(payload + bytes, room - bytes);
}

void SmallHeap::link(uint32_t offset, uint32_t chunkBytes) {
  const int bin = binOf(chunkBytes);
  setLinks(offset, Links{bins_[bin], 0});
  if (bins_[bin]) setLinks(bins_[bin], Links{linksAt(bins_[bin]).next, offset});
  bins_[bin] = offset;
  binMap_ |= uint64_t{1} << bin;
}

void SmallHeap::unlink(uint32_t offset) {
  const int bin = binOf(bytesAt(offset));
  const Links l = linksAt(offset);
  if (l.prev)
    setLinks(l.prev, Links{l.next, linksAt(l.prev).prev});
  else
    bins_[bin] = l.next;
  if (l.next) setLinks(l.next, Links{linksAt(l.next).next, l.prev});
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
    for (uint32_t offset = bins_[bin]; offset; offset = linksAt(offset).next) {
      if (bytesAt(offset) >= chunkBytes) {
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
  ChunkHeader chunk = head(offset);
  const uint32_t have = chunk.bytesAndFlags & kSizeMask;
  if (have - chunkBytes >= kMinChunk) {
    const uint32_t rest = offset + chunkBytes;
    setHead(rest, ChunkHeader{chunkBytes, have - chunkBytes, 0, 0});
    setPreviousBytes(offset + have, have - chunkBytes);
    link(rest, have - chunkBytes);
  } else {
    chunkBytes = have;
  }
  chunk.bytesAndFlags = chunkBytes | kInUse | flags;
  chunk.ownerWord0 = 0;
  chunk.ownerWord1 = 0;
  setHead(offset, chunk);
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
    showPayload(offset, bytes);
    zero(offset + kHeaderBytes, offset + kHeaderBytes + static_cast<uint32_t>(bytes));
    return base_ + offset + kHeaderBytes;
  }
  // The top area keeps room for its own sentinel header.
  if (size_t{top_} + need + kHeaderBytes > limit_) return nullptr;
  const uint32_t offset = top_;
  setHead(offset, ChunkHeader{head(offset).previousBytes, need | kInUse | flags, 0, 0});
  showPayload(offset, bytes);
  zero(offset + kHeaderBytes, offset + kHeaderBytes + static_cast<uint32_t>(bytes));
  top_ = offset + need;
  setHead(top_, ChunkHeader{need, 0, 0, 0});
  clean_ = std::max(clean_, top_ + kHeaderBytes);
  return base_ + offset + kHeaderBytes;
}

void SmallHeap::release(char *block) {
  uint32_t offset = static_cast<uint32_t>(block - base_) - kHeaderBytes;
  uint32_t bytes = bytesAt(offset);
  poison::hide(block, bytes - kHeaderBytes);
  const uint32_t next = offset + bytes;
  if (next != top_ && !inUseAt(next)) {
    unlink(next);
    bytes += bytesAt(next);
  }
  if (const uint32_t below = head(offset).previousBytes) {
    const uint32_t prev = offset - below;
    if (!inUseAt(prev)) {
      unlink(prev);
      bytes += below;
      offset = prev;
    }
  }
  if (offset + bytes == top_) {
    // Back into the top area; the header at offset becomes its sentinel and
    // keeps the size of the chunk below.
    top_ = offset;
    setBytesAndFlags(offset, 0);
    return;
  }
  setBytesAndFlags(offset, bytes);
  setPreviousBytes(offset + bytes, bytes);
  link(offset, bytes);
}

char *SmallHeap::resize(char *block, size_t oldBytes, size_t newBytes) {
  if (newBytes > limit_) return nullptr;
  const uint32_t offset = static_cast<uint32_t>(block - base_) - kHeaderBytes;
  const ChunkHeader chunk = head(offset);
  const uint32_t flags = chunk.bytesAndFlags & ~kSizeMask;
  const uint32_t have = chunk.bytesAndFlags & kSizeMask;
  const uint32_t need = chunkFor(newBytes);
  const uint32_t payload = offset + kHeaderBytes;
  // The block keeps its place: its new size is shown, then what it gained
  // is cleared.
  const auto keep = [&] {
    showPayload(offset, newBytes);
    if (newBytes > oldBytes)
      zero(payload + static_cast<uint32_t>(oldBytes), payload + static_cast<uint32_t>(newBytes));
    return block;
  };

  if (need <= have) {
    if (have - need >= kMinChunk) {
      // Cut the tail off as an in-use chunk and release it, so that it merges
      // with a free neighbour or the top area.
      setBytesAndFlags(offset, need | flags);
      const uint32_t rest = offset + need;
      setHead(rest, ChunkHeader{need, (have - need) | kInUse, 0, 0});
      setPreviousBytes(rest + (have - need), have - need);
      release(base_ + rest + kHeaderBytes);
    }
    return keep();
  }

  const uint32_t next = offset + have;
  if (next == top_) {
    if (size_t{offset} + need + kHeaderBytes <= limit_) {
      setBytesAndFlags(offset, need | flags);
      top_ = offset + need;
      setHead(top_, ChunkHeader{need, 0, 0, 0});
      clean_ = std::max(clean_, top_ + kHeaderBytes);
      return keep();
    }
  } else if (!inUseAt(next)) {
    const uint32_t total = have + bytesAt(next);
    if (total >= need) {
      unlink(next);
      uint32_t kept = total;
      if (total - need >= kMinChunk) {
        kept = need;
        const uint32_t rest = offset + need;
        setHead(rest, ChunkHeader{need, total - need, 0, 0});
        setPreviousBytes(offset + total, total - need);
        link(rest, total - need);
      } else {
        setPreviousBytes(offset + total, total);
      }
      setBytesAndFlags(offset, kept | flags);
      return keep();
    }
  }

  char *moved = allocate(newBytes, flags & kPointerBlock);
  if (!moved) return nullptr;
  std::memcpy(moved, block, std::min(oldBytes, newBytes));
  setOwnerWords(moved, chunk.ownerWord0, chunk.ownerWord1);
  release(block);
  return moved;
}

bool SmallHeap::holds(const void *block, uint32_t flags) const {
  const auto address = reinterpret_cast<uintptr_t>(block);
  const auto first = reinterpret_cast<uintptr_t>(base_) + start_ + kHeaderBytes;
  if (!base_ || address < first || (address & 15) != 0) return false;
  const uintptr_t offset = address - reinterpret_cast<uintptr_t>(base_) - kHeaderBytes;
  if (offset >= top_) return false;
  const ChunkHeader chunk = head(static_cast<uint32_t>(offset));
  const uint32_t bytes = chunk.bytesAndFlags & kSizeMask;
  return (chunk.bytesAndFlags & (kInUse | kPointerBlock)) == (kInUse | flags) && bytes >= kMinChunk &&
         offset + bytes <= top_;
}

}  // namespace luma::memory
