/*
 * Holds the helpers over the process-wide registry state: case-insensitive name ordering, a
 * per-thread queue made on first use and torn down at thread exit, window lookup, tree erasure,
 * message queuing and send completion. Most of these expect the caller to hold the state mutex.
 * callProcedure takes the lock only to copy the class pointer, then calls the procedure after
 * releasing it, so a procedure may call back into the registry.
 */
#include "platform/window_registry.hpp"

#include <algorithm>

#include "platform/menus.hpp"

namespace platform::detail {

// ASCII only, so that the user's locale never changes which names match.
bool NoCaseLess::operator()(std::string_view a, std::string_view b) const {
  // Only 'A' to 'Z' are folded, and bytes above 127 are left as they are, so "Frame" and "FRAME"
  // compare equal.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [&](char x, char y) { return lower(x) < lower(y); });
}

State &state() {
  // A function-local static, so it is initialised once, safely across threads, on the first call.
  static State &instance = *std::make_unique<State>().release();
  return instance;
}

namespace {

void destroyMenus(const std::vector<MenuId> &menus) {
  for (MenuId menu : menus) destroyMenu(menu);
}

// Closes the thread's queue when the thread ends: its windows go without
// messages (the thread runs no loop any more), its timers stop, and threads
// waiting for it to answer a send get 0.
struct QueueOwner {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueOwner() {
    // A thread that never asked for its queue has nothing to tear down.
    if (!queue) return;
    std::vector<MenuId> menus;
    {
      State &s = state();
      std::lock_guard lock(s.mutex);
      queue->closed = true;
      // Erasing the windows also answers every send still waiting for them.
      std::vector<WindowId> own;
      // The ids are collected first, because eraseWindowTree removes entries from s.windows, which
      // would break this loop.
      for (const auto &[id, record] : s.windows)
        if (record.queue == queue) own.push_back(id);
      for (WindowId id : own) {
        std::vector<MenuId> more = eraseWindowTree(id);
        menus.insert(menus.end(), more.begin(), more.end());
      }
      std::erase_if(s.timers, [&](const Timer &t) { return t.queue == queue; });
      // Keyed by this thread's id, because the thread_local destructor runs on the thread that is
      // ending.
      s.queues.erase(std::this_thread::get_id());
      s.threadsById.erase(queue->threadId);
    }
    destroyMenus(menus);
  }
};

thread_local QueueOwner tQueue;

}  // namespace

std::shared_ptr<ThreadQueue> currentQueue() {
  // First use on this thread. Ids start at 1, because the counter is pre-incremented from 0.
  if (!tQueue.queue) {
    State &s = state();
    tQueue.queue = std::make_shared<ThreadQueue>();
    tQueue.queue->threadId = ++s.lastThreadId;
    s.queues[std::this_thread::get_id()] = tQueue.queue;
    // threadsById holds a weak reference, which expires once queues and tQueue drop theirs.
    s.threadsById[tQueue.queue->threadId] = tQueue.queue;
  }
  return tQueue.queue;
}

void waitWhileSuspended(std::unique_lock<std::mutex> &lock, ThreadQueue &self) {
  // The predicate is rechecked after every wake, so message notifications and spurious wakeups do
  // not release a suspended thread.
  self.wake.wait(lock, [&] { return self.suspendCount == 0; });
}

WindowRecord *findRecord(WindowId window) {
  auto &windows = state().windows;
  auto it = windows.find(window);
  return it == windows.end() ? nullptr : &it->second;
}

std::vector<WindowId> &siblingList(const WindowRecord &record) {
  // Parent 0 means a top-level window.
  if (record.parent == 0) return state().topLevel;
  // A child never outlives its parent: trees are erased children first.
  return findRecord(record.parent)->children;
}

bool enqueue(const Message &message, bool next) {
  std::shared_ptr<ThreadQueue> queue;
  if (message.window == 0) {
    queue = currentQueue();
  } else {
    const WindowRecord *record = findRecord(message.window);
    if (!record) return false;
    queue = record->queue;
  }
  if (queue->closed) return false;
  // With next set, the message goes in front of every earlier post.
  if (next)
    queue->posted.push_front(message);
  else
    queue->posted.push_back(message);
  // notify_all, because one condition variable serves both message waits and suspension waits.
  queue->wake.notify_all();
  return true;
}

void finishSend(PendingSend &send, intptr_t result) {
  send.result = result;
  send.done = true;
  send.sender->wake.notify_all();
}

std::vector<MenuId> eraseWindowTree(WindowId window) {
  State &s = state();
  WindowRecord *record = findRecord(window);
  if (!record) return {};
  std::vector<MenuId> menus;
  // Iterates over a copy, because each recursive call removes the child from record->children
  // through siblingList.
  for (WindowId child : std::vector<WindowId>(record->children)) {
    std::vector<MenuId> more = eraseWindowTree(child);
    menus.insert(menus.end(), more.begin(), more.end());
  }
  // Done after the children are gone, and before the record is erased, because siblingList reads
  // it.
  std::erase(siblingList(*record), window);
  for (auto &[id, other] : s.windows) {
    if (other.owner == window) other.owner = 0;
    if (other.lastActivePopup == window) other.lastActivePopup = 0;
  }
  std::erase_if(s.timers, [&](const Timer &t) { return t.window == window; });
  ThreadQueue &queue = *record->queue;
  std::erase_if(queue.posted, [&](const Message &m) { return m.window == window; });
  // Senders waiting on this window are answered 0, so none of them waits forever.
  std::erase_if(queue.incoming, [&](const std::shared_ptr<PendingSend> &send) {
    if (send->message.window != window) return false;
    finishSend(*send, 0);
    return true;
  });
  if (s.active == window) s.active = 0;
  if (s.focus == window) s.focus = 0;
  if (record->menu) menus.push_back(record->menu);
  s.windows.erase(window);
  return menus;
}

intptr_t callProcedure(WindowId window, uint32_t code, intptr_t wparam, intptr_t lparam) {
  std::shared_ptr<const ClassRecord> windowClass;
  {
    std::lock_guard lock(state().mutex);
    const WindowRecord *record = findRecord(window);
    if (!record) return 0;
    windowClass = record->windowClass;
  }
  return windowClass->procedure(window, code, wparam, lparam);
}

}  // namespace platform::detail
