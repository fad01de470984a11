// The gain filter's kernel: every sample times level / 100, truncated
// toward zero and held to the sample's range (8-bit samples about 128).
#pragma once

#include <cstdint>

namespace audio_gain {

// The filter's parameter block: both fields keyframed, the level
// interpolated between keyframes.
struct Settings {
  int32_t version = 1;
  int32_t levelPercent = 100;  // 0 ... 400
};
static_assert(sizeof(Settings) == 8, "the block the 'aPAR' properties describe");

void applyGain(const uint8_t *source, uint8_t *destination, int32_t bytes, int16_t format, int32_t levelPercent);

}  // namespace audio_gain
