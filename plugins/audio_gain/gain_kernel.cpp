/*
 * Scales 16-bit samples directly and 8-bit samples about 128, with the level held to 0 to 400
 * percent. Example: 8-bit 200 at 150 percent gives 128 + 108 = 236; at 400 percent it gives 416,
 * held to 255.
 */
#include "audio_gain/gain_kernel.hpp"

#include <algorithm>

#include "lumacore/plugin_utilities.h"

namespace audio_gain {

void applyGain(const uint8_t *source, uint8_t *destination, int32_t bytes, int16_t format, int32_t levelPercent) {
  const int32_t level = std::clamp(levelPercent, 0, 400);
  if ((format & kAudio16Bit) != 0) {
    const auto *in = reinterpret_cast<const int16_t *>(source);
    auto *out = reinterpret_cast<int16_t *>(destination);
    // The count is bytes / 2, so an odd last byte is left unwritten.
    for (int32_t i = 0; i < bytes / 2; ++i) out[i] = static_cast<int16_t>(std::clamp(in[i] * level / 100, -32768, 32767));
  } else {
    for (int32_t i = 0; i < bytes; ++i)
      destination[i] = static_cast<uint8_t>(std::clamp(128 + (source[i] - 128) * level / 100, 0, 255));
  }
}

}  // namespace audio_gain
