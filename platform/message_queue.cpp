/*
 * Builds the per-thread queues on one shared state guarded by a single mutex. Every entry point
 * locks it, finds the calling thread's queue, and works on its posted list, its pending sends from
 * other threads, its quit flag and the shared timer list. nextMessage is the one reader;
 * getMessage, peekMessage and waitMessage differ only in whether they remove the message and
 * whether they sleep. Window procedures are called with the mutex released, so they may post, send
 * or set timers themselves. Time is counted in milliseconds from the first clock read, or is a
 * test-held value while a ScopedManualClock exists.
 */
#include "platform/message_queue.hpp"

#include <algorithm>
#include <atomic>
#include <optional>

#include "platform/window_registry.hpp"

namespace platform {

using detail::Millis;
using detail::PendingSend;
using detail::state;
using detail::ThreadQueue;
using detail::Timer;

namespace {

using Lock = std::unique_lock<std::mutex>;
using SteadyClock = std::chrono::steady_clock;

std::atomic<bool> gManualClock{false};
std::atomic<int64_t> gManualNow{0};

SteadyClock::time_point clockStart() {
  static const SteadyClock::time_point start = SteadyClock::now();
  return start;
}

// Milliseconds since the first call to clockStart. Message times cast this to 32 bits, so they
// wrap after about 49.7 days.
Millis now() {
  if (gManualClock) return Millis(gManualNow.load());
  return std::chrono::duration_cast<Millis>(SteadyClock::now() - clockStart());
}

// Notifies under the state mutex, so a thread cannot miss the wake between checking its queue and
// starting to wait.
void wakeAllQueues() {
  Lock lock(state().mutex);
  for (auto &[thread, queue] : state().queues) queue->wake.notify_all();
}

// A filter window of 0 takes any window. The codes form an inclusive range: first 5 and last 5
// take only code 5, and first above last takes nothing.
bool passes(const MessageFilter &filter, WindowId window, uint32_t code) {
  if (filter.window && window != filter.window) return false;
  if (filter.first == 0 && filter.last == 0) return true;
  return code >= filter.first && code <= filter.last;
}

// Runs the oldest send from another thread waiting on this queue, with the
// lock released while the procedure runs. False when none waits.
bool runOneSend(Lock &lock, ThreadQueue &queue) {
  // The shared pointer keeps the send alive after it leaves the list. The lock is dropped around
  // the procedure so that it may post or send itself, and is taken again before finishSend hands
  // back the result.
  if (queue.incoming.empty()) return false;
  std::shared_ptr<PendingSend> send = queue.incoming.front();
  queue.incoming.pop_front();
  lock.unlock();
  const Message &m = send->message;
  const intptr_t result = detail::callProcedure(m.window, m.code, m.wparam, m.lparam);
  lock.lock();
  detail::finishSend(*send, result);
  return true;
}

// The earliest due timer of the queue that passes the filter.
Timer *dueTimer(const ThreadQueue &queue, const MessageFilter &filter, Millis time) {
  // Scans every timer in the state and keeps the earliest one due at or before time. When due
  // times are equal, the first in the list wins.
  Timer *best = nullptr;
  for (Timer &timer : state().timers) {
    if (timer.queue.get() != &queue || timer.due > time) continue;
    if (!passes(filter, timer.window, msg::kTimer)) continue;
    if (!best || timer.due < best->due) best = &timer;
  }
  return best;
}

std::optional<Millis> nextTimerDue(const ThreadQueue &queue) {
  std::optional<Millis> next;
  for (const Timer &timer : state().timers)
    if (timer.queue.get() == &queue && (!next || timer.due < *next)) next = timer.due;
  return next;
}

// Sleeps until the queue is woken or, on the real clock, its next timer is due.
void sleepOnQueue(Lock &lock, ThreadQueue &queue) {
  // Under the manual clock there is no deadline to wait for, because advance and the clock's end
  // wake every queue. An early or spurious wake does no harm, since the caller loops and checks
  // again.
  const std::optional<Millis> due = nextTimerDue(queue);
  if (due && !gManualClock)
    queue.wake.wait_until(lock, clockStart() + *due);
  else
    queue.wake.wait(lock);
}

// The next message for the calling thread, in the order of the header.
bool nextMessage(Message &out, const MessageFilter &filter, PeekMode mode, bool wait) {
  Lock lock(state().mutex);
  const std::shared_ptr<ThreadQueue> self = detail::currentQueue();
  ThreadQueue &queue = *self;
  const bool remove = mode == PeekMode::Remove;
  // Each pass handles at most one send and then starts over, so a send that arrives while a
  // procedure runs is still seen before any posted message.
  for (;;) {
    if (runOneSend(lock, queue)) continue;
    auto posted = std::find_if(queue.posted.begin(), queue.posted.end(),
                               [&](const Message &m) { return passes(filter, m.window, m.code); });
    if (posted != queue.posted.end()) {
      out = *posted;
      if (remove) queue.posted.erase(posted);
      return true;
    }
    const Millis time = now();
    // The quit message skips the filter and carries the exit code in wparam. Keep leaves it
    // pending.
    if (queue.quitPosted) {
      out = Message{0, msg::kQuit, queue.exitCode, 0, static_cast<uint32_t>(time.count())};
      if (remove) queue.quitPosted = false;
      return true;
    }
    // With an interval of 100 and a due time of 100, a thread busy until 450 gets one message at
    // 450 and the next is due at 550. Keep does not move the due time, so the same timer message
    // is seen again.
    if (Timer *timer = dueTimer(queue, filter, time)) {
      out = Message{timer->window, msg::kTimer, static_cast<intptr_t>(timer->id), 0,
                    static_cast<uint32_t>(time.count())};
      // Counted from now, so a thread that was busy gets one message, not a burst.
      if (remove) timer->due = time + timer->interval;
      return true;
    }
    if (!wait) return false;
    sleepOnQueue(lock, queue);
  }
}

}  // namespace

bool postMessage(WindowId window, uint32_t code, intptr_t wparam, intptr_t lparam) {
  Lock lock(state().mutex);
  detail::waitWhileSuspended(lock, *detail::currentQueue());
  return detail::enqueue(Message{window, code, wparam, lparam, messageTime()}, false);
}

void postQuitMessage(int32_t exitCode) {
  Lock lock(state().mutex);
  ThreadQueue &queue = *detail::currentQueue();
  queue.quitPosted = true;
  queue.exitCode = exitCode;
}

intptr_t sendMessage(WindowId window, uint32_t code, intptr_t wparam, intptr_t lparam) {
  Lock lock(state().mutex);
  const std::shared_ptr<ThreadQueue> self = detail::currentQueue();
  detail::waitWhileSuspended(lock, *self);
  const detail::WindowRecord *record = detail::findRecord(window);
  if (!record) return 0;
  // On the window's own thread the procedure runs directly. The class is read while the lock still
  // guards the record, and the lock is dropped before the call.
  if (record->queue == self) {
    const auto windowClass = record->windowClass;
    lock.unlock();
    return windowClass->procedure(window, code, wparam, lparam);
  }
  const std::shared_ptr<ThreadQueue> target = record->queue;
  if (target->closed) return 0;
  auto send = std::make_shared<PendingSend>(PendingSend{Message{window, code, wparam, lparam, messageTime()}, self});
  target->incoming.push_back(send);
  target->wake.notify_all();
  // While waiting, the sender processes the sends addressed to it, so two threads sending to each
  // other both make progress. done is read only under the lock.
  while (!send->done) {
    if (!runOneSend(lock, *self)) self->wake.wait(lock);
  }
  return send->result;
}

bool getMessage(Message &out, const MessageFilter &filter) {
  nextMessage(out, filter, PeekMode::Remove, true);
  // When nextMessage waits it only returns with a message, so the code alone decides the result.
  return out.code != msg::kQuit;
}

bool peekMessage(Message &out, const MessageFilter &filter, PeekMode mode) {
  return nextMessage(out, filter, mode, false);
}

void waitMessage() {
  Message ignored;
  nextMessage(ignored, MessageFilter{}, PeekMode::Keep, true);
}

intptr_t dispatchMessage(const Message &message) {
  {
    Lock lock(state().mutex);
    const detail::WindowRecord *record = detail::findRecord(message.window);
    // The window is checked under the lock, but the procedure is called without it.
    if (!record || record->queue != detail::currentQueue()) return 0;
  }
  return detail::callProcedure(message.window, message.code, message.wparam, message.lparam);
}

size_t discardMessages(const MessageFilter &filter) {
  Lock lock(state().mutex);
  ThreadQueue &queue = *detail::currentQueue();
  // Dropped sends still get an answer of 0, so their senders stop waiting. Both kinds count toward
  // the result.
  size_t count = std::erase_if(queue.posted, [&](const Message &m) { return passes(filter, m.window, m.code); });
  count += std::erase_if(queue.incoming, [&](const std::shared_ptr<PendingSend> &send) {
    if (!passes(filter, send->message.window, send->message.code)) return false;
    detail::finishSend(*send, 0);
    return true;
  });
  return count;
}

QueueStatus queueStatus() {
  Lock lock(state().mutex);
  const ThreadQueue &queue = *detail::currentQueue();
  return QueueStatus{queue.posted.size(), queue.incoming.size(), queue.quitPosted};
}

uintptr_t setTimer(WindowId window, uintptr_t id, uint32_t intervalMs) {
  Lock lock(state().mutex);
  detail::State &s = state();
  std::shared_ptr<ThreadQueue> queue;
  if (window) {
    const detail::WindowRecord *record = detail::findRecord(window);
    if (!record || id == 0) return 0;
    queue = record->queue;
  } else {
    // Thread timers get ids above every id in use, so that they never collide.
    queue = detail::currentQueue();
    // Thread timer ids are taken from the window-0 timers of every thread: with ids 1 and 4 in
    // use, the new id is 5.
    id = 1;
    for (const Timer &timer : s.timers)
      if (timer.window == 0) id = std::max(id, timer.id + 1);
  }
  // An interval of 0 becomes 1 ms, and the first message is due one interval from now.
  const Millis interval(std::max<uint32_t>(intervalMs, 1));
  const Timer timer{queue, window, id, interval, now() + interval};
  auto existing = std::find_if(s.timers.begin(), s.timers.end(),
                               [&](const Timer &t) { return t.window == window && t.id == id; });
  // Setting the same (window, id) replaces the old timer, which restarts its count.
  if (existing != s.timers.end())
    *existing = timer;
  else
    s.timers.push_back(timer);
  // A thread asleep in getMessage recomputes when it has to wake.
  queue->wake.notify_all();
  return id;
}

bool killTimer(WindowId window, uintptr_t id) {
  Lock lock(state().mutex);
  // Only window and id are matched, so any thread may kill any timer.
  return std::erase_if(state().timers, [&](const Timer &t) { return t.window == window && t.id == id; }) > 0;
}

uint32_t registerMessage(std::string_view name) {
  if (name.empty()) return 0;
  Lock lock(state().mutex);
  auto &names = state().registeredNames;
  // A known name returns its code before the range check, so names registered earlier still
  // resolve once the range is full.
  if (auto it = names.find(name); it != names.end()) return it->second;
  // Codes follow registration order, so the third name gets 0xC002. Once 0x4000 names exist the
  // next code would be 0x10000, above kLastRegistered, and 0 is returned.
  const uint32_t code = msg::kFirstRegistered + static_cast<uint32_t>(names.size());
  if (code > msg::kLastRegistered) return 0;
  names.emplace(std::string(name), code);
  return code;
}

uint32_t messageTime() { return static_cast<uint32_t>(now().count()); }

ScopedManualClock::ScopedManualClock(uint32_t startMs) {
  // The time is stored before the flag is raised, so a thread that sees the flag also sees the
  // start time. Every queue is then woken so that sleepers drop their real-clock deadlines.
  gManualNow = startMs;
  gManualClock = true;
  wakeAllQueues();
}

ScopedManualClock::~ScopedManualClock() {
  // Waking every queue lets threads that slept without a deadline compute a real one again.
  gManualClock = false;
  wakeAllQueues();
}

void ScopedManualClock::advance(uint32_t ms) {
  gManualNow += ms;
  wakeAllQueues();
}

}  // namespace platform
