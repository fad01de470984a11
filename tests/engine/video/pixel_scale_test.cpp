// The two scalers on single rows and small pictures.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/video/pixel_scale.hpp"

namespace {

using namespace luma::video;
using scale::AxisMode;

// Scales one row to length pixels with the nearest-pixel scaler: fastStep turns the source and
// destination sizes into a step, and fastRow fills every entry of out from src with that step.
std::vector<uint32_t> fast(const std::vector<uint32_t> &src, size_t length) {
  std::vector<uint32_t> out(length);
  scale::fastRow(src.data(), out, scale::fastStep(static_cast<int32_t>(src.size()), static_cast<int32_t>(length)), 0);
  return out;
}

// The expected rows keep both ends of the source: five to three keeps the first, middle and last
// pixels; four to two keeps A and D; two to four repeats each pixel twice.
TEST(FastScaler, PicksTheNearestPixelFromHalfAPixelIn) {
  const uint32_t A = 0xA, B = 0xB, C = 0xC, D = 0xD, E = 0xE;
  EXPECT_EQ(fast({A, B, C, D, E}, 3), (std::vector<uint32_t>{A, C, E}));
  EXPECT_EQ(fast({A, B, C, D}, 2), (std::vector<uint32_t>{A, D}));
  EXPECT_EQ(fast({A}, 3), (std::vector<uint32_t>{A, A, A}));
  EXPECT_EQ(fast({A, B, C}, 1), (std::vector<uint32_t>{A}));
  EXPECT_EQ(fast({A, B}, 4), (std::vector<uint32_t>{A, A, B, B}));
}

// For halving, doubling, one pixel less or more, and tripling, the last destination pixel must
// land exactly on source pixel src - 1, so a step rounded even slightly too large would index one
// past the row.
TEST(FastScaler, NeverReadsPastTheLastSourcePixelAtHdSizes) {
  for (int32_t src : {1920, 1080, 720}) {
    for (int32_t dst : {src / 2, src * 2, src - 1, src + 1, 3 * src}) {
      EXPECT_EQ(scale::fastIndex(scale::fastStep(src, dst), dst - 1), src - 1) << src << " -> " << dst;
    }
  }
}

// An axis that stays the same size or grows blends two neighbours (Linear), while one that shrinks
// averages a box of source pixels.
TEST(InterpolatingScaler, TapsBlendWhenEnlargingAndBoxWhenReducing) {
  EXPECT_EQ(scale::axisMode(4, 7), AxisMode::Linear);
  EXPECT_EQ(scale::axisMode(4, 4), AxisMode::Linear);
  EXPECT_EQ(scale::axisMode(7, 4), AxisMode::Box);
  // 2 -> 3: positions 0, 0.5, 1.
  const scale::Tap mid = scale::tapAt(AxisMode::Linear, 2, 3, 1, 2);
  EXPECT_EQ(mid.first, 0);
  EXPECT_EQ(mid.second, 1);
  // The fraction is in 16 bits, so 0x8000 is one half of 65536, the weight of the second pixel.
  EXPECT_EQ(mid.fraction, 0x8000u);
  const scale::Tap last = scale::tapAt(AxisMode::Linear, 2, 3, 2, 2);
  EXPECT_EQ(last.first, 1);
  EXPECT_EQ(last.second, 1);  // clamped at the last source pixel
  // 5 -> 2: boxes [0, 2) and [2, 5).
  const scale::Tap box = scale::tapAt(AxisMode::Box, 5, 2, 1, 5);
  EXPECT_EQ(box.first, 2);
  EXPECT_EQ(box.second, 5);
}

// Runs the interpolating scaler over a whole source picture.
std::vector<uint32_t> interpolate(const std::vector<uint32_t> &topDown, int32_t sw, int32_t sh, int32_t dw, int32_t dh) {
  // The view is bottom-up: reverse the lines into it.
  std::vector<uint32_t> stored(topDown.size());
  for (int32_t y = 0; y < sh; ++y) {
    std::copy_n(topDown.begin() + y * sw, sw, stored.begin() + (sh - 1 - y) * sw);
  }
  scale::Interpolation plan;
  // The view covers the whole reversed picture: sw * 4 bytes per line, sw by sh pixels, 32 bits
  // each.
  plan.src = {reinterpret_cast<uint8_t *>(stored.data()), sw * 4, sw, sh, 32};
  // Each axis picks its mode on its own, so one picture can be boxed vertically and blended
  // horizontally.
  plan.rowMode = scale::axisMode(sh, dh);
  plan.columnMode = scale::axisMode(sw, dw);
  std::vector<scale::Tap> columns;
  // Column taps are worked out once for every destination column and shared by all rows.
  for (int32_t j = 0; j < dw; ++j) columns.push_back(scale::tapAt(plan.columnMode, sw, dw, j, sw));
  plan.columns = columns;
  // spreadFractions fills four 16-bit entries per column tap.
  std::vector<uint16_t> fractions(4 * columns.size());
  scale::spreadFractions(columns, fractions);
  plan.byteFractions = fractions;
  // The column range spans the whole source width, from 0 to sw.
  plan.columnLow = 0;
  plan.columnHigh = sw;
  std::vector<uint32_t> out(static_cast<size_t>(dw * dh));
  // One scratch buffer, sized from the plan, is reused for every output row.
  std::vector<uint32_t> scratch(scale::interpolationScratch(plan));
  for (int32_t j = 0; j < dh; ++j) {
    // Each output row gets its own row tap and writes dw pixels into its slice of out, so out ends
    // up top-down, dw by dh.
    scale::interpolateRow(plan, scale::tapAt(plan.rowMode, sh, dh, j, sh),
                          std::span<uint32_t>(out).subspan(static_cast<size_t>(j * dw), static_cast<size_t>(dw)),
                          scratch);
  }
  return out;
}

TEST(InterpolatingScaler, ExactHalvingAveragesTwoByTwoBlocks) {
  // 4 x 2 -> 2 x 1; every channel of a block averaged with truncation.
  const std::vector<uint32_t> src = {0x00000000, 0x04040404, 0x10203040, 0xFFFFFFFF,
                                     0x01010101, 0x02020202, 0x10203040, 0xFFFFFFFD};
  const auto out = interpolate(src, 4, 2, 2, 1);
  EXPECT_EQ(out[0], 0x01010101u);  // (0 + 4 + 1 + 2) / 4
  // The top byte is (0x10 + 0xFF + 0x10 + 0xFF) / 4 = 135.5, which truncates to 0x87.
  EXPECT_EQ(out[1], 0x878F979Fu);  // blue (0x40 + 0xFF + 0x40 + 0xFD) / 4 = 0x9F
}

TEST(InterpolatingScaler, EnlargingBlendsNeighboursLinearly) {
  // 2 x 1 -> 3 x 1: the middle pixel is the rounded mean.
  const auto out = interpolate({0x00000000, 0xFF6432FF}, 2, 1, 3, 1);
  EXPECT_EQ(out[0], 0x00000000u);
  // 0xFF halves to 127.5 and rounds up to 0x80; 0x64 halves exactly to 0x32 and 0x32 to 0x19.
  EXPECT_EQ(out[1], 0x80321980u);
  EXPECT_EQ(out[2], 0xFF6432FFu);
  // 1 x 2 -> 1 x 3 vertically, the same.
  const auto col = interpolate({0x00000000, 0xFF6432FF}, 1, 2, 1, 3);
  EXPECT_EQ(col[1], 0x80321980u);
}

// One channel blended pixel by pixel: the rounded a (1 - f) + b f.
uint32_t referenceLerp(uint32_t a, uint32_t b, uint32_t fraction) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int64_t from = (a >> shift) & 0xFF, to = (b >> shift) & 0xFF;
    // Adding 32768 before the 16-bit shift rounds to nearest with halves going up, as the scaler
    // must do to match bit for bit.
    const int64_t value = (from * (65536 - fraction) + to * fraction + 32768) >> 16;
    out |= static_cast<uint32_t>(value) << shift;
  }
  return out;
}

// Blending each column between the two rows first and then between the two columns must give
// exactly the scaler's output, rounding included.
TEST(InterpolatingScaler, VectorisedEnlargingEqualsThePixelByPixelBlend) {
  constexpr int32_t sw = 37, sh = 23, dw = 101, dh = 50;
  // A fixed seed makes the random picture the same on every run.
  std::mt19937 rng(11);
  std::vector<uint32_t> src(sw * sh);
  for (uint32_t &p : src) p = rng();
  const auto out = interpolate(src, sw, sh, dw, dh);
  for (int32_t y = 0; y < dh; ++y) {
    const scale::Tap row = scale::tapAt(AxisMode::Linear, sh, dh, y, sh);
    for (int32_t x = 0; x < dw; ++x) {
      const scale::Tap column = scale::tapAt(AxisMode::Linear, sw, dw, x, sw);
      const auto at = [&](int32_t cx, int32_t cy) { return src[static_cast<size_t>(cy * sw + cx)]; };
      const uint32_t left = referenceLerp(at(column.first, row.first), at(column.first, row.second), row.fraction);
      const uint32_t right = referenceLerp(at(column.second, row.first), at(column.second, row.second), row.fraction);
      // ASSERT stops at the first mismatch and prints its position instead of piling up thousands
      // of failures.
      ASSERT_EQ(out[static_cast<size_t>(y * dw + x)], referenceLerp(left, right, column.fraction)) << x << "," << y;
    }
  }
}

TEST(InterpolatingScaler, ReducingOneAxisWhileEnlargingTheOther) {
  // 2 x 2 -> 3 x 1: rows averaged, then columns blended.
  const auto out = interpolate({0x00000000, 0x00000064, 0x00000000, 0x000000C8}, 2, 2, 3, 1);
  EXPECT_EQ(out[0], 0u);
  // The second column's mean is (0x64 + 0xC8) / 2 = 150, while the first column's mean is 0.
  EXPECT_EQ(out[1], 0x0000004Bu);  // row mean 150, half of it 75
  // The last output column sits exactly on source column 1, so it is that column's mean,
  // unblended.
  EXPECT_EQ(out[2], 0x00000096u);
}

}  // namespace
