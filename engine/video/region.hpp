// Regions: a union of rectangles and polygons, and their scan conversion to
// runs of pixels and to 1-bit masks.
//
// Fill rule: a pixel (x, y) belongs to a polygon when its centre
// (x + 0.5, y + 0.5) lies inside by the even-odd rule; to a rectangle when
// left <= x < right and top <= y < bottom. Pixel centres never lie on a
// horizontal line through integer vertices, so no crossing is ambiguous.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "lumacore/regions.h"

struct LumaRegion {
  std::vector<LRect> rects;
  std::vector<std::vector<LPoint>> polygons;
};

namespace luma::video {

// A run of pixels [left, right) of one row.
struct Span {
  int32_t left;
  int32_t right;
};

// Finds the region's runs in one row, clipped to [left, right), sorted and
// merged, and replaces `out` with them. `crossings` is scratch space kept by
// the caller so that walking many rows allocates once.
void rowSpans(const LumaRegion &region, int32_t y, int32_t left, int32_t right, std::vector<Span> &out,
              std::vector<double> &crossings);

// Calls visit(y, span) for every run of the region inside `area`, rows top
// to bottom.
template <class Visit>
void forEachSpan(const LumaRegion &region, const LRect &area, Visit &&visit) {
  std::vector<Span> spans;
  std::vector<double> crossings;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    rowSpans(region, y, area.left, area.right, spans, crossings);
    for (const Span &s : spans) visit(y, s);
  }
}

// Bytes per row of a 1-bit mask: rows are padded to 16 bits.
constexpr int32_t maskRowBytes(int32_t width) { return (width + 15) / 16 * 2; }

// Draws the region, set bits on clear ones, into a 1-bit mask of the area's
// size: rows from the area's top down, the leftmost pixel in the most
// significant bit. `bits` holds maskRowBytes(width) * height bytes; returns
// false (and writes nothing) when it is shorter.
bool renderMask(const LumaRegion &region, const LRect &area, std::span<uint8_t> bits);

}  // namespace luma::video
