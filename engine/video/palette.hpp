// Pieces shared by the palette reduction: colour cells, the system
// palette's fixed colours, and pixel reading by depth.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "engine/video/dib_format.hpp"
#include "engine/video/pixel_convert_rows.hpp"
#include "lumacore/pixel_copy.h"

namespace luma::video::palette {

inline constexpr uint32_t kCells = kHistogramCells;
inline constexpr int kMaxBoxes = 236;
// The system palette's first and last ten colours (red, green, blue).
extern const PaletteEntry kSystemFirst[10];
extern const PaletteEntry kSystemLast[10];

// Adds one to a cell's count; a count at 0xFFFFFFFF stays there.
inline void countCell(uint32_t *histogram, uint32_t cell) {
  histogram[cell] += histogram[cell] != 0xFFFFFFFFu ? 1u : 0u;
}
void countRow32(std::span<const uint32_t> pixels, uint32_t *histogram);

// The cells of a colour table's entries; entries past the table give 0.
void tableCells(const uint8_t *table, uint32_t colors, uint32_t (&cells)[256]);

// The cell of pixel x of a line of the given depth; depths up to 8 read
// their cell from `indexCells` (tableCells of the bitmap).
inline uint32_t cellAt(const uint8_t *line, int32_t x, int32_t depth, const uint32_t *indexCells) {
  const auto at = static_cast<size_t>(x);
  switch (depth) {
    case 16: {
      uint16_t v;
      std::memcpy(&v, line + 2 * at, 2);
      return v & 0x7FFFu;
    }
    case 24:
      return rows::cellOf(line[3 * at + 2], line[3 * at + 1], line[3 * at]);
    case 32:
      return rows::cellOf(line[4 * at + 2], line[4 * at + 1], line[4 * at]);
    default:
      return indexCells[dib::indexAt(line, x, depth)];
  }
}

}  // namespace luma::video::palette
