// Calling a transition module, and the version-2 form of its record.
#pragma once

#include <cstdint>

#include "engine/video/transition_progress.hpp"
#include "lumacore/transitions.h"

namespace luma::transitions {

// The version-2 record filled from a version-3 one: part and total in
// frames (see framesOf), the frame rate in place of the time base, the
// get-video call counting its time in frames.
TransitionRecordV2 versionTwoRecord(const TransitionRecord &record);

// Part and total in frames of the record's time base: divided by its frame
// length, or for a time base of a rate below 24 rescaled by the current
// time base's rate over its own, both rounded. Unconverted without a usable
// time base or when the converted total is not positive.
Progress framesOf(const TransitionRecord &record);

}  // namespace luma::transitions
