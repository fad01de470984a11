// Making and disposing pixel buffers, and the plain reads of their headers.
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/video/ppix_header.hpp"
#include "engine/video/ppix_memory.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/ppix.h"
#include "platform/system_info.hpp"

namespace luma::video {

// Multiplies in 64 bits, so the product is checked before it can overflow. For example, rowBytes
// 4000 and height 1000 give 4000 × 1002 = 4,008,000 bytes, including the two spare lines.
int64_t pixelBlockBytes(int32_t rowBytes, int32_t height) {
  if (rowBytes < 0 || height < 0) return -1;
  const int64_t bytes = static_cast<int64_t>(rowBytes) * (static_cast<int64_t>(height) + kSpareLines);
  return bytes > INT32_MAX ? -1 : bytes;
}

// The need is 4 bytes per pixel over height + 2 lines. For example, 1000 × 998 needs 4,000,000
// bytes. It is compared with free physical memory plus free swap. A positive minimum-free slot
// also refuses any buffer that would leave less than that minimum. A refusal sets the low-memory
// slot to 1, and nothing here clears it.
bool refusedForLowMemory(int32_t width, int32_t height) {
  const platform::MemoryFigures figures = platform::memoryFigures();
  const uint64_t avail = figures.availablePhysical + figures.availableSwap;
  const uint64_t need = (static_cast<uint64_t>(height) + kSpareLines) * static_cast<uint64_t>(width) * 4;
  const intptr_t minFree = GetAGlobal(kSlotMinFreePixAlloc);
  const bool refused =
      need >= avail || (minFree > 0 && avail - need < static_cast<uint64_t>(minFree));
  if (refused) SetAGlobal(kSlotPixLowMemory, 1);
  return refused;
}

// Rounds up to whole 64-byte units: 100 bytes become 128. The memset then zeroes the whole rounded
// block, so a new picture starts as all-zero words.
uint8_t *allocatePixels(int64_t bytes) {
  // aligned_alloc wants a multiple of the alignment; an empty picture still
  // gets a block so that every engine-made buffer owns one.
  const size_t size = (static_cast<size_t>(bytes) + kPixelAlignment - 1) / kPixelAlignment * kPixelAlignment;
  auto *pixels = static_cast<uint8_t *>(std::aligned_alloc(kPixelAlignment, size == 0 ? kPixelAlignment : size));
  if (pixels) std::memset(pixels, 0, size);
  return pixels;
}

void freePixels(uint8_t *pixels) { std::free(pixels); }

// The header is zero-filled, so pixelFormat and both marks start at 0. With no mark set,
// ppixDispose hands the block to freePixels. block starts equal to pixels, and later views move
// only pixels.
PPix newHeader(const LRect &bounds, int32_t depth, int32_t rowBytes, uint8_t *pixels) {
  PPix pix = ScNewHandleClear(sizeof(PPixHeader));
  if (!pix) return nullptr;
  auto *h = new (*pix) PPixHeader{};
  h->bounds = bounds;
  h->rowBytes = rowBytes;
  h->depth = depth;
  h->pixels = pixels;
  h->block = pixels;
  return pix;
}

namespace {

// A buffer of the engine's own memory, or 0 with nothing left behind.
PPix newOwned(const LRect &bounds, int32_t depth) {
  const int32_t w = width(bounds), h = height(bounds);
  if (w < 0 || h < 0) return nullptr;
  // Depth-8 lines take one byte per pixel, with no rounding to 4 bytes as CalcRowBytes does.
  const int32_t rowBytes = depth == 32 ? w * 4 : w;
  if (depth == 32 && w > INT32_MAX / 4) return nullptr;
  const int64_t bytes = pixelBlockBytes(rowBytes, h);
  if (bytes < 0) return nullptr;
  uint8_t *pixels = allocatePixels(bytes);
  if (!pixels) return nullptr;
  PPix pix = newHeader(bounds, depth, rowBytes, pixels);
  // The pixels go back when the header cannot be had, so a failure leaves nothing allocated.
  if (!pix) freePixels(pixels);
  return pix;
}

}  // namespace
}  // namespace luma::video

using namespace luma::video;

extern "C" {

// Only this 32-bit constructor asks the low-memory check. ppixNew8 goes straight to newOwned,
// which does its own shape checks.
LUMA_API PPix ppixNew(const LRect *bounds) {
  if (!bounds || width(*bounds) < 0 || height(*bounds) < 0) return nullptr;
  if (refusedForLowMemory(width(*bounds), height(*bounds))) return nullptr;
  return newOwned(*bounds, 32);
}

LUMA_API PPix ppixNew8(const LRect *bounds) { return bounds ? newOwned(*bounds, 8) : nullptr; }

LUMA_API PPix ppixNewFromAllocator(const LRect *bounds) {
  const auto allocate = reinterpret_cast<ExternalPixelAlloc>(GetAGlobal(kSlotPixelAllocator));
  if (!bounds || !allocate) return nullptr;
  const int32_t w = width(*bounds);
  if (w < 0 || w > INT32_MAX / 4) return nullptr;
  const int64_t bytes = pixelBlockBytes(w * 4, height(*bounds));
  if (bytes < 0) return nullptr;
  // pixelBlockBytes has already limited bytes to INT32_MAX, so the narrowing keeps the value.
  auto *pixels = static_cast<uint8_t *>(allocate(static_cast<int32_t>(bytes)));
  if (!pixels) return nullptr;
  PPix pix = newHeader(*bounds, 32, w * 4, pixels);
  if (!pix) {
    // The header failed, so the external memory goes back through the release slot, if one is set.
    if (const auto release = reinterpret_cast<ExternalPixelRelease>(GetAGlobal(kSlotPixelRelease))) release(pixels);
    return nullptr;
  }
  // The mark routes this block back to the external release function at disposal.
  header(pix).allocMark = kPixMarkRand;
  return pix;
}

// Only a header is made over the caller's memory, which may be null. The private mark keeps
// ppixDispose from freeing it.
LUMA_API PPix ppixNewPrivate(const LRect *bounds, void *pixels) {
  if (!bounds || width(*bounds) < 0 || height(*bounds) < 0 || width(*bounds) > INT32_MAX / 4) return nullptr;
  PPix pix = newHeader(*bounds, 32, width(*bounds) * 4, static_cast<uint8_t *>(pixels));
  if (pix) header(pix).privateMark = kPixMarkRand;
  return pix;
}

// Gives back the pixel block according to its mark, then any saved field states, then the header
// handle last, since the earlier steps read it. A null buffer is ignored, and the result is 0 in
// every case.
LUMA_API int16_t ppixDispose(PPix pix) {
  if (!pix) return 0;
  PPixHeader &h = header(pix);
  // The block as allocated goes back, not the view shown at the moment (a
  // selected field starts one line into it).
  if (h.block) {
    if (h.allocMark == kPixMarkRand) {
      if (const auto release = reinterpret_cast<ExternalPixelRelease>(GetAGlobal(kSlotPixelRelease))) release(h.block);
    } else if (h.privateMark != kPixMarkRand) {
      freePixels(h.block);
    }
  }
  // Saved field states belong to the buffer too.
  if (h.fieldStack) ScDisposeHandle(h.fieldStack);
  ScDisposeHandle(pix);
  return 0;
}

LUMA_API void ppixGetBounds(PPix pix, LRect *bounds) {
  if (pix && bounds) *bounds = header(pix).bounds;
}
// Each of these reads gives 0, or null, for a null buffer.
LUMA_API int32_t ppixGetRowbytes(PPix pix) { return pix ? header(pix).rowBytes : 0; }
LUMA_API int32_t ppixGetDepth(PPix pix) { return pix ? header(pix).depth : 0; }
LUMA_API int32_t ppixGetPixelFormat(PPix pix) { return pix ? header(pix).pixelFormat : 0; }
LUMA_API void *ppixGetPixels(PPix pix) { return pix ? header(pix).pixels : nullptr; }
LUMA_API uint32_t ppixGetPixelAspectRatio(PPix pix) { return pix ? header(pix).pixelAspectRatio : 0; }
LUMA_API void ppixSetPixelAspectRatio(PPix pix, uint32_t ratio) {
  if (pix) header(pix).pixelAspectRatio = ratio;
}
LUMA_API int32_t GetPixFieldbase(PPix pix) { return pix ? header(pix).currentField : 0; }

// Lines are stored bottom-up, so the top line lies height − 1 rows above the first stored line.
// For example, rowBytes 400 and height 3 give an offset of 800. ppixNextLine steps back one row
// from there, to the next line down the picture.
LUMA_API void *ppixTopLine(void *line, int32_t rowBytes, int32_t height) {
  return static_cast<uint8_t *>(line) + static_cast<ptrdiff_t>(rowBytes) * (height - 1);
}
LUMA_API void *ppixNextLine(void *line, int32_t rowBytes) { return static_cast<uint8_t *>(line) - rowBytes; }

LUMA_API int16_t ppixLockPixels(PPix) { return 0; }
LUMA_API int16_t ppixUnlockPixels(PPix) { return 0; }

// Byte counts are rounded up to 4. For example, 10 pixels at depth 1 take 2 bytes, rounded to 4; 5
// pixels at depth 24 take 15 bytes, rounded to 16. Depth 32 is already a multiple of 4. A negative
// width or an unlisted depth gives 0.
LUMA_API int32_t CalcRowBytes(int32_t width, int32_t depth) {
  if (width < 0) return 0;
  const int64_t w = width;
  int64_t bytes = 0;
  switch (depth) {
    case 32: return width <= INT32_MAX / 4 ? width * 4 : 0;
    case 1: bytes = (w + 7) / 8; break;
    case 4: bytes = (w + 1) / 2; break;
    case 8: bytes = w; break;
    case 16: bytes = 2 * w; break;
    case 24: bytes = 3 * w; break;
    default: return 0;
  }
  // Lines of a device-independent bitmap end on a 4-byte boundary. The full
  // width is kept: a 16-bit result would wrap for lines of 32 KB and more.
  bytes = (bytes + 3) & ~int64_t{3};
  return bytes <= INT32_MAX ? static_cast<int32_t>(bytes) : 0;
}

// The 32-bit row bytes times height, plus a fixed 160 for the header. For example, 100 × 50 gives
// 400 × 50 + 160 = 20,160. Sizes past 32 bits report INT32_MAX.
LUMA_API int32_t CalcPPixSize(const LRect *bounds) {
  constexpr int64_t kHeaderShare = 160;
  if (!bounds) return 0;
  const int64_t size = static_cast<int64_t>(CalcRowBytes(width(*bounds), 32)) * height(*bounds) + kHeaderShare;
  return size <= INT32_MAX ? static_cast<int32_t>(size) : INT32_MAX;
}

}  // extern "C"
