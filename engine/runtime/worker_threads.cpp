// The exported worker-thread calls: the one pool of the process, its slots
// (313 processor count, 314 the pool, 319 busy) and the split of a job into
// bands between the workers and the caller.
#include "lumacore/worker_threads.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <thread>
#include <utility>

#include "engine/runtime/configuration_keys.hpp"
#include "engine/runtime/worker_threads.hpp"
#include "engine/runtime/worker_threads_pool.hpp"
#include "lumacore/globals.h"

namespace luma::workers {
namespace {

// Touched by the main thread only, like the slots that mirror it.
std::unique_ptr<WorkerPool> gPool;
WorkerStartGate gStartGate = nullptr;
// Set while ScExecuteMP hands out bands, so that a band function that splits
// work of its own does not hand jobs to workers that are still busy.
std::atomic<bool> gJobRunning{false};

// A count chosen by the program (ScSetProcessorCount) above the file's; 0: none.
int32_t gChosenProcessors = 0;

int32_t configuredProcessors() {
  int32_t count = gChosenProcessors > 0 ? gChosenProcessors : config::readNumber(config::kNumCPUs);
  if (count < 0) count = static_cast<int32_t>(std::min(std::thread::hardware_concurrency(), 1024u));
  // A count of 0 (from the file, or a system that reports none) still has
  // the caller's own processor.
  return std::clamp<int32_t>(count, 1, kMaxWorkerProcessors);
}

int32_t processorCount() { return gPool ? gPool->size() + 1 : 1; }

void runOnCaller(int32_t first, int32_t bands, MPJobProc proc, std::byte *base, int32_t stride) {
  for (int32_t k = first; k < bands; ++k) proc(base + static_cast<ptrdiff_t>(k) * stride);
}

}  // namespace

WorkerStartGate setWorkerStartGate(WorkerStartGate gate) { return std::exchange(gStartGate, gate); }

std::thread::id workerThreadId(int32_t worker) {
  if (!gPool || worker < 0 || worker >= gPool->size()) return {};
  return gPool->threadId(worker);
}

}  // namespace luma::workers

using namespace luma::workers;

extern "C" {

void InitMP(void) {
  TerminateMP();
  const int32_t wanted = configuredProcessors();
  if (wanted > 1) {
    try {
      gPool = std::make_unique<WorkerPool>(wanted - 1, gStartGate);
    } catch (const std::bad_alloc &) {
      gPool.reset();
    }
    if (gPool && gPool->size() == 0) gPool.reset();
  }
  SetAGlobal(kSlotWorkerCount, processorCount());
  SetAGlobal(kSlotWorkerTable, reinterpret_cast<intptr_t>(gPool.get()));
}

void ScSetProcessorCount(int32_t count) {
  gChosenProcessors = std::max(count, 0);
  InitMP();
}

int32_t ScLockMP(int32_t wantedBands) {
  const int32_t count = processorCount();
  if (wantedBands <= 1 || count <= 1) return 1;
  if (SetAGlobal(kSlotWorkerBusy, 1) != 0) return 1;
  return std::min(wantedBands, count);
}

void ScExecuteMP(int32_t bands, MPJobProc proc, void *data, int32_t stride) {
  auto *base = static_cast<std::byte *>(data);
  if (bands < 1 || !proc) {
    if (bands >= 2) ScCancelMP();
    return;
  }
  if (gJobRunning.exchange(true)) {
    // Nested in a running job: the outer job holds the pool and its flag.
    runOnCaller(0, bands, proc, base, stride);
    return;
  }
  const int32_t onWorkers = gPool ? std::min(bands - 1, gPool->size()) : 0;
  for (int32_t k = 0; k < onWorkers; ++k) gPool->hand(k, proc, base + static_cast<ptrdiff_t>(k) * stride);
  // The caller's band, and every band the pool has no worker for.
  runOnCaller(onWorkers, bands, proc, base, stride);
  if (onWorkers > 0) gPool->waitDone(onWorkers);
  gJobRunning.store(false);
  if (bands >= 2) ScCancelMP();
}

void ScCancelMP(void) { SetAGlobal(kSlotWorkerBusy, 0); }

void TerminateMP(void) {
  gPool.reset();
  SetAGlobal(kSlotWorkerTable, 0);
  SetAGlobal(kSlotWorkerCount, 1);
  SetAGlobal(kSlotWorkerBusy, 0);
}

}  // extern "C"
