/*
 * Runs the per-line passes on 32-bit pixel views: rebuilding one field of an area, three-line
 * flicker averaging, swapping line pairs, copying alternate stored lines from a second frame, and
 * doubling a half-size picture across and down in place. Each parallel pass gives forEachBand a
 * unit count and a per-unit cost, and writes only the lines of its own band. doubleLines runs on
 * the calling thread instead, because its in-place copy depends on order. InterpFrame checks the
 * buffer, the field and the depth before it rebuilds a field.
 */
#include "engine/video/render_lines.hpp"

#include <algorithm>
#include <cstring>

#include "lumacore/render_pipeline.h"
#include "lumacore/worker_bands.hpp"

namespace luma::render {

void averageLines(const uint32_t *a, const uint32_t *b, uint32_t *out, int32_t count) {
  // count is in pixel words, and out may alias a or b, since each word is read before it is
  // written.
  for (int32_t x = 0; x < count; ++x) out[x] = averageWords(a[x], b[x]);
}

// Clamping right into [left, width] and bottom into [top, height] keeps the area from going
// negative: left 50 with right 20 becomes the empty area 50 to 50, which rebuildField skips.
Area areaOf(const video::PixView &view, const LRect *rect) {
  Area area{0, 0, view.width, view.height};
  if (rect == nullptr) return area;
  area.left = std::clamp(rect->left, 0, view.width);
  area.right = std::clamp(rect->right, area.left, view.width);
  area.top = std::clamp(rect->top, 0, view.height);
  area.bottom = std::clamp(rect->bottom, area.top, view.height);
  return area;
}

void rebuildField(const video::PixView &view, const Area &area, int32_t field) {
  const int32_t lines = area.bottom - area.top, width = area.right - area.left;
  // With fewer than two lines there is nothing to rebuild from, so the area stays as it is.
  if (lines < 2 || width <= 0) return;
  const int32_t rebuilt = field == 2 ? 0 : 1;  // the first rebuilt line, counted from the area's top
  const int32_t count = (lines - rebuilt + 1) / 2;
  // A band writes only lines of the rebuilt parity and reads only kept lines, so no band reads
  // another band's output.
  lumacore::forEachBand(count, width, [&](int32_t, int32_t first, int32_t end) {
    for (int32_t k = first; k < end; ++k) {
      const int32_t y = area.top + rebuilt + 2 * k;
      uint32_t *out = view.line32(y) + area.left;
      const bool hasAbove = y - 1 >= area.top, hasBelow = y + 1 < area.bottom;
      const uint32_t *above = hasAbove ? view.line32(y - 1) + area.left : nullptr;
      const uint32_t *below = hasBelow ? view.line32(y + 1) + area.left : nullptr;
      if (hasAbove && hasBelow) {
        averageLines(above, below, out, width);
      } else {
        // At the area's top or bottom edge only one kept neighbour exists, and it is copied.
        // Having at least two lines guarantees that neighbour.
        std::memcpy(out, hasAbove ? above : below, static_cast<size_t>(width) * 4);
      }
    }
  });
}

void removeFlicker(const video::PixView &src, const video::PixView &out) {
  const int32_t lines = std::min(src.height, out.height), width = std::min(src.width, out.width);
  if (lines <= 0 || width <= 0) return;
  lumacore::forEachBand(lines, width, [&](int32_t, int32_t first, int32_t end) {
    for (int32_t y = first; y < end; ++y) {
      const uint32_t *line = src.line32(y);
      const uint32_t *above = src.line32(y > 0 ? y - 1 : std::min(y + 1, lines - 1));
      const uint32_t *below = src.line32(y + 1 < lines ? y + 1 : std::max(y - 1, 0));
      uint32_t *o = out.line32(y);
      for (int32_t x = 0; x < width; ++x) o[x] = averageWords(averageWords(above[x], below[x]), line[x]);
    }
  });
}

void swapLinePairs(const video::PixView &view) {
  // pairs rounds down, so an odd last line is never touched. The per-pair cost given to
  // forEachBand is two lines of width pixels.
  const int32_t pairs = view.height / 2;
  const size_t bytes = static_cast<size_t>(view.width) * 4;
  lumacore::forEachBand(pairs, int64_t{view.width} * 2, [&](int32_t, int32_t first, int32_t end) {
    for (int32_t k = first; k < end; ++k) {
      uint32_t *a = reinterpret_cast<uint32_t *>(view.base + static_cast<ptrdiff_t>(view.rowBytes) * 2 * k);
      uint32_t *b = reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(a) + view.rowBytes);
      std::swap_ranges(a, a + bytes / 4, b);
    }
  });
}

void interlaceStoredLines(const video::PixView &view, const video::PixView &second, int32_t first) {
  const int32_t lines = std::min(view.height, second.height), width = std::min(view.width, second.width);
  if (width <= 0 || lines <= first) return;
  const int32_t count = (lines - first + 1) / 2;
  const size_t bytes = static_cast<size_t>(width) * 4;
  lumacore::forEachBand(count, width, [&](int32_t, int32_t from, int32_t end) {
    for (int32_t k = from; k < end; ++k) {
      const ptrdiff_t s = first + 2 * k;
      std::memcpy(view.base + view.rowBytes * s, second.base + second.rowBytes * s, bytes);
    }
  });
}

void widenLines(const video::PixView &view, int32_t width) {
  // Each line must hold 2 × width pixels, because pixel x lands at 2x and 2x + 1.
  if (width <= 0 || view.height <= 0) return;
  lumacore::forEachBand(view.height, int64_t{width} * 2, [&](int32_t, int32_t first, int32_t end) {
    for (int32_t y = first; y < end; ++y) {
      uint32_t *line = view.line32(y);
      // From the right, so that no pixel is overwritten before it is read.
      for (int32_t x = width - 1; x >= 0; --x) line[2 * x] = line[2 * x + 1] = line[x];
    }
  });
}

void doubleLines(const video::PixView &view, int32_t lines) {
  // Runs serially: in parallel, a band writing rows 2k and 2k + 1 could overwrite a row k' before
  // another band had read it.
  const size_t bytes = static_cast<size_t>(view.width) * 4;
  // From the top of the stored lines down: line k goes to 2k and 2k + 1,
  // which lie at or above it, so every line is read before it is written.
  for (int32_t k = lines - 1; k >= 0; --k) {
    const uint8_t *from = view.base + static_cast<ptrdiff_t>(view.rowBytes) * k;
    uint8_t *to = view.base + static_cast<ptrdiff_t>(view.rowBytes) * 2 * k;
    std::memmove(to + view.rowBytes, from, bytes);
    if (k != 0) std::memcpy(to, from, bytes);
  }
}

}  // namespace luma::render

extern "C" void InterpFrame(PPix buffer, const LRect *rect, int32_t field) {
  // Anything other than field 1 or 2, a null buffer or a depth other than 32 returns with the
  // buffer unchanged. A null rect rebuilds the whole picture.
  if (buffer == nullptr || (field != 1 && field != 2)) return;
  const luma::video::PixView view = luma::video::pixView(buffer);
  if (view.depth != 32) return;
  luma::render::rebuildField(view, luma::render::areaOf(view, rect), field);
}
