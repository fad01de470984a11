/*
 * Tests thread suspension through the platform layer. It checks the counts that suspendThread and
 * resumeThread return, their answer for unknown or ended threads, and that a suspended thread's
 * sends stop arriving. Each worker publishes its id through an atomic and loops on a stop flag,
 * and the main thread spins until the id is nonzero before using it. The second test gives a
 * window a procedure that counts kTick messages in gTicks, pumping the main thread's queue in 1 ms
 * slices.
 */
#include "platform/threads.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/message_queue.hpp"
#include "platform/windows.hpp"
#include "tests/platform/window_test_support.hpp"

namespace {

constexpr uint32_t kTick = platform::msg::kUser + 7;
std::atomic<int> gTicks{0};

// Only kTick is counted; every other message goes to the default procedure, so creation and
// destruction behave normally.
intptr_t countTicks(platform::WindowId window, uint32_t code, intptr_t wparam, intptr_t lparam) {
  if (code == kTick) return ++gTicks;
  return platform::defaultWindowProc(window, code, wparam, lparam);
}

using platform::testing::pumpMessagesFor;

// Pumps until the count passes `target`; false after 10 s.
bool pumpUntil(int target) {
  for (int i = 0; i < 10000 && gTicks < target; ++i) pumpMessagesFor(std::chrono::milliseconds(1));
  return gTicks >= target;
}

}  // namespace

TEST(Threads, SuspendCountsAndUnknownThreads) {
  std::atomic<platform::ThreadId> id{0};
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    id = platform::currentThreadId();
    while (!stop) platform::suspensionPoint();
  });
  while (id == 0) std::this_thread::yield();
  EXPECT_NE(id.load(), platform::currentThreadId());
  // Each call returns the count from before it: resuming an unsuspended thread gives 0, two
  // suspends give 0 then 1, and two resumes give 2 then 1. The last resume frees the worker to see
  // stop.
  EXPECT_EQ(platform::resumeThread(id), 0u);
  EXPECT_EQ(platform::suspendThread(id), 0u);
  EXPECT_EQ(platform::suspendThread(id), 1u);
  EXPECT_EQ(platform::resumeThread(id), 2u);
  stop = true;
  EXPECT_EQ(platform::resumeThread(id), 1u);
  worker.join();
  EXPECT_EQ(platform::suspendThread(id), platform::kNoSuchThread);  // ended
  EXPECT_EQ(platform::resumeThread(0), platform::kNoSuchThread);
}

// The guarantee the idle tick relies on: after suspend + discard on the
// receiving thread, no message of the sender arrives until it is resumed.
TEST(Threads, ASuspendedSenderDeliversNothingUntilResumed) {
  ASSERT_TRUE(platform::registerClass({"ThreadsTestTarget", countTicks}));
  platform::WindowCreateParams params;
  params.className = "ThreadsTestTarget";
  const platform::WindowId target = platform::createWindow(params);
  ASSERT_NE(target, 0u);

  gTicks = 0;
  std::atomic<platform::ThreadId> sender{0};
  std::atomic<bool> stop{false};
  std::thread ticker([&] {
    sender = platform::currentThreadId();
    while (!stop) platform::sendMessage(target, kTick);
  });
  ASSERT_TRUE(pumpUntil(5));

  // The discard drops ticks the sender queued before it stopped, so the 50 ms pump that follows
  // can only see new ones.
  platform::suspendThread(sender);
  platform::discardMessages({target, kTick, kTick});
  const int atSuspend = gTicks;
  pumpMessagesFor(std::chrono::milliseconds(50));
  EXPECT_EQ(gTicks, atSuspend);

  platform::resumeThread(sender);
  EXPECT_TRUE(pumpUntil(atSuspend + 5));
  stop = true;
  // Destroying the window answers a send the ticker may be waiting on.
  platform::destroyWindow(target);
  ticker.join();
  platform::unregisterClass("ThreadsTestTarget");
}
