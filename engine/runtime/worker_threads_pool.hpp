// The pool behind the worker-thread calls: threads that each wait for a job
// (a function and its data), run it and signal that it is done.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/runtime/worker_threads.hpp"
#include "lumacore/worker_threads.h"

namespace luma::workers {

// An event that stays signalled until it is reset, as the workers' start and
// done signals need: a job handed out before its worker waits is not lost.
class ManualResetEvent {
 public:
  void set();
  void reset();
  void wait();

 private:
  std::mutex mutex_;
  std::condition_variable signalled_;
  bool isSet_ = false;
};

class WorkerPool {
 public:
  // Starts up to `wanted` workers. A worker that cannot be started (the gate
  // refuses it, or the system has no thread for it) ends the starting: the
  // pool keeps the workers started before it, possibly none.
  WorkerPool(int32_t wanted, WorkerStartGate gate);
  // Tells every worker to leave its loop and joins it.
  ~WorkerPool();
  WorkerPool(const WorkerPool &) = delete;
  WorkerPool &operator=(const WorkerPool &) = delete;

  int32_t size() const { return started_; }
  // Worker k runs proc(data); its done signal is reset first.
  void hand(int32_t worker, MPJobProc proc, void *data);
  // Waits until workers 0 ... count - 1 have signalled done.
  void waitDone(int32_t count);
  std::thread::id threadId(int32_t worker) const;

 private:
  struct Worker {
    ManualResetEvent start;
    ManualResetEvent done;
    // Written by the main thread before `start` is set; read by the worker
    // after it has waited for `start`. A null proc ends the worker.
    MPJobProc proc = nullptr;
    void *data = nullptr;
    std::thread thread;
  };
  static void loop(Worker &worker);

  std::unique_ptr<Worker[]> workers_;
  int32_t started_ = 0;
};

}  // namespace luma::workers
