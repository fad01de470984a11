/*
 * Runs the pool's worker threads: each thread waits for its start event, clears it, runs the
 * handed function on its data and sets its done event, so hand followed by waitDone gives one job
 * per worker. A null function ends the thread, which the destructor hands every started worker
 * before joining them all.
 */
#include "engine/runtime/worker_threads_pool.hpp"

#include <system_error>

namespace luma::workers {

void ManualResetEvent::set() {
  {
    std::lock_guard lock(mutex_);
    isSet_ = true;
  }
  signalled_.notify_all();
}

void ManualResetEvent::reset() {
  std::lock_guard lock(mutex_);
  isSet_ = false;
}

void ManualResetEvent::wait() {
  std::unique_lock lock(mutex_);
  signalled_.wait(lock, [this] { return isSet_; });
}

WorkerPool::WorkerPool(int32_t wanted, WorkerStartGate gate)
    : workers_(std::make_unique<Worker[]>(static_cast<size_t>(wanted > 0 ? wanted : 0))) {
  for (int32_t k = 0; k < wanted; ++k) {
    // A refused gate or a failed thread creation ends the loop, so started_ counts only the
    // leading workers that have threads.
    if (gate && !gate(k)) break;
    Worker &worker = workers_[static_cast<size_t>(k)];
    try {
      worker.thread = std::thread(loop, std::ref(worker));
    } catch (const std::system_error &) {
      break;
    }
    ++started_;
  }
}

WorkerPool::~WorkerPool() {
  for (int32_t k = 0; k < started_; ++k) hand(k, nullptr, nullptr);
  for (int32_t k = 0; k < started_; ++k) workers_[static_cast<size_t>(k)].thread.join();
}

void WorkerPool::hand(int32_t worker, MPJobProc proc, void *data) {
  Worker &w = workers_[static_cast<size_t>(worker)];
  // Done is cleared before start is set, so waitDone cannot pass on the previous job's signal.
  w.done.reset();
  w.proc = proc;
  w.data = data;
  w.start.set();
}

void WorkerPool::waitDone(int32_t count) {
  for (int32_t k = 0; k < count; ++k) workers_[static_cast<size_t>(k)].done.wait();
}

std::thread::id WorkerPool::threadId(int32_t worker) const {
  return workers_[static_cast<size_t>(worker)].thread.get_id();
}

void WorkerPool::loop(Worker &worker) {
  for (;;) {
    worker.start.wait();
    // Cleared before the job runs, so a set made by a later hand is not wiped out.
    worker.start.reset();
    if (!worker.proc) return;
    worker.proc(worker.data);
    worker.done.set();
  }
}

}  // namespace luma::workers
