/*
 * Tests the message queue of each thread. It covers posted messages and their window and
 * code-range filters, the quit flag, sends between threads, discarding, timers and registered
 * message codes. Posted messages come out in order, a message a filter skips stays queued, and
 * quit comes after them. A send to another thread's window waits while that thread's getMessage
 * runs the procedure. The send ends with 0 if the message is discarded, the window is destroyed or
 * the thread ends. Timers follow a clock that ScopedManualClock can hold still and advance.
 */
#include "platform/message_queue.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <set>
#include <thread>

#include "platform/windows.hpp"
#include "tests/platform/window_test_support.hpp"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Received;
using testing::RecordingClass;

constexpr uint32_t kPing = msg::kUser + 1;

// Answers kPing with twice its wparam.
std::optional<intptr_t> doublePing(WindowId, uint32_t code, intptr_t wparam, intptr_t) {
  // For example, kPing with wparam 21 answers 42, and any other code gets no answer.
  if (code == kPing) return wparam * 2;
  return std::nullopt;
}

class MessageQueue : public ::testing::Test {
 protected:
  // Drains whatever a test left queued on this thread, so it cannot reach the next test.
  void TearDown() override {
    Message m;
    while (peekMessage(m)) {
    }
  }
  // Every window made through this class answers with doublePing and has its messages recorded.
  RecordingClass windows{"Test.Queue", doublePing};
};

TEST_F(MessageQueue, HandsOutPostedMessagesInOrderAndLeavesFilteredOnesQueued) {
  const WindowId a = windows.create();
  const WindowId b = windows.create();
  ASSERT_TRUE(postMessage(a, msg::kUser + 1, 1, 2));
  ASSERT_TRUE(postMessage(b, msg::kUser + 2));
  ASSERT_TRUE(postMessage(0, msg::kUser + 3));  // the thread's own
  ASSERT_TRUE(postMessage(a, msg::kUser + 9));
  // Four messages: the thread's own message counts alongside those for windows.
  EXPECT_EQ(queueStatus().posted, 4u);

  Message m;
  // The window filter skips a's earlier message, and Keep leaves b's message queued, so it comes
  // out again in the drain below.
  ASSERT_TRUE(peekMessage(m, {.window = b}, PeekMode::Keep));
  EXPECT_EQ(m.code, msg::kUser + 2);
  // The range filter skips kUser+1 and kUser+2 and removes the thread's kUser+3 from the middle of
  // the queue.
  ASSERT_TRUE(peekMessage(m, {.first = msg::kUser + 3, .last = msg::kUser + 9}));
  EXPECT_EQ(m.window, 0u);
  EXPECT_EQ(m.code, msg::kUser + 3);

  std::vector<Received> rest;
  while (peekMessage(m)) rest.push_back({m.window, m.code, m.wparam, m.lparam});
  // Only kUser+3 was taken, so the other three come out in the order they were posted.
  EXPECT_THAT(rest, ElementsAre(Received{a, msg::kUser + 1, 1, 2}, Received{b, msg::kUser + 2, 0, 0},
                                Received{a, msg::kUser + 9, 0, 0}));
}

TEST_F(MessageQueue, QuitComesAfterThePostedMessagesPassesEveryFilterAndIsTakenOnce) {
  const WindowId w = windows.create();
  const WindowId other = windows.create();
  postMessage(w, msg::kUser);
  postMessage(other, msg::kUser);
  // Quit is a flag rather than a queued message: queueStatus reports it, and it is handed out
  // after the messages that match.
  postQuitMessage(3);
  EXPECT_TRUE(queueStatus().quit);

  Message m;
  ASSERT_TRUE(getMessage(m, {.window = w}));
  EXPECT_EQ(m.code, msg::kUser);
  // No posted message passes this filter, but quit does. getMessage returns false for it and puts
  // the exit code into m.
  EXPECT_FALSE(getMessage(m, {.window = w, .first = msg::kUser + 100, .last = msg::kUser + 100}));
  EXPECT_EQ(m.code, msg::kQuit);
  EXPECT_EQ(m.wparam, 3);
  ASSERT_TRUE(peekMessage(m));  // the other window's message is still there
  EXPECT_EQ(m.window, other);
  // Quit was taken once and does not come back.
  EXPECT_FALSE(peekMessage(m));
}

TEST_F(MessageQueue, SendAndDispatchCallTheProcedureOnItsOwnThreadOnly) {
  const WindowId w = windows.create();
  EXPECT_EQ(sendMessage(w, kPing, 21), 42);
  // Dispatch calls the window's procedure directly, so 5 gives 10; window 0 has no procedure and
  // gives 0.
  EXPECT_EQ(dispatchMessage({.window = w, .code = kPing, .wparam = 5}), 10);
  EXPECT_EQ(dispatchMessage({.window = 0, .code = kPing, .wparam = 5}), 0);

  constexpr WindowId kGone = 0xFFFF'FFF0;
  EXPECT_FALSE(postMessage(kGone, kPing));
  // A send to a window that does not exist answers 0.
  EXPECT_EQ(sendMessage(kGone, kPing, 1), 0);

  // A window of another thread is not dispatched to from here.
  std::promise<WindowId> made;
  std::promise<void> finished;
  std::thread owner([&] {
    made.set_value(windows.create());
    finished.get_future().wait();
  });
  const WindowId foreign = made.get_future().get();
  // Drops the records from creating the window, so only a dispatch would show up.
  windows.clear();
  // Dispatching to another thread's window returns 0 and calls nothing, as the empty record shows.
  EXPECT_EQ(dispatchMessage({.window = foreign, .code = kPing, .wparam = 5}), 0);
  // The owner thread stays alive until here, so foreign is a live window during the dispatch.
  finished.set_value();
  owner.join();
  EXPECT_THAT(windows.received(), IsEmpty());
}

TEST_F(MessageQueue, ASendFromAnotherThreadRunsOnTheWindowsThreadWhileItWaits) {
  const WindowId w = windows.create();
  windows.clear();
  std::vector<intptr_t> answers;
  // Like an idle tick: a helper thread sends and waits for each answer.
  std::thread ticker([&] {
    // Each sendMessage blocks until the main thread, waiting in getMessage, runs the procedure and
    // answers 2*i.
    for (intptr_t i = 0; i < 5; ++i) answers.push_back(sendMessage(w, kPing, i));
    // The posted kUser ends the main loop once every send has been answered.
    postMessage(w, msg::kUser);
  });
  Message m;
  while (getMessage(m) && m.code != msg::kUser) dispatchMessage(m);
  ticker.join();

  EXPECT_THAT(answers, ElementsAre(0, 2, 4, 6, 8));
  EXPECT_EQ(windows.received(w, {kPing}).size(), 5u);
  // Every procedure call ran on this thread, never on the sender's.
  for (std::thread::id thread : windows.threads()) EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(MessageQueue, ThreadsSendingToEachOtherDoNotLockUp) {
  const WindowId local = windows.create();
  RecordingClass remote("Test.Remote", [&](WindowId, uint32_t code, intptr_t, intptr_t) -> std::optional<intptr_t> {
    // This sends back to the main thread, which is itself blocked in sendMessage. It must still
    // answer 50*2=100 there, so the reply is 107.
    if (code == kPing) return sendMessage(local, kPing, 50) + 7;  // back to the waiting thread
    // Closing the window leads to its destruction, and the quit posted here ends the worker's
    // loop.
    if (code == msg::kDestroy) postQuitMessage(0);
    return std::nullopt;
  });
  std::promise<WindowId> made;
  std::thread worker([&] {
    made.set_value(remote.create());
    Message m;
    while (getMessage(m)) dispatchMessage(m);
  });
  const WindowId far = made.get_future().get();

  EXPECT_EQ(sendMessage(far, kPing), 107);
  postMessage(far, msg::kClose);
  worker.join();
  EXPECT_FALSE(isWindow(far));
}

TEST_F(MessageQueue, AWaitingSenderGetsZeroWhenItsMessageIsDiscardedOrTheWindowGoes) {
  const WindowId w = windows.create();
  windows.clear();
  for (const bool destroy : {false, true}) {
    intptr_t answer = -1;
    std::thread sender([&] { answer = sendMessage(w, kPing, 1); });
    while (queueStatus().sent == 0) std::this_thread::yield();
    // Destroying the window or discarding the queued send both wake the sender with 0, and the
    // procedure never sees the message.
    if (destroy)
      destroyWindow(w);
    else
      EXPECT_EQ(discardMessages({.window = w, .first = kPing, .last = kPing}), 1u);
    sender.join();
    EXPECT_EQ(answer, 0) << (destroy ? "destroyed" : "discarded");
  }
  EXPECT_THAT(windows.received(w, {kPing}), IsEmpty());
}

TEST_F(MessageQueue, DiscardingRemovesOnlyTheQueuedMessagesThatPassTheFilter) {
  const WindowId a = windows.create();
  const WindowId b = windows.create();
  postMessage(a, kPing);
  postMessage(b, kPing);
  postMessage(a, msg::kUser);
  postMessage(a, kPing);
  // Only a's two kPing messages match, and b's kPing and a's kUser stay in order.
  EXPECT_EQ(discardMessages({.window = a, .first = kPing, .last = kPing}), 2u);
  Message m;
  ASSERT_TRUE(peekMessage(m));
  EXPECT_EQ(m.window, b);
  ASSERT_TRUE(peekMessage(m));
  EXPECT_EQ(m.code, msg::kUser);
  EXPECT_FALSE(peekMessage(m));
}

TEST_F(MessageQueue, AThreadThatEndsAnswersTheSendsWaitingForItWithZero) {
  std::promise<WindowId> made;
  std::thread owner([&] {
    made.set_value(windows.create());
    while (queueStatus().sent == 0) std::this_thread::yield();
  });  // ends without taking the send
  const WindowId w = made.get_future().get();
  windows.clear();
  // The owner thread exits without running its queue. Its window goes with it, and the waiting
  // send returns 0.
  EXPECT_EQ(sendMessage(w, kPing, 1), 0);
  owner.join();
  EXPECT_FALSE(isWindow(w));
  EXPECT_THAT(windows.received(w, {kPing}), IsEmpty());
}

TEST_F(MessageQueue, TimersFireOncePerIntervalAfterOtherMessages) {
  // Holds the clock at 1000, so timers fall due only when advance is called.
  ScopedManualClock clock(1000);
  const WindowId w = windows.create();
  // A window timer returns the id it was given.
  EXPECT_EQ(setTimer(w, 7, 100), 7u);
  EXPECT_EQ(setTimer(w, 0, 100), 0u);  // a window's timer needs an id
  Message m;
  EXPECT_FALSE(peekMessage(m));
  clock.advance(99);
  EXPECT_FALSE(peekMessage(m));
  clock.advance(1);
  // Posted after the timer fell due but still comes out first, because timers rank below posted
  // messages.
  postMessage(w, msg::kUser);

  ASSERT_TRUE(peekMessage(m));
  EXPECT_EQ(m.code, msg::kUser);
  // Keep shows the timer message without consuming it, so the next peek takes it.
  ASSERT_TRUE(peekMessage(m, {}, PeekMode::Keep));
  ASSERT_TRUE(peekMessage(m));
  EXPECT_EQ((Received{m.window, m.code, m.wparam, m.lparam}), (Received{w, msg::kTimer, 7, 0}));
  // Stamped with the clock's time, 1000+100.
  EXPECT_EQ(m.time, 1100u);
  EXPECT_FALSE(peekMessage(m));

  // A thread that was busy for several intervals gets one message, and the
  // next interval counts from when it took it.
  clock.advance(250);
  EXPECT_TRUE(peekMessage(m));
  EXPECT_FALSE(peekMessage(m));
  // The message was taken at 1350, so the next one is due at 1450: 99 later is too early and 100
  // is on time.
  clock.advance(99);
  EXPECT_FALSE(peekMessage(m));
  clock.advance(1);
  EXPECT_TRUE(peekMessage(m));

  // Setting the timer again restarts it.
  clock.advance(60);
  // Restarting at 1510 makes it due at 1610 instead of the 1550 it would have had.
  setTimer(w, 7, 100);
  clock.advance(40);
  EXPECT_FALSE(peekMessage(m));
  clock.advance(60);
  EXPECT_TRUE(peekMessage(m));

  EXPECT_TRUE(killTimer(w, 7));
  // A second kill fails, and nothing fires afterwards.
  EXPECT_FALSE(killTimer(w, 7));
  clock.advance(1000);
  EXPECT_FALSE(peekMessage(m));
}

TEST_F(MessageQueue, ThreadTimersGetTheirOwnIdsAndWindowTimersGoWithTheWindow) {
  ScopedManualClock clock(0);
  // The same requested id twice still gives two distinct nonzero ids for thread timers.
  const uintptr_t first = setTimer(0, 5, 10);
  const uintptr_t second = setTimer(0, 5, 10);
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(first, second);
  const WindowId doomed = windows.create();
  setTimer(doomed, 1, 10);
  // Destroying the window kills its timer, so only the two thread timers fire.
  destroyWindow(doomed);

  clock.advance(10);
  std::set<uintptr_t> fired;
  Message m;
  while (peekMessage(m)) {
    EXPECT_EQ(m.window, 0u);
    EXPECT_EQ(m.code, msg::kTimer);
    // Thread timers arrive with window 0 and their id in wparam.
    fired.insert(static_cast<uintptr_t>(m.wparam));
  }
  EXPECT_EQ(fired, (std::set<uintptr_t>{first, second}));
  EXPECT_TRUE(killTimer(0, first));
  EXPECT_TRUE(killTimer(0, second));
}

TEST_F(MessageQueue, AWaitingThreadWakesForItsTimer) {
  const WindowId w = windows.create();
  Message m;
  {
    // On the real clock the wait ends by itself, not before the interval.
    const uint32_t start = messageTime();
    setTimer(w, 1, 5);
    ASSERT_TRUE(getMessage(m));
    EXPECT_EQ(m.code, msg::kTimer);
    // Unsigned subtraction keeps the difference right even if the millisecond count wraps.
    EXPECT_GE(m.time - start, 5u);
    killTimer(w, 1);
  }
  {
    // On a held clock another thread's advance wakes it.
    ScopedManualClock clock(0);
    setTimer(w, 2, 50);
    // getMessage blocks on the held clock until this advance reaches the due time.
    std::thread advancer([&] { clock.advance(50); });
    ASSERT_TRUE(getMessage(m));
    advancer.join();
    EXPECT_EQ(m.code, msg::kTimer);
    EXPECT_EQ(m.wparam, 2);
  }
}

TEST(RegisteredMessages, OneCodePerNameWithoutCaseFromTheRegisteredRange) {
  const uint32_t code = registerMessage("regmsg_Test -Registered");
  // Codes fall within the registered range, names match regardless of case, and an empty name
  // gives 0.
  EXPECT_GE(code, msg::kFirstRegistered);
  EXPECT_LE(code, msg::kLastRegistered);
  EXPECT_EQ(registerMessage("REGMSG_TEST -registered"), code);
  EXPECT_NE(registerMessage("regmsg_Test -Other"), code);
  EXPECT_EQ(registerMessage(""), 0u);
}

}  // namespace
}  // namespace platform
