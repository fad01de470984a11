// Reducing bitmaps to 8-bit palette indices through a cell lookup.
#include <algorithm>
#include <cstring>

#include "engine/video/palette.hpp"
#include "lumacore/memory.h"

using namespace luma::video;

namespace {

// Lines of 8-bit indices: the width rounded up to a multiple of 4.
size_t indexRowBytes(int32_t width) { return dib::rowBytesOf(width, 8); }

}  // namespace

extern "C" {

// Each source pixel becomes a cell through cellAt, and the caller's lookup maps that cell to an
// 8-bit index. The output goes to dstBits when given, otherwise to the bits that follow dstDib's
// header and table in its own block.
void ReducePixels(const DibHeader *srcDib, const void *srcBits, const DibHeader *dstDib, void *dstBits,
                  const LumaPalette * /* the lookup already maps to it */, const uint8_t *lookup) {
  // A destination is needed: either explicit bits or a header whose layout locates them.
  if (srcDib == nullptr || lookup == nullptr || (dstBits == nullptr && dstDib == nullptr)) return;
  const std::optional<dib::Layout> src = dib::layoutOf(*srcDib);
  if (!src || src->compression != kDibRGB) return;
  const auto *srcBlock = reinterpret_cast<const uint8_t *>(srcDib);
  // Without separate bits, the pixels are read from the source block itself, past its header and
  // table.
  const auto *in = srcBits != nullptr ? static_cast<const uint8_t *>(srcBits) : srcBlock + src->bitsOffset();
  auto *out = static_cast<uint8_t *>(dstBits);
  if (out == nullptr) {
    const std::optional<dib::Layout> dst = dib::layoutOf(*dstDib);
    if (!dst) return;
    // The const header's block is written to here, at its bits offset.
    out = reinterpret_cast<uint8_t *>(const_cast<DibHeader *>(dstDib)) + dst->bitsOffset();
  }
  // Indexed pixels map through their colour-table entry's cell.
  uint32_t cells[256];
  // The source's colour-table entries are turned into cells first, so cellAt can resolve indexed
  // pixels through them.
  palette::tableCells(srcBlock + src->tableOffset(), src->colors, cells);
  // Output lines use the source width at one byte per pixel, padded to a multiple of 4: a width of
  // 10 gives 12-byte lines.
  const size_t outRow = indexRowBytes(src->width);
  // Lines are copied in stored order, so output line i always comes from source line i.
  for (int32_t line = 0; line < src->height; ++line) {
    const uint8_t *s = in + static_cast<size_t>(line) * src->rowBytes;
    uint8_t *d = out + static_cast<size_t>(line) * outRow;
    for (int32_t x = 0; x < src->width; ++x) d[x] = lookup[palette::cellAt(s, x, src->depth, cells)];
  }
}

// Builds a new cleared block laid out as header, then colors 4-byte table entries, then the padded
// 8-bit pixels. For example, a 10x5 source with 16 colours takes kDibHeaderSize + 64 + 60 bytes.
Ptr DibReduce(const DibHeader *srcDib, const void *srcBits, const LumaPalette *palette, const uint8_t *lookup) {
  if (srcDib == nullptr || palette == nullptr || lookup == nullptr) return nullptr;
  const std::optional<dib::Layout> src = dib::layoutOf(*srcDib);
  if (!src || src->compression != kDibRGB) return nullptr;
  const uint32_t colors = std::min<uint32_t>(palette->count, 256);
  const size_t imageBytes = indexRowBytes(src->width) * static_cast<size_t>(src->height);
  const size_t total = kDibHeaderSize + 4 * size_t{colors} + imageBytes;
  // The allocator takes a 32-bit size, so larger images are refused.
  if (total > INT32_MAX) return nullptr;
  Ptr block = ScNewPtrClear(static_cast<int32_t>(total));
  if (block == nullptr) return nullptr;

  DibHeader header{};
  header.size = kDibHeaderSize;
  header.width = src->width;
  // This is the header's raw field rather than the layout's height.
  header.height = srcDib->height;  // the same line order as the source
  header.planes = 1;
  header.bitCount = 8;
  header.compression = kDibRGB;
  header.imageSize = static_cast<uint32_t>(imageBytes);
  header.colorsUsed = colors;
  std::memcpy(block, &header, sizeof header);
  // The table is filled from the palette in blue, green, red, zero order.
  PalToRGB(palette->entries, reinterpret_cast<DibColor *>(block + kDibHeaderSize), static_cast<int32_t>(colors));
  // With no destination header given, ReducePixels writes straight to the bits that follow the
  // table.
  ReducePixels(srcDib, srcBits, nullptr, block + kDibHeaderSize + 4 * colors, palette, lookup);
  return block;
}

}  // extern "C"
