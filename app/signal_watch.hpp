// Turns SIGINT and SIGTERM into a close request to the main frame, so that
// an interrupted program still shuts down in order. Construct it before any
// other thread starts: the signals are blocked in every thread and taken by a
// watcher thread of its own.
#pragma once

#include <signal.h>

#include <atomic>
#include <thread>

namespace scendra {

class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch &) = delete;
  SignalWatch &operator=(const SignalWatch &) = delete;

  // Whether SIGINT or SIGTERM came since the watch began: a long task that
  // runs outside the message loop (a render) stops on it.
  static bool interrupted();

 private:
  sigset_t signals_{};
  sigset_t previousMask_{};
  std::atomic<bool> stop_{false};
  std::thread watcher_;
};

}  // namespace scendra
