/*
 * Caches resource handles, keyed by type, number and module, in a fixed table held in a
 * function-local static. Lookups and disposals scan only the first `count` entries. forgetResource
 * leaves holes with null handles that stay until cacheResource finds the table full. It then
 * compacts and, if the table is still full, disposes purgeable handles and compacts again.
 */
#include "engine/runtime/resource_cache.hpp"

#include <algorithm>
#include <array>

#include "lumacore/memory.h"

namespace luma::resources {
namespace {

struct Entry {
  Handle handle = nullptr;
  FourCC type = 0;
  int16_t number = 0;
  int32_t module = 0;
};

struct Cache {
  std::array<Entry, kCacheEntries> entries;
  // Holes may sit anywhere below `count`; entries at or past it are always empty.
  int count = 0;  // entries at the front that may be in use
};

Cache &cache() {
  static Cache instance;
  return instance;
}

// Moves the entries in use to the front and counts them.
void compact() {
  Cache &c = cache();
  // stable_partition keeps the live entries in their order: with count 5 and holes at 1 and 3,
  // entries 0, 2 and 4 move to the front and count becomes 3.
  const auto end = std::stable_partition(c.entries.begin(), c.entries.begin() + c.count,
                                         [](const Entry &e) { return e.handle != nullptr; });
  c.count = static_cast<int>(end - c.entries.begin());
  // Clears the tail so that entries past `count` hold no stale keys.
  std::fill(end, c.entries.end(), Entry{});
}

void purgeCached() {
  Cache &c = cache();
  for (int i = 0; i < c.count; ++i) {
    Handle h = c.entries[i].handle;
    // Disposing empties the entry through the memory manager's hook.
    if (h != nullptr && IsPurgeableHandle(h)) ScDisposeHandle(h);
  }
}

}  // namespace

Handle cachedResource(FourCC type, int16_t number, int32_t module) {
  const Cache &c = cache();
  for (int i = 0; i < c.count; ++i) {
    const Entry &e = c.entries[i];
    // The null check skips holes, whose type, number and module are left behind by forgetResource.
    if (e.handle != nullptr && e.type == type && e.number == number && e.module == module) return e.handle;
  }
  return nullptr;
}

void cacheResource(Handle h, FourCC type, int16_t number, int32_t module) {
  Cache &c = cache();
  // Compacting comes first, so purging only happens when no hole is left to reclaim.
  if (c.count == kCacheEntries) compact();
  if (c.count == kCacheEntries) {
    purgeCached();
    compact();
  }
  // Still full after purging: the handle is left uncached, as the header says.
  if (c.count == kCacheEntries) return;
  c.entries[c.count++] = Entry{h, type, number, module};
}

void forgetResource(Handle h) {
  Cache &c = cache();
  for (int i = 0; i < c.count; ++i)
    if (c.entries[i].handle == h) c.entries[i].handle = nullptr;
}

void disposeModuleResources(int32_t module) {
  Cache &c = cache();
  for (int i = 0; i < c.count; ++i) {
    Entry &e = c.entries[i];
    if (e.handle != nullptr && e.module == module) ScDisposeHandle(e.handle);
  }
}

int cachedCount() {
  const Cache &c = cache();
  return static_cast<int>(std::count_if(c.entries.begin(), c.entries.begin() + c.count,
                                        [](const Entry &e) { return e.handle != nullptr; }));
}

}  // namespace luma::resources
