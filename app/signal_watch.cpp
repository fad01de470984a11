/*
 * Blocks SIGINT and SIGTERM in the constructing thread, so threads started from it later inherit
 * the block. A watcher thread takes the signals, sets a process-wide flag and posts a close
 * message to the main frame. Destruction stops the watcher and restores the earlier mask.
 */
#include "app/signal_watch.hpp"

#include <ctime>

#include "app/main_frame.hpp"
#include "platform/message_queue.hpp"

namespace scendra {
namespace {

std::atomic<bool> gInterrupted{false};

}  // namespace

bool SignalWatch::interrupted() { return gInterrupted; }

SignalWatch::SignalWatch() {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGINT);
  sigaddset(&signals_, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals_, &previousMask_);
  watcher_ = std::thread([this] {
    const timespec poll{0, 100'000'000};  // look at the stop flag ten times a second
    while (!stop_) {
      // A timeout after 100 ms or an error returns a value of 0 or below, and the loop goes back
      // to check stop_.
      if (sigtimedwait(&signals_, nullptr, &poll) <= 0) continue;
      gInterrupted = true;
      // Before the main frame exists, only the flag is set and no close is posted.
      if (mainFrame() != 0) platform::postMessage(mainFrame(), platform::msg::kClose);
    }
  });
}

SignalWatch::~SignalWatch() {
  stop_ = true;
  watcher_.join();
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

}  // namespace scendra
