// Recording automation: the mixer writes the moves of a gain or pan control
// made during playback into the item's band, one value per audio block.
#pragma once

#include <cstdint>

#include "lumacore/types.h"

namespace luma::audio {

// Writes `level` (0 ... 256, clamped; for gain the fader value x 128) at
// `time` (ticks from the item's start) into the band:
// - when the band just before the time differs from the level by 2 or more,
//   a point keeping the band's old value is put `ramp` ticks earlier (unless
//   a point already lies between there and the time), so the move ramps in;
// - points within `ramp` after the time are dropped (a write in progress
//   owns that stretch) and, when the old band at time + ramp differs from
//   the level by more than 1, a point keeping its old value is put there
//   (before the next point), so the band ramps back;
// - the point at the time takes the level (a point already there is
//   overwritten);
// - when the written point and the two before it have one height, the
//   middle one goes, so a steady control leaves only the ends of the flat.
// The band's first and last points always stay. False (nothing written)
// for a band of fewer than 2 points, a time outside the band, or no memory.
bool writeAutomation(Handle band, int32_t time, int32_t level, int32_t ramp);

}  // namespace luma::audio
