// HistogramPalette: a palette from a histogram by splitting the cube of
// colour cells into boxes, each split where it removes the most variance.
#include <algorithm>
#include <array>
#include <vector>

#include "engine/video/palette.hpp"
#include "lumacore/memory.h"

namespace luma::video::palette {
namespace {

constexpr int kAxes = 3;  // red, green, blue
constexpr int kSide = 32;
// The weight the whole cube starts with, so that it is split first.
constexpr uint64_t kFirstWeight = 9999999;

uint32_t cellOf(int r, int g, int b) { return static_cast<uint32_t>(r << 10 | g << 5 | b); }

struct Box {
  std::array<int, kAxes> low{0, 0, 0};
  std::array<int, kAxes> high{kSide - 1, kSide - 1, kSide - 1};
  uint64_t count = 0;
  uint64_t weight = 0;
};

// Per-axis sums of the counts inside a box: h[axis][v].
using Projection = std::array<std::array<uint64_t, kSide>, kAxes>;

template <typename Visit>
void forEachCell(const Box &box, Visit visit) {
  for (int r = box.low[0]; r <= box.high[0]; ++r)
    for (int g = box.low[1]; g <= box.high[1]; ++g)
      for (int b = box.low[2]; b <= box.high[2]; ++b) visit(r, g, b);
}

Projection project(const uint32_t *histogram, const Box &box) {
  Projection h{};
  forEachCell(box, [&](int r, int g, int b) {
    const uint32_t c = histogram[cellOf(r, g, b)];
    h[0][r] += c;
    h[1][g] += c;
    h[2][b] += c;
  });
  return h;
}

// Sum of v * h(v) along an axis of the box.
uint64_t moment(const Projection &h, const Box &box, int axis) {
  uint64_t w = 0;
  for (int v = box.low[axis]; v <= box.high[axis]; ++v) w += static_cast<uint64_t>(v) * h[axis][v];
  return w;
}

// The count and weight of a box: per axis, sum v^2 h(v) - w floor(w / N) -
// floor(w (w mod N) / N), the spread of the counts around their mean times N
// rounded up. Sums are 64-bit: 32 bits overflow on large pictures.
void measure(const uint32_t *histogram, Box &box) {
  const Projection h = project(histogram, box);
  box.count = 0;
  for (int v = box.low[0]; v <= box.high[0]; ++v) box.count += h[0][v];
  box.weight = 0;
  if (box.count == 0) return;
  const uint64_t n = box.count;
  for (int axis = 0; axis < kAxes; ++axis) {
    uint64_t squares = 0;
    for (int v = box.low[axis]; v <= box.high[axis]; ++v) squares += static_cast<uint64_t>(v * v) * h[axis][v];
    const uint64_t w = moment(h, box, axis);
    box.weight += squares - w * (w / n) - w * (w % n) / n;
  }
}

struct Cut {
  int axis = -1;
  int value = 0;
};

// The axis and value whose lower part differs most from the box's mean,
// weighted by the sizes of both parts; ties keep the earlier candidate.
Cut bestCut(const uint32_t *histogram, const Box &box) {
  const Projection h = project(histogram, box);
  Cut best;
  double bestScore = 0.0;
  const auto n = static_cast<double>(box.count);
  for (int axis = 0; axis < kAxes; ++axis) {
    const double mean = static_cast<double>(moment(h, box, axis)) / n;
    uint64_t k = 0, s = 0;
    for (int v = box.low[axis]; v <= box.high[axis]; ++v) {
      k += h[axis][v];
      s += static_cast<uint64_t>(v) * h[axis][v];
      if (k == 0) continue;
      if (k == box.count) break;
      const double lowMean = static_cast<double>(s) / static_cast<double>(k);
      const double score = (mean - lowMean) * (mean - lowMean) * static_cast<double>(k) / (n - static_cast<double>(k));
      if (score > bestScore) {
        bestScore = score;
        best = {axis, v};
      }
    }
  }
  return best;
}

// Inserts the box behind every box of strictly greater weight.
void placeByWeight(std::vector<Box> &boxes, const Box &box) {
  const auto at = std::find_if(boxes.begin(), boxes.end(), [&](const Box &b) { return b.weight <= box.weight; });
  boxes.insert(at, box);
}

std::vector<Box> splitBoxes(const uint32_t *histogram, int available) {
  std::vector<Box> boxes;
  boxes.reserve(static_cast<size_t>(available));
  Box cube;
  measure(histogram, cube);
  cube.weight = kFirstWeight;
  boxes.push_back(cube);
  while (static_cast<int>(boxes.size()) < available && boxes.front().weight != 0 && boxes.front().count != 0) {
    Box low = boxes.front();
    const Cut cut = bestCut(histogram, low);
    if (cut.axis < 0) break;  // every count in one cell
    Box high = low;
    low.high[cut.axis] = cut.value;
    high.low[cut.axis] = cut.value + 1;
    measure(histogram, low);
    measure(histogram, high);
    boxes.erase(boxes.begin());
    placeByWeight(boxes, low);
    placeByWeight(boxes, high);
  }
  return boxes;
}

// A box's colour: per axis floor((w + floor(N / 2)) * 255 / N) >> 5; black
// for an empty box.
PaletteEntry colorOf(const uint32_t *histogram, const Box &box) {
  if (box.count == 0) return {0, 0, 0, 0};
  const Projection h = project(histogram, box);
  uint8_t c[kAxes];
  for (int axis = 0; axis < kAxes; ++axis) {
    c[axis] = static_cast<uint8_t>((moment(h, box, axis) + box.count / 2) * 255 / box.count >> 5);
  }
  return {c[0], c[1], c[2], 0};
}

}  // namespace
}  // namespace luma::video::palette

using namespace luma::video::palette;

extern "C" LumaPalette *HistogramPalette(uint32_t *histogram, uint8_t *lookup, int32_t colors) {
  if (histogram == nullptr) return nullptr;
  auto *result = reinterpret_cast<LumaPalette *>(ScNewPtrClear(sizeof(LumaPalette)));
  if (result == nullptr) return nullptr;

  // Counts above 16 bits are halved until none is.
  while (*std::max_element(histogram, histogram + kCells) > 65535) {
    for (uint32_t c = 0; c < kCells; ++c) histogram[c] >>= 1;
  }
  std::vector<Box> boxes = splitBoxes(histogram, std::clamp(colors, 1, kMaxBoxes));
  std::stable_sort(boxes.begin(), boxes.end(), [](const Box &a, const Box &b) { return a.count > b.count; });

  const bool withSystem = colors > kMaxBoxes;
  int entry = 0;
  if (withSystem) {
    for (const PaletteEntry &e : kSystemFirst) result->entries[entry++] = e;
  }
  for (const Box &box : boxes) {
    result->entries[entry] = colorOf(histogram, box);
    if (lookup != nullptr) {
      forEachCell(box, [&](int r, int g, int b) { lookup[cellOf(r, g, b)] = static_cast<uint8_t>(entry); });
    }
    ++entry;
  }
  if (withSystem) {
    // Black up to 245, then the system's last ten.
    entry = 246;
    for (const PaletteEntry &e : kSystemLast) result->entries[entry++] = e;
  }
  result->version = 0x300;
  result->count = static_cast<uint16_t>(entry);
  return result;
}
