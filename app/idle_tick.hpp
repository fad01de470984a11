// The idle tick thread: at idle priority, it sends the main frame the idle
// tick every 20 ms, synchronously, so that the idle work runs on the main
// thread. Slot 288 names it; SuspendIdleThread holds it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/messages.hpp"

namespace scendra {

class IdleTickThread {
 public:
  // Returns once the thread runs and slot 288 names it.
  explicit IdleTickThread(platform::WindowId mainFrame);
  ~IdleTickThread();
  IdleTickThread(const IdleTickThread &) = delete;
  IdleTickThread &operator=(const IdleTickThread &) = delete;

  // Ends the thread, answering its pending tick meanwhile; called once the
  // message loop has ended.
  void stop();

 private:
  void run(platform::WindowId mainFrame);

  std::mutex mutex_;
  std::condition_variable wake_;
  bool started_ = false;  // the thread has stored its id in slot 288
  bool stopping_ = false;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace scendra
