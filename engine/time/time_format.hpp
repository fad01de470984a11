// Reading a packed time format.
#pragma once

#include <cstdint>

#include "lumacore/timecode.h"

namespace luma::timecode {

constexpr int32_t rateField(int32_t format) { return format & kTimeFormatRateMask; }

// The rate a format counts at: 0 counts as 1 and 2997 (29.97 per second,
// labelled at 30) as 30.
constexpr int32_t countingRate(int32_t format) {
  const int32_t rate = rateField(format);
  return rate == 0 ? 1 : rate == 2997 ? 30 : rate;
}

constexpr int32_t formatKind(int32_t format) { return format & kTimeFormatKindMask; }

}  // namespace luma::timecode
