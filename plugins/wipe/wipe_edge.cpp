/*
 * Decides, pixel by pixel, which source of the wipe shows and blends across a soft edge. Line
 * turns the edge, picture size and progress into a position and a ramp width in distance units,
 * and covered and weight compare each pixel's distance with them. wipeRow finds the stretches of a
 * row that are wholly one source with runWhere's binary search, copies them with memcpy, and mixes
 * only the pixels between.
 */
#include "wipe/wipe_edge.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "lumacore/transitions.h"

namespace wipe {
namespace {

// Only the top byte is alpha; mixed blends the three low bytes and the alpha comes whole from one
// source.
constexpr uint32_t kAlpha = 0xFF000000u;

// Each low byte is a*(256-weight) + b*weight, rounded by +128 and divided by 256; weight must be 0
// to 256. For a byte 0, b byte 255 and weight 128: (32640+128)>>8 = 128.
uint32_t mixed(uint32_t a, uint32_t b, uint32_t weight) {
  uint32_t out = 0;
  for (uint32_t shift = 0; shift < 24; shift += 8) {
    const uint32_t channel = (((a >> shift) & 0xFF) * (256 - weight) + ((b >> shift) & 0xFF) * weight + 128) >> 8;
    out |= channel << shift;
  }
  return out;
}

}  // namespace

From fromEdges(uint8_t edges) {
  // The first set bit in this order wins, so sides come before corners: left and top both set
  // gives Left.
  constexpr std::array<std::pair<uint8_t, From>, 8> kOrder = {{{kEdgeLeft, From::Left},
                                                               {kEdgeRight, From::Right},
                                                               {kEdgeTop, From::Top},
                                                               {kEdgeBottom, From::Bottom},
                                                               {kEdgeTopLeft, From::TopLeft},
                                                               {kEdgeTopRight, From::TopRight},
                                                               {kEdgeBottomLeft, From::BottomLeft},
                                                               {kEdgeBottomRight, From::BottomRight}}};
  for (const auto &[edge, from] : kOrder) {
    if ((edges & edge) != 0) return from;
  }
  return From::Left;
}

// Distances: along x or y for the sides (a pixel is one unit), x x height +
// y x width for the corners, whose far corner lies at 2 x width x height.
Line::Line(From from, int32_t width, int32_t height, int32_t part, int32_t total, int32_t softness)
    : from_(from), width_(width), height_(height) {
  // Relies on the enum's order: every value from TopLeft on is a corner, and Left and Right are
  // the horizontal sides.
  const bool corner = from >= From::TopLeft;
  // At full progress every pixel is covered: a side's farthest pixel lies at width-1 or height-1,
  // and a corner's at (w-1)*h + (h-1)*w, which is below 2*w*h; for 4 x 3 that is 17 against 24.
  const int64_t extent = corner ? 2 * int64_t{width} * height : (from <= From::Right ? width : height);
  // Progress is clamped into 0 ... total; a total of zero or less leaves the position at 0, so
  // nothing is covered.
  const int64_t progress = total > 0 ? std::clamp<int64_t>(part, 0, total) : 0;
  position_ = total > 0 ? extent * progress / total : 0;
  // A one-pixel step toward a corner moves the distance by width or height, so softness is scaled
  // by their mean: 640 x 480 gives 560 per pixel, and softness 10 a ramp of 5600.
  const int64_t unit = corner ? (int64_t{width} + height) / 2 : 1;
  ramp_ = int64_t{std::clamp(softness, 0, kMaxSoftness)} * unit;
}

int64_t Line::distance(int32_t x, int32_t y) const {
  const int64_t fromLeft = x, fromRight = width_ - 1 - x, fromTop = y, fromBottom = height_ - 1 - y;
  switch (from_) {
    case From::Left:
      return fromLeft;
    case From::Right:
      return fromRight;
    case From::Top:
      return fromTop;
    case From::Bottom:
      return fromBottom;
    case From::TopLeft:
      return fromLeft * height_ + fromTop * width_;
    case From::TopRight:
      return fromRight * height_ + fromTop * width_;
    case From::BottomLeft:
      return fromLeft * height_ + fromBottom * width_;
    case From::BottomRight:
      return fromRight * height_ + fromBottom * width_;
  }
  return 0;
}

uint32_t Line::weight(int32_t x, int32_t y) const {
  if (ramp_ == 0) return covered(x, y) ? 256 : 0;
  // Half way up the ramp at the line itself.
  const int64_t ahead = position_ - distance(x, y);
  // A pixel ramp_/2 ahead of the line reaches 256 and ramp_/2 behind it reaches 0; with ramp 20, a
  // pixel 5 ahead gets 128 + 64 = 192.
  return static_cast<uint32_t>(std::clamp<int64_t>(128 + ahead * 256 / ramp_, 0, 256));
}

namespace {

// The columns of a row where a test that changes at most once along it
// holds: a run from one end (or the whole row, or none).
template <class Holds>
Line::Run runWhere(int32_t width, Holds holds) {
  // Width must be at least 1. The search keeps low on the first column's answer and high on the
  // other, so high ends as the first column where the test flips: true for columns 0–5 of 10 ends
  // with low 5, high 6 and the run {0, 6}.
  const bool first = holds(0);
  const bool last = holds(width - 1);
  if (first == last) return first ? Line::Run{0, width} : Line::Run{0, 0};
  int32_t low = 0, high = width - 1;  // holds(low) == first, holds(high) != first
  while (high - low > 1) {
    const int32_t middle = low + (high - low) / 2;
    (holds(middle) == first ? low : high) = middle;
  }
  return first ? Line::Run{0, high} : Line::Run{high, width};
}

}  // namespace

Line::Run Line::coveredRun(int32_t y) const {
  return runWhere(width_, [&](int32_t x) { return covered(x, y); });
}

void wipeRow(const Line &line, int32_t y, const uint32_t *first, const uint32_t *second, uint32_t *out,
             int32_t width) {
  const auto copy = [&](const uint32_t *from, int32_t begin, int32_t end) {
    if (end > begin) std::memcpy(out + begin, from + begin, static_cast<size_t>(end - begin) * sizeof *out);
  };
  // A hard edge needs only three copies; copy skips any that is empty.
  if (!line.soft()) {
    const Line::Run run = line.coveredRun(y);
    copy(first, 0, run.first);
    copy(second, run.first, run.end);
    copy(first, run.end, width);
    return;
  }
  // Whole pixels of either source off the ramp; only the ramp is mixed.
  const Line::Run whole2 = runWhere(width, [&](int32_t x) { return line.weight(x, y) == 256; });
  const Line::Run whole1 = runWhere(width, [&](int32_t x) { return line.weight(x, y) == 0; });
  for (int32_t x = 0; x < width;) {
    if (x >= whole2.first && x < whole2.end) {
      copy(second, x, whole2.end);
      x = whole2.end;
    } else if (x >= whole1.first && x < whole1.end) {
      copy(first, x, whole1.end);
      x = whole1.end;
    } else {
      // Taking alpha from the covered side keeps the host's edge tags on the line itself while the
      // colours blend.
      const uint32_t alpha = (line.covered(x, y) ? second[x] : first[x]) & kAlpha;
      out[x] = alpha | mixed(first[x], second[x], line.weight(x, y));
      ++x;
    }
  }
}

}  // namespace wipe
