// Internal: the state shared by the window registry, the message queues and
// the timers, all guarded by one mutex. Nothing here calls a window procedure
// with the mutex held; callers unlock first.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/messages.hpp"
#include "platform/windows.hpp"

namespace platform::detail {

struct NoCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

struct ThreadQueue;

// A send from another thread waiting for its answer.
struct PendingSend {
  Message message;
  std::shared_ptr<ThreadQueue> sender;  // woken when the answer is in
  intptr_t result = 0;
  bool done = false;
};

struct ThreadQueue {
  uint32_t threadId = 0;      // our 32-bit name of the thread
  uint32_t suspendCount = 0;  // the thread stops at its next post or send while above 0
  std::condition_variable wake;
  std::deque<Message> posted;
  std::deque<std::shared_ptr<PendingSend>> incoming;
  bool quitPosted = false;
  int32_t exitCode = 0;
  bool closed = false;  // the thread has ended
};

using Millis = std::chrono::milliseconds;

struct Timer {
  std::shared_ptr<ThreadQueue> queue;
  WindowId window = 0;
  uintptr_t id = 0;
  Millis interval{1};
  Millis due{0};
};

struct ClassRecord {
  std::string name;
  WindowProc procedure;
};

struct WindowRecord {
  std::shared_ptr<const ClassRecord> windowClass;
  std::shared_ptr<ThreadQueue> queue;
  std::string title;
  WindowId parent = 0;
  WindowId owner = 0;
  std::vector<WindowId> children;  // z-order, top first
  Rect bounds;
  Insets frame;
  uint32_t style = 0;
  bool visible = false;
  bool minimized = false;
  bool enabled = true;
  bool destroying = false;
  std::map<std::string, intptr_t, std::less<>> properties;
  MenuId menu = 0;
  WindowId lastActivePopup = 0;
};

struct State {
  std::mutex mutex;
  std::unordered_map<WindowId, WindowRecord> windows;
  std::vector<WindowId> topLevel;  // z-order, top first
  std::map<std::string, std::shared_ptr<const ClassRecord>, NoCaseLess> classes;
  std::unordered_map<std::thread::id, std::shared_ptr<ThreadQueue>> queues;
  std::unordered_map<uint32_t, std::weak_ptr<ThreadQueue>> threadsById;
  uint32_t lastThreadId = 0;
  std::vector<Timer> timers;
  std::map<std::string, uint32_t, NoCaseLess> registeredNames;
  WindowId lastId = 0;
  WindowId active = 0;
  WindowId focus = 0;
};

// The one state of the process. It is never destroyed: a thread that still
// waits in it (a ticking helper thread left running at exit) must not find
// its mutex gone.
State &state();

// Under the lock. The calling thread's queue, made on first use; the thread
// closes it when it ends (see closeQueue).
std::shared_ptr<ThreadQueue> currentQueue();
// Under the lock. Holds the calling thread while another thread has it
// suspended (see "platform/threads.hpp").
void waitWhileSuspended(std::unique_lock<std::mutex> &lock, ThreadQueue &self);
// Under the lock. Null when the window does not exist.
WindowRecord *findRecord(WindowId window);
// Under the lock. The z-ordered list the window sits in.
std::vector<WindowId> &siblingList(const WindowRecord &record);
// Under the lock. Takes the window and its children out of the registry
// with their timers and queued messages, and answers 0 to waiting senders.
// Returns the menus to destroy once the lock is released.
std::vector<MenuId> eraseWindowTree(WindowId window);
// Under the lock. Queues the message for its window's thread (window 0: the
// calling thread), last or as the very next one; false when the window does
// not exist or its thread has ended.
bool enqueue(const Message &message, bool next);
// Under the lock. Answers a waiting send and wakes its sender.
void finishSend(PendingSend &send, intptr_t result);

// Calls the window's procedure on the calling thread (the lock must not be
// held); 0 when the window is gone.
intptr_t callProcedure(WindowId window, uint32_t code, intptr_t wparam, intptr_t lparam);

}  // namespace platform::detail
