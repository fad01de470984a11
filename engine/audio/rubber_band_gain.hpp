// How the mixer reads bands: the scales that turn a level into a 16.16 gain
// and a pan, and the logarithmic fade applied to gains below unity.
#pragma once

#include <cstdint>

namespace luma::audio {

inline constexpr int32_t kUnityGain = 65536;   // 16.16
// Gain = GetRubberValue(band, t, kGainScale) x kGainFactor: level 128 is unity.
inline constexpr int32_t kGainScale = 16384;
inline constexpr int32_t kGainFactor = 8;
// Pan = kPanCentre - GetRubberValue(band, t, kPanScale): -100 at the top of
// the band, +100 at the bottom.
inline constexpr int32_t kPanScale = 200;
inline constexpr int32_t kPanCentre = 100;

// The logarithmic fade: a gain g strictly between 0 and unity, as a percent
// p = g x 100 / 65536, becomes (100 - 50 log10(100 - p)) x 655.36, truncated
// and held within 0 ... unity. Other gains pass unchanged.
int32_t logFadeGain(int32_t gain);

}  // namespace luma::audio
