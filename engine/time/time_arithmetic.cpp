// The exact arithmetic on time records: conversion to another scale,
// difference, comparison and frame counts, over the ratios of
// time_ratio.hpp.
#include <limits>

#include "engine/time/time_ratio.hpp"
#include "lumacore/time.h"

using luma::time::Ratio;
using luma::time::ratioOf;

namespace {

constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();

}  // namespace

extern "C" {

int16_t TDB_ConvTime(const TDB *time, int32_t newScale, TDB *out, Boolean *exact) {
  const Ratio ratio = ratioOf(*time);
  const auto scale = static_cast<uint32_t>(newScale);
  if (exact != nullptr) *exact = false;
  if (ratio.den == 0 || scale == 0) {
    *out = TDB{0, 0, 1};
    return timeNoScaleErr;
  }
  // The tick count depends only on the value of the ratio, so a reduced
  // ratio could not bring an overflowing count back into range.
  const auto ticks = luma::time::rescale(ratio, scale);
  if (!ticks) {
    *out = TDB{0, 0, 1};
    return timeOverflowErr;
  }
  *out = TDB{ticks->value, newScale, 1};
  if (exact != nullptr) *exact = ticks->exact;
  return noErr;
}

int16_t TDB_SubTime(const TDB *a, const TDB *b, int32_t targetScale, TDB *out) {
  const Ratio left = ratioOf(*a);
  const Ratio right = ratioOf(*b);
  if (left.den == 0 || right.den == 0) {
    out->value = 0;
    out->scale = 0;
    return timeNoScaleErr;
  }
  const luma::time::WideRatio exact = luma::time::difference(left, right);
  if (targetScale != 0) {
    // Rounded once, from the exact difference: nothing is lost on the way.
    const auto ticks = luma::time::rescale(exact, static_cast<uint32_t>(targetScale));
    if (!ticks) {
      out->value = 0;
      out->scale = 0;
      return timeOverflowErr;
    }
    out->value = ticks->value;
    out->scale = targetScale;
    return noErr;
  }
  auto ratio = luma::time::narrow(exact);
  if (!ratio) ratio = luma::time::bestRatio(exact, luma::time::kApproximationLimit);
  if (!ratio) {
    out->value = kMin32;
    out->scale = 0;
    return timeSumOverflowErr;
  }
  *out = TDB{ratio->num, static_cast<int32_t>(ratio->den), 1};
  return noErr;
}

int16_t TDB_CompareTime(const TDB *a, const TDB *b, int32_t *result) {
  const Ratio left = ratioOf(*a);
  const Ratio right = ratioOf(*b);
  if (left.den == 0 || right.den == 0) return timeNoScaleErr;
  const luma::time::WideRatio gap = luma::time::difference(left, right);
  if (const auto ratio = luma::time::narrow(gap)) {
    *result = ratio->num;
  } else {
    *result = gap.num < 0 ? -1 : 1;  // a difference too wide to hold is not 0
  }
  return noErr;
}

// duration / frame = (d.value x f.scale) / (d.scale x f.value): both cross
// products are below 2^63, so the count is an exact integer division.
int16_t TDB_CountFrames(const TDB *duration, const TDB *frameDuration, Boolean roundUp,
                                 int32_t *count) {
  const Ratio time = ratioOf(*duration);
  const Ratio frame = ratioOf(*frameDuration);
  if (time.den == 0 || frame.den == 0 || frame.num == 0) return timeNoScaleErr;
  int64_t num = int64_t{time.num} * frame.den;
  int64_t den = int64_t{time.den} * frame.num;
  if (den < 0) {
    num = -num;
    den = -den;
  }
  int64_t frames = num / den;
  if (roundUp && num % den > 0) frames += 1;  // toward plus infinity
  if (frames < kMin32 || frames > kMax32) return timeOverflowErr;
  *count = static_cast<int32_t>(frames);
  return noErr;
}

}  // extern "C"
