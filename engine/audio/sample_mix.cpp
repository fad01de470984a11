// Three-way mixing, and mixing any number of blocks through 32-bit
// accumulators: AudioSum adds each block, AudioLimit clips the sum back
// into samples.
#include <algorithm>
#include <cstdlib>

#include "engine/audio/sample_format.hpp"
#include "engine/runtime/kernel_loops.hpp"
#include "lumacore/audio_samples.h"

namespace {

using luma::forEachIndex;
using luma::audio::countOf;

bool sixteenBit(int16_t flags) { return (flags & kAudio16Bit) != 0; }

// 16-bit mix: each term s x g / 10000 toward zero. Wide is int32_t while
// every product fits (|g| <= 65535), which the vector units multiply
// fastest, and int64_t above.
template <typename Wide>
void mix16(const int16_t *s1, int32_t g1, const int16_t *s2, int32_t g2, const int16_t *s3, int32_t g3, size_t n,
           int16_t *out) {
  forEachIndex(n, [&](size_t i) {
    const Wide sum = Wide{s1[i]} * g1 / 10000 + Wide{s2[i]} * g2 / 10000 + Wide{s3[i]} * g3 / 10000;
    out[i] = static_cast<int16_t>(std::clamp<Wide>(sum, -32767, 32767));
  });
}

// 8-bit mix: the sum of three gain-table entries through the limiter table,
// computed instead of looked up (the tables' entries are these values):
// entry [r][s] is 256 + trunc(r x (s - 128) / 10) and the limiter gives
// 128 + the sum of the three terms held to 0 ... 255. Rows are held to the
// table's 0 ... 20. All in 16 bits, the width the vector units divide by a
// constant in.
int16_t gainRow(int32_t gain) { return static_cast<int16_t>(std::clamp(gain / 1000, 0, 20)); }

int16_t term8(int16_t row, uint8_t s) { return static_cast<int16_t>(row * (int16_t{s} - 128) / 10); }

void mix8(const uint8_t *s1, int16_t r1, const uint8_t *s2, int16_t r2, const uint8_t *s3, int16_t r3, size_t n,
          uint8_t *out) {
  forEachIndex(n, [&](size_t i) {
    const auto sum = static_cast<int16_t>(128 + term8(r1, s1[i]) + term8(r2, s2[i]) + term8(r3, s3[i]));
    out[i] = static_cast<uint8_t>(std::clamp<int16_t>(sum, 0, 255));
  });
}

// Accumulators wrap like the processor's adds instead of overflowing.
int32_t wrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

extern "C" {

void AudioMix(const void *source1, int32_t gain1, const void *source2, int32_t gain2, const void *source3,
              int32_t gain3, int32_t bytes, void *destination, int16_t format) {
  if (sixteenBit(format)) {
    const size_t n = countOf(bytes / 2);
    const auto *s1 = static_cast<const int16_t *>(source1), *s2 = static_cast<const int16_t *>(source2),
               *s3 = static_cast<const int16_t *>(source3);
    auto *out = static_cast<int16_t *>(destination);
    const bool narrow = std::max({std::llabs(gain1), std::llabs(gain2), std::llabs(gain3)}) <= 65535;
    (narrow ? mix16<int32_t> : mix16<int64_t>)(s1, gain1, s2, gain2, s3, gain3, n, out);
  } else {
    mix8(static_cast<const uint8_t *>(source1), gainRow(gain1), static_cast<const uint8_t *>(source2), gainRow(gain2),
         static_cast<const uint8_t *>(source3), gainRow(gain3), countOf(bytes), static_cast<uint8_t *>(destination));
  }
}

void AudioSum(const void *source, int32_t *accumulators, int32_t bytes, int32_t gain, int16_t format) {
  // 4096 is unity. The gain is held to 16 bits before it is used as a
  // 16-bit factor, so that 8x (32768) does not turn into -8x.
  const auto g = static_cast<int16_t>(std::clamp(gain >> 4, -32768, 32767));
  int32_t *acc = accumulators;
  if (sixteenBit(format)) {
    const auto *s = static_cast<const int16_t *>(source);
    // At unity (s x 4096) >> 8 is s x 16 exactly.
    forEachIndex(countOf(bytes / 2), [&](size_t i) { acc[i] = wrappingAdd(acc[i], (int32_t{s[i]} * g) >> 8); });
  } else {
    const auto *u = static_cast<const uint8_t *>(source);
    forEachIndex(countOf(bytes), [&](size_t i) { acc[i] = wrappingAdd(acc[i], (int32_t{u[i]} - 128) * g); });
  }
}

void AudioLimit(const int32_t *accumulators, void *destination, int32_t bytes, int16_t format) {
  const int32_t *acc = accumulators;
  if (sixteenBit(format)) {
    // From 0x80000 up the shifted value passes 32767, below -0x80000 it
    // passes -32768: holding the shifted value clips at both.
    auto *out = static_cast<int16_t *>(destination);
    forEachIndex(countOf(bytes / 2),
                 [&](size_t i) { out[i] = static_cast<int16_t>(std::clamp(acc[i] >> 4, -32768, 32767)); });
  } else {
    auto *out = static_cast<uint8_t *>(destination);
    forEachIndex(countOf(bytes),
                 [&](size_t i) { out[i] = static_cast<uint8_t>(std::clamp(acc[i] >> 12, -128, 127) + 128); });
  }
}

}  // extern "C"
