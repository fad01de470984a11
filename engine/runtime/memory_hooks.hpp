// Seams of the memory manager: what it asks of the subsystems above it (the
// application's release step, the resource cache), a switch that makes
// system allocations fail (for tests), and a read-only view of the zones.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lumacore/memory.h"

namespace luma::memory {

// Messages sent to the main frame handler ('HIDE') when an allocation is
// about to fail, in this order, before the whole frame cache is purged.
inline constexpr int32_t kMsgMemoryCheck = 105;   // release caches, compact memory
inline constexpr int32_t kMsgEmptyHistory = 95;   // empty the undo history (parameters 0)

// The application's release step. A null member means nothing to do. The
// functions may allocate and dispose blocks freely.
struct ReleaseHooks {
  void (*sendToMainFrame)(int32_t message) = nullptr;
  void (*purgeFrameCache)() = nullptr;
};
LUMA_API void setReleaseHooks(const ReleaseHooks &hooks);
LUMA_API ReleaseHooks releaseHooks();

// Removes a resource handle from the resource cache; called when a resource
// handle is disposed or purged, while the handle still holds its data. It
// must not allocate or dispose blocks: a purge may be walking a zone.
using ResourceCacheRemover = void (*)(Handle h);
LUMA_API void setResourceCacheRemover(ResourceCacheRemover remover);

// The system allocations behind the zones.
enum class SystemAlloc : uint8_t {
  GlobalBlock,   // a global-zone block: handle data, or a pointer block's pages
  GlobalResize,  // reallocating a global-zone handle's data
  HeapCreate,    // the heap of a new heap zone
  HeapBlock,     // a block from a heap zone's heap
  HeapResize,    // reallocating a block inside a heap zone's heap
  MasterBlock,   // a new block of 744 master pointers
};
inline constexpr int kSystemAllocKinds = 6;

// Consulted before every system allocation; true makes it fail as if the
// system had refused. Null (the default): nothing fails on purpose.
using AllocFailPredicate = bool (*)(SystemAlloc kind, size_t bytes, void *context);
LUMA_API void setAllocFailPredicate(AllocFailPredicate predicate, void *context);

// How the validity checks read memory without faulting: through the
// kernel's read of the process's own memory (the default), or by writing the
// bytes into a pipe, which is also the fallback where the first is refused.
enum class ReadProbe : uint8_t { ProcessRead, PipeWrite };
LUMA_API void setReadProbe(ReadProbe probe);

// A zone as the tests and diagnostics see it.
struct ZoneView {
  uintptr_t id = 0;         // address of the zone record; 0 for the global zone
  int64_t budget = 0;       // heap zone: bytes it may still give; global zone: bytes held
  int64_t largestFree = 0;  // heap zone's estimate of its largest free block
  int32_t blockCount = 0;   // live blocks: handle data and pointer blocks
  int32_t handleCount = 0;  // handles on the zone's list (empty handles are global)
};
LUMA_API ZoneView globalZoneView();
// The heap zones in list order (newest first): fills up to `capacity` views
// and returns how many zones exist.
LUMA_API int32_t heapZoneViews(ZoneView *out, int32_t capacity);
LUMA_API bool zoneOfHandle(Handle h, ZoneView *out);
LUMA_API bool zoneOfPtr(Ptr p, ZoneView *out);
// True for a handle that is handed out and not disposed (nor purged away as
// a resource handle).
LUMA_API bool isLiveHandle(Handle h);

struct LowRegionView {
  uintptr_t base = 0;
  size_t bytes = 0;
  size_t freeBytes = 0;    // not handed out as runs (the master-pointer area excluded)
  size_t cachedBytes = 0;  // of those, runs given back but kept with their pages for reuse
};
LUMA_API LowRegionView lowRegionView();

}  // namespace luma::memory
