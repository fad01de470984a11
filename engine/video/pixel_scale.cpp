#include "engine/video/pixel_scale.hpp"

#include <algorithm>

#include "engine/runtime/kernel_loops.hpp"

namespace luma::video::scale {
namespace {

constexpr uint32_t channel(uint32_t pixel, int c) { return (pixel >> (8 * c)) & 0xFFu; }

// (a (65536 - fraction) + b fraction + 32768) >> 16 of one channel, written
// as a + ((b - a) fraction + 32768) >> 16 (a 65536 is a whole multiple, so
// the floor is the same; >> of a negative number floors): one multiply.
[[gnu::always_inline]] inline uint8_t lerpByte(uint8_t from, uint8_t to, int32_t fraction) {
  return static_cast<uint8_t>(from + (((static_cast<int32_t>(to) - from) * fraction + 32768) >> 16));
}

// The blends run over the bytes of whole lines, in loops the compiler
// vectorises: two lines with one fraction, and two rows of gathered
// neighbours with a fraction per byte (the column's, once per channel).
void lerpLines(const uint32_t *a, const uint32_t *b, uint32_t *out, size_t pixels, uint32_t fraction) {
  const auto f = static_cast<int32_t>(fraction);
  updateEach(
      reinterpret_cast<uint8_t *>(out), pixels * 4, [f](uint8_t, uint8_t from, uint8_t to) { return lerpByte(from, to, f); },
      reinterpret_cast<const uint8_t *>(a), reinterpret_cast<const uint8_t *>(b));
}
void lerpBytes(const uint32_t *a, const uint32_t *b, const uint16_t *fractions, uint32_t *out, size_t pixels) {
  updateEach(
      reinterpret_cast<uint8_t *>(out), pixels * 4,
      [](uint8_t, uint8_t from, uint8_t to, uint16_t f) { return lerpByte(from, to, f); },
      reinterpret_cast<const uint8_t *>(a), reinterpret_cast<const uint8_t *>(b), fractions);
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

void spreadFractions(std::span<const Tap> columns, std::span<uint16_t> out) {
  for (size_t j = 0; j < columns.size() && 4 * j + 4 <= out.size(); ++j) {
    std::fill_n(out.begin() + static_cast<ptrdiff_t>(4 * j), 4, static_cast<uint16_t>(columns[j].fraction));
  }
}

size_t interpolationScratch(const Interpolation &plan) {
  // A line of the columns read and four sums per column for a box; the two
  // neighbours of every destination column.
  return static_cast<size_t>(plan.columnHigh - plan.columnLow) * 5 + 2 * plan.columns.size();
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
    lerpLines(a, b, line.data(), width, row.fraction);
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
  // The two neighbours of every column side by side, then one vectorised
  // blend of them with each column's fraction.
  std::span<uint32_t> left = scratch.subspan(5 * width, dst.size());
  std::span<uint32_t> right = scratch.subspan(5 * width + dst.size(), dst.size());
  for (size_t j = 0; j < dst.size(); ++j) {
    const Tap &column = plan.columns[j];
    left[j] = line[static_cast<size_t>(column.first - plan.columnLow)];
    right[j] = line[static_cast<size_t>(column.second - plan.columnLow)];
  }
  lerpBytes(left.data(), right.data(), plan.byteFractions.data(), dst.data(), dst.size());
}

}  // namespace luma::video::scale
