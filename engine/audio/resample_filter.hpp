// The windowed-sinc filters of the resampler: a Kaiser-windowed low-pass
// sampled 256 times per zero crossing over one wing, as 16-bit values, and
// the dot product that applies them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lumacore/types.h"

namespace luma::audio {

struct FilterSpec {
  int32_t taps;   // 13 or 27
  double cutoff;  // of the sampling rate: 0.5, or the quality's own below a ratio of 1
  double beta;    // of the Kaiser window
  bool operator==(const FilterSpec &) const = default;
};

inline constexpr int32_t kEntriesPerCrossing = 256;
// Phases of the table for ratios of at least 1: the position's fraction
// p >> 7, and whether p's low 7 bits are 0, which moves the right wing's
// first entry by one.
inline constexpr int32_t kPhases = 2 * kEntriesPerCrossing;
inline constexpr size_t kDotBlock = 16;

// One designed filter, its memory in pointer blocks of the engine.
struct FilterTable {
  FilterSpec spec;
  int32_t length;  // N = (taps + 1) x 128 entries of one wing; 0 for no filter
  int32_t gain;    // the output scale before it is scaled by a ratio below 1
  int16_t *values;
  // For ratios of at least 1 only (else null): both wings' coefficients
  // for each phase, phaseIndex(p) x window onwards, over the frames from
  // wingFrames() - 1 before the position's frame; window is a multiple of
  // kDotBlock, the coefficients past both wings 0.
  int16_t *phases;
  int32_t window;

  // Frames of one wing: (taps + 1) / 2.
  int32_t wingFrames() const { return (spec.taps + 1) / 2; }
};

inline int32_t phaseIndex(int32_t p) { return 2 * (p >> 7) + ((p & 127) != 0 ? 1 : 0); }

// I0, the modified Bessel function of the first kind of order 0, by its
// power series to a relative 1e-21.
double besselI0(double x);

// Designs the filter (with its phases when asked): 0, -108 without memory,
// -50 when its gain does not fit 16 bits. Release with releaseFilter.
OSErr designFilter(const FilterSpec &spec, bool withPhases, FilterTable &out);
void releaseFilter(FilterTable &table);

// The sum of the products c[i] x s[i] each rounded to 14 fraction bits:
// (product + 8192 x bit 13 of the product) >> 14. count is a multiple of
// kDotBlock.
int32_t roundedDot(const int16_t *coefficients, const int16_t *samples, size_t count);

}  // namespace luma::audio
