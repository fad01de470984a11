// Bitmaps handed in by modules turned into 32-bit pixels.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/video/dib_format.hpp"

namespace luma::video::dib {

// Fills `pixels` (layout.width x layout.height words, lines bottom-up like a
// PPix) from a bitmap block whose layout layoutOf(block) gave. 1-, 4- and
// 8-bit pixels (RLE8 too) take their colour-table entry as the word, fourth
// byte included, and an index past the table gives 0; 16- and 24-bit pixels
// get a fourth byte of 0; 32-bit pixels are copied. `indices` is scratch for
// RLE8 (resized as needed). False when `pixels` is too small.
bool decodePixels(std::span<const uint8_t> block, const Layout &layout, std::span<uint32_t> pixels,
                  std::vector<uint8_t> &indices);

}  // namespace luma::video::dib
