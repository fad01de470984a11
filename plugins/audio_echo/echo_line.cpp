/*
 * Derives the delay length from the settings and the rate, and the handle's layout from it. It
 * accepts a stored line only when every header field matches, and runs the feedback recurrence. A
 * caller asks storedLine first. On null it sizes the handle with stateBytes and builds a header
 * with delayFrames. After runLine it saves the moved header back.
 */
#include "audio_echo/echo_line.hpp"

#include <algorithm>
#include <cstring>

#include "lumacore/plugin_utilities.h"

namespace audio_echo {

// Example: 250 ms at 48000 Hz gives 12000 frames. At 500 Hz, 1 ms gives 0, raised to 1. The 64-bit
// product keeps 2000 ms times a large rate from overflowing.
int32_t delayFrames(const Settings &settings, int32_t rate) {
  // At most two seconds at 384 kHz, whatever rate is asked.
  const int64_t frames = int64_t{std::clamp(settings.delayMs, 1, 2000)} * rate / 1000;
  return static_cast<int32_t>(std::clamp<int64_t>(frames, 1, kMaxDelayFrames));
}

int32_t stateBytes(const Settings &settings, int32_t rate, int32_t channels) {
  return kLineOffset + delayFrames(settings, rate) * channels * static_cast<int32_t>(sizeof(int16_t));
}

int16_t *storedLine(uint8_t *state, int32_t size, const Settings &settings, int32_t rate, int32_t channels,
                    LineHeader &line) {
  // The size must match exactly, so a handle holding only settings never passes.
  if (rate <= 0 || size != stateBytes(settings, rate, channels)) return nullptr;
  std::memcpy(&line, state + kStateOffset, sizeof line);
  // The position range check keeps runLine's indexing inside the line.
  const bool matches = line.rate == rate && line.channels == channels && line.frames == delayFrames(settings, rate) &&
                       line.position >= 0 && line.position < line.frames;
  return matches ? reinterpret_cast<int16_t *>(state + kLineOffset) : nullptr;
}

void runLine(const Settings &settings, LineHeader &line, int16_t *samples, const uint8_t *source,
             uint8_t *destination, int32_t bytes, int16_t format) {
  // Capping feedback at 95 percent makes every repeat softer than the last.
  const int32_t feedback = std::clamp(settings.feedbackPercent, 0, 95);
  const bool wide = (format & kAudio16Bit) != 0;
  const int32_t count = wide ? bytes / 2 : bytes;
  const int32_t channels = line.channels;
  int32_t position = line.position;
  // Each sample depends on the one a delay earlier: a recurrence, run in
  // order.
  for (int32_t i = 0; i < count; ++i) {
    const int32_t c = i % channels;
    // The held value is the output from one delay earlier. Replacing it with y makes each repeat
    // feed on the repeats before it.
    int16_t &held = samples[position * channels + c];
    // Example: 8-bit 200 becomes 72 × 256 = 18432. On the way back, 18432 >> 8 + 128 gives 200
    // again.
    const int32_t x = wide ? reinterpret_cast<const int16_t *>(source)[i] : (source[i] - 128) * 256;
    // Example: x 1000, held 2000, feedback 40 gives 1000 + 800 = 1800.
    const int32_t y = std::clamp(x + held * feedback / 100, -32768, 32767);
    held = static_cast<int16_t>(y);
    if (wide) {
      reinterpret_cast<int16_t *>(destination)[i] = static_cast<int16_t>(y);
    } else {
      destination[i] = static_cast<uint8_t>((y >> 8) + 128);
    }
    // The position moves only after the frame's last channel and wraps at the delay length.
    if (c == channels - 1 && ++position == line.frames) position = 0;
  }
  line.position = position;
}

}  // namespace audio_echo
