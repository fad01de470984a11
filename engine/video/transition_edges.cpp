#include "engine/video/transition_edges.hpp"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include "engine/runtime/kernel_loops.hpp"
#include "engine/video/pixel_copy_bands.hpp"

namespace luma::transitions {
namespace {

using video::PixView;

constexpr uint32_t kColourBits = 0x00FFFFFFu;

size_t at(const PixView &pix, int32_t y) { return static_cast<size_t>(y) * static_cast<size_t>(pix.width); }

// The five-point cross sums of the tags of row y.
void crossSums(const PixView &pix, const uint8_t *tags, int32_t y, uint16_t *sums) {
  const int32_t w = pix.width;
  const uint8_t *row = tags + at(pix, y);
  const uint8_t *up = tags + at(pix, std::max(y - 1, 0));
  const uint8_t *down = tags + at(pix, std::min(y + 1, pix.height - 1));
  const auto vertical = [&](int32_t x) { return static_cast<uint16_t>(row[x] + up[x] + down[x]); };
  if (w == 1) {
    sums[0] = static_cast<uint16_t>(vertical(0) + 2 * row[0]);
    return;
  }
  sums[0] = static_cast<uint16_t>(vertical(0) + row[0] + row[1]);
  forEachIndex(static_cast<size_t>(w - 2), [&](size_t i) {
    sums[i + 1] = static_cast<uint16_t>(row[i] + row[i + 1] + row[i + 2] + up[i + 1] + down[i + 1]);
  });
  sums[w - 1] = static_cast<uint16_t>(vertical(w - 1) + row[w - 2] + row[w - 1]);
}

bool onEdge(uint16_t sum) { return static_cast<uint16_t>(sum - 1) < 127; }

// Eight marks at once.
uint64_t wordOf(const uint8_t *marks) {
  uint64_t word;
  std::memcpy(&word, marks, sizeof word);
  return word;
}

// Calls visit(x) for each x whose mark is not 0, stepping over eight
// unmarked pixels at a time (few pixels lie on an edge).
template <class Visit>
void forMarked(const uint8_t *marks, size_t count, Visit visit) {
  for (size_t x = 0; x < count; ++x) {
    if (x + 8 <= count && wordOf(marks + x) == 0) {
      x += 7;
      continue;
    }
    if (marks[x] != 0) visit(x);
  }
}

// Runs body(y, sums of row y) for every row, in bands; every band has room
// for one row of sums.
template <class Body>
void forRowsWithSums(const PixView &pix, const uint8_t *tags, Body body) {
  const size_t words = (static_cast<size_t>(pix.width) + 1) / 2;
  video::runInBands(pix.height, pix.width, words, [&](int32_t first, int32_t end, std::span<uint32_t> scratch) {
    auto *sums = reinterpret_cast<uint16_t *>(scratch.data());
    video::forLinesInMemoryOrder(first, end, [&](int32_t y) {
      crossSums(pix, tags, y, sums);
      body(y, sums);
    });
  });
}

template <class Body>
void forRows(const PixView &pix, Body body) {
  video::runInBands(pix.height, pix.width, 0, [&](int32_t first, int32_t end, std::span<uint32_t>) {
    video::forLinesInMemoryOrder(first, end, body);
  });
}

// Half of the pixel and an eighth of each neighbour, byte by byte, rounded.
uint32_t smoothed(const PixView &pix, int32_t x, int32_t y) {
  const uint32_t *row = pix.line32(y);
  const uint32_t self = row[x];
  const uint32_t left = row[std::max(x - 1, 0)];
  const uint32_t right = row[std::min(x + 1, pix.width - 1)];
  const uint32_t up = pix.line32(std::max(y - 1, 0))[x];
  const uint32_t down = pix.line32(std::min(y + 1, pix.height - 1))[x];
  uint32_t result = 0;
  for (uint32_t shift = 0; shift < 32; shift += 8) {
    const auto byte = [shift](uint32_t word) { return (word >> shift) & 0xFFu; };
    const uint32_t sum = 4 * byte(self) + byte(left) + byte(right) + byte(up) + byte(down) + 4;
    result |= (sum >> 3) << shift;
  }
  return result;
}

}  // namespace

void tagSource(const PixView &pix, uint8_t *saved, uint8_t tag) {
  const uint32_t tagBits = uint32_t{tag} << 24;
  forRows(pix, [&](int32_t y) {
    uint32_t *line = pix.line32(y);
    uint8_t *alpha = saved + at(pix, y);
    forEachIndex(static_cast<size_t>(pix.width), [&](size_t x) {
      alpha[x] = static_cast<uint8_t>(line[x] >> 24);
      line[x] = (line[x] & kColourBits) | tagBits;
    });
  });
}

void restoreAlpha(const PixView &pix, const uint8_t *saved) {
  forRows(pix, [&](int32_t y) {
    uint32_t *line = pix.line32(y);
    const uint8_t *alpha = saved + at(pix, y);
    forEachIndex(static_cast<size_t>(pix.width),
                 [&](size_t x) { line[x] = (line[x] & kColourBits) | (uint32_t{alpha[x]} << 24); });
  });
}

void takeTags(const PixView &destination, uint8_t *tags, const uint8_t *alpha1, const uint8_t *alpha2) {
  forRows(destination, [&](int32_t y) {
    uint32_t *line = destination.line32(y);
    const size_t row = at(destination, y);
    uint8_t *tag = tags + row;
    const uint8_t *first = alpha1 + row;
    const uint8_t *second = alpha2 + row;
    forEachIndex(static_cast<size_t>(destination.width), [&](size_t x) {
      // Both alphas are read whatever the tag, so that the choice is a
      // select the compiler can vectorise.
      const auto t = static_cast<uint8_t>(line[x] >> 24);
      const uint32_t fromFirst = first[x], fromSecond = second[x];
      tag[x] = t;
      line[x] = (line[x] & kColourBits) | ((t != 0 ? fromFirst : fromSecond) << 24);
    });
  });
}

uint8_t *drawBorder(const PixView &destination, uint8_t *tags, uint8_t *spare, int32_t width, uint32_t colour) {
  if (destination.width < 3 || destination.height < 3) return tags;
  for (int32_t pass = 0; pass < width; ++pass) {
    forRowsWithSums(destination, tags, [&](int32_t y, const uint16_t *sums) {
      uint32_t *line = destination.line32(y);
      uint8_t *next = spare + at(destination, y);
      const size_t width = static_cast<size_t>(destination.width);
      forEachIndex(width, [&](size_t x) { next[x] = onEdge(sums[x]) ? kSource1Tag : 0; });
      forMarked(next, width, [&](size_t x) { line[x] = colour; });
    });
    std::swap(tags, spare);
  }
  return tags;
}

void smoothEdge(const PixView &destination, uint8_t *tags, uint8_t *spare, uint32_t *blended, int32_t passes) {
  const size_t width = static_cast<size_t>(destination.width);
  for (int32_t pass = 0; pass < passes; ++pass) {
    // The new values are made from the picture as the pass found it, then
    // written in, so no edge pixel reads a neighbour this pass changed. Few
    // pixels lie on the edge: the marks are made for whole rows at once and
    // the values only where a mark is set.
    forRowsWithSums(destination, tags, [&](int32_t y, const uint16_t *sums) {
      uint8_t *next = spare + at(destination, y);
      uint32_t *values = blended + at(destination, y);
      forEachIndex(width, [&](size_t x) { next[x] = onEdge(sums[x]) ? kSource1Tag : 0; });
      forMarked(next, width, [&](size_t x) { values[x] = smoothed(destination, static_cast<int32_t>(x), y); });
    });
    forRows(destination, [&](int32_t y) {
      uint32_t *line = destination.line32(y);
      const uint8_t *marked = spare + at(destination, y);
      const uint32_t *values = blended + at(destination, y);
      forMarked(marked, width, [&](size_t x) { line[x] = values[x]; });
    });
    std::swap(tags, spare);
  }
}

}  // namespace luma::transitions
