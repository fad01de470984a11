// Calling a transition module, and the version-2 form of its record.
#pragma once

#include "lumacore/transitions.h"

namespace luma::transitions {

// The version-2 record filled from a version-3 one: part and total in
// frames (video::framesOf), the frame rate in place of the time base, the
// get-video call counting its time in frames.
TransitionRecordV2 versionTwoRecord(const TransitionRecord &record);

}  // namespace luma::transitions
