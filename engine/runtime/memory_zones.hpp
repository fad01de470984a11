// Zones and master pointers: where handle data and pointer blocks come from
// (allocation, resizing in place, purging), and the records that handles
// point to. The exported operations in memory.cpp are built on these.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/runtime/memory_heap.hpp"
#include "engine/runtime/memory_hooks.hpp"
#include "lumacore/memory.h"

namespace luma::memory {

inline constexpr int32_t kDefaultMaxAllocInHeap = 8192;
// A heap zone's heap: 261,120 bytes plus 256; its budget starts 38 bytes
// below 261,120 and every block costs its size plus 16.
inline constexpr uint32_t kZoneHeapBytes = 261120 + 256;
inline constexpr int64_t kZoneBudget = 261120 - 38;
inline constexpr int64_t kBlockCost = 16;
// A pointer block's hidden header (owning zone, size) before its address.
inline constexpr size_t kPointerHeaderBytes = 8;
// The trailer a resource handle keeps after its data.
inline constexpr uint32_t kResourceTrailerBytes = 10;
inline constexpr uint32_t kRecordsPerBlock = 744;

enum : uint16_t {
  kPurgeable = 1,
  kLocked = 2,
  kResource = 4,
  // Private: a handle in the middle of an operation that must not lose its
  // data to a purge (the one being resized or copied).
  kBusy = 0x4000,
  kInUse = 0x8000,  // the record is handed out
};

struct Zone;

// A handle is the address of one of these. The data pointer comes first so
// that **h reaches the data; the rest is private.
struct MasterPointer {
  Ptr data;        // null for an empty or purged handle
  Zone *zone;      // the zone holding the data (the global zone when empty)
  uint32_t size;   // logical size; a resource handle's includes its trailer
  uint32_t prev;   // neighbours on the zone's list (low addresses), 0 = none;
  uint32_t next;   // a free record uses `next` for the free list
  uint16_t flags;
  uint16_t reserved;
};
static_assert(sizeof(MasterPointer) == 32, "master pointer is 32 bytes");
static_assert(offsetof(MasterPointer, data) == 0, "the data pointer is the first field");
static_assert(kRecordsPerBlock * sizeof(MasterPointer) <= 24 * 1024, "744 records fit a master-pointer block");

// A zone record. The global zone is a static one without heap; a heap zone's
// record sits at the start of its own heap, in the low region.
struct Zone {
  uint32_t magic;
  uint32_t runBytes;    // heap zone: bytes of the low-region run it lives in
  int64_t budget;       // heap zone: bytes it may still give; global zone: bytes held
  int64_t largestFree;  // heap zone: estimate of its largest free block
  int32_t blockCount;   // live blocks (handle data and pointer blocks)
  int32_t handleCount;  // handles on its list
  uint32_t handles;     // first handle on its list (low address), 0 = none
  uint32_t reserved;
  Zone *next;           // the next heap zone
  SmallHeap heap;
};

enum class BlockKind : uint8_t { HandleData, Pointer };

struct Block {
  char *data = nullptr;  // handle data, or the address a pointer block hands out
  Zone *zone = nullptr;
};

Zone &globalZone();
int32_t maxAllocInHeap();
void setMaxAllocInHeap(int32_t bytes);

// Master pointers.
inline MasterPointer *recordOf(Handle h) { return reinterpret_cast<MasterPointer *>(h); }
inline Handle handleOf(MasterPointer *mp) { return reinterpret_cast<Handle>(mp); }
bool isLiveRecord(const void *h);
MasterPointer *takeRecord();  // null when no record can be had
void returnRecord(MasterPointer *mp);
void attach(MasterPointer *mp, Zone *zone);
void detach(MasterPointer *mp);

// A block of `size` bytes (a pointer block's cost adds its hidden header):
// above the threshold from global memory, else from the first heap zone whose
// budget and largest-free estimate admit it, else from a new heap zone. A
// zone that refuses is purged and asked once more. Heap-zone blocks and
// pointer blocks are always zero-filled; `clear` zero-fills global handle
// data too. The application's release step is the caller's business.
Block allocateBlock(size_t size, BlockKind kind, bool clear);
// Frees a block; a heap zone left without blocks is destroyed when
// `destroyEmptyZone` (a purge keeps its zones).
void freeBlock(Zone *zone, char *data, size_t size, BlockKind kind, bool destroyEmptyZone);
// True when the handle's data block can be freed (it is where the record says).
bool handleDataFreeable(const MasterPointer *mp);
// Resizes the handle's data inside its zone, purging the zone and trying
// once more when refused. False when the zone cannot (the caller then moves
// the data to a new block).
bool resizeInZone(MasterPointer *mp, size_t newSize);
// The zone of a pointer block and its size, after checking that the address
// is one we handed out; null when it is not.
Zone *zoneOfPointer(const void *p, size_t *size);

// Purging: every handle of the zone that has data, is purgeable and is
// neither locked nor busy loses its data. A purged resource handle leaves
// the resource cache and ceases to exist; any other stays valid and empty in
// the global zone. The zone itself stays, even when left without blocks.
void purgeZone(Zone *zone);
// The global zone, then every heap zone; then zones left without blocks and
// kept runs go back to the system.
void purgeEveryZone();

// Seams.
bool systemRefuses(SystemAlloc kind, size_t bytes);
void runReleaseStep();
void removeFromResourceCache(Handle h);

}  // namespace luma::memory
