// What the program's start-up asks of discovery besides AddPlugins: the
// engine's own file types before it, the handlers that refuse to start
// after it, and what it found, for the start-up report.
#pragma once

#include <cstdint>

#include "lumacore/types.h"

namespace luma::plugins {

// The engine's own tables: slot 20 from its 'XREF' 1000, slot 237 from its
// 'XRFF' 1000, slot 263 a cleared 29-byte table with its 'OVRD' 1000 in
// front; from then on file types are known by extension.
LUMA_API void loadEngineFileTypes();

// Disposes the lists and tables that discovery and the engine's file types
// made (their slots become 0), so that a process can start them afresh.
LUMA_API void releasePluginLists();

// Removes a window kind from the handler table and the window menus.
LUMA_API void forgetWindowKind(FourCC type);

struct DiscoveryCounts {
  int32_t examined = 0;   // module files looked at
  int32_t filed = 0;      // of which filed
  int32_t fromCache = 0;  // of which filed from the cache without opening them
};
// What the last AddPlugins did.
LUMA_API DiscoveryCounts lastDiscovery();

}  // namespace luma::plugins
