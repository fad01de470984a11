/*
 * Converts gains into the 16.16 factors the mix applies, and adds each track's block into 32-bit
 * accumulators. accumulate clears the accumulators on the first block and leaves the summing to
 * AudioSum. accumulateMetered does the sum itself, in the same units, so it can find the track's
 * peak along the way. meterAccumulators then reads the summed accumulators into the master meter,
 * so its reading reflects only the tracks already added.
 */
#include "engine/audio/mix_gain.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/runtime/kernel_loops.hpp"
#include "lumacore/audio_samples.h"

namespace luma::audio {
namespace {

constexpr float kFull16 = 0.0000305185f;  // 1 / 32767
constexpr float kFull8 = 0.007874016f;    // 1 / 127

// The 16-bit factor of a gain, held as AudioSum holds it.
int32_t factorOf(int32_t gain) { return std::clamp(gain >> 4, -32768, 32767); }

// One sample's value in accumulator units and its meter reading (the
// sample at unity, else the value scaled back to a sample).
template <bool kWide>
inline int32_t scaled(int32_t sample, int32_t k, bool unity) {
  // Example: gain 32768 gives k 2048, so a 16-bit sample of 1000 adds 2048000 >> 8 = 8000, half of
  // the unity 16000, and an 8-bit offset of 10 adds 20480, half of 40960.
  if constexpr (kWide) return unity ? sample * 16 : (k * sample) >> 8;
  return unity ? sample * 4096 : k * sample;
}

template <bool kWide, typename Sample>
float meteredKernel(const Sample *s, int32_t *__restrict acc, size_t n, int32_t gain, bool first) {
  const int32_t k = factorOf(gain);
  const bool unity = gain == kUnityGain;
  const int32_t centre = kWide ? 0 : 128;
  int32_t peak = 0;
  if (first) {
    forEachIndex(n, [&](size_t i) { acc[i] = scaled<kWide>(int32_t{s[i]} - centre, k, unity); });
  } else {
    forEachIndex(n, [&](size_t i) { acc[i] += scaled<kWide>(int32_t{s[i]} - centre, k, unity); });
  }
  // The level: the sample at unity, the scaled value brought back to a
  // sample otherwise; negative values do not count.
  const int32_t shift = unity ? 0 : (kWide ? 4 : 12);
  for (size_t i = 0; i < n; ++i) {
    // Shifting back undoes the unity scale: 8000 >> 4 = 500 and 20480 >> 12 = 5, half of each
    // sample.
    const int32_t reading = unity ? int32_t{s[i]} - centre : scaled<kWide>(int32_t{s[i]} - centre, k, false) >> shift;
    peak = std::max(peak, reading);
  }
  return static_cast<float>(peak) * (kWide ? kFull16 : kFull8);
}

}  // namespace

int32_t logFade(int32_t gain) {
  if (gain <= 0 || gain >= kUnityGain) return gain;
  // The factor is 100 / 65536. Example: 32768 gives L = 50, then (100 - 50 x 1.699) x 655.36 =
  // 9864.
  const double level = gain * 0.00152587890625;
  const double faded = std::trunc((100.0 - 50.0 * std::log10(100.0 - level)) * 655.36);
  return static_cast<int32_t>(std::clamp(faded, 0.0, 65536.0));
}

int32_t withClipGain(int32_t gain, int32_t percent) {
  if (percent == 0 || percent == 100) return gain;
  // Example: 65536 at 50 percent gives 50 x 655 = 32750, not 32768, because the division runs
  // first.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{percent} * (gain / 100), INT32_MIN, INT32_MAX));
}

void accumulate(const uint8_t *block, int32_t *acc, int32_t bytes, int32_t gain, int16_t flags, bool first) {
  // There is one 32-bit accumulator per sample, so a 16-bit block needs half as many as it has
  // bytes.
  if (first) std::memset(acc, 0, static_cast<size_t>((flags & kAudio16Bit) != 0 ? bytes / 2 : bytes) * 4);
  AudioSum(block, acc, bytes, gain, flags);
}

float accumulateMetered(const uint8_t *block, int32_t *acc, int32_t bytes, int32_t gain, int16_t flags, bool first) {
  if ((flags & kAudio16Bit) != 0)
    return meteredKernel<true>(reinterpret_cast<const int16_t *>(block), acc, static_cast<size_t>(bytes / 2), gain,
                               first);
  return meteredKernel<false>(block, acc, static_cast<size_t>(bytes), gain, first);
}

void meterAccumulators(const int32_t *acc, int32_t samples, bool stereo, AudioMasterMeter *meter) {
  if (meter == nullptr) return;
  int32_t peak[2] = {0, 0};
  for (int32_t i = 0; i < samples; ++i) {
    // In interleaved stereo, even accumulators feed the left peak and odd ones the right; peaks
    // start at 0, so negative values never register.
    const int32_t c = stereo ? (i & 1) : 0;
    peak[c] = std::max(peak[c], acc[i] >> 4);
  }
  // A stereo mix on a one-channel meter sets no level.
  if (stereo) {
    if (meter->channels > 1) {
      SetMasterVU(meter, 0, static_cast<float>(peak[0]) * kFull16 * meter->factor[0]);
      SetMasterVU(meter, 1, static_cast<float>(peak[1]) * kFull16 * meter->factor[1]);
    }
  } else if (meter->channels >= 1) {
    SetMasterVU(meter, 0, static_cast<float>(peak[0]) * kFull16 * meter->factor[0]);
  }
}

}  // namespace luma::audio
