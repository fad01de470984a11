// The weights of the mask blur (ppixBlurMask).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace luma::video {

// Radii beyond this blur past any mask's size; holding them keeps the
// kernel's sums within 32 bits.
inline constexpr double kLargestBlurRadius = 1024;

// The weights of one pass's radius rho, n = rho rounded up: w(0) = 255 and
// w(j) = f(j / (rho + 1)) * 255 rounded, with
// f(x) = 1 - 1.102 * (1 - e^(-2.378 x^2)); total = w(0) + 2 * (w(1) + ... + w(n)).
struct BlurWeights {
  std::array<uint32_t, static_cast<size_t>(kLargestBlurRadius) + 1> w{};
  int32_t n = 0;
  uint32_t total = 0;
};
BlurWeights blurWeights(double rho);

}  // namespace luma::video
