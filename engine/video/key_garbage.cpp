/*
 * Builds a keyed item's garbage matte as a one-polygon region from four corners scaled out of the
 * reference frame, then walks it line by line. runs scans a line into inside spans and, when
 * asked, the gaps between them; fillOutside paints those gaps in parallel bands.
 */
#include "engine/video/key_garbage.hpp"

#include <algorithm>
#include <vector>

#include "engine/video/pixel_copy_bands.hpp"
#include "engine/video/ppix_fill.hpp"

namespace luma::keys {

namespace {
constexpr int32_t kFrameWidth = 117, kFrameHeight = 87;

// Far enough outside any picture to stand for a corner beyond it, near
// enough that the scan conversion's arithmetic stays exact.
int32_t mapCoordinate(int32_t v, int32_t size, int32_t frame) {
  // Scaled in 64 bits so that outside corners cannot overflow, then clamped to 2^24 either way;
  // e.g. x = 58 on a 720-wide picture gives 41760 / 117 = 356 (356.9, truncated).
  const int64_t mapped = int64_t{v} * size / frame;
  return static_cast<int32_t>(std::clamp<int64_t>(mapped, -(int64_t{1} << 24), int64_t{1} << 24));
}
}  // namespace

// Exact values in this order only: the same corners listed from another starting point do not
// count as the whole frame.
bool isWholeFrame(const ItemPoint c[4]) {
  return c[0].x == 0 && c[0].y == 0 && c[1].x == kFrameWidth && c[1].y == 0 && c[2].x == kFrameWidth &&
         c[2].y == kFrameHeight && c[3].x == 0 && c[3].y == kFrameHeight;
}

GarbagePolygon::GarbagePolygon(const ItemPoint corners[4], int32_t width, int32_t height)
    : width_(width), height_(height) {
  std::vector<LPoint> polygon;
  for (int i = 0; i < 4; ++i)
    polygon.push_back(
        {mapCoordinate(corners[i].x, width, kFrameWidth), mapCoordinate(corners[i].y, height, kFrameHeight)});
  // The four mapped corners, in their given order, are the region's one polygon.
  region_.polygons.push_back(std::move(polygon));
}

std::span<const video::Span> GarbagePolygon::runs(int32_t y, bool inside) const {
  // Thread-local so that each worker of fillOutside scans into its own buffers.
  thread_local std::vector<video::Span> spans, outside;
  thread_local std::vector<double> crossings;
  video::rowSpans(region_, y, 0, width_, spans, crossings);
  if (inside) return spans;
  outside.clear();
  int32_t x = 0;
  // Gaps between the inside spans: e.g. inside [10,20) and [30,40) on width 50 give outside
  // [0,10), [20,30), [40,50).
  for (const video::Span &s : spans) {
    if (s.left > x) outside.push_back({x, s.left});
    x = s.right;
  }
  if (x < width_) outside.push_back({x, width_});
  return outside;
}

void GarbagePolygon::fillOutside(const video::PixView &pix, uint32_t word) const {
  // No scratch words: the bands need none.
  video::runInBands(height_, width_, 0, [&](int32_t first, int32_t end, std::span<uint32_t>) {
    video::forLinesInMemoryOrder(first, end, [&](int32_t y) {
      for (const video::Span &s : runs(y, false)) video::fillWords(pix.line32(y) + s.left, s.right - s.left, word);
    });
  });
}

}  // namespace luma::keys
