// Per-thread message queues: post, synchronous send (also across threads),
// get, peek, dispatch, timers and registered message names.
//
// Each thread gets its queue the first time it needs one. A queue hands out,
// in this order: messages sent from other threads (processed on the spot, not
// returned), posted messages in the order they were posted, the quit message,
// and last the message of a timer that is due. A thread that waits for the
// answer to a send keeps processing the sends addressed to it, so two threads
// that send to each other do not lock up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lumacore/types.h"
#include "platform/messages.hpp"

namespace platform {

// Which messages a call takes: from one window (0: any window and the
// thread's own messages) and with codes first … last (both 0: every code).
// The quit message passes every filter.
struct MessageFilter {
  WindowId window = 0;
  uint32_t first = 0;
  uint32_t last = 0;
};

enum class PeekMode { Keep, Remove };

// Queues a message for the window's thread; window 0 queues it for the
// calling thread. False when the window does not exist.
LUMA_API bool postMessage(WindowId window, uint32_t code, intptr_t wparam = 0, intptr_t lparam = 0);
// Makes the calling thread's getMessage return false once the messages
// posted before it are taken.
LUMA_API void postQuitMessage(int32_t exitCode);

// Calls the window's procedure and returns its answer: directly on the
// window's own thread, otherwise through the window's thread, waiting for it.
// 0 when the window does not exist or is destroyed before it answers.
LUMA_API intptr_t sendMessage(WindowId window, uint32_t code, intptr_t wparam = 0, intptr_t lparam = 0);

// Waits for the next message; false (with the message msg::kQuit, wparam the
// exit code) once the quit message is taken.
LUMA_API bool getMessage(Message &out, const MessageFilter &filter = {});
// Takes or looks at the next message without waiting; false when there is none.
LUMA_API bool peekMessage(Message &out, const MessageFilter &filter = {}, PeekMode mode = PeekMode::Remove);
// Waits until the calling thread has a posted message, the quit message or a
// due timer (processing sends meanwhile).
LUMA_API void waitMessage();
// Calls the procedure of the message's window with the message; 0 when the
// window is gone, belongs to another thread, or the message is the thread's.
LUMA_API intptr_t dispatchMessage(const Message &message);
// Removes the calling thread's queued messages that pass the filter and
// answers 0 to the sends from other threads that pass it and are still
// waiting. Returns how many were removed.
LUMA_API size_t discardMessages(const MessageFilter &filter);

// What waits in the calling thread's queue: posted messages, sends from
// other threads, and whether the quit message is pending.
struct QueueStatus {
  size_t posted = 0;
  size_t sent = 0;
  bool quit = false;
};
LUMA_API QueueStatus queueStatus();

// Timers. A timer of a window queues msg::kTimer (wparam = id) for the
// window's thread whenever its interval has passed and the queue has nothing
// else; setting an existing (window, id) again restarts it. A timer of window
// 0 belongs to the calling thread and gets a new id (the given one is
// ignored). Returns the id, 0 on failure. Intervals below 1 ms count as 1 ms.
LUMA_API uintptr_t setTimer(WindowId window, uintptr_t id, uint32_t intervalMs);
LUMA_API bool killTimer(WindowId window, uintptr_t id);

// A message code for a name, the same for every caller that registers the
// same name (compared without case), from msg::kFirstRegistered up; 0 for an
// empty name or when the range is used up.
LUMA_API uint32_t registerMessage(std::string_view name);

// The clock of message times and timers, in milliseconds.
LUMA_API uint32_t messageTime();

// Tests: holds the clock still at a chosen time until advanced; the real
// clock returns when the object goes. While it is held, a thread waiting for
// a timer wakes only when the clock is advanced.
class LUMA_API ScopedManualClock {
 public:
  explicit ScopedManualClock(uint32_t startMs = 0);
  ~ScopedManualClock();
  ScopedManualClock(const ScopedManualClock &) = delete;
  ScopedManualClock &operator=(const ScopedManualClock &) = delete;
  void advance(uint32_t ms);
};

}  // namespace platform
