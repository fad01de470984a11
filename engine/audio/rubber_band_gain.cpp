#include "engine/audio/rubber_band_gain.hpp"

#include <algorithm>
#include <cmath>

namespace luma::audio {

int32_t logFadeGain(int32_t gain) {
  if (gain <= 0 || gain >= kUnityGain) return gain;
  // 100 / 65536 is exact in binary, so the percent carries no rounding.
  const double percent = gain * 0.00152587890625;
  const double faded = (100.0 - 50.0 * std::log10(100.0 - percent)) * 655.36;
  // percent < 100 keeps the logarithm finite; truncation toward zero.
  return std::clamp(static_cast<int32_t>(faded), 0, kUnityGain);
}

}  // namespace luma::audio
