// Sampling the source of a quadrilateral mapping: the two-pixel blend and
// its thresholds, the box averages, and the gathered bilinear runs against
// the byte-by-byte reference.
#include "engine/video/quad_sample.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace luma::video;
using namespace luma::video::quad;

// A picture held top line first, lineStep words apart.
struct Picture {
  int32_t width, height;
  std::vector<uint32_t> words;
  SourceArea area() const { return {words.data(), width, 0, 0, width - 1, height - 1}; }
};

TEST(QuadSample, PackedBlendEqualsTheByteRuleForEveryPairAndWeight) {
  for (uint32_t a = 0; a < 256; ++a) {
    for (uint32_t b = 0; b < 256; ++b) {
      for (uint32_t w = 0; w <= 256; ++w) {
        const auto rule = static_cast<uint32_t>(static_cast<int32_t>(a) +
                                                ((static_cast<int32_t>(b) - static_cast<int32_t>(a)) *
                                                     static_cast<int32_t>(w) >>
                                                 8));
        // The same pair in all four bytes, so that a carry between lanes shows.
        const uint32_t got = blendPixel(a * 0x01010101u, b * 0x01010101u, w);
        if (got != rule * 0x01010101u) FAIL() << a << " " << b << " " << w << ": " << std::hex << got;
      }
    }
  }
}

TEST(QuadSample, FractionsBlendTwoPixelsWithTheirThresholds) {
  const Picture dark{2, 1, {0x00000000, 0xFFFFFFFF}}, light{2, 1, {0xFFFFFFFF, 0x00000000}};
  const struct {
    uint32_t fraction;
    uint32_t up;    // from 0 to 255
    uint32_t down;  // from 255 to 0, the shift rounding down
  } rows[] = {
      {0, 0, 255},     {255, 0, 255},     {256, 0, 254},     {512, 1, 253},
      {32768, 127, 127}, {65279, 253, 1}, {65280, 255, 0},   {65535, 255, 0},
  };
  for (const auto &row : rows) {
    const auto u = static_cast<int32_t>(row.fraction);
    EXPECT_EQ(samplePixel(dark.area(), u, 0, 0, 0), row.up * 0x01010101u) << row.fraction;
    EXPECT_EQ(samplePixel(light.area(), u, 0, 0, 0), row.down * 0x01010101u) << row.fraction;
  }
}

TEST(QuadSample, BoxesAverageAndCombineWithTheOtherAxis) {
  const uint32_t values[4][4] = {{10, 20, 33, 47}, {50, 61, 70, 85}, {90, 99, 120, 130}, {140, 150, 161, 200}};
  Picture p{4, 4, {}};
  for (const auto &line : values)
    for (uint32_t v : line) p.words.push_back(v * 0x01010101u);
  const SourceArea a = p.area();
  const auto value = [&](int32_t u, int32_t v, int32_t across, int32_t down) {
    return samplePixel(a, u, v, across, down) & 0xFF;
  };
  // 2 x 2 centred between the first two columns and lines:
  // (10 + 20 + 50 + 61) / 4 truncated.
  EXPECT_EQ(value(0x8000, 0x8000, 2, 2), 35u);
  // Three across on lines 0 and 1 ((10 + 20 + 33) / 3 = 21, 60), blended
  // half way down: 21 + (39 * 128 >> 8).
  EXPECT_EQ(value(0x10000, 0x8000, 3, 0), 40u);
  // Three down in columns 0 and 1 (50, 60), blended a quarter across.
  EXPECT_EQ(value(0x4000, 0x10000, 0, 3), 52u);
  // A box wider than the area is the whole area; at an edge it is held in.
  EXPECT_EQ(value(0, 0, 9, 9), 1466u / 16);
  EXPECT_EQ(value(3 * 65536, 3 * 65536, 2, 2), (120u + 130 + 161 + 200) / 4);
}

TEST(QuadSample, GatheredBilinearWalksEqualTheReference) {
  std::mt19937 rng(7);
  Picture p{37, 23, {}};
  for (int i = 0; i < p.width * p.height; ++i) p.words.push_back(rng());
  p.words.push_back(0);  // the word after the last line, which the gathered form reads
  // Read a part of the picture, so that neighbours past the area are held.
  const SourceArea a{p.words.data(), p.width, 3, 2, 30, 19};
  std::vector<Walk> walks;
  // Along each line at the fractions where the blend's thresholds lie, one
  // pixel a step, from before the area to past it.
  for (int64_t f : {0, 255, 256, 32768, 65279, 65280, 65535})
    for (int64_t y = 0; y < 23; ++y) walks.push_back({f - 2 * 65536, y * 65536 + f, 65536, 0});
  // Steps in any direction, mostly within the area, some far outside.
  std::uniform_int_distribution<int64_t> place(-4 * 65536, 40 * 65536), step(-3 * 65536, 3 * 65536);
  for (int i = 0; i < 300; ++i) walks.push_back({place(rng), place(rng), step(rng), step(rng)});
  walks.push_back({-(int64_t{1} << 50), int64_t{1} << 50, int64_t{1} << 33, -(int64_t{1} << 33)});
  constexpr size_t kCount = 600;  // more than one block of the gathered form
  for (const Walk &w : walks) {
    std::vector<uint32_t> expected(kCount);
    for (size_t i = 0; i < kCount; ++i) {
      const auto k = static_cast<int64_t>(i);
      expected[i] = samplePixel(a, positionAcross(a, w, k), positionDown(a, w, k), 0, 0);
    }
    for (KernelIsa isa : {KernelIsa::Baseline, KernelIsa::Avx2}) {
      if (!processorHas(isa)) continue;
      std::vector<uint32_t> got(kCount);
      bilinearWalk(a, w, got.data(), kCount, isa);
      ASSERT_EQ(got, expected) << "isa " << static_cast<int>(isa) << " walk " << w.u << ", " << w.v << " by " << w.du
                               << ", " << w.dv;
    }
    std::vector<uint32_t> any(kCount);
    sampleWalk(a, w, any.data(), kCount, 0, 0);
    ASSERT_EQ(any, expected);
  }
}

}  // namespace
