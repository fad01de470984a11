// Sampling the source of a quadrilateral mapping. Positions are 16.16 in
// source pixels with pixel centres on whole numbers (u = x - 0.5), already
// held to the area read.
//
// Along an axis whose footprint is at most two source pixels the two pixels
// around the position are blended by its fraction f: below 256 (of 65536)
// the first, above 65279 the second, else a + ((b - a) * (f >> 8)) >> 8 per
// byte (the shift rounding toward minus infinity). Along an axis whose
// footprint is wider, `box` pixels centred on the position are averaged per
// byte, the sum truncated by the count. The two axes combine as: blend the
// two rows, each blended across, by the vertical fraction; blend two box
// averages of rows (box across) or of columns (box down) by the other
// fraction; or one average over the whole box.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/video/blend.hpp"

namespace luma::video::quad {

// The source pixels a mapping may read: columns left ... right and lines
// top ... bottom (inclusive, picture coordinates, top line 0). The word
// after each line's last pixel must be readable too (as in a pixel buffer,
// whose lines are followed by the next stored line or its spare lines); it
// is read and given weight 0.
struct SourceArea {
  const uint32_t *topLine;  // line 0 of the picture
  ptrdiff_t lineStep;       // words from a line to the one below it
  int32_t left, top, right, bottom;

  const uint32_t *pixel(int32_t x, int32_t y) const { return topLine + y * lineStep + x; }
};

// Blend weight of a fraction: 0 (first pixel), 1 ... 254, or 256 (second).
constexpr uint32_t blendWeight(uint32_t fraction) {
  return fraction < 256 ? 0 : fraction > 65279 ? 256 : fraction >> 8;
}

// Per byte (a * (256 - w) + b * w) >> 8, which equals a + ((b - a) * w) >> 8
// with the shift flooring: every lane stays below 65536, so two bytes share
// one 32-bit multiply without carries. w is 0 ... 256.
constexpr uint32_t blendPixel(uint32_t a, uint32_t b, uint32_t w) {
  constexpr uint32_t kEven = 0x00FF00FFu;
  const uint32_t keep = 256 - w;
  const uint32_t even = (((a & kEven) * keep + (b & kEven) * w) >> 8) & kEven;
  const uint32_t odd = (((a >> 8) & kEven) * keep + ((b >> 8) & kEven) * w) & ~kEven;
  return even | odd;
}

// One pixel by the rules above, byte by byte: the reference of every
// faster form. box 0 along an axis means the two-pixel blend.
uint32_t samplePixel(const SourceArea &area, int32_t u, int32_t v, int32_t boxAcross, int32_t boxDown);

// A straight walk through the source: pixel i of a run reads at
// (u + i * du, v + i * dv), held to the area. Callers keep |u| + count * |du|
// within 64 bits.
struct Walk {
  int64_t u, v, du, dv;

  // The same walk starting at its pixel i.
  Walk from(int64_t i) const { return {u + i * du, v + i * dv, du, dv}; }
};
// The position of pixel i along each axis, held to the area.
int32_t positionAcross(const SourceArea &area, const Walk &walk, int64_t i);
int32_t positionDown(const SourceArea &area, const Walk &walk, int64_t i);

// out[i] for the pixels i = 0 ... count - 1 of the walk: the two-pixel
// blend along both axes when both boxes are 0 (positions and weights in
// vector loops, the neighbours gathered, the blends over whole runs), else
// pixel by pixel as samplePixel does.
void sampleWalk(const SourceArea &area, const Walk &walk, uint32_t *out, size_t count, int32_t boxAcross,
                int32_t boxDown);
// The two-pixel blend along both axes built for one instruction set (the
// processor must have it); sampleWalk takes the widest.
void bilinearWalk(const SourceArea &area, const Walk &walk, uint32_t *out, size_t count, KernelIsa isa);

}  // namespace luma::video::quad
