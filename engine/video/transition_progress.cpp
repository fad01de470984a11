/*
 * Maps the progress given to a transition module into its start and end span, counting it
 * backwards when reversed, and decides which source track A or B feeds. The C entry point exposes
 * the track choice.
 */
#include "engine/video/transition_progress.hpp"

#include <algorithm>
#include <limits>

#include "lumacore/transitions.h"

namespace luma::transitions {
namespace {

// Clamps a 64-bit result into int32 so that extreme percentages saturate instead of wrapping.
int32_t held(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

Progress remapProgress(Progress progress, int32_t startPercent, int32_t endPercent, bool reverse) {
  constexpr int32_t kWhole = 10000;
  if (progress.total <= 0) progress = {0, 1};
  if (startPercent != 0 || endPercent != kWhole) {
    const int64_t span = int64_t{endPercent} - startPercent;
    // For start 2000 and end 8000 at part 1 of 4: 2000 + 6000 x 1 / 4 = 3500 of 10000; reversing
    // then gives 6500.
    progress = {held(startPercent + span * progress.part / progress.total), kWhole};
  }
  if (reverse) progress.part = held(int64_t{progress.total} - progress.part);
  return progress;
}

int16_t sourceOfTrack(uint8_t trackOrder, uint8_t reverse, int16_t track) {
  // Track A is source 1 when the two bytes are equal, so changing either byte swaps the sources.
  // Any nonzero track is taken as B.
  const int16_t sourceOfA = trackOrder == reverse ? 1 : 2;
  return track == 0 ? sourceOfA : static_cast<int16_t>(3 - sourceOfA);
}

}  // namespace luma::transitions

extern "C" int16_t TransitionSourceOfTrack(uint8_t trackOrder, uint8_t reverse, int16_t track) {
  return luma::transitions::sourceOfTrack(trackOrder, reverse, track);
}
