// The private heap behind one heap zone: boundary-tag chunks inside one run
// of the low region, with size-binned free lists and a top area that grows
// upwards. Blocks are zero-filled when handed out and when they grow, and
// every block's address is a multiple of 16. In a sanitizer build only the
// requested bytes of each block are shown: headers, free chunks, the top
// area and each block's unused tail stay hidden (memory_poison.hpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/runtime/memory_poison.hpp"

namespace luma::memory {

// The 16 bytes before every block. The last two words belong to the block's
// owner: a pointer block keeps its hidden header there, right before the
// address handed out.
struct ChunkHeader {
  uint32_t previousBytes;  // size of the chunk just below; 0 for the first
  uint32_t bytesAndFlags;  // this chunk's size (a multiple of 16) and flags
  uint32_t ownerWord0;
  uint32_t ownerWord1;
};
static_assert(sizeof(ChunkHeader) == 16, "chunk header is 16 bytes");

class SmallHeap {
 public:
  static constexpr uint32_t kInUse = 1;
  static constexpr uint32_t kPointerBlock = 2;  // owner's mark, kept with the chunk
  static constexpr uint32_t kHeaderBytes = sizeof(ChunkHeader);

  // The heap covers [base + start, base + limit); memory from base + cleanFrom
  // up is known to read as zeros. start is a multiple of 16.
  void init(char *base, uint32_t start, uint32_t limit, uint32_t cleanFrom);

  // A zero-filled block of at least `bytes`; null when the heap is full.
  char *allocate(size_t bytes, uint32_t flags);
  // Grows or shrinks the block, in place when the neighbours allow, else by
  // moving it inside this heap. Bytes beyond oldBytes read as zeros. Null
  // when the heap cannot hold the new size; the block is then unchanged.
  char *resize(char *block, size_t oldBytes, size_t newBytes);
  void release(char *block);

  // True for the address of an in-use block of this heap whose owner flags
  // are `flags` (kPointerBlock or 0).
  bool holds(const void *block, uint32_t flags) const;
  // Offset below which memory has been used (for recycling the run).
  uint32_t highWater() const { return clean_; }

  // The owner's two words in the header of an in-use block.
  static void setOwnerWords(char *block, uint32_t word0, uint32_t word1) {
    ChunkHeader h = poison::load<ChunkHeader>(block - kHeaderBytes);
    h.ownerWord0 = word0;
    h.ownerWord1 = word1;
    poison::store(block - kHeaderBytes, h);
  }

 private:
  static constexpr int kBins = 40;
  static constexpr uint32_t kMinChunk = 32;  // header + the two free-list links
  static constexpr uint32_t kSizeMask = ~uint32_t{15};

  // Chunk headers and a free chunk's links live in hidden bytes: they are
  // read and written as values.
  struct Links {
    uint32_t next;
    uint32_t prev;
  };
  ChunkHeader head(uint32_t offset) const { return poison::load<ChunkHeader>(base_ + offset); }
  void setHead(uint32_t offset, const ChunkHeader &h) { poison::store(base_ + offset, h); }
  uint32_t bytesAt(uint32_t offset) const { return head(offset).bytesAndFlags & kSizeMask; }
  bool inUseAt(uint32_t offset) const { return (head(offset).bytesAndFlags & kInUse) != 0; }
  void setBytesAndFlags(uint32_t offset, uint32_t bytesAndFlags);
  void setPreviousBytes(uint32_t offset, uint32_t previousBytes);
  Links linksAt(uint32_t offset) const { return poison::load<Links>(base_ + offset + kHeaderBytes); }
  void setLinks(uint32_t offset, const Links &l) { poison::store(base_ + offset + kHeaderBytes, l); }
  // Shows the first `bytes` of the in-use chunk's payload and hides the rest.
  void showPayload(uint32_t offset, size_t bytes) const;
  static int binOf(uint32_t chunkBytes);
  static uint32_t chunkFor(size_t bytes);
  void link(uint32_t offset, uint32_t chunkBytes);
  void unlink(uint32_t offset);
  uint32_t takeFree(uint32_t chunkBytes);
  void split(uint32_t offset, uint32_t chunkBytes, uint32_t flags);
  void zero(uint32_t from, uint32_t to);

  char *base_ = nullptr;
  uint32_t start_ = 0;
  uint32_t limit_ = 0;
  uint32_t top_ = 0;    // first byte of the top area; a header-only sentinel sits there
  uint32_t clean_ = 0;  // memory from here up reads as zeros
  uint64_t binMap_ = 0;
  uint32_t bins_[kBins] = {};  // list heads (offsets); 0 = empty
};

}  // namespace luma::memory
