// The wipe: source 2 slides in over source 1 from one edge or corner of the
// picture. The line between them moves with the progress; a soft edge
// blends the colours over `softness` pixels across the line, while each
// pixel's alpha (which carries the host's edge tags) comes whole from the
// source on its side of the line, so the host's border and anti-aliasing
// follow the line itself.
#pragma once

#include <cstdint>

namespace wipe {

// Where the wipe starts: the first edge selected among left, right, top,
// bottom, then the corners top-left, top-right, bottom-left, bottom-right;
// left when none is.
enum class From : uint8_t { Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
From fromEdges(uint8_t edges);

// The settings block: 8 bytes, both values little-endian.
struct Settings {
  int32_t version = 1;
  int32_t softness = 0;  // pixels; 0 is a hard edge
};
inline constexpr int32_t kSettingsBytes = 8;
inline constexpr int32_t kMaxSoftness = 1000;

// The line of one picture at one progress. For a pixel, its distance along
// the wipe's direction from the start edge is compared with the line's
// position, all in whole units of the picture, so that every pixel's side
// is decided exactly.
class Line {
 public:
  Line(From from, int32_t width, int32_t height, int32_t part, int32_t total, int32_t softness);
  // Source 2 shows at (x, y).
  bool covered(int32_t x, int32_t y) const { return distance(x, y) < position_; }
  // The weight of source 2 in 256ths at (x, y): 256 well inside, 0 well
  // outside, a ramp across the soft edge.
  uint32_t weight(int32_t x, int32_t y) const;
  bool soft() const { return ramp_ > 0; }
  // The columns [first, end) of row y that source 2 covers: along a row the
  // distance changes by the same step, so they are one run from an edge
  // (or the whole row, or none).
  struct Run {
    int32_t first;
    int32_t end;
  };
  Run coveredRun(int32_t y) const;

 private:
  int64_t distance(int32_t x, int32_t y) const;
  From from_;
  int32_t width_, height_;
  int64_t position_;
  int64_t ramp_;  // the soft edge's width in distance units, 0 for none
};

// One row of the wipe, y from the top.
void wipeRow(const Line &line, int32_t y, const uint32_t *first, const uint32_t *second, uint32_t *out,
             int32_t width);

}  // namespace wipe
