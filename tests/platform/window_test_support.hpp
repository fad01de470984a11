// A window class for tests that records every message its windows receive,
// on any thread, and answers with a scripted function or the default
// procedure.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/message_queue.hpp"
#include "platform/windows.hpp"

namespace platform::testing {

// Takes and dispatches messages, answering sends made to this thread, for a while.
inline void pumpMessagesFor(std::chrono::milliseconds span) {
  const auto end = std::chrono::steady_clock::now() + span;
  Message m;
  while (std::chrono::steady_clock::now() < end) {
    while (peekMessage(m)) dispatchMessage(m);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

struct Received {
  WindowId window = 0;
  uint32_t code = 0;
  intptr_t wparam = 0;
  intptr_t lparam = 0;
  friend bool operator==(const Received &, const Received &) = default;
  friend std::ostream &operator<<(std::ostream &out, const Received &r) {
    return out << "{window " << r.window << ", code " << r.code << ", " << r.wparam << ", " << r.lparam << "}";
  }
};

// An answer for a message, or nothing to let the default procedure answer.
using Answer = std::function<std::optional<intptr_t>(WindowId, uint32_t, intptr_t, intptr_t)>;

class RecordingClass {
 public:
  explicit RecordingClass(std::string name, Answer answer = {}) : name_(std::move(name)), answer_(std::move(answer)) {
    registerClass({name_, [this](WindowId w, uint32_t code, intptr_t wp, intptr_t lp) {
                     {
                       std::lock_guard lock(mutex_);
                       received_.push_back({w, code, wp, lp});
                       threads_.push_back(std::this_thread::get_id());
                     }
                     if (answer_)
                       if (std::optional<intptr_t> result = answer_(w, code, wp, lp)) return *result;
                     return defaultWindowProc(w, code, wp, lp);
                   }});
  }

  // Destroys what the test left of this class's top-level windows.
  ~RecordingClass() {
    for (WindowId w : childWindows(0))
      if (className(w) == name_) destroyWindow(w);
    unregisterClass(name_);
  }

  RecordingClass(const RecordingClass &) = delete;
  RecordingClass &operator=(const RecordingClass &) = delete;

  const std::string &name() const { return name_; }

  WindowId create(WindowCreateParams params = {}) {
    params.className = name_;
    return createWindow(params);
  }
  WindowId createChild(WindowId parent, const std::string &title = {}) {
    WindowCreateParams params;
    params.parent = parent;
    params.title = title;
    return create(params);
  }

  std::vector<Received> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  // The messages of one window with one of the codes, in order.
  std::vector<Received> received(WindowId window, std::vector<uint32_t> codes) const {
    std::vector<Received> result;
    for (const Received &r : received())
      if (r.window == window && std::find(codes.begin(), codes.end(), r.code) != codes.end()) result.push_back(r);
    return result;
  }
  std::vector<std::thread::id> threads() const {
    std::lock_guard lock(mutex_);
    return threads_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    received_.clear();
    threads_.clear();
  }

 private:
  std::string name_;
  Answer answer_;
  mutable std::mutex mutex_;
  std::vector<Received> received_;
  std::vector<std::thread::id> threads_;
};

}  // namespace platform::testing
