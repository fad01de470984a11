/*
 * Gives threads 32-bit ids and a suspend count kept on each thread's queue in the shared registry
 * state. Every call takes the registry mutex. Resuming wakes a thread held in waitWhileSuspended
 * once the count falls to zero.
 */
#include "platform/threads.hpp"

#include "platform/window_registry.hpp"

namespace platform {
namespace {

using Lock = std::unique_lock<std::mutex>;

// Under the lock. The thread's queue, or null when it is unknown or ended.
std::shared_ptr<detail::ThreadQueue> queueOf(ThreadId thread) {
  auto &threads = detail::state().threadsById;
  const auto it = threads.find(thread);
  // lock() gives null once every owner of the queue has released it.
  return it == threads.end() ? nullptr : it->second.lock();
}

}  // namespace

ThreadId currentThreadId() {
  Lock lock(detail::state().mutex);
  return detail::currentQueue()->threadId;
}

uint32_t suspendThread(ThreadId thread) {
  Lock lock(detail::state().mutex);
  const auto queue = queueOf(thread);
  if (!queue) return kNoSuchThread;
  // Post-increment returns the count from before the call, so the first suspend returns 0.
  return queue->suspendCount++;
}

uint32_t resumeThread(ThreadId thread) {
  Lock lock(detail::state().mutex);
  const auto queue = queueOf(thread);
  if (!queue) return kNoSuchThread;
  const uint32_t previous = queue->suspendCount;
  // Only the step from 1 to 0 wakes the thread; a count of 2 returns 2 and leaves it held.
  if (previous > 0 && --queue->suspendCount == 0) queue->wake.notify_all();
  return previous;
}

void suspensionPoint() {
  Lock lock(detail::state().mutex);
  detail::waitWhileSuspended(lock, *detail::currentQueue());
}

}  // namespace platform
