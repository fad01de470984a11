// Exact rational arithmetic on times in seconds, and the best rational
// approximation used when an exact result has no 32-bit terms.
#pragma once

#include <cstdint>
#include <optional>

#include "lumacore/time.h"

namespace luma::time {

// A time in seconds as 32-bit terms: a signed numerator over an unsigned
// denominator. A record's ratio is value / scale with the scale read
// unsigned; a zero denominator marks a record without a time base.
struct Ratio {
  int32_t num;
  uint32_t den;
};

inline Ratio ratioOf(const TDB &time) { return {time.value, static_cast<uint32_t>(time.scale)}; }

// An exact result of 32-bit ratios with wider terms: |num| < 2^64 and
// 0 < den < 2^64.
struct WideRatio {
  __int128 num;
  uint64_t den;
};

// a - b exactly, over the least common multiple of the denominators; when
// a numerator is 0 the other operand keeps its denominator. Both
// denominators must be nonzero.
WideRatio difference(Ratio a, Ratio b);

// The ratio with 32-bit terms: as it stands when they fit, else in lowest
// terms when those fit; nothing when even those are too wide.
std::optional<Ratio> narrow(const WideRatio &ratio);

// Approximations never have a term above this.
inline constexpr uint32_t kApproximationLimit = uint32_t{1} << 30;

// The closest p/q to the ratio with p and q at most limit (1 ... 2^31 - 1),
// the sign on p; of two equally close, the one with the smaller terms.
// Nothing when |ratio| > limit, which no admissible ratio reaches.
std::optional<Ratio> bestRatio(const WideRatio &ratio, uint32_t limit);

// A time in ticks of a scale.
struct Ticks {
  int32_t value;
  bool exact;  // nothing was rounded
};

// ratio x scale ticks rounded to nearest, halves toward plus infinity.
// Nothing when the exact tick count lies outside the 32-bit range (even if
// rounding would bring it back). The scale must be nonzero.
std::optional<Ticks> rescale(Ratio ratio, uint32_t scale);
std::optional<Ticks> rescale(const WideRatio &ratio, uint32_t scale);

}  // namespace luma::time
