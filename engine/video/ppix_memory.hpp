// Pixel memory of the buffers: where it comes from and how it goes back.
#pragma once

#include <cstdint>

#include "lumacore/ppix.h"

namespace luma::video {

// Global slots read here besides those of lumacore/globals.h.
inline constexpr int32_t kSlotPixelRelease = 287;     // void (*)(void *) of the external allocator
inline constexpr int32_t kSlotPixLowMemory = 294;     // set to 1 when a buffer is refused
using ExternalPixelAlloc = void *(*)(int32_t bytes);  // slot 286
using ExternalPixelRelease = void (*)(void *pixels);  // slot 287

// Bytes of pixel memory for a buffer: height + 2 lines of rowBytes; -1 when
// the shape is negative or the size does not fit 32 bits.
int64_t pixelBlockBytes(int32_t rowBytes, int32_t height);

// True when a 32-bit buffer of this size would leave less free memory than
// slot 295 asks for (then slot 294 is set to 1).
bool refusedForLowMemory(int32_t width, int32_t height);

// A new buffer of the given shape over `pixels` (which may be null for an
// empty picture), or 0 when no header can be had. The caller sets the marks.
PPix newHeader(const LRect &bounds, int32_t depth, int32_t rowBytes, uint8_t *pixels);

// Zero-filled, 64-byte aligned pixel memory of the engine's own, or null.
uint8_t *allocatePixels(int64_t bytes);
void freePixels(uint8_t *pixels);

}  // namespace luma::video
