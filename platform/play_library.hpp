// Stand-in for the real-time play library: whether real-time playback is
// enabled, and the idle processing run after every message.
#pragma once

#include <cstdint>

#include "lumacore/types.h"

namespace platform {

LUMA_API void setRealTimePlayback(bool enabled);
LUMA_API bool realTimePlaybackEnabled();
// Idle processing of the play modules; counts its calls so tests can see
// that the message loop runs it.
LUMA_API void ServicePlayIdleProcs();
LUMA_API uint64_t playIdleCalls();

}  // namespace platform
