// Test seams of the worker threads: making a worker's start fail, and
// telling the workers' threads apart.
#pragma once

#include <cstdint>
#include <thread>

namespace luma::workers {

// Asked before worker k is started; false plays a thread that cannot be
// created. Null (the default) lets every worker start.
using WorkerStartGate = bool (*)(int32_t worker);
// Installs the gate for later InitMP calls and returns the previous one.
WorkerStartGate setWorkerStartGate(WorkerStartGate gate);

// The thread of worker k of the running pool; a default id when there is no
// such worker.
std::thread::id workerThreadId(int32_t worker);

}  // namespace luma::workers
