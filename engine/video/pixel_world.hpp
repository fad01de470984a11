// The world table: 200 entries of 13 bytes in a pointer block held in global
// slot 233. A PWorld id is the 1-based entry index.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lumacore/ppix.h"

namespace luma::video {

#pragma pack(push, 1)
struct PWorldEntry {
  uint8_t isPix;                // the world is a PPix
  uint8_t inUse;                // the entry is taken
  uint32_t target;              // the PPix handle, or the window (0 for an off-screen context)
  uint32_t onscreenDC;          // device context of window and off-screen worlds
  uint8_t ownsPix;              // disposing the world disposes its PPix
  uint8_t needsDoubleBuffering; // window worlds
  uint8_t offscreenWithPort;    // worlds around an off-screen device context
};
#pragma pack(pop)
static_assert(sizeof(PWorldEntry) == 13);
static_assert(offsetof(PWorldEntry, inUse) == 1 && offsetof(PWorldEntry, target) == 2 &&
              offsetof(PWorldEntry, onscreenDC) == 6 && offsetof(PWorldEntry, ownsPix) == 10 &&
              offsetof(PWorldEntry, needsDoubleBuffering) == 11 && offsetof(PWorldEntry, offscreenWithPort) == 12);

// The entry of a world in use; null for 0, a negative id, an id above 200, a
// free entry, or no table.
PWorldEntry *worldEntry(PWorld world);

inline PPix entryPix(const PWorldEntry &e) { return reinterpret_cast<PPix>(static_cast<uintptr_t>(e.target)); }

}  // namespace luma::video
