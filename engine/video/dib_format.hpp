// The layout of a device-independent bitmap held in one block: a header of
// at least 40 bytes, a colour table of 4-byte entries (blue, green, red, x),
// then the lines, bottom-up unless the height is negative, each padded to a
// multiple of 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "lumacore/pixel_copy.h"

namespace luma::video::dib {

// The largest width or height accepted from a bitmap.
inline constexpr int32_t kMaxSide = 32767;

struct Layout {
  int32_t width = 0;
  int32_t height = 0;  // always positive
  bool bottomUp = true;
  int32_t depth = 0;   // 1, 4, 8, 16, 24 or 32
  uint32_t compression = kDibRGB;
  uint32_t colors = 0;       // colour-table entries
  size_t headerBytes = 0;    // the header's own size
  size_t rowBytes = 0;
  size_t tableOffset() const { return headerBytes; }
  size_t bitsOffset() const { return headerBytes + 4 * size_t{colors}; }
  size_t imageBytes() const { return rowBytes * static_cast<size_t>(height); }
  // Stored line of picture line y (0 = top).
  size_t storedLine(int32_t y) const { return static_cast<size_t>(bottomUp ? height - 1 - y : y); }
};

// Bytes per line: depth x width bits rounded up to a multiple of 4 bytes.
constexpr size_t rowBytesOf(int32_t width, int32_t depth) {
  return (static_cast<size_t>(width) * static_cast<size_t>(depth) + 31) / 32 * 4;
}

// The layout a header describes, when it is one this code can read: a
// header size of 40 or more, sides of 1 ... kMaxSide, a depth above, no
// compression or RLE8 at 8 bits, at most 256 colours for depths up to 8.
std::optional<Layout> layoutOf(const DibHeader &header);
// The same for a whole block, which must also hold the header, the colour
// table and (uncompressed) every line.
std::optional<Layout> layoutOf(std::span<const uint8_t> block);

// Palette index x of a line of 1-, 4- or 8-bit pixels (most significant
// bits first).
constexpr uint32_t indexAt(const uint8_t *line, int32_t x, int32_t depth) {
  switch (depth) {
    case 1:
      return (line[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4:
      return (line[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0x0Fu;
    default:
      return line[x];
  }
}

// The colour table as 256 words (missing entries 0), for index lookups
// that never read past the table.
void colorWords(const uint8_t *table, uint32_t colors, uint32_t (&words)[256]);

}  // namespace luma::video::dib
