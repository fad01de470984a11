// Regions: making them, their box, and scan conversion.
#include "engine/video/region.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace luma::video {
namespace {

// The x of every polygon edge crossing the line through pixel centres of
// row y; an edge counts when its ends lie on opposite sides of that line.
void polygonCrossings(const std::vector<LPoint> &polygon, int32_t y, std::vector<double> &xs) {
  // The line through the row's pixel centres lies at y + 0.5; vertices have whole coordinates, so
  // none lies on it and each edge crossing is counted once.
  const double centre = y + 0.5;
  const size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i) {
    const LPoint &a = polygon[i];
    const LPoint &b = polygon[(i + 1) % n];
    // Horizontal edges and edges that do not cross the centre line are skipped, so b.y never
    // equals a.y below.
    if ((a.y <= centre) == (b.y <= centre)) continue;
    // Example: edge (0, 0) to (10, 10) on row 2 crosses at 0 + 2.5 * 10 / 10 = 2.5.
    xs.push_back(a.x + (centre - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y));
  }
}

// The first pixel whose centre lies at or right of x.
int32_t firstPixelFrom(double x, int32_t left, int32_t right) {
  // Example: x = 2.5 gives pixel 2, whose centre is at x; x = 2.6 gives pixel 3. Clamping to
  // [left, right] lets `right` serve as an exclusive end.
  const double first = std::ceil(x - 0.5);
  return static_cast<int32_t>(std::clamp(first, static_cast<double>(left), static_cast<double>(right)));
}

}  // namespace

void rowSpans(const LumaRegion &region, int32_t y, int32_t left, int32_t right, std::vector<Span> &out,
              std::vector<double> &crossings) {
  out.clear();
  if (left >= right) return;
  for (const LRect &r : region.rects) {
    // Rectangle rows run from top (included) to bottom (excluded).
    if (y < r.top || y >= r.bottom) continue;
    const int32_t l = std::max(r.left, left), rr = std::min(r.right, right);
    if (l < rr) out.push_back({l, rr});
  }
  for (const std::vector<LPoint> &polygon : region.polygons) {
    crossings.clear();
    polygonCrossings(polygon, y, crossings);
    std::sort(crossings.begin(), crossings.end());
    // Sorted crossings are paired first with second, third with fourth: the even-odd rule, so
    // overlapping lobes of one polygon leave a hole.
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const int32_t l = firstPixelFrom(crossings[i], left, right);
      // The second crossing's first pixel is the exclusive end, so a run holds the pixels whose
      // centres lie between the two crossings.
      const int32_t rr = firstPixelFrom(crossings[i + 1], left, right);
      if (l < rr) out.push_back({l, rr});
    }
  }
  // With zero or one span there is nothing to sort or merge.
  if (out.size() < 2) return;
  std::sort(out.begin(), out.end(), [](const Span &a, const Span &b) { return a.left < b.left; });
  size_t kept = 0;
  for (size_t i = 1; i < out.size(); ++i) {
    // Spans that touch are joined too: {2, 5} and {5, 8} become {2, 8}.
    if (out[i].left <= out[kept].right)
      out[kept].right = std::max(out[kept].right, out[i].right);
    else
      out[++kept] = out[i];
  }
  // `out` holds at least two spans here, so kept + 1 is its merged count.
  out.resize(kept + 1);
}

bool renderMask(const LumaRegion &region, const LRect &area, std::span<uint8_t> bits) {
  const int32_t w = area.right - area.left, h = area.bottom - area.top;
  // An empty area succeeds without touching `bits`.
  if (w <= 0 || h <= 0) return true;
  const size_t rowBytes = static_cast<size_t>(maskRowBytes(w));
  // A buffer too small for h rows fails before anything is written.
  if (bits.size() < rowBytes * static_cast<size_t>(h)) return false;
  std::fill_n(bits.begin(), rowBytes * h, uint8_t{0});
  forEachSpan(region, area, [&](int32_t y, Span s) {
    uint8_t *row = bits.data() + rowBytes * static_cast<size_t>(y - area.top);
    int32_t x = s.left - area.left;
    const int32_t end = s.right - area.left;
    // Bits go most significant first. Example: columns 3 ... 19 set bits 3 ... 7 of byte 0 here,
    // all of byte 1 in the memset, then bits 0 ... 3 of byte 2.
    for (; x < end && x % 8 != 0; ++x) row[x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
    const int32_t wholeBytes = (end - x) / 8;
    std::memset(row + x / 8, 0xFF, static_cast<size_t>(std::max(wholeBytes, 0)));
    for (x += std::max(wholeBytes, 0) * 8; x < end; ++x) row[x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
  });
  return true;
}

}  // namespace luma::video

using namespace luma::video;

namespace {

// The rectangle around every vertex and rectangle: the pixels can lie only
// inside it.
LRect shapeBounds(const LumaRegion &region) {
  // The box starts inverted, so the first rectangle or point sets it; a region with neither keeps
  // it inverted.
  LRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  const auto take = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
    box = {std::min(box.left, l), std::min(box.top, t), std::max(box.right, r), std::max(box.bottom, b)};
  };
  for (const LRect &r : region.rects) take(r.left, r.top, r.right, r.bottom);
  for (const auto &polygon : region.polygons)
    for (const LPoint &p : polygon) take(p.x, p.y, p.x, p.y);
  return box;
}

template <class Make>
RgnHandle newRegion(Make &&make) {
  // Only allocation failure is caught: the caller gets null instead of an exception.
  try {
    auto region = std::make_unique<LumaRegion>();
    make(*region);
    return region.release();  // the caller owns it until rgnDispose
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

}  // namespace

extern "C" {

LUMA_API RgnHandle rgnNewRect(const LRect *rect) {
  return newRegion([&](LumaRegion &region) {
    // A null or empty rectangle still gives a region, an empty one.
    if (rect && rect->left < rect->right && rect->top < rect->bottom) region.rects.push_back(*rect);
  });
}

LUMA_API RgnHandle rgnNewPolygon(const LPoint *points, int32_t count) {
  return newRegion([&](LumaRegion &region) {
    // Fewer than three points also gives an empty region; the points are copied.
    if (points && count >= 3) region.polygons.emplace_back(points, points + count);
  });
}

LUMA_API OSErr rgnUnion(RgnHandle dest, RgnHandle source) {
  if (!dest || !source || dest == source) return noErr;
  try {
    // The union is built in a copy, so when allocation fails `dest` keeps its old contents.
    LumaRegion joined = *dest;
    joined.rects.insert(joined.rects.end(), source->rects.begin(), source->rects.end());
    joined.polygons.insert(joined.polygons.end(), source->polygons.begin(), source->polygons.end());
    *dest = std::move(joined);
    return noErr;
  } catch (const std::bad_alloc &) {
    return memFullErr;
  }
}

LUMA_API void rgnOffset(RgnHandle region, int32_t dx, int32_t dy) {
  if (!region) return;
  for (LRect &r : region->rects) r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  for (auto &polygon : region->polygons)
    for (LPoint &p : polygon) p = {p.x + dx, p.y + dy};
}

LUMA_API int16_t rgnGetBox(RgnHandle region, LRect *box) {
  // found.bottom equal to INT32_MIN marks that no span has been seen yet.
  LRect found{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  bool rectangular = true;
  int32_t spansSeen = 0;
  if (region) {
    const LRect limits = shapeBounds(*region);
    forEachSpan(*region, limits, [&](int32_t y, Span s) {
      ++spansSeen;
      // A rectangle has one run per row, the same in every row, in rows
      // without gaps.
      if (found.bottom != INT32_MIN && (s.left != found.left || s.right != found.right || y != found.bottom))
        rectangular = false;
      found = {std::min(found.left, s.left), std::min(found.top, y), std::max(found.right, s.right),
               std::max(found.bottom, y + 1)};
    });
  }
  // A region with no pixels reports the box {0, 0, 0, 0} and returns 0.
  if (spansSeen == 0) found = {0, 0, 0, 0};
  if (box) *box = found;
  return spansSeen > 0 && rectangular ? 1 : 0;
}

LUMA_API int16_t rgnContains(RgnHandle region, int32_t x, int32_t y) {
  // x == INT32_MAX is refused because x + 1 would overflow.
  if (!region || x == INT32_MAX) return 0;
  std::vector<Span> spans;
  std::vector<double> crossings;
  // The column range [x, x + 1) asks for pixel x of row y alone.
  rowSpans(*region, y, x, x + 1, spans, crossings);
  return spans.empty() ? 0 : 1;
}

// The unique_ptr deletes the region, taking the ownership that newRegion released; a null handle
// deletes nothing.
LUMA_API void rgnDispose(RgnHandle region) { std::unique_ptr<LumaRegion> owner(region); }

}  // extern "C"
