// PPixToDib: a 32-bit buffer written into a bitmap of 8, 16, 24 or 32 bits.
#include <algorithm>
#include <cstring>

#include "engine/video/dib_format.hpp"
#include "engine/video/palette.hpp"
#include "engine/video/ppix_header.hpp"
#include "lumacore/files.h"
#include "lumacore/memory.h"
#include "lumacore/pixel_copy.h"

using namespace luma::video;

namespace {

// The 8-bit colour table and lookup: from the palette given, or from the
// picture's histogram (236 colours). False without memory.
bool paletteFor(const PixView &pix, const LumaPalette *given, uint8_t *lookup, DibColor (&table)[256]) {
  if (given != nullptr) {
    MakePalLookup(lookup, given);
    PalToRGBQuad(given, table, 0);
    return true;
  }
  uint32_t *histogram = InitHistogram(nullptr);
  if (histogram == nullptr) return false;
  for (int32_t y = 0; y < pix.height; ++y) {
    palette::countRow32({pix.line32(y), static_cast<size_t>(pix.width)}, histogram);
  }
  LumaPalette *built = HistogramPalette(histogram, lookup, palette::kMaxBoxes);
  FreeHistogram(histogram);
  if (built == nullptr) return false;
  PalToRGBQuad(built, table, 0);
  ScDisposePtr(reinterpret_cast<Ptr>(built));
  return true;
}

}  // namespace

extern "C" OSErr PPixToDib(PPix pix, DibHeader *dib, const LumaPalette *palette) {
  if (pix == nullptr || *pix == nullptr || dib == nullptr) return paramErr;
  const PixView view = pixView(pix);
  const std::optional<dib::Layout> layout = dib::layoutOf(*dib);
  if (view.depth != 32 || !layout || layout->compression != kDibRGB || layout->width != view.width ||
      layout->height != view.height || layout->depth < 8) {
    return paramErr;
  }
  auto *block = reinterpret_cast<uint8_t *>(dib);
  uint8_t *bits = block + layout->bitsOffset();
  // Picture line y of the buffer goes to the bitmap's stored line for y; the
  // conversions walk from the bottom line, whose bitmap line is the first
  // stored one (bottom-up) or the last (top-down).
  const void *from = view.line(view.height - 1);
  void *to = bits + layout->storedLine(view.height - 1) * layout->rowBytes;
  const auto rowBytes = static_cast<int32_t>(layout->rowBytes);
  const int32_t toStep = layout->bottomUp ? rowBytes : -rowBytes;
  switch (layout->depth) {
    case 32:
      Copy32(from, to, view.width, view.height, view.rowBytes, toStep);
      return noErr;
    case 24:
      DepthCon32To24(from, to, view.width, view.height, view.rowBytes, toStep);
      return noErr;
    case 16:
      DepthCon32To16(from, to, view.width, view.height, view.rowBytes, toStep);
      return noErr;
    case 8:
      break;
    default:
      return paramErr;
  }
  Ptr lookup = ScNewPtr(static_cast<int32_t>(palette::kCells));
  if (lookup == nullptr) return memFullErr;
  DibColor table[256];
  const bool made = paletteFor(view, palette, reinterpret_cast<uint8_t *>(lookup), table);
  if (made) {
    AReduce32(from, to, view.width, view.height, view.rowBytes, toStep, reinterpret_cast<const uint8_t *>(lookup));
    std::memcpy(block + layout->tableOffset(), table, 4 * size_t{layout->colors});
  }
  ScDisposePtr(lookup);
  return made ? noErr : memFullErr;
}
