/*
 * Turns a bitmap block, already checked by layoutOf, into 32-bit words. decodePixels first builds
 * a 256-word colour lookup. For RLE8 it expands the indices into the caller's scratch vector, so
 * the rest of the code reads them as plain 8-bit lines. It then converts line by line, writing
 * picture line y (0 = top) to output line height - 1 - y, so the output is bottom-up whichever way
 * the bitmap stores its lines.
 */
#include "engine/video/dib_decode.hpp"

#include <algorithm>
#include <cstring>

#include "engine/video/dib_rle8.hpp"
#include "engine/video/pixel_convert_rows.hpp"

namespace luma::video::dib {
namespace {

// The compressed data: the rest of the block, or the image size when the
// header gives one that fits.
std::span<const uint8_t> rleData(std::span<const uint8_t> block, const Layout &layout, uint32_t imageSize) {
  // layoutOf(block) has checked that the block reaches bitsOffset, so this subspan stays inside
  // the block.
  std::span<const uint8_t> rest = block.subspan(layout.bitsOffset());
  // For example, with 1000 bytes left and an image size of 600, only the first 600 bytes are used;
  // a size of 0 or one past the block takes the whole rest.
  return imageSize != 0 && imageSize < rest.size() ? rest.first(imageSize) : rest;
}

}  // namespace

bool decodePixels(std::span<const uint8_t> block, const Layout &layout, std::span<uint32_t> pixels,
                  std::vector<uint8_t> &indices) {
  const auto w = static_cast<size_t>(layout.width);
  if (pixels.size() < w * static_cast<size_t>(layout.height)) return false;
  uint32_t colors[256];
  colorWords(block.data() + layout.tableOffset(), layout.colors, colors);

  const uint8_t *bits = block.data() + layout.bitsOffset();
  size_t rowBytes = layout.rowBytes;
  if (layout.compression == kDibRLE8) {
    // Zero-filled first, so pixels the RLE data never reaches take colour-table entry 0.
    indices.assign(w * static_cast<size_t>(layout.height), 0);
    DibHeader header;
    // The header is read again only for imageSize, which Layout does not keep.
    std::memcpy(&header, block.data(), sizeof header);
    decodeRle8(rleData(block, layout, header.imageSize), layout.width, layout.height, indices);
    bits = indices.data();
    // The expanded lines are width bytes each with no padding, in stored order, so storedLine
    // still applies below.
    rowBytes = w;
  }

  for (int32_t y = 0; y < layout.height; ++y) {
    const uint8_t *line = bits + layout.storedLine(y) * rowBytes;
    std::span<uint32_t> out = pixels.subspan(static_cast<size_t>(layout.height - 1 - y) * w, w);
    switch (layout.depth) {
      case 1:
        rows::bits1To32(line, out, colors[0], colors[1]);
        break;
      case 4:
        for (size_t x = 0; x < w; ++x) out[x] = colors[indexAt(line, static_cast<int32_t>(x), 4)];
        break;
      case 8:
        rows::index8ToWord({line, w}, out, colors);
        break;
      case 16:
        // Lines need not be aligned for 16-bit reads: each value is copied out.
        for (size_t x = 0; x < w; ++x) {
          uint16_t v;
          std::memcpy(&v, line + 2 * x, 2);
          // Bits 10, 5 and 0 hold 5-bit red, green and blue, each passed through widen5; the top
          // bit is ignored.
          out[x] = uint32_t{rows::widen5((v >> 10) & 0x1Fu)} << 16 | rows::widen5((v >> 5) & 0x1Fu) << 8 |
                   rows::widen5(v & 0x1Fu);
        }
        break;
      case 24:
        for (size_t x = 0; x < w; ++x) {
          // Stored blue, green, red order becomes red << 16 | green << 8 | blue, with a fourth
          // byte of 0.
          out[x] = uint32_t{line[3 * x + 2]} << 16 | uint32_t{line[3 * x + 1]} << 8 | line[3 * x];
        }
        break;
      default:  // 32
        std::memcpy(out.data(), line, 4 * w);
        break;
    }
  }
  return true;
}

}  // namespace luma::video::dib
