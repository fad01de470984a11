// The process's frame memory: one block of address space from the system,
// run by a FrameHeap, and the exported calls that reserve and release it.
#include "engine/media/frame_memory.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <new>

#include "engine/media/frame_heap.hpp"
#include "lumacore/globals.h"

namespace luma::media::fmem {
namespace {

// Address space reserved without committing memory: pages are given only
// when a block first touches them.
class SystemBlock {
 public:
  explicit SystemBlock(uint32_t bytes)
      : bytes_(bytes),
        base_(::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)) {}
  ~SystemBlock() {
    if (ok()) ::munmap(base_, bytes_);
  }
  SystemBlock(const SystemBlock &) = delete;
  SystemBlock &operator=(const SystemBlock &) = delete;
  bool ok() const { return base_ != MAP_FAILED; }
  uint8_t *base() const { return static_cast<uint8_t *>(base_); }

 private:
  size_t bytes_;
  void *base_;
};

// The block is declared first so that the heap, which hides and shows its
// bytes to the sanitizer, goes before the block is unmapped.
struct FrameMemory {
  explicit FrameMemory(uint32_t bytes) : block(bytes), heap(block.base(), bytes) {}
  SystemBlock block;
  FrameHeap heap;
};

std::unique_ptr<FrameMemory> gMemory;
PurgeProc gPurge = nullptr;
uint64_t gCeiling = UINT64_MAX;

// The new frame memory, or null when the system refuses the block or the
// first descriptor page.
std::unique_ptr<FrameMemory> reserve(uint32_t bytes) {
  if (bytes == 0 || bytes > gCeiling) return nullptr;
  std::unique_ptr<FrameMemory> memory;
  try {
    memory = std::make_unique<FrameMemory>(bytes);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
  if (!memory->block.ok() || !memory->heap.init()) return nullptr;
  memory->heap.setPurgeProc(gPurge);
  return memory;
}

}  // namespace

void setPurgeProc(PurgeProc purge) {
  gPurge = purge;
  if (gMemory) gMemory->heap.setPurgeProc(purge);
}

FrameRef allocate(int64_t bytes) { return gMemory ? gMemory->heap.allocate(bytes) : 0; }
void release(FrameRef block) {
  if (gMemory) gMemory->heap.release(block);
}
bool isLive(FrameRef block) { return gMemory && gMemory->heap.isLive(block); }
uint8_t *address(FrameRef block) { return gMemory ? gMemory->heap.address(block) : nullptr; }
uint32_t requestedSize(FrameRef block) { return gMemory ? gMemory->heap.requestedSize(block) : 0; }
int64_t offsetOf(FrameRef block) { return gMemory ? gMemory->heap.offsetOf(block) : -1; }
HeapView heapView() { return gMemory ? gMemory->heap.view() : HeapView{}; }

void returnFreePages() {
  if (!gMemory) return;
  const FrameHeap &heap = gMemory->heap;
  const auto page = static_cast<uint32_t>(::sysconf(_SC_PAGESIZE));
  const uint32_t tailStart = heap.size() - heap.tailFree();
  const uint32_t first = (tailStart + page - 1) / page * page;
  if (first < heap.size()) ::madvise(heap.base() + first, heap.size() - first, MADV_DONTNEED);
}

void setFrameMemoryCeiling(uint64_t bytes) { gCeiling = bytes; }

}  // namespace luma::media::fmem

using namespace luma::media;

extern "C" {

int16_t InitFMem(uint32_t bytes) {
  KillFMem();
  fmem::gMemory = fmem::reserve(std::min<uint32_t>(bytes, kFrameMemoryMaxBytes));
  return fmem::gMemory ? 0 : 255;
}

void KillFMem(void) {
  fmem::gMemory.reset();
  // The cache's list lived in the memory just released.
  SetAGlobal(kSlotFrameCacheList, 0);
  SetAGlobal(kSlotFrameCacheLRU, 0);
}

uint32_t GetFHeapSize(void) { return fmem::gMemory ? fmem::gMemory->heap.size() : 0; }

uint32_t PurgeFSpace(void) { return fmem::gMemory ? fmem::gMemory->heap.freeBytes() : 0; }

}  // extern "C"
