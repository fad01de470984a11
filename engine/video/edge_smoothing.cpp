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
// the tag as it was.
void markLine(const uint8_t *up, const uint8_t *at, const uint8_t *down, uint8_t *marks, int32_t width) {
  for (int32_t x = 0; x < width; ++x) {
    const uint32_t left = at[std::max(x - 1, 0)], right = at[std::min(x + 1, width - 1)];
    const uint32_t sum = uint32_t{up[x]} + down[x] + left + right + at[x];
    marks[x] = sum >= 1 && sum <= 127 ? kEdgeMark : at[x];
  }
}

// The softened value of pixel x of a line from the three lines around it.
uint32_t softened(const uint32_t *up, const uint32_t *at, const uint32_t *down, int32_t x, int32_t width) {
  const uint32_t self = at[x], left = at[std::max(x - 1, 0)], right = at[std::min(x + 1, width - 1)];
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const auto byte = [shift](uint32_t p) { return p >> shift & 0xFFu; };
    out |= (4 * byte(self) + byte(up[x]) + byte(down[x]) + byte(left) + byte(right)) / 8 << shift;
  }
  return out;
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
    // Reads only: the marks and the softened values from the pass's start.
    const bool ran = runInBands(height, width, 0, [&](int32_t first, int32_t end, std::span<uint32_t>) {
      for (int32_t y = first; y < end; ++y) {
        uint8_t *marked = markLineAt(y);
        markLine(mask.line(above(y)), mask.line(y), mask.line(below(y, height)), marked, width);
        const uint32_t *up = pix.line32(above(y)), *at = pix.line32(y), *down = pix.line32(below(y, height));
        uint32_t *out = valueLineAt(y);
        for (int32_t x = 0; x < width; ++x)
          if (marked[x] == kEdgeMark) out[x] = softened(up, at, down, x, width);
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
