#include "engine/video/pixel_scale.hpp"

#include <algorithm>

namespace luma::video::scale {
namespace {

constexpr uint32_t channel(uint32_t pixel, int c) { return (pixel >> (8 * c)) & 0xFFu; }

// (a (65536 - fraction) + b fraction + 32768) >> 16 per channel, written
// as a + ((b - a) fraction + 32768) >> 16 (a 65536 is a whole multiple, so
// the floor is the same; >> of a negative number floors), one multiply a
// channel instead of two.
// The channels are written out one by one (a loop over them keeps its
// shifts variable, which costs more than the arithmetic), and the whole is
// inlined into the loops over pixels, which g++ -O2 does not do of itself.
template <int Shift>
[[gnu::always_inline]] inline uint32_t lerpChannel(uint32_t a, uint32_t b, int32_t fraction) {
  const auto from = static_cast<int32_t>((a >> Shift) & 0xFFu);
  const int32_t step = (static_cast<int32_t>((b >> Shift) & 0xFFu) - from) * fraction + 32768;
  return static_cast<uint32_t>(from + (step >> 16)) << Shift;
}
[[gnu::always_inline]] inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t fraction) {
  const auto f = static_cast<int32_t>(fraction);
  return lerpChannel<0>(a, b, f) | lerpChannel<8>(a, b, f) | lerpChannel<16>(a, b, f) | lerpChannel<24>(a, b, f);
}

// Per-channel sums of a row span, four words per column.
void addLine(const uint32_t *line, std::span<uint32_t> sums) {
  for (size_t i = 0; i < sums.size() / 4; ++i) {
    for (int c = 0; c < 4; ++c) sums[4 * i + c] += channel(line[i], c);
  }
}

template <typename Sum>
uint32_t pixelOfSums(const Sum *sums, uint64_t count) {
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) out |= static_cast<uint32_t>(sums[c] / count) << (8 * c);
  return out;
}

}  // namespace

uint32_t fastStep(int32_t srcLength, int32_t dstLength) {
  if (dstLength <= 1) return 0;
  return static_cast<uint32_t>((static_cast<uint64_t>(srcLength - 1) << 16) / static_cast<uint64_t>(dstLength - 1));
}

void fastRow(const uint32_t *src, std::span<uint32_t> dst, uint32_t step, int32_t first) {
  uint64_t position = 0x8000u + static_cast<uint64_t>(first) * step;
  for (uint32_t &out : dst) {
    out = src[position >> 16];
    position += step;
  }
}

AxisMode axisMode(int32_t srcLength, int32_t dstLength) {
  return dstLength >= srcLength ? AxisMode::Linear : AxisMode::Box;
}

Tap tapAt(AxisMode mode, int32_t srcLength, int32_t dstLength, int32_t j, int32_t limit) {
  if (mode == AxisMode::Box) {
    const auto edge = [&](int64_t k) { return static_cast<int32_t>(k * srcLength / dstLength); };
    return {edge(j), edge(int64_t{j} + 1), 0};
  }
  const uint64_t position = static_cast<uint64_t>(j) * fastStep(srcLength, dstLength);
  const auto first = static_cast<int32_t>(position >> 16);
  return {first, std::min(first + 1, limit - 1), static_cast<uint32_t>(position & 0xFFFFu)};
}

size_t interpolationScratch(const Interpolation &plan) {
  // A line of the columns read, and four sums per column for a box.
  return static_cast<size_t>(plan.columnHigh - plan.columnLow) * 5;
}

void interpolateRow(const Interpolation &plan, Tap row, std::span<uint32_t> dst, std::span<uint32_t> scratch) {
  const auto width = static_cast<size_t>(plan.columnHigh - plan.columnLow);
  std::span<uint32_t> line = scratch.first(width);
  std::span<uint32_t> sums = scratch.subspan(width, 4 * width);
  const auto sourceLine = [&](int32_t y) { return plan.src.line32(plan.srcTop + y) + plan.srcLeft + plan.columnLow; };

  bool lineReady = true;
  uint32_t rowCount = 1;
  if (plan.rowMode == AxisMode::Linear) {
    const uint32_t *a = sourceLine(row.first);
    const uint32_t *b = sourceLine(row.second);
    for (size_t i = 0; i < width; ++i) line[i] = lerp(a[i], b[i], row.fraction);
  } else {
    std::fill(sums.begin(), sums.end(), 0u);
    for (int32_t y = row.first; y < row.second; ++y) addLine(sourceLine(y), sums);
    rowCount = static_cast<uint32_t>(row.second - row.first);
    lineReady = false;
  }

  if (plan.columnMode == AxisMode::Box) {
    if (lineReady) {
      std::fill(sums.begin(), sums.end(), 0u);
      addLine(line.data(), sums);
    }
    // Both axes reduced: one division by the whole box.
    for (size_t j = 0; j < dst.size(); ++j) {
      const Tap &column = plan.columns[j];
      uint64_t total[4] = {};  // a large box can pass 32 bits
      for (int32_t x = column.first; x < column.second; ++x) {
        for (int c = 0; c < 4; ++c) total[c] += sums[4 * static_cast<size_t>(x - plan.columnLow) + c];
      }
      dst[j] = pixelOfSums(total, uint64_t{rowCount} * static_cast<uint32_t>(column.second - column.first));
    }
    return;
  }
  if (!lineReady) {
    for (size_t i = 0; i < width; ++i) line[i] = pixelOfSums(&sums[4 * i], rowCount);
  }
  for (size_t j = 0; j < dst.size(); ++j) {
    const Tap &column = plan.columns[j];
    dst[j] = lerp(line[static_cast<size_t>(column.first - plan.columnLow)],
                  line[static_cast<size_t>(column.second - plan.columnLow)], column.fraction);
  }
}

}  // namespace luma::video::scale
