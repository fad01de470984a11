// Scan conversion of a quadrilateral mapping, line by line. Coordinates are
// 16.16 in picture coordinates (0, 0 the top-left corner of the top-left
// pixel). A destination line y is drawn where the horizontal through its
// pixel centres lies inside the quadrilateral (even-odd rule, so a twisted
// quadrilateral draws its two lobes); along that line the edges' crossings
// give each run's ends and, interpolated along the same edges, their source
// positions, and the run steps linearly through the source between them.
// Each line depends on nothing but the mapping, so lines may be drawn in any
// order and split over threads with the same result.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/video/quad_sample.hpp"

namespace luma::video::quad {

struct Vertex {
  int64_t x;
  int64_t y;
};
using Quad = std::array<Vertex, 4>;

struct Mapping {
  SourceArea source;
  uint32_t *destinationTop;  // line 0 of the destination picture
  ptrdiff_t destinationStep; // words from a line to the one below it
  int32_t width;             // of the destination picture
  int32_t height;
  Quad to;                   // destination corners
  Quad from;                 // source corners; corner k goes to corner k
};

// The source pixels under the source quadrilateral's bounding box, within a
// picture of width x height; nothing when they are none.
std::optional<SourceArea> sourceAreaOf(const uint32_t *topLine, ptrdiff_t lineStep, int32_t width, int32_t height,
                                       const Quad &from);

// Destination lines [first, end) whose pixel centres the quadrilateral
// spans, within the picture.
struct Lines {
  int32_t first;
  int32_t end;
};
Lines linesOf(const Mapping &mapping);

// Draws destination lines [first, end). Pixels the quadrilateral covers in
// part at a run's ends are blended with what the line holds by their share
// of the pixel's width, measured on the line through the pixel centres.
void mapLines(const Mapping &mapping, int32_t first, int32_t end);

}  // namespace luma::video::quad
