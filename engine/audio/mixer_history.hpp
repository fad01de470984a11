// The mixer's engine-wide delay lines. Playback sounds a span some spans
// after it was mixed, so what the mixer window shows passes through rings
// of `delay` spans: each meter value is stored at the ring's position and
// the value stored `delay` spans earlier is shown; a fader move recorded
// for automation waits in the ring and is written into its band when it
// leaves it (or when the history is flushed). Both rings move on by one
// entry for each span mixed.
#pragma once

#include <cstdint>

#include "lumacore/audio_render.h"
#include "lumacore/types.h"

namespace luma::audio {

// A fader value to write into a band: level 0 ... 256 at time (ticks from
// the item's start), ramped over `ramp` ticks.
struct AutomationPoint {
  Handle band = nullptr;
  int32_t time = 0;
  int32_t level = 0;
  int32_t ramp = 0;
};

// Keeps the point in the track's ring until it leaves it.
void recordAutomation(int32_t track, const AutomationPoint &point);

// Moves both rings on by one span, writing the automation that leaves the
// track ring.
void advanceMixerHistory();

}  // namespace luma::audio
