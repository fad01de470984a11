// The cache of loaded resources: 200 entries of (handle, type, number,
// module). Entries in use sit at the front; an empty entry has no handle.
#pragma once

#include <cstdint>

#include "lumacore/types.h"

namespace luma::resources {

inline constexpr int kCacheEntries = 200;

// The cached handle of (type, number) in the module, or null.
Handle cachedResource(FourCC type, int16_t number, int32_t module);
// Remembers a handle. When all 200 entries stay in use after compacting and
// purging, the handle is not cached: the caller still gets it, and it stays
// a valid resource handle of its own.
void cacheResource(Handle h, FourCC type, int16_t number, int32_t module);
// Empties the handle's entry, if any. Never allocates or disposes.
void forgetResource(Handle h);
// Disposes every cached handle of the module and empties their entries.
void disposeModuleResources(int32_t module);
// Entries in use, for tests.
int cachedCount();

}  // namespace luma::resources
