// The gain of one track in the timeline mix and the kernels that add its
// block into the accumulators. Gains are 16.16 (65536 = unity);
// accumulators are those of AudioSum (a 16-bit sample at unity adds
// sample x 16, an 8-bit one (u - 128) x 4096).
#pragma once

#include <cstdint>

#include "lumacore/audio_render.h"
#include "lumacore/types.h"

namespace luma::audio {

inline constexpr int32_t kUnityGain = 65536;

// The logarithmic fade of a gain below unity: L = g x 100 / 65536, then
// trunc((100 - 50 log10(100 - L)) x 655.36) held to 0 ... 65536. Gains of
// 0 and from unity up are returned as they are.
int32_t logFade(int32_t gain);

// The clip's gain percentage p on top: p x (g / 100), the division first.
// 0 (unset) and 100 leave the gain exactly as it is.
int32_t withClipGain(int32_t gain, int32_t percent);

// Adds the block into the accumulators with the gain (AudioSum); the first
// contributing block clears them first.
void accumulate(const uint8_t *block, int32_t *acc, int32_t bytes, int32_t gain, int16_t flags, bool first);

// The same for the mixer's tracks, measuring the track's level as it goes:
// the largest positive sample (or scaled value) over full scale. The
// accumulator is stored by the first block and added to by the others.
float accumulateMetered(const uint8_t *block, int32_t *acc, int32_t bytes, int32_t gain, int16_t flags, bool first);

// The master meter's levels from the accumulators of the mix: the largest
// positive accumulator >> 4 of each channel over 32767, times the
// channel's factor.
void meterAccumulators(const int32_t *acc, int32_t samples, bool stereo, AudioMasterMeter *meter);

}  // namespace luma::audio
