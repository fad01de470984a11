// Histograms of colour cells: 32,768 counts, one per 5-5-5 colour.
#include <algorithm>
#include <cstring>

#include "engine/video/palette.hpp"
#include "lumacore/memory.h"

namespace luma::video::palette {

// Placed at entries 0 ... 9 by HistogramPalette when more colours than kMaxBoxes are asked for.
const PaletteEntry kSystemFirst[10] = {{0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},   {128, 128, 0, 0},
                                       {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0}, {192, 192, 192, 0},
                                       {192, 220, 192, 0}, {166, 202, 240, 0}};
// Placed at entries 246 ... 255 in that same case.
const PaletteEntry kSystemLast[10] = {{255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},
                                      {0, 255, 0, 0},     {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},
                                      {0, 255, 255, 0},   {255, 255, 255, 0}};

void countRow32(std::span<const uint32_t> pixels, uint32_t *histogram) {
  // Each 32-bit pixel goes to its cell through rows::to555; countCell keeps full counts from
  // wrapping.
  for (uint32_t p : pixels) countCell(histogram, rows::to555(p));
}

void tableCells(const uint8_t *table, uint32_t colors, uint32_t (&cells)[256]) {
  std::fill(std::begin(cells), std::end(cells), 0u);
  // Bytes 2, 1 and 0 of each four-byte entry go to cellOf as red, green and blue; at most 256
  // entries are read, the rest stay 0.
  for (uint32_t i = 0; i < std::min(colors, 256u); ++i) {
    cells[i] = rows::cellOf(table[4 * i + 2], table[4 * i + 1], table[4 * i]);
  }
}

}  // namespace luma::video::palette

using namespace luma::video;

extern "C" {

uint32_t *InitHistogram(uint32_t *histogram) {
  // Null asks for a new zero-filled block; otherwise the caller's block is cleared and returned.
  if (histogram == nullptr) {
    return reinterpret_cast<uint32_t *>(ScNewPtrClear(static_cast<int32_t>(palette::kCells * sizeof(uint32_t))));
  }
  std::memset(histogram, 0, palette::kCells * sizeof(uint32_t));
  return histogram;
}

void FreeHistogram(uint32_t *histogram) {
  // Null is accepted and does nothing.
  if (histogram != nullptr) ScDisposePtr(reinterpret_cast<Ptr>(histogram));
}

int16_t DibHistogram(const DibHeader *dib, const void *bits, int32_t left, int32_t top, int32_t width,
                     int32_t height, uint32_t *histogram) {
  // 0 only for missing arguments; every other case returns 1, counted or not.
  if (dib == nullptr || histogram == nullptr) return 0;
  const std::optional<dib::Layout> layout = dib::layoutOf(*dib);
  if (!layout || layout->compression != kDibRGB) return 1;  // nothing it can count
  const auto *block = reinterpret_cast<const uint8_t *>(dib);
  // bits, when given, replaces the pixel data otherwise found in the block after its colour table.
  const auto *lines = bits != nullptr ? static_cast<const uint8_t *>(bits) : block + layout->bitsOffset();
  uint32_t cells[256];
  palette::tableCells(block + layout->tableOffset(), layout->colors, cells);

  // The rectangle from the top-left, -1 sizes reaching the edges, clipped.
  const int64_t x0 = std::max(left, 0), y0 = std::max(top, 0);
  // Example: left 10 with width 50 on a 40-pixel bitmap counts x 10 ... 39; a negative left starts
  // at 0.
  const int64_t x1 = std::min<int64_t>(width < 0 ? layout->width : int64_t{left} + width, layout->width);
  const int64_t y1 = std::min<int64_t>(height < 0 ? layout->height : int64_t{top} + height, layout->height);
  for (int64_t y = y0; y < y1; ++y) {
    // Row y counted from the top, as the rectangle is, found through storedLine and rowBytes.
    const uint8_t *line = lines + layout->storedLine(static_cast<int32_t>(y)) * layout->rowBytes;
    for (int64_t x = x0; x < x1; ++x) {
      palette::countCell(histogram, palette::cellAt(line, static_cast<int32_t>(x), layout->depth, cells));
    }
  }
  return 1;
}

}  // extern "C"
