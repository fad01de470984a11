// Converting clip times between time bases: to the nearest frame start of
// the target base, out points as the end of their frame.
#pragma once

#include <cstdint>

#include "lumacore/clips.h"

namespace luma::clips {

inline constexpr int32_t kUnset = -1;

// A 64-bit result held to the 32-bit range.
int32_t saturated(int64_t value);

// Equal in scale and samp; the value does not count.
bool sameBase(const TDB &a, const TDB &b);
// A time (a frame start) from one base to the other, by the rule itself.
int32_t convertStart(int32_t time, const TDB &from, const TDB &to);
// A time, or an out point (the first tick of its frame) as the end of that
// frame; an unset time, or equal bases, leave it unchanged.
int32_t convertTime(int32_t time, const TDB &from, const TDB &to, bool isOut);
// The twelve markers (the out point at index 1) from one base to the other.
void convertMarkers(const int32_t (&from)[kClipMarkerSlots], int32_t (&to)[kClipMarkerSlots], const TDB &fromBase,
                    const TDB &toBase);

// A clip time shown in the caller's base, and a caller's time stored in the
// clip's base; a null base means the clip's own.
int32_t toCaller(const ClipRecord &clip, int32_t time, const TDB *base, bool isOut);
int32_t fromCaller(const ClipRecord &clip, int32_t time, const TDB *base, bool isOut);

}  // namespace luma::clips
