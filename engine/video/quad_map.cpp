// The quadrilateral mappings offered to plug-ins and used by motion: a
// source quadrilateral of one pixel buffer drawn onto a destination
// quadrilateral of another, the lines split over the worker threads.
#include <algorithm>
#include <span>

#include "engine/video/pixel_copy_bands.hpp"
#include "engine/video/ppix_header.hpp"
#include "engine/video/quad_rows.hpp"
#include "lumacore/motion.h"

namespace luma::video::quad {
namespace {

// Pictures up to this many pixels a side: their 16.16 coordinates and every
// position on the way stay within 32 bits.
constexpr int32_t kLargestSide = 32767;
// Above this many lines the work is split into bands.
constexpr int32_t kLinesPerSingleBand = 16;

Quad inPicture(const LPoint quad[4], const LRect &bounds) {
  Quad out;
  for (size_t k = 0; k < 4; ++k)
    out[k] = {quad[k].x - int64_t{bounds.left} * 65536, quad[k].y - int64_t{bounds.top} * 65536};
  return out;
}

bool usable(const PixView &v) {
  return v.base && v.depth == 32 && v.width > 0 && v.height > 0 && v.width <= kLargestSide &&
         v.height <= kLargestSide;
}

// Whether the stored lines of two views share memory.
bool overlap(const PixView &a, const PixView &b) {
  const auto span = [](const PixView &v) {
    const uint8_t *low = v.base, *high = v.base + static_cast<ptrdiff_t>(v.rowBytes) * (v.height - 1) + v.width * 4;
    return std::pair{low, high};
  };
  const auto [aLow, aHigh] = span(a);
  const auto [bLow, bHigh] = span(b);
  return aLow < bHigh && bLow < aHigh;
}

int32_t fixed(int32_t whole) { return static_cast<int32_t>(std::clamp<int64_t>(int64_t{whole} * 65536, INT32_MIN, INT32_MAX)); }

void rectQuad(const LRect &r, LPoint quad[4]) {
  quad[0] = {fixed(r.left), fixed(r.top)};
  quad[1] = {fixed(r.right), fixed(r.top)};
  quad[2] = {fixed(r.right), fixed(r.bottom)};
  quad[3] = {fixed(r.left), fixed(r.bottom)};
}

void wholeQuad(const LPoint in[4], LPoint out[4]) {
  for (size_t k = 0; k < 4; ++k) out[k] = {fixed(in[k].x), fixed(in[k].y)};
}

}  // namespace
}  // namespace luma::video::quad

using namespace luma::video;
using namespace luma::video::quad;

extern "C" {

LUMA_API void FixedToFixed(PPix source, PPix destination, const LPoint sourceQuad[4], const LPoint destQuad[4]) {
  if (!source || !*source || !destination || !*destination || !sourceQuad || !destQuad) return;
  const PixView src = pixView(source), dst = pixView(destination);
  if (!usable(src) || !usable(dst)) return;
  Mapping m{};
  m.from = inPicture(sourceQuad, header(source).bounds);
  m.to = inPicture(destQuad, header(destination).bounds);
  m.destinationTop = dst.line32(0);
  m.destinationStep = -dst.rowBytes / 4;
  m.width = dst.width;
  m.height = dst.height;
  const Lines lines = linesOf(m);
  if (lines.first >= lines.end) return;
  // A source sharing memory with the destination is read from a copy.
  const uint32_t *sourceTop = src.line32(0);
  ptrdiff_t sourceStep = -src.rowBytes / 4;
  if (overlap(src, dst)) {
    // One word more: the sampling reads the word after a line's last pixel.
    const auto pixels = static_cast<size_t>(src.width) * static_cast<size_t>(src.height);
    std::span<uint32_t> copy = threadScratch(ScratchUse::Staging, pixels + 1);
    if (copy.size() < pixels + 1) return;
    for (int32_t y = 0; y < src.height; ++y)
      std::copy_n(src.line32(y), src.width, copy.begin() + static_cast<ptrdiff_t>(y) * src.width);
    sourceTop = copy.data();
    sourceStep = src.width;
  }
  const std::optional<SourceArea> area = sourceAreaOf(sourceTop, sourceStep, src.width, src.height, m.from);
  if (!area) return;
  m.source = *area;
  const auto draw = [&m](int32_t first, int32_t end) { mapLines(m, first, end); };
  const int32_t count = lines.end - lines.first;
  if (count <= kLinesPerSingleBand) {
    draw(lines.first, lines.end);
    return;
  }
  runInBands(count, dst.width, 0, [&](int32_t first, int32_t end, std::span<uint32_t>) {
    draw(lines.first + first, lines.first + end);
  });
}

LUMA_API void DistortFixed(PPix source, PPix destination, const LRect *sourceRect, const LPoint destQuad[4]) {
  if (!sourceRect) return;
  LPoint quad[4];
  rectQuad(*sourceRect, quad);
  FixedToFixed(source, destination, quad, destQuad);
}

LUMA_API void MapPolyToPoly(PPix source, PPix destination, const LPoint sourceQuad[4], const LPoint destQuad[4]) {
  if (!sourceQuad || !destQuad) return;
  LPoint from[4], to[4];
  wholeQuad(sourceQuad, from);
  wholeQuad(destQuad, to);
  FixedToFixed(source, destination, from, to);
}

LUMA_API void DistortPolygon(PPix source, PPix destination, const LRect *sourceRect, const LPoint destQuad[4]) {
  if (!sourceRect || !destQuad) return;
  LPoint from[4], to[4];
  rectQuad(*sourceRect, from);
  wholeQuad(destQuad, to);
  FixedToFixed(source, destination, from, to);
}

}  // extern "C"
