/*
 * Draws the pictures onto one grey RGB canvas in a grid of equal cells, each as large as the
 * widest and tallest picture, then hands the canvas to writePng.
 */
#include "tools/contact_sheet/contact_sheet.hpp"

#include <algorithm>

#include "tools/contact_sheet/png_writer.hpp"

namespace scendra::tools {

bool writeContactSheet(const std::string &path, const std::vector<SheetPicture> &pictures, int32_t columns,
                       int32_t gap) {
  // Nothing is written for an empty list or for fewer than one column.
  if (pictures.empty() || columns <= 0) return false;
  int32_t cellWidth = 0, cellHeight = 0;
  for (const SheetPicture &p : pictures) {
    cellWidth = std::max(cellWidth, p.width);
    cellHeight = std::max(cellHeight, p.height);
  }
  const auto count = static_cast<int32_t>(pictures.size());
  // Rows round up: 5 pictures in 3 columns take 2 rows.
  const int32_t rows = (count + columns - 1) / columns;
  // A gap comes before every cell and after the last one: 3 columns of 10-pixel cells with a gap
  // of 2 give 38 pixels.
  const int32_t width = columns * (cellWidth + gap) + gap, height = rows * (cellHeight + gap) + gap;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 96);
  for (int32_t i = 0; i < count; ++i) {
    const SheetPicture &p = pictures[static_cast<size_t>(i)];
    // A picture smaller than its cell sits at the cell's top-left corner.
    const int32_t left = gap + (i % columns) * (cellWidth + gap), top = gap + (i / columns) * (cellHeight + gap);
    for (int32_t y = 0; y < p.height; ++y) {
      for (int32_t x = 0; x < p.width; ++x) {
        const uint32_t word = p.words[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)];
        uint8_t *out = rgb.data() +
                       (static_cast<size_t>(top + y) * static_cast<size_t>(width) + static_cast<size_t>(left + x)) * 3;
        out[0] = static_cast<uint8_t>(word >> 16);
        out[1] = static_cast<uint8_t>(word >> 8);
        out[2] = static_cast<uint8_t>(word);
      }
    }
  }
  return writePng(path, width, height, rgb);
}

}  // namespace scendra::tools
