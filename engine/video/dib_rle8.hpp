// Run-length-encoded 8-bit bitmap data: pairs (count, index) make runs of
// one index; a count of 0 introduces an escape: 0 end of line, 1 end of
// bitmap, 2 a skip (dx, dy follow), n >= 3 a literal run of n indices padded
// to an even length.
#pragma once

#include <cstdint>
#include <span>

namespace luma::video::dib {

// Decodes into width x height indices, lines in stored order (the first
// stored line first), `width` bytes each; out holds width x height bytes.
// Pixels the data does not reach keep their value. Bitmaps come from
// modules, so every run, literal and skip is clipped to the picture: nothing
// is written outside it and nothing is read past the data.
void decodeRle8(std::span<const uint8_t> data, int32_t width, int32_t height, std::span<uint8_t> out);

}  // namespace luma::video::dib
