// The private heap behind one heap zone: boundary-tag chunks inside one run
// of the low region, with size-binned free lists and a top area that grows
// upwards. Blocks are zero-filled when handed out and when they grow, and
// every block's address is a multiple of 16.
#pragma once

#include <cstddef>
#include <cstdint>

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

  static ChunkHeader *header(void *block) {
    return reinterpret_cast<ChunkHeader *>(static_cast<char *>(block) - kHeaderBytes);
  }

 private:
  static constexpr int kBins = 40;
  static constexpr uint32_t kMinChunk = 32;  // header + the two free-list links
  static constexpr uint32_t kSizeMask = ~uint32_t{15};

  ChunkHeader *at(uint32_t offset) const { return reinterpret_cast<ChunkHeader *>(base_ + offset); }
  uint32_t *links(uint32_t offset) const { return reinterpret_cast<uint32_t *>(base_ + offset + kHeaderBytes); }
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
