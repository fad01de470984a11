/*
 * Suspends the idle thread whose ID sits in a global slot and drops the idle ticks already queued
 * for the main frame; resuming repeats the resume call, at most 51 times, until the returned
 * previous count is below 2 or the thread is gone. Both do nothing when no thread is registered.
 */
#include <cstdint>

#include "lumacore/globals.h"
#include "lumacore/idle.h"
#include "platform/message_queue.hpp"
#include "platform/threads.hpp"

namespace {
// The tick the idle thread sends to the main frame.
constexpr uint32_t kIdleTick = 0x81FB;
constexpr int kMaxResumeCalls = 51;

platform::ThreadId idleThread() { return static_cast<platform::ThreadId>(GetAGlobal(kSlotIdleThread)); }
}  // namespace

extern "C" {

void SuspendIdleThread(void) {
  const platform::ThreadId thread = idleThread();
  if (thread == 0) return;
  platform::suspendThread(thread);
  const auto frame = static_cast<platform::WindowId>(GetAGlobal(kSlotMainFrame));
  if (frame != 0) platform::discardMessages({frame, kIdleTick, kIdleTick});
}

void ResumeIdleThread(void) {
  const platform::ThreadId thread = idleThread();
  if (thread == 0) return;
  for (int call = 0; call < kMaxResumeCalls; ++call) {
    const uint32_t previous = platform::resumeThread(thread);
    if (previous < 2 || previous == platform::kNoSuchThread) break;
  }
}

}  // extern "C"
