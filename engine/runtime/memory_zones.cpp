#include "engine/runtime/memory_zones.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/runtime/low_region.hpp"
#include "engine/runtime/memory_poison.hpp"

namespace luma::memory {
namespace {

constexpr uint32_t kZoneMagic = 0x5A4F4E45;     // 'ZONE'
constexpr uint32_t kRunMagic = 0x52554E42;      // 'RUNB': a global pointer block's run
constexpr uint32_t kRunHeaderBytes = 16;        // magic, reserved, then the hidden header
constexpr uint32_t kZoneStart = (sizeof(Zone) + 15) & ~size_t{15};

struct State {
  Zone global{};
  Zone *heapZones = nullptr;
  int32_t maxAllocInHeap = kDefaultMaxAllocInHeap;
  uint32_t freeRecords = 0;  // first free master pointer (low address), 0 = none
  uint32_t masterBlocks = 0;
  ReleaseHooks release;
  ResourceCacheRemover resourceCacheRemover = nullptr;
  AllocFailPredicate failPredicate = nullptr;
  void *failContext = nullptr;
};

State &state() {
  static State s;
  return s;
}

MasterPointer *recordAt(uint32_t address) {
  return reinterpret_cast<MasterPointer *>(static_cast<uintptr_t>(address));
}
// Records live in the low region, so their addresses fit 32 bits.
uint32_t addressOf(const void *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// A global pointer block's run starts with this header; the last two words
// are the block's hidden header, right before the address handed out.
struct RunHeader {
  uint32_t magic;
  uint32_t reserved;
  uint32_t zoneWord;  // 0: the global zone
  uint32_t bytes;
};
static_assert(sizeof(RunHeader) == kRunHeaderBytes, "run header is 16 bytes");
static_assert(offsetof(RunHeader, zoneWord) == kRunHeaderBytes - kPointerHeaderBytes, "hidden header ends the run header");

// A pointer block's hidden header: its zone and its size.
struct HiddenHeader {
  uint32_t zoneWord;
  uint32_t bytes;
};
static_assert(sizeof(HiddenHeader) == kPointerHeaderBytes, "hidden header is 8 bytes");

// A zone record may lie in a run that went back to the region (a stale
// pointer block names it), where its bytes are hidden.
bool zoneAlive(const Zone *zone) { return poison::load<uint32_t>(&zone->magic) == kZoneMagic; }

size_t costOf(size_t size, BlockKind kind) { return kind == BlockKind::Pointer ? size + kPointerHeaderBytes : size; }

bool carveMasterBlock() {
  State &s = state();
  if (s.masterBlocks >= low::kMasterBlockLimit) return false;
  if (systemRefuses(SystemAlloc::MasterBlock, low::kMasterBlockBytes)) return false;
  if (!low::ensure()) return false;
  auto *block = reinterpret_cast<MasterPointer *>(low::masterArea() + s.masterBlocks * low::kMasterBlockBytes);
  // Pushed from the top so that records are handed out in address order.
  // Free records stay hidden: a disposed handle is no longer read.
  for (uint32_t i = kRecordsPerBlock; i-- > 0;) {
    MasterPointer record{};
    record.next = s.freeRecords;
    poison::store(&block[i], record);
    s.freeRecords = addressOf(&block[i]);
  }
  ++s.masterBlocks;
  return true;
}

Zone *createHeapZone(size_t size) {
  State &s = state();
  // The heap's first size is the request plus 256 bytes; its pages are
  // touched as blocks are carved, so only the maximum matters here. A
  // request larger than the usual maximum (a raised threshold) gets a heap
  // that can hold it.
  if (systemRefuses(SystemAlloc::HeapCreate, size + 256)) return nullptr;
  size_t limit = kZoneHeapBytes;
  const size_t needed = kZoneStart + size + 64 + 256;
  if (needed > limit) limit = needed;
  if (limit > UINT32_MAX / 2) return nullptr;
  const size_t runBytes = low::roundToPages(limit);
  size_t dirtyBytes = 0;
  void *run = low::allocateRun(runBytes, &dirtyBytes);
  if (!run) return nullptr;
  poison::show(run, kZoneStart);
  Zone *zone = new (run) Zone{};
  zone->magic = kZoneMagic;
  zone->runBytes = static_cast<uint32_t>(runBytes);
  zone->budget = kZoneBudget;
  zone->largestFree = kZoneBudget;
  zone->next = s.heapZones;
  zone->heap.init(static_cast<char *>(run), kZoneStart, static_cast<uint32_t>(limit),
                  static_cast<uint32_t>(dirtyBytes));
  s.heapZones = zone;
  return zone;
}

void destroyHeapZone(Zone *zone) {
  State &s = state();
  for (Zone **link = &s.heapZones; *link; link = &(*link)->next) {
    if (*link == zone) {
      *link = zone->next;
      break;
    }
  }
  zone->magic = 0;  // a stale pointer block naming this zone is refused
  low::releaseRun(zone, zone->runBytes, zone->heap.highWater());
}

char *globalAllocate(size_t size, BlockKind kind, bool clear) {
  if (systemRefuses(SystemAlloc::GlobalBlock, costOf(size, kind))) return nullptr;
  if (kind == BlockKind::HandleData) return static_cast<char *>(clear ? std::calloc(1, size) : std::malloc(size));
  // Pointer blocks take whole pages of the low region, zero-filled: fresh
  // pages read as zeros, a reused run is cleared where it was used.
  if (size > UINT32_MAX - 2 * low::kPageBytes) return nullptr;
  size_t dirtyBytes = 0;
  auto *run = static_cast<char *>(low::allocateRun(size + kRunHeaderBytes, &dirtyBytes));
  if (!run) return nullptr;
  char *data = run + kRunHeaderBytes;
  poison::show(data, size);
  if (dirtyBytes > kRunHeaderBytes) std::memset(data, 0, std::min(dirtyBytes - kRunHeaderBytes, size));
  poison::store(run, RunHeader{kRunMagic, 0, 0, static_cast<uint32_t>(size)});
  return data;
}

char *heapAllocate(Zone *zone, size_t size, BlockKind kind) {
  if (systemRefuses(SystemAlloc::HeapBlock, size)) return nullptr;
  const bool pointer = kind == BlockKind::Pointer;
  char *data = zone->heap.allocate(size, pointer ? SmallHeap::kPointerBlock : 0);
  if (data && pointer) SmallHeap::setOwnerWords(data, addressOf(zone), static_cast<uint32_t>(size));
  return data;
}

void chargeHeapZone(Zone *zone, size_t cost) {
  zone->budget -= static_cast<int64_t>(cost) + kBlockCost;
  zone->largestFree = std::min(zone->largestFree, zone->budget);
  ++zone->blockCount;
}

}  // namespace

Zone &globalZone() { return state().global; }
int32_t maxAllocInHeap() { return state().maxAllocInHeap; }
void setMaxAllocInHeap(int32_t bytes) { state().maxAllocInHeap = bytes; }

bool isLiveRecord(const void *h) {
  const State &s = state();
  const auto address = reinterpret_cast<uintptr_t>(h);
  const auto area = reinterpret_cast<uintptr_t>(low::masterArea());
  if (!area || address < area || address - area >= s.masterBlocks * low::kMasterBlockBytes) return false;
  const uintptr_t within = (address - area) % low::kMasterBlockBytes;
  if (within % sizeof(MasterPointer) != 0 || within / sizeof(MasterPointer) >= kRecordsPerBlock) return false;
  // A free record is hidden, so the flags are read as a value.
  return (poison::load<uint16_t>(&static_cast<const MasterPointer *>(h)->flags) & kInUse) != 0;
}

MasterPointer *takeRecord() {
  State &s = state();
  if (!s.freeRecords && !carveMasterBlock()) return nullptr;
  MasterPointer *mp = recordAt(s.freeRecords);
  s.freeRecords = poison::load<MasterPointer>(mp).next;
  poison::show(mp, sizeof *mp);
  *mp = MasterPointer{};
  mp->flags = kInUse;
  return mp;
}

void returnRecord(MasterPointer *mp) {
  State &s = state();
  *mp = MasterPointer{};  // a stale handle reads as empty (where it may be read at all)
  mp->next = s.freeRecords;
  s.freeRecords = addressOf(mp);
  poison::hide(mp, sizeof *mp);
}

void attach(MasterPointer *mp, Zone *zone) {
  mp->zone = zone;
  mp->prev = 0;
  mp->next = zone->handles;
  if (zone->handles) recordAt(zone->handles)->prev = addressOf(mp);
  zone->handles = addressOf(mp);
  ++zone->handleCount;
}

void detach(MasterPointer *mp) {
  Zone *zone = mp->zone;
  if (mp->prev)
    recordAt(mp->prev)->next = mp->next;
  else
    zone->handles = mp->next;
  if (mp->next) recordAt(mp->next)->prev = mp->prev;
  mp->prev = mp->next = 0;
  --zone->handleCount;
}

// A refused system allocation purges its zone and is tried once more.
template <class Attempt>
char *tryThenPurgeAndRetry(Zone *zone, Attempt attempt) {
  char *data = attempt();
  if (!data) {
    purgeZone(zone);
    data = attempt();
  }
  return data;
}

Block allocateBlock(size_t size, BlockKind kind, bool clear) {
  State &s = state();
  const size_t cost = costOf(size, kind);
  if (static_cast<int64_t>(cost) > s.maxAllocInHeap) {
    char *data = tryThenPurgeAndRetry(&s.global, [&] { return globalAllocate(size, kind, clear); });
    if (!data) return {};
    s.global.budget += static_cast<int64_t>(cost);
    ++s.global.blockCount;
    return {data, &s.global};
  }
  const auto n = static_cast<int64_t>(cost);
  for (Zone *zone = s.heapZones; zone; zone = zone->next) {
    if (n >= zone->budget || n > zone->largestFree) continue;
    char *data = tryThenPurgeAndRetry(zone, [&] { return heapAllocate(zone, size, kind); });
    if (data) {
      chargeHeapZone(zone, cost);
      return {data, zone};
    }
  }
  Zone *zone = createHeapZone(size);
  if (!zone) return {};
  char *data = heapAllocate(zone, size, kind);
  if (!data) {
    destroyHeapZone(zone);
    return {};
  }
  chargeHeapZone(zone, cost);
  return {data, zone};
}

void freeBlock(Zone *zone, char *data, size_t size, BlockKind kind, bool destroyEmptyZone) {
  const auto cost = static_cast<int64_t>(costOf(size, kind));
  if (zone == &state().global) {
    if (kind == BlockKind::HandleData) {
      std::free(data);
    } else {
      // The run may be kept with its pages: unmark it, so that a second
      // dispose of the same address is refused.
      poison::store(data - kRunHeaderBytes, uint32_t{0});
      low::releaseRun(data - kRunHeaderBytes, size + kRunHeaderBytes, size + kRunHeaderBytes);
    }
    zone->budget -= cost;
    --zone->blockCount;
    return;
  }
  zone->heap.release(data);
  zone->budget += cost + kBlockCost;
  zone->largestFree = std::max(zone->largestFree, cost);
  if (--zone->blockCount == 0 && destroyEmptyZone) destroyHeapZone(zone);
}

bool handleDataFreeable(const MasterPointer *mp) {
  if (!mp->data || mp->zone == &state().global) return true;
  return zoneAlive(mp->zone) && mp->zone->heap.holds(mp->data, 0);
}

bool resizeInZone(MasterPointer *mp, size_t newSize) {
  State &s = state();
  Zone *zone = mp->zone;
  const int64_t growth = static_cast<int64_t>(newSize) - static_cast<int64_t>(mp->size);
  if (zone == &s.global) {
    char *data = tryThenPurgeAndRetry(zone, [&]() -> char * {
      if (systemRefuses(SystemAlloc::GlobalResize, newSize)) return nullptr;
      return static_cast<char *>(std::realloc(mp->data, newSize));
    });
    if (!data) return false;
    mp->data = data;
    mp->size = static_cast<uint32_t>(newSize);
    zone->budget += growth;
    return true;
  }
  // A heap zone keeps a block only up to the threshold: a block that grows
  // past it goes to global memory, like a new block of that size.
  if (growth > zone->budget || growth > s.maxAllocInHeap || static_cast<int64_t>(newSize) > s.maxAllocInHeap)
    return false;
  char *data = tryThenPurgeAndRetry(zone, [&]() -> char * {
    if (systemRefuses(SystemAlloc::HeapResize, newSize)) return nullptr;
    return zone->heap.resize(mp->data, mp->size, newSize);
  });
  if (!data) return false;
  mp->data = data;
  mp->size = static_cast<uint32_t>(newSize);
  zone->budget -= growth;
  return true;
}

Zone *zoneOfPointer(const void *p, size_t *size) {
  const auto *address = static_cast<const char *>(p);
  // Everything inside the region is mapped, so the words before the address
  // can be read once the address is known to lie there.
  if (!low::contains(address - kRunHeaderBytes, kRunHeaderBytes + 1)) return nullptr;
  if (reinterpret_cast<uintptr_t>(address) - low::base() < low::kMasterAreaBytes + kRunHeaderBytes) return nullptr;
  const auto hidden = poison::load<HiddenHeader>(address - kPointerHeaderBytes);
  if (hidden.zoneWord == 0) {
    const char *run = address - kRunHeaderBytes;
    if ((reinterpret_cast<uintptr_t>(run) & (low::kPageBytes - 1)) != 0) return nullptr;
    if (poison::load<RunHeader>(run).magic != kRunMagic) return nullptr;
    if (!low::contains(run, size_t{hidden.bytes} + kRunHeaderBytes)) return nullptr;
    *size = hidden.bytes;
    return &state().global;
  }
  auto *zone = reinterpret_cast<Zone *>(static_cast<uintptr_t>(hidden.zoneWord));
  if (!low::contains(zone, sizeof(Zone)) || !zoneAlive(zone)) return nullptr;
  if (!zone->heap.holds(p, SmallHeap::kPointerBlock)) return nullptr;
  *size = hidden.bytes;
  return zone;
}

void purgeZone(Zone *zone) {
  State &s = state();
  uint32_t cursor = zone->handles;
  while (cursor) {
    MasterPointer *mp = recordAt(cursor);
    cursor = mp->next;
    if (!mp->data || (mp->flags & kPurgeable) == 0 || (mp->flags & (kLocked | kBusy)) != 0) continue;
    const bool resource = (mp->flags & kResource) != 0;
    if (resource) removeFromResourceCache(handleOf(mp));
    freeBlock(zone, mp->data, mp->size, BlockKind::HandleData, false);
    mp->data = nullptr;
    mp->size = 0;
    detach(mp);
    if (resource)
      returnRecord(mp);  // a purged resource handle ceases to exist
    else
      attach(mp, &s.global);
  }
}

void purgeEveryZone() {
  State &s = state();
  purgeZone(&s.global);
  for (Zone *zone = s.heapZones; zone; zone = zone->next) purgeZone(zone);
  // A purge keeps its zones (an allocation may be walking them); here
  // nothing is, so zones the purge emptied go back to the system too.
  for (Zone *zone = s.heapZones; zone;) {
    Zone *next = zone->next;
    if (zone->blockCount == 0) destroyHeapZone(zone);
    zone = next;
  }
  low::trimCache();
}

bool systemRefuses(SystemAlloc kind, size_t bytes) {
  const State &s = state();
  return s.failPredicate && s.failPredicate(kind, bytes, s.failContext);
}

void runReleaseStep() {
  const ReleaseHooks hooks = state().release;
  if (hooks.sendToMainFrame) {
    hooks.sendToMainFrame(kMsgMemoryCheck);
    hooks.sendToMainFrame(kMsgEmptyHistory);
  }
  if (hooks.purgeFrameCache) hooks.purgeFrameCache();
}

void removeFromResourceCache(Handle h) {
  if (ResourceCacheRemover remover = state().resourceCacheRemover) remover(h);
}

static ZoneView viewOf(const Zone *zone) {
  ZoneView view;
  view.id = zone == &state().global ? 0 : reinterpret_cast<uintptr_t>(zone);
  view.budget = zone->budget;
  view.largestFree = zone->largestFree;
  view.blockCount = zone->blockCount;
  view.handleCount = zone->handleCount;
  return view;
}

// Seams and inspection (memory_hooks.hpp).
void setReleaseHooks(const ReleaseHooks &hooks) { state().release = hooks; }
ReleaseHooks releaseHooks() { return state().release; }
void setResourceCacheRemover(ResourceCacheRemover remover) { state().resourceCacheRemover = remover; }
void setAllocFailPredicate(AllocFailPredicate predicate, void *context) {
  state().failPredicate = predicate;
  state().failContext = context;
}

ZoneView globalZoneView() { return viewOf(&state().global); }

int32_t heapZoneViews(ZoneView *out, int32_t capacity) {
  int32_t count = 0;
  for (Zone *zone = state().heapZones; zone; zone = zone->next, ++count)
    if (out && count < capacity) out[count] = viewOf(zone);
  return count;
}

bool zoneOfHandle(Handle h, ZoneView *out) {
  if (!isLiveRecord(h)) return false;
  if (out) *out = viewOf(recordOf(h)->zone);
  return true;
}

bool zoneOfPtr(Ptr p, ZoneView *out) {
  size_t size = 0;
  const Zone *zone = p ? zoneOfPointer(p, &size) : nullptr;
  if (!zone) return false;
  if (out) *out = viewOf(zone);
  return true;
}

bool isLiveHandle(Handle h) { return isLiveRecord(h); }

LowRegionView lowRegionView() {
  LowRegionView view;
  view.base = low::base();
  view.bytes = low::bytes();
  view.freeBytes = low::freeBytes();
  view.cachedBytes = low::cachedBytes();
  return view;
}

}  // namespace luma::memory
