// The two scalers of the pixel copy. Positions along an axis are 16.16
// fixed point; the first and last destination pixels fall on the first and
// last source pixels.
//
// Fast scaler: nearest pixel. step = (source length - 1) * 65536 /
// (destination length - 1), 0 for a single pixel; destination pixel j takes
// source pixel (0x8000 + j * step) >> 16.
//
// Interpolating scaler: along an axis that is enlarged (or kept), each
// destination pixel blends the two source pixels around j * step by the
// fraction; along an axis that is reduced, it averages the source pixels
// from j * source / destination up to (j + 1) * source / destination (a box
// filter, sums truncated by their count; when both axes are reduced the box
// is two-dimensional, so an exact halving averages 2 x 2 blocks).
#pragma once

#include <cstdint>
#include <span>

#include "engine/video/ppix_header.hpp"

namespace luma::video::scale {

uint32_t fastStep(int32_t srcLength, int32_t dstLength);
constexpr int32_t fastIndex(uint32_t step, int32_t j) {
  return static_cast<int32_t>((0x8000u + static_cast<uint64_t>(j) * step) >> 16);
}
// dst[i] = src[fastIndex(step, first + i)].
void fastRow(const uint32_t *src, std::span<uint32_t> dst, uint32_t step, int32_t first);

enum class AxisMode { Linear, Box };
// One destination pixel along an axis, in source indices: Linear blends
// `first` and `second` by fraction / 65536; Box averages [first, second).
struct Tap {
  int32_t first = 0;
  int32_t second = 0;
  uint32_t fraction = 0;
};
AxisMode axisMode(int32_t srcLength, int32_t dstLength);
// The tap of destination pixel j; a Linear neighbour beyond `limit` (the
// end of the usable source) is clamped to the last usable pixel.
Tap tapAt(AxisMode mode, int32_t srcLength, int32_t dstLength, int32_t j, int32_t limit);

// Everything one destination row of the interpolating scaler reads.
struct Interpolation {
  PixView src;
  int32_t srcLeft = 0;  // picture column and line of the source rectangle's top-left
  int32_t srcTop = 0;
  AxisMode rowMode = AxisMode::Linear;
  AxisMode columnMode = AxisMode::Linear;
  std::span<const Tap> columns;  // one tap per destination column of the region
  std::span<const uint16_t> byteFractions;  // each column's fraction, once per byte (spreadFractions)
  int32_t columnLow = 0;         // source columns read: [columnLow, columnHigh)
  int32_t columnHigh = 0;
};
// The fractions of the column taps, each repeated for the four bytes of its
// pixel: the same for every row, so made once per copy. out holds 4 per tap.
void spreadFractions(std::span<const Tap> columns, std::span<uint16_t> out);
// Scratch one row needs, in 32-bit words.
size_t interpolationScratch(const Interpolation &plan);
// Destination row with vertical tap `row` into dst (one pixel per column tap).
void interpolateRow(const Interpolation &plan, Tap row, std::span<uint32_t> dst, std::span<uint32_t> scratch);

}  // namespace luma::video::scale
