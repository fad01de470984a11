#include "app/idle_tick.hpp"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

#include "app/main_frame.hpp"
#include "lumacore/globals.h"
#include "platform/message_queue.hpp"
#include "platform/threads.hpp"

namespace scendra {
namespace {
constexpr auto kTickInterval = std::chrono::milliseconds(20);
constexpr int kIdlePriority = 19;
}  // namespace

IdleTickThread::IdleTickThread(platform::WindowId mainFrame)
    : thread_([this, mainFrame] { run(mainFrame); }) {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return started_; });
}

IdleTickThread::~IdleTickThread() { stop(); }

void IdleTickThread::run(platform::WindowId mainFrame) {
  // Best effort: a thread's nice value is its own on Linux.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kIdlePriority);
  SetAGlobal(kSlotIdleThread, static_cast<intptr_t>(platform::currentThreadId()));
  std::unique_lock lock(mutex_);
  started_ = true;
  wake_.notify_all();
  while (!stopping_) {
    lock.unlock();
    platform::sendMessage(mainFrame, kIdleTickMessage);
    lock.lock();
    wake_.wait_for(lock, kTickInterval, [this] { return stopping_; });
  }
  finished_ = true;
}

void IdleTickThread::stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // A thread still held by SuspendIdleThread would never see the request.
  const auto id = static_cast<platform::ThreadId>(GetAGlobal(kSlotIdleThread));
  for (uint32_t previous = id ? platform::resumeThread(id) : 0; previous > 1 && previous != platform::kNoSuchThread;
       previous = platform::resumeThread(id)) {
  }
  // The thread may be waiting for the main frame to take a tick: keep
  // answering sends until it has ended.
  platform::Message ignored;
  while (!finished_) {
    platform::peekMessage(ignored, {0, kIdleTickMessage, kIdleTickMessage}, platform::PeekMode::Keep);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  thread_.join();
  SetAGlobal(kSlotIdleThread, 0);
}

}  // namespace scendra
