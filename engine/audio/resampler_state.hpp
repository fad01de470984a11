// What the resampler keeps between calls, in a pointer block that the
// main frame's block of global slot 174 points at (offset 40): the dither
// generator, the 8-bit expansion table, five designed filters (most
// recently used first) and the working buffers, which grow to the largest
// request and are kept. Also the project settings it reads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/audio/resample_filter.hpp"

namespace luma::audio {

// The cleared block the main frame puts into slot 174, and where in it the
// resampler's state hangs.
inline constexpr int32_t kMainFrameBlockBytes = 56;
inline constexpr size_t kResamplerStateOffset = 40;
static_assert(kResamplerStateOffset + sizeof(void *) <= kMainFrameBlockBytes);

// 16-bit samples to 8 bits with dither: each sample adds a new dither
// value and takes away the previous one, which moves the noise toward high
// frequencies.
struct Dither {
  int32_t seed = 0;
  int8_t previous = 0;

  // seed = (seed x 7141 + 54773) mod 259200, then seed x 256 / 259200 as a
  // signed byte.
  int8_t next() {
    seed = (seed * 7141 + 54773) % 259200;
    return static_cast<int8_t>(static_cast<uint8_t>(seed * 256 / 259200));
  }
  uint8_t reduce(int16_t v) {
    const int8_t b = next();
    const int32_t c = v + b - previous;
    previous = b;
    return static_cast<uint8_t>(std::clamp(c >> 8, -128, 127) + 128);
  }
};

inline constexpr size_t kOutputBlock = 1024;
inline constexpr int32_t kCachedFilters = 5;

struct ResamplerState {
  Dither dither;
  // 8-bit samples as 16-bit working samples: (i - 128) x 256 below 128,
  // (i - 128) x 32767 / 127 from 128 up, so that 255 reaches 32767.
  int16_t expansion[256];
  FilterTable filters[kCachedFilters];
  int16_t *work;  // working samples, one run per channel
  size_t workCapacity;
  int16_t *coefficients;  // one output's coefficients below a ratio of 1
  size_t coefficientCapacity;
  int16_t outputs[2][kOutputBlock];  // filtered values before the output format
};

// The state, made cleared on first use (with the block of slot 174 when
// that is missing); null without memory.
ResamplerState *resamplerState();

// The designed filter for the spec, from the cache or designed and put at
// its front (the least recently used one is let go): 0, or designFilter's
// error.
OSErr cachedFilter(ResamplerState &state, const FilterSpec &spec, bool withPhases, const FilterTable *&filter);

// Grows one of the state's buffers to at least `count` values; false when
// the memory cannot be had (the buffer is kept).
bool reserveValues(int16_t *&buffer, size_t &capacity, size_t count);

// The project's resampling quality (resampleQ) and dither switch, from the
// settings block of global slot 342; 0 and off without one.
struct ResampleSettings {
  int32_t quality;
  bool dither;
};
ResampleSettings projectResampleSettings();

}  // namespace luma::audio
