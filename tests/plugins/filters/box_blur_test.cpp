// The gaussian blur's arithmetic: the reciprocal divides exactly for every
// sum a pass can make, and the boxes' widths give the radius's variance.
#include <gtest/gtest.h>

#include <cmath>

#include "gaussian_blur/box_blur.hpp"

namespace {

TEST(BoxBlur, TheReciprocalDividesEverySumExactly) {
  for (int32_t radius = 0; radius <= 127; ++radius) {
    const blur::BoxDivider divide(radius);
    const uint32_t width = 2 * static_cast<uint32_t>(radius) + 1;
    for (uint32_t sum = 0; sum <= 255 * width; ++sum)
      ASSERT_EQ(divide(sum), (sum + static_cast<uint32_t>(radius)) / width) << "radius " << radius << " sum " << sum;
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

}  // namespace
