/*
 * Tests the idle tick thread and the program's start-up lock. A test window class counts each idle
 * tick message and records the thread that handled it, and pumpUntilTicks runs the message loop
 * until enough ticks have arrived. The idle test checks that nested suspends hold ticks back and
 * that ticks come again after a resume. The program test holds the named start-up mutex, so
 * runProgram first waits, gives up and skips start-up, then starts normally once another thread
 * releases the lock during the wait.
 */
#include "app/program.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/idle_tick.hpp"
#include "app/main_frame.hpp"
#include "app/startup.hpp"
#include "app_test_support.hpp"
#include "lumacore/globals.h"
#include "lumacore/idle.h"
#include "platform/lock_mutex.hpp"
#include "platform/message_queue.hpp"
#include "platform/play_library.hpp"
#include "platform/threads.hpp"
#include "platform/windows.hpp"
#include "tests/platform/window_test_support.hpp"

using namespace std::chrono_literals;
using scendra::testing::ProgramTree;

namespace {

// Written by recordTicks and read by the tests; gTickThread keeps the thread that handled the
// latest tick, so the test can compare it with the thread that pumps messages.
std::atomic<int> gTicks{0};
std::atomic<platform::ThreadId> gTickThread{0};

// Window procedure of the test class: it counts kIdleTickMessage and answers 0, and hands every
// other message to the default procedure so creating and destroying the window behave as usual.
intptr_t recordTicks(platform::WindowId window, uint32_t code, intptr_t wparam, intptr_t lparam) {
  if (code == scendra::kIdleTickMessage) {
    gTickThread = platform::currentThreadId();
    ++gTicks;
    return 0;
  }
  return platform::defaultWindowProc(window, code, wparam, lparam);
}

using platform::testing::pumpMessagesFor;

// Pumps in 10 ms slices, at most 1000 times (about 10 s in all), and returns whether the count
// reached target, so a thread that never ticks fails the test instead of hanging it.
bool pumpUntilTicks(int target) {
  for (int i = 0; i < 1000 && gTicks < target; ++i) pumpMessagesFor(10ms);
  return gTicks >= target;
}

}  // namespace

TEST(IdleTick, ArrivesOnTheMainThreadAndStopsWhileSuspended) {
  SetupGlobals();
  platform::registerClass({"IdleTickTestFrame", recordTicks});
  platform::WindowCreateParams params;
  params.className = "IdleTickTestFrame";
  const platform::WindowId frame = platform::createWindow(params);
  SetAGlobal(kSlotMainFrame, frame);
  gTicks = 0;
  {
    scendra::IdleTickThread idle(frame);
    // The running idle thread is published in kSlotIdleThread; after the scope ends the slot must
    // be 0 again.
    EXPECT_NE(GetAGlobal(kSlotIdleThread), 0);
    ASSERT_TRUE(pumpUntilTicks(3));
    EXPECT_EQ(gTickThread.load(), platform::currentThreadId());

    SuspendIdleThread();
    SuspendIdleThread();
    // Snapshot taken after both suspends; 100 ms of pumping must add no tick to it.
    const int held = gTicks;
    pumpMessagesFor(100ms);
    EXPECT_EQ(gTicks, held);

    ResumeIdleThread();  // resumes both holds
    EXPECT_TRUE(pumpUntilTicks(held + 3));
    SuspendIdleThread();  // stop() must still end a held thread
  }
  EXPECT_EQ(GetAGlobal(kSlotIdleThread), 0);
  platform::destroyWindow(frame);
  platform::unregisterClass("IdleTickTestFrame");
  // Clears the main frame slot so later tests do not see a destroyed window.
  SetAGlobal(kSlotMainFrame, 0);
}

TEST(Program, WaitsForTheStartupLockAndGivesUp) {
  ProgramTree tree;
  SetupGlobals();
  // Holding the same named mutex the program takes at start-up makes runProgram wait for it.
  platform::NamedMutex otherStart("SCENDRA_INIT_MUTEX");
  ASSERT_EQ(otherStart.acquire(0ms), platform::LockResult::Acquired);

  scendra::ProgramOptions options;
  options.quitAfterStartup = true;
  options.startupLockWait = 200ms;
  const auto began = std::chrono::steady_clock::now();
  // The lock is held for the whole 200 ms wait, so runProgram returns 0 without running start-up,
  // as kSlotStarted shows below.
  EXPECT_EQ(scendra::runProgram(options), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - began, 200ms);
  EXPECT_EQ(GetAGlobal(kSlotStarted), 0);  // start-up never ran

  // Released while the program waits: it starts, runs and quits.
  std::thread releaser([&] {
    std::this_thread::sleep_for(100ms);
    otherStart.release();
  });
  // 10 s is far longer than the releaser's 100 ms sleep, so this wait ends by the release and not
  // by the timeout.
  options.startupLockWait = 10s;
  const uint64_t idleCallsBefore = platform::playIdleCalls();
  EXPECT_EQ(scendra::runProgram(options), 0);
  // The play library's idle processing runs before the loop and after each
  // message: at least once before and once after the close request.
  EXPECT_GE(platform::playIdleCalls() - idleCallsBefore, 2u);
  releaser.join();
  EXPECT_EQ(GetAGlobal(kSlotStarted), 1);
  EXPECT_EQ(scendra::mainFrame(), 0u);  // closed
}
