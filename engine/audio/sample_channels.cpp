/*
 * Edits blocks of interleaved stereo samples in place: copying, muting or swapping channels,
 * panning by weakening one side, and reversing whole frames, plus turning a tick count into a byte
 * count. 8-bit samples are unsigned around 128 and 16-bit ones signed around 0, so the templates
 * take that centre and scale the distance from it. Mono formats, empty blocks and the neutral mode
 * or pan return at once.
 */
#include "engine/audio/sample_channels.hpp"

#include <algorithm>
#include <utility>

#include "engine/runtime/kernel_loops.hpp"
#include "lumacore/audio_render.h"
#include "lumacore/audio_samples.h"

namespace luma::audio {
namespace {

// One channel (0 left, 1 right) of a stereo block scaled by num / 100.
template <typename Sample, int32_t kCentre>
void scaleChannel(Sample *samples, size_t frames, size_t channel, int32_t num) {
  forEachIndex(frames, [&](size_t i) {
    Sample &s = samples[2 * i + channel];
    // The division truncates toward zero: an 8-bit sample of 228 with num 40 becomes 128 + 100 x
    // 40 / 100 = 168; num 0 sets the sample to its centre.
    s = static_cast<Sample>(kCentre + (int32_t{s} - kCentre) * num / 100);
  });
}

template <typename Sample, int32_t kCentre>
void stereoMode(Sample *samples, size_t frames, int16_t mode) {
  switch (mode) {
    case kChannelsLeftToBoth: forEachIndex(frames, [&](size_t i) { samples[2 * i + 1] = samples[2 * i]; }); break;
    case kChannelsRightToBoth: forEachIndex(frames, [&](size_t i) { samples[2 * i] = samples[2 * i + 1]; }); break;
    // Muting is scaling by 0, which puts each sample of that channel at its centre.
    case kChannelsMuteRight: scaleChannel<Sample, kCentre>(samples, frames, 1, 0); break;
    case kChannelsMuteLeft: scaleChannel<Sample, kCentre>(samples, frames, 0, 0); break;
    case kChannelsSwap:
      forEachIndex(frames, [&](size_t i) { std::swap(samples[2 * i], samples[2 * i + 1]); });
      break;
    default: break;
  }
}

}  // namespace

void applyChannelMode(uint8_t *block, int32_t bytes, Format format, int16_t mode) {
  if (!isStereo(format) || mode == kChannelsAsRecorded || bytes <= 0) return;
  const size_t frames = countOf(bytes / frameBytes(format));
  if (is16Bit(format)) {
    stereoMode<int16_t, 0>(reinterpret_cast<int16_t *>(block), frames, mode);
  } else {
    stereoMode<uint8_t, 128>(block, frames, mode);
  }
}

void applyPan(uint8_t *block, int32_t bytes, Format format, int32_t pan) {
  if (!isStereo(format) || pan == 0 || bytes <= 0) return;
  pan = std::clamp(pan, -100, 100);
  const size_t frames = countOf(bytes / frameBytes(format));
  // A positive pan weakens the left channel: pan 30 keeps the right as is and scales the left to
  // 70 / 100; pan -100 silences the right.
  const size_t channel = pan > 0 ? 0 : 1;
  const int32_t num = 100 - (pan > 0 ? pan : -pan);
  if (is16Bit(format)) {
    scaleChannel<int16_t, 0>(reinterpret_cast<int16_t *>(block), frames, channel, num);
  } else {
    scaleChannel<uint8_t, 128>(block, frames, channel, num);
  }
}

void reverseFrames(uint8_t *block, int32_t bytes, Format format) {
  // Reversing by frame size keeps each frame's bytes and channels together; any frame size other
  // than 1 or 2 is handled as 4-byte units.
  switch (frameBytes(format)) {
    case 1: BlockBackwards_inplace(block, bytes); break;
    case 2: BlockBackwardsWord_inplace(block, bytes / 2); break;
    default: BlockBackwardsLong_inplace(block, bytes / 4); break;
  }
}

int64_t bytesOfTicks(int64_t ticks, int32_t scale, int32_t rate, Format format) {
  if (scale <= 0) return 0;
  const int64_t bpf = frameBytes(format);
  // 600 ticks at scale 600, rate 22050 and 4-byte frames give 88200 bytes; the rounding down to a
  // whole frame keeps channels aligned.
  const int64_t bytes = ticks * (int64_t{rate} * bpf) / scale;
  return bytes - bytes % bpf;
}

}  // namespace luma::audio
