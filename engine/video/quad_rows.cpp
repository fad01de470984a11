#include "engine/video/quad_rows.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace luma::video::quad {
namespace {

constexpr int64_t kOne = 65536, kHalf = 32768;
// A source step per destination pixel beyond this many pixels (in 16.16)
// leaves the area after one pixel whatever its size: held there, every
// position stays within 64 bits.
constexpr int64_t kStepLimit = int64_t{1} << 33;

int64_t floorDiv(int64_t n, int64_t d) { return n / d - ((n % d != 0) && (n < 0)); }
int64_t ceilDiv(int64_t n, int64_t d) { return -floorDiv(-n, d); }

int64_t clamp64(__int128 value) {
  const __int128 low = std::numeric_limits<int64_t>::min(), high = std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(std::clamp(value, low, high));
}

// Where the line through the pixel centres crosses an edge: the crossing's
// x, its source position, and how each changes per unit of y along the edge.
struct Crossing {
  int64_t x, u, v;
  double dxdy, dudy, dvdy;
};

// The crossings of line centre yc with the four edges, sorted by x. An edge
// takes the lines from its upper end (included) to its lower end (not), so
// a line through a corner counts it once and a closed outline has an even
// number of crossings.
int crossingsAt(const Mapping &m, int64_t yc, std::array<Crossing, 4> &out) {
  int n = 0;
  for (size_t k = 0; k < 4; ++k) {
    const Vertex &a = m.to[k], &b = m.to[(k + 1) % 4];
    const Vertex &sa = m.from[k], &sb = m.from[(k + 1) % 4];
    if (!((a.y <= yc && yc < b.y) || (b.y <= yc && yc < a.y))) continue;
    const int64_t dy = b.y - a.y, t = yc - a.y;
    const auto along = [&](int64_t from, int64_t to) {
      return clamp64(from + static_cast<__int128>(to - from) * t / dy);
    };
    const double perY = 1.0 / static_cast<double>(dy);
    Crossing c{along(a.x, b.x), along(sa.x, sb.x), along(sa.y, sb.y), static_cast<double>(b.x - a.x) * perY,
               static_cast<double>(sb.x - sa.x) * perY, static_cast<double>(sb.y - sa.y) * perY};
    int i = n++;
    for (; i > 0 && out[i - 1].x > c.x; --i) out[i] = out[i - 1];
    out[i] = c;
  }
  return n;
}

// Box width along a source axis for a footprint of `pixels` source pixels
// per destination pixel: 0 (two-pixel blend) up to two pixels, else the
// footprint rounded to whole pixels.
int32_t boxFor(double pixels) {
  if (!(pixels * 65536.0 > 0x1FFFF)) return 0;
  constexpr double kMost = 1 << 20;  // the area holds the box to its own size anyway
  return static_cast<int32_t>(std::min(std::floor(pixels + 0.5), kMost));
}

// The source footprint of a destination pixel along each source axis: the
// larger of the steps one pixel across and one line down. Across comes from
// the run's ends; down from each end's edge, moving one line along the edge
// and back across by the edge's slope, the two ends averaged.
void footprint(const Crossing &l, const Crossing &r, int32_t &boxAcross, int32_t &boxDown) {
  const auto width = static_cast<double>(r.x - l.x);
  const double dudx = static_cast<double>(r.u - l.u) / width, dvdx = static_cast<double>(r.v - l.v) / width;
  const double dudy = ((l.dudy - l.dxdy * dudx) + (r.dudy - r.dxdy * dudx)) / 2;
  const double dvdy = ((l.dvdy - l.dxdy * dvdx) + (r.dvdy - r.dxdy * dvdx)) / 2;
  boxAcross = boxFor(std::max(std::fabs(dudx), std::fabs(dudy)));
  boxDown = boxFor(std::max(std::fabs(dvdx), std::fabs(dvdy)));
}

// Share of pixel p (0 ... 256) that the run [left, right) covers.
uint32_t coverage(int64_t p, int64_t left, int64_t right) {
  const int64_t covered = std::min(right, (p + 1) * kOne) - std::max(left, p * kOne);
  return static_cast<uint32_t>(std::clamp<int64_t>((covered + 128) >> 8, 0, 256));
}

// One run of a line, planned: the pixels first ... last it touches, the
// walk through the source from pixel `first`, the box widths, and its two
// end pixels, sampled on their own and blended by their share.
struct Run {
  uint32_t *line;
  int64_t first, last;
  Walk walk;
  int32_t boxAcross, boxDown;
  uint32_t firstSample, lastSample;
  uint32_t firstShare, lastShare;
};

bool planRun(const Mapping &m, uint32_t *line, const Crossing &l, const Crossing &r, Run &run) {
  const int64_t width = r.x - l.x;
  if (width <= 0) return false;
  run.line = line;
  run.first = std::max<int64_t>(0, floorDiv(l.x, kOne));
  run.last = std::min<int64_t>(m.width - 1, ceilDiv(r.x, kOne) - 1);
  if (run.first > run.last) return false;
  footprint(l, r, run.boxAcross, run.boxDown);
  // Source positions (pixel centres on whole numbers) of pixel `first` and
  // the step from one pixel to the next.
  const auto start = [&](int64_t from, int64_t to) {
    return clamp64(from + static_cast<__int128>(to - from) * (run.first * kOne + kHalf - l.x) / width - kHalf);
  };
  const auto step = [&](int64_t from, int64_t to) {
    return std::clamp(clamp64(static_cast<__int128>(to - from) * kOne / width), -kStepLimit, kStepLimit);
  };
  run.walk = {start(l.u, r.u), start(l.v, r.v), step(l.u, r.u), step(l.v, r.v)};
  run.firstShare = coverage(run.first, l.x, r.x);
  run.lastShare = coverage(run.last, l.x, r.x);
  sampleWalk(m.source, run.walk, &run.firstSample, 1, run.boxAcross, run.boxDown);
  sampleWalk(m.source, run.walk.from(run.last - run.first), &run.lastSample, 1, run.boxAcross, run.boxDown);
  return true;
}

// The inner pixels of a run (all wholly covered) within columns
// [left, right), sampled straight into the line.
void drawInner(const Mapping &m, const Run &run, int64_t left, int64_t right) {
  const int64_t from = std::max(left, run.first + 1), to = std::min(right, run.last);
  if (from >= to) return;
  sampleWalk(m.source, run.walk.from(from - run.first), run.line + from, static_cast<size_t>(to - from),
             run.boxAcross, run.boxDown);
}

// A run's end pixels blended over what the line holds by their share; a
// run of one pixel blends once.
void drawEnds(const Run &run) {
  run.line[run.first] = blendPixel(run.line[run.first], run.firstSample, run.firstShare);
  if (run.last != run.first) run.line[run.last] = blendPixel(run.line[run.last], run.lastSample, run.lastShare);
}

// Lines are drawn in groups, each group column tile by column tile: a
// turned picture walks the source diagonally, and a tile's source pixels
// are still in the first-level cache when the group's next line reads them.
constexpr int32_t kGroupLines = 16;
constexpr int64_t kTileColumns = 128;

}  // namespace

std::optional<SourceArea> sourceAreaOf(const uint32_t *topLine, ptrdiff_t lineStep, int32_t width, int32_t height,
                                       const Quad &from) {
  int64_t left = from[0].x, right = from[0].x, top = from[0].y, bottom = from[0].y;
  for (const Vertex &c : from) {
    left = std::min(left, c.x), right = std::max(right, c.x);
    top = std::min(top, c.y), bottom = std::max(bottom, c.y);
  }
  // Pixels the box touches, within the picture.
  const int64_t x0 = std::max<int64_t>(0, floorDiv(left, kOne)), x1 = std::min<int64_t>(width - 1, ceilDiv(right, kOne) - 1);
  const int64_t y0 = std::max<int64_t>(0, floorDiv(top, kOne)), y1 = std::min<int64_t>(height - 1, ceilDiv(bottom, kOne) - 1);
  if (x0 > x1 || y0 > y1) return std::nullopt;
  return SourceArea{topLine, lineStep, static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1),
                    static_cast<int32_t>(y1)};
}

Lines linesOf(const Mapping &m) {
  int64_t top = m.to[0].y, bottom = m.to[0].y;
  for (const Vertex &c : m.to) top = std::min(top, c.y), bottom = std::max(bottom, c.y);
  const int64_t first = std::max<int64_t>(0, ceilDiv(top - kHalf, kOne));
  const int64_t end = std::min<int64_t>(m.height, ceilDiv(bottom - kHalf, kOne));
  return first < end ? Lines{static_cast<int32_t>(first), static_cast<int32_t>(end)} : Lines{0, 0};
}

void mapLines(const Mapping &m, int32_t first, int32_t end) {
  std::array<Run, 2 * kGroupLines> runs;
  for (int32_t group = first; group < end; group += kGroupLines) {
    size_t count = 0;
    int64_t left = m.width, right = 0;
    for (int32_t y = group; y < std::min(end, group + kGroupLines); ++y) {
      std::array<Crossing, 4> crossings;
      const int n = crossingsAt(m, int64_t{y} * kOne + kHalf, crossings);
      uint32_t *line = m.destinationTop + y * m.destinationStep;
      for (int i = 0; i + 1 < n; i += 2) {
        Run &run = runs[count];
        if (!planRun(m, line, crossings[i], crossings[i + 1], run)) continue;
        left = std::min(left, run.first), right = std::max(right, run.last + 1);
        ++count;
      }
    }
    for (int64_t tile = left; tile < right; tile += kTileColumns)
      for (size_t r = 0; r < count; ++r) drawInner(m, runs[r], tile, tile + kTileColumns);
    for (size_t r = 0; r < count; ++r) drawEnds(runs[r]);
  }
}

}  // namespace luma::video::quad
