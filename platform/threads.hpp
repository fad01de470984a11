// Threads named by 32-bit ids, and cooperative suspension.
//
// A thread gets its id the first time it asks for it (or uses a message
// queue). Suspending a thread does not stop it where it stands: it stops at
// its next post, send or suspension point, and stays there until resumed.
// The check and the queuing of a post or send happen under one lock that
// suspendThread takes too, so once suspendThread has returned the thread
// queues nothing more; whatever it queued before can be discarded
// (discardMessages), which also releases it from a send it is waiting on.
#pragma once

#include <cstdint>

#include "lumacore/types.h"

namespace platform {

using ThreadId = uint32_t;
inline constexpr uint32_t kNoSuchThread = UINT32_MAX;

LUMA_API ThreadId currentThreadId();
// Both return the suspend count from before the call, kNoSuchThread for an
// unknown or ended thread. Resuming a thread that is not suspended returns 0
// and changes nothing.
LUMA_API uint32_t suspendThread(ThreadId thread);
LUMA_API uint32_t resumeThread(ThreadId thread);
// Waits here while the calling thread is suspended.
LUMA_API void suspensionPoint();

}  // namespace platform
