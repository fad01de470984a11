#include "engine/video/quad_rows.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace luma::video::quad {
namespace {

constexpr int64_t kOne = 65536, kHalf = 32768;
// Pixels of a run sampled together: positions and results of one block stay
// in the first-level cache.
constexpr size_t kBlock = 256;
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

void mapRun(const Mapping &m, uint32_t *line, const Crossing &l, const Crossing &r) {
  const int64_t width = r.x - l.x;
  if (width <= 0) return;
  const int64_t first = std::max<int64_t>(0, floorDiv(l.x, kOne));
  const int64_t last = std::min<int64_t>(m.width - 1, ceilDiv(r.x, kOne) - 1);
  if (first > last) return;
  int32_t boxAcross, boxDown;
  footprint(l, r, boxAcross, boxDown);
  // Source positions (pixel centres on whole numbers) of pixel `first` and
  // the step from one pixel to the next.
  const auto start = [&](int64_t from, int64_t to) {
    return clamp64(from + static_cast<__int128>(to - from) * (first * kOne + kHalf - l.x) / width - kHalf);
  };
  const auto step = [&](int64_t from, int64_t to) {
    return std::clamp(clamp64(static_cast<__int128>(to - from) * kOne / width), -kStepLimit, kStepLimit);
  };
  const int64_t u0 = start(l.u, r.u), v0 = start(l.v, r.v), du = step(l.u, r.u), dv = step(l.v, r.v);
  const SourceArea &area = m.source;
  const int64_t uLow = int64_t{area.left} * kOne, uHigh = int64_t{area.right} * kOne;
  const int64_t vLow = int64_t{area.top} * kOne, vHigh = int64_t{area.bottom} * kOne;

  const uint32_t firstShare = coverage(first, l.x, r.x), lastShare = coverage(last, l.x, r.x);
  const uint32_t firstBefore = line[first], lastBefore = line[last];
  std::array<int32_t, kBlock> us, vs;
  std::array<uint32_t, kBlock> out;
  for (int64_t block = first; block <= last; block += kBlock) {
    const auto n = static_cast<size_t>(std::min<int64_t>(kBlock, last + 1 - block));
    const int64_t i0 = block - first;
    for (size_t k = 0; k < n; ++k) {
      const int64_t i = i0 + static_cast<int64_t>(k);
      us[k] = static_cast<int32_t>(std::clamp(u0 + i * du, uLow, uHigh));
      vs[k] = static_cast<int32_t>(std::clamp(v0 + i * dv, vLow, vHigh));
    }
    sampleRun(area, us.data(), vs.data(), out.data(), n, boxAcross, boxDown);
    std::memcpy(line + block, out.data(), n * sizeof(uint32_t));
    if (block == first) line[first] = blendPixel(firstBefore, out[0], firstShare);
    if (last < block + static_cast<int64_t>(n)) line[last] = blendPixel(lastBefore, out[last - block], lastShare);
  }
}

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

void mapLine(const Mapping &m, int32_t y) {
  std::array<Crossing, 4> crossings;
  const int n = crossingsAt(m, int64_t{y} * kOne + kHalf, crossings);
  uint32_t *line = m.destinationTop + y * m.destinationStep;
  for (int i = 0; i + 1 < n; i += 2) mapRun(m, line, crossings[i], crossings[i + 1]);
}

}  // namespace luma::video::quad
