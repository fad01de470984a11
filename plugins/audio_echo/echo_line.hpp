// The echo's delay line: y[n] = x[n] + feedback x y[n - delay] / 100 for
// each channel, held to the sample's range. The line is kept in the
// filter's handle after its settings, so that it carries across spans;
// a flush (looped playback wrapped) clears it.
#pragma once

#include <cstdint>

namespace audio_echo {

struct Settings {
  int32_t version = 1;
  int32_t delayMs = 250;         // 1 ... 2000
  int32_t feedbackPercent = 40;  // 0 ... 95
};

// The state after the settings in the handle, then the line's samples
// (int16_t, channels x frames, 8-bit sound kept as (u - 128) x 256).
struct LineHeader {
  int32_t rate = 0;
  int32_t channels = 0;
  int32_t frames = 0;    // the delay in frames
  int32_t position = 0;  // the frame the next sample reads and replaces
};

inline constexpr int32_t kMaxDelayFrames = 2 * 384000;
inline constexpr int32_t kStateOffset = sizeof(Settings);
inline constexpr int32_t kLineOffset = kStateOffset + sizeof(LineHeader);

// The frames of the delay at the rate.
int32_t delayFrames(const Settings &settings, int32_t rate);

// The bytes of a handle holding the settings, the header and the line.
int32_t stateBytes(const Settings &settings, int32_t rate, int32_t channels);

// The line kept in a handle's `size` bytes (the settings first), with its
// header in `line`; null when they hold no line for these settings at the
// rate and channels: another size, delay, rate or channel count, or a
// position outside the line. The bytes come from saved projects; a caller
// given null makes a new silent line.
int16_t *storedLine(uint8_t *state, int32_t size, const Settings &settings, int32_t rate, int32_t channels,
                    LineHeader &line);

// Runs the line over bytes of sound (stereo and 16-bit from the format),
// source to destination, and moves the line's position on.
void runLine(const Settings &settings, LineHeader &line, int16_t *samples, const uint8_t *source,
             uint8_t *destination, int32_t bytes, int16_t format);

}  // namespace audio_echo
