// The gaussian blur's arithmetic: the reciprocal divides exactly for every
// sum a pass can make, the boxes' widths give the radius's variance, and
// the vector forms of a box step and of a transposition give their plain
// references' bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "gaussian_blur/box_blur.hpp"

namespace {

TEST(BoxBlur, TheReciprocalDividesEverySumExactly) {
  for (int32_t radius = 1; radius <= 127; ++radius) {
    const blur::BoxDivider divide(radius);
    const uint32_t width = 2 * static_cast<uint32_t>(radius) + 1;
    for (uint32_t sum = 0; sum <= 255 * width; ++sum)
      ASSERT_EQ(divide(static_cast<uint16_t>(sum)), (sum + static_cast<uint32_t>(radius)) / width) << "radius " << radius << " sum " << sum;
  }
}

TEST(BoxBlur, TheBoxesAddUpToTheRadiussVariance) {
  EXPECT_EQ(blur::boxRadii(0), (std::array<int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(blur::boxRadii(-3), (std::array<int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(blur::boxRadii(NAN), (std::array<int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(blur::boxRadii(1), (std::array<int32_t, 3>{0, 0, 1}));
  EXPECT_EQ(blur::boxRadii(2), (std::array<int32_t, 3>{1, 1, 2}));
  EXPECT_EQ(blur::boxRadii(1000), blur::boxRadii(blur::kMaxRadius)) << "held to the largest radius";
  // From 1 pixel up the three boxes' variance, sum of (w^2 - 1) / 12, is
  // within a box step of sigma^2, and the radii never pass the exact range.
  for (double sigma = 1; sigma <= blur::kMaxRadius; sigma += 0.37) {
    const auto radii = blur::boxRadii(sigma);
    double variance = 0;
    for (const int32_t r : radii) {
      EXPECT_LE(r, 127);
      variance += ((2.0 * r + 1) * (2.0 * r + 1) - 1) / 12;
    }
    EXPECT_NEAR(std::sqrt(variance), sigma, 0.5) << sigma;
  }
}

TEST(BoxBlur, TheVectorBoxStepEqualsThePlainOne) {
  std::mt19937 random(11);
  for (const int32_t radius : {1, 2, 3, 7, 50, 100, 127}) {
    const blur::BoxDivider divide(radius);
    const uint32_t width = 2 * static_cast<uint32_t>(radius) + 1;
    // Every tail of the 16-byte steps, sums anywhere up to the largest.
    for (int32_t bytes = 0; bytes <= 70; ++bytes) {
      std::vector<uint8_t> entering(static_cast<size_t>(bytes)), leaving(entering.size());
      std::vector<uint16_t> sums(entering.size());
      for (size_t i = 0; i < entering.size(); ++i) {
        sums[i] = static_cast<uint16_t>(random() % (255 * width + 1));
        leaving[i] = static_cast<uint8_t>(std::min<uint32_t>(random() % 256, sums[i]));
        entering[i] = static_cast<uint8_t>(random());
      }
      std::vector<uint8_t> fast(entering.size() + 1, 0xAB), plain(fast);
      std::vector<uint16_t> fastSums(sums), plainSums(sums);
      blur::boxStep(entering.data(), leaving.data(), fast.data(), fastSums.data(), bytes, divide);
      blur::boxStepPlain(entering.data(), leaving.data(), plain.data(), plainSums.data(), bytes, divide);
      ASSERT_EQ(fast, plain) << "radius " << radius << ", " << bytes << " bytes";
      ASSERT_EQ(fastSums, plainSums);
      EXPECT_EQ(fast.back(), 0xAB);
    }
  }
}

TEST(BoxBlur, TheVectorTranspositionEqualsThePlainOne) {
  std::mt19937 random(3);
  for (const auto &[width, height] : {std::pair{1, 1}, {3, 5}, {4, 4}, {17, 9}, {40, 23}, {64, 36}}) {
    std::vector<uint32_t> in(static_cast<size_t>(width) * height);
    for (uint32_t &p : in) p = random();
    std::vector<uint32_t> fast(in.size(), 0), plain(in.size(), 0);
    const blur::Plane source{in.data(), width, width, height};
    const blur::Plane a{fast.data(), height, height, width}, b{plain.data(), height, height, width};
    // In two bands, as two workers would.
    blur::transpose(source, a, 0, width / 2);
    blur::transpose(source, a, width / 2, width);
    blur::transposePlain(source, b, 0, width);
    ASSERT_EQ(fast, plain) << width << " x " << height;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) ASSERT_EQ(b.row(x)[y], source.row(y)[x]);
  }
}

}  // namespace
