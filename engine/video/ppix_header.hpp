// The private header of a pixel buffer (PPix) and the typed view of its
// pixels that the engine's pixel code works on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lumacore/memory.h"
#include "lumacore/ppix.h"

namespace luma::video {

// One saved field state on a buffer's field stack.
struct FieldState {
  uint8_t *fieldBase;
  uint8_t *fieldStart[2];
  int32_t currentField;
  int32_t reserved;  // keeps pixels aligned; always 0
  uint8_t *pixels;
  int32_t rowBytes;
  int32_t reserved2;  // always 0
};
static_assert(sizeof(FieldState) == 48);
static_assert(offsetof(FieldState, currentField) == 24 && offsetof(FieldState, pixels) == 32 &&
              offsetof(FieldState, rowBytes) == 40);

// The header held in a PPix handle, zero-filled at creation. Pixel memory may
// lie anywhere, so its addresses are full pointers; the field stack is a
// handle of the memory manager and keeps its 4-byte field.
struct PPixHeader {
  LRect bounds;
  int32_t rowBytes;      // bytes from one stored line to the next (doubled in a field view)
  int32_t depth;         // 32, or 8 for ppixNew8 buffers
  int32_t pixelFormat;   // 0 for every buffer the engine makes
  int32_t reserved;      // keeps the addresses aligned; always 0
  uint8_t *pixels;       // first stored (bottom) line of the current view
  uint8_t *fieldBase;    // first stored line of the whole frame while fields are set up
  uint8_t *fieldStart[2];
  int32_t currentField;  // 0 the whole frame, 1 or 2 that field
  Handle32 fieldStack;   // saved FieldStates, or 0
  FourCC allocMark;      // 'Rand': memory from the external allocator
  FourCC privateMark;    // 'Rand': memory owned by the caller
  uint32_t pixelAspectRatio;
  uint32_t reserved2;    // always 0
  // The pixel memory as it was allocated: what disposal gives back, whatever
  // view `pixels` shows at the time.
  uint8_t *block;
};
static_assert(sizeof(PPixHeader) == 96);
static_assert(offsetof(PPixHeader, rowBytes) == 16 && offsetof(PPixHeader, depth) == 20 &&
              offsetof(PPixHeader, pixelFormat) == 24 && offsetof(PPixHeader, pixels) == 32 &&
              offsetof(PPixHeader, fieldBase) == 40 && offsetof(PPixHeader, fieldStart) == 48 &&
              offsetof(PPixHeader, currentField) == 64 && offsetof(PPixHeader, fieldStack) == 68 &&
              offsetof(PPixHeader, allocMark) == 72 && offsetof(PPixHeader, privateMark) == 76 &&
              offsetof(PPixHeader, pixelAspectRatio) == 80 && offsetof(PPixHeader, block) == 88);

// Pixel memory starts on this boundary so that whole lines can be read and
// written with the widest vector loads and stores.
inline constexpr size_t kPixelAlignment = 64;
// Lines allocated beyond the picture's height.
inline constexpr int32_t kSpareLines = 2;

// The header of a buffer; the handle's data never moves (it is never resized).
// Pass only a PPix made by this module, never 0.
inline PPixHeader &header(PPix pix) { return *reinterpret_cast<PPixHeader *>(*pix); }

inline int32_t width(const LRect &r) { return r.right - r.left; }
inline int32_t height(const LRect &r) { return r.bottom - r.top; }

// The pixels of a buffer's current view as the pixel code walks them. Line y
// counts from the top of the picture (0 = top), stored bottom-up.
struct PixView {
  uint8_t *base = nullptr;  // bottom stored line
  int32_t rowBytes = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;

  uint8_t *line(int32_t y) const { return base + static_cast<ptrdiff_t>(rowBytes) * (height - 1 - y); }
  uint32_t *line32(int32_t y) const { return reinterpret_cast<uint32_t *>(line(y)); }
};

// Calls visit(y) for the picture lines first ... end - 1, the last first.
// Lines are stored bottom-up, so this walks memory in rising addresses, the
// direction the processor's prefetch follows; walking a frame top-down
// instead makes a blend copy take more than twice as long.
template <class Visit>
inline void forLinesInMemoryOrder(int32_t first, int32_t end, Visit visit) {
  for (int32_t y = end - 1; y >= first; --y) visit(y);
}

inline PixView pixView(PPix pix) {
  const PPixHeader &h = header(pix);
  return {h.pixels, h.rowBytes, width(h.bounds), height(h.bounds), h.depth};
}

}  // namespace luma::video
