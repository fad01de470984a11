// What the track lookups read of an item's clip: its time base, in and out
// points, poster frame and direction, all in the clip's own ticks. One
// table lookup serves them all (the local-frame mapping runs per frame).
#pragma once

#include <cstdint>

#include "lumacore/tracks.h"

namespace luma::tracks {

struct ItemClip {
  TDB base{};
  int32_t in = 0;
  int32_t out = 0;
  int32_t poster = -1;  // -1: unset
  bool backwards = false;
};

// The clip; an unknown clip reads as one counted in `fallback` (cleared when
// that is null) with in and out 0 and no poster frame.
ItemClip itemClip(int32_t clipID, const TDB *fallback);

}  // namespace luma::tracks
