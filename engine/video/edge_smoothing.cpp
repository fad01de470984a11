#include "engine/video/edge_smoothing.hpp"

#include <algorithm>
#include <cstring>

#include "engine/runtime/kernel_loops.hpp"
#include "engine/video/pixel_copy_bands.hpp"

namespace luma::video {
namespace {

// Line y's neighbours above and below, the line itself past the picture.
int32_t above(int32_t y) { return std::max(y - 1, 0); }
int32_t below(int32_t y, int32_t height) { return std::min(y + 1, height - 1); }

// Marks of one line from the tags of three: kEdgeMark on the border, else
// the tag as it was. Past the line's ends the pixel itself stands in.
void markLine(const uint8_t *up, const uint8_t *at, const uint8_t *down, uint8_t *marks, int32_t width) {
  const auto mark = [&](size_t x, uint32_t left, uint32_t right) {
    const uint32_t sum = uint32_t{up[x]} + down[x] + left + right + at[x];
    return sum >= 1 && sum <= 127 ? kEdgeMark : at[x];
  };
  const auto w = static_cast<size_t>(width);
  if (w == 1) {
    marks[0] = mark(0, at[0], at[0]);
    return;
  }
  marks[0] = mark(0, at[0], at[1]);
  forEachIndex(w - 2, [&](size_t i) { marks[i + 1] = mark(i + 1, at[i], at[i + 2]); });
  marks[w - 1] = mark(w - 1, at[w - 2], at[w - 1]);
}

// Every byte of a line softened from the three lines around it:
// (4 * itself + up + down + left + right) / 8, the pixel itself past the
// line's ends. Bytes are worked on one by one (a pixel's neighbours are 4
// bytes away), so that the loop runs in vector lanes.
void softenLine(const uint8_t *up, const uint8_t *at, const uint8_t *down, uint8_t *out, size_t bytes) {
  const auto soften = [&](size_t i, uint32_t left, uint32_t right) {
    return static_cast<uint8_t>((4u * at[i] + up[i] + down[i] + left + right) / 8);
  };
  if (bytes == 4) {
    for (size_t i = 0; i < 4; ++i) out[i] = soften(i, at[i], at[i]);
    return;
  }
  for (size_t i = 0; i < 4; ++i) {
    out[i] = soften(i, at[i], at[i + 4]);
    out[bytes - 4 + i] = soften(bytes - 4 + i, at[bytes - 8 + i], at[bytes - 4 + i]);
  }
  forEachIndex(bytes - 8, [&](size_t j) { out[j + 4] = soften(j + 4, at[j], at[j + 8]); });
}

}  // namespace

bool smoothEdges(const PixView &pix, const MaskView &mask, int32_t width, int32_t height, int32_t passes) {
  if (passes <= 0 || width <= 0 || height <= 0) return true;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::span<uint32_t> values = threadScratch(ScratchUse::KeyPixels, count);
  std::span<uint32_t> markWords = threadScratch(ScratchUse::KeyMarks, (count + 3) / 4);
  if (values.size() < count || markWords.size() < (count + 3) / 4) return false;
  // Scratch lines in the picture's top-down order.
  uint8_t *marks = reinterpret_cast<uint8_t *>(markWords.data());
  const auto markLineAt = [&](int32_t y) { return marks + static_cast<size_t>(y) * width; };
  const auto valueLineAt = [&](int32_t y) { return values.data() + static_cast<size_t>(y) * width; };

  for (int32_t pass = 0; pass < passes; ++pass) {
    if (pass > 0) {
      for (int32_t y = 0; y < height; ++y) {
        uint8_t *tags = mask.line(y);
        updateEach(tags, static_cast<size_t>(width),
                   [](uint8_t m) { return static_cast<uint8_t>(m == kEdgeMark ? kEdgeTag : 0); });
      }
    }
    // Reads only: the marks and the softened lines from the pass's start.
    const bool ran = runInBands(height, width, 0, [&](int32_t first, int32_t end, std::span<uint32_t>) {
      for (int32_t y = first; y < end; ++y) {
        uint8_t *marked = markLineAt(y);
        markLine(mask.line(above(y)), mask.line(y), mask.line(below(y, height)), marked, width);
        if (std::find(marked, marked + width, kEdgeMark) == marked + width) continue;
        softenLine(reinterpret_cast<const uint8_t *>(pix.line32(above(y))),
                   reinterpret_cast<const uint8_t *>(pix.line32(y)),
                   reinterpret_cast<const uint8_t *>(pix.line32(below(y, height))),
                   reinterpret_cast<uint8_t *>(valueLineAt(y)), static_cast<size_t>(width) * 4);
      }
    });
    if (!ran) return false;
    // Writes only: each line its own values and marks.
    runInBands(height, width, 0, [&](int32_t first, int32_t end, std::span<uint32_t>) {
      for (int32_t y = first; y < end; ++y) {
        const uint8_t *marked = markLineAt(y);
        const uint32_t *value = valueLineAt(y);
        uint32_t *line = pix.line32(y);
        for (int32_t x = 0; x < width; ++x)
          if (marked[x] == kEdgeMark) line[x] = value[x];
        std::memcpy(mask.line(y), marked, static_cast<size_t>(width));
      }
    });
  }
  return true;
}

}  // namespace luma::video
