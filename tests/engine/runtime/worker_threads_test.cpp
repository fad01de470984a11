/*
 * Tests the worker pool. InitMP reads NumCPUs from the override section of the file named in the
 * configuration-path slot, then fills the slots for the processor count, the worker table and the
 * busy flag. ScLockMP reserves up to that many processors for one job, and ScExecuteMP runs the
 * bands; in these tests band k runs on worker k, while the last band and any beyond the workers
 * run on the caller. TerminateMP joins the workers. setWorkerStartGate lets a test refuse to start
 * chosen workers, and TearDown ends the pool and clears the gate so that each test starts clean.
 */
#include "lumacore/worker_threads.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/worker_threads.hpp"
#include "lumacore/globals.h"

namespace fs = std::filesystem;
using luma::workers::setWorkerStartGate;
using luma::workers::workerThreadId;

namespace {

// A configuration file whose "override" section holds the given NumCPUs line
// (none when empty), named by slot 374 as start-up names it.
class WorkerThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupGlobals();
    fs::create_directories(dir_);
  }
  void TearDown() override {
    TerminateMP();
    setWorkerStartGate(nullptr);
    fs::remove_all(dir_);
  }

  // Rewrites the file on every call; calling it again while a pool runs restarts the pool.
  void startPool(const std::string &numCpus) {
    std::ofstream(configFile_) << "[override]\n" << (numCpus.empty() ? "" : "NumCPUs=" + numCpus + "\n");
    // The slot keeps only a pointer to configFile_'s characters, so the member must stay unchanged
    // while InitMP reads it.
    SetAGlobal(kSlotConfigPath, reinterpret_cast<intptr_t>(configFile_.c_str()));
    InitMP();
  }

  // dir_ is declared before configFile_, so it is built first; configFile_'s initializer depends
  // on that.
  fs::path dir_ = fs::temp_directory_path() / ("scendra-workers-" + std::to_string(getpid()));
  std::string configFile_ = (dir_ / "SCEN60.INI").string();
};

// What one band saw: the thread it ran on and how often it ran.
struct BandRecord {
  std::thread::id thread;
  int runs = 0;
};

// Each band gets its own record, so bands running at once never write the same memory.
void recordBand(void *data) {
  auto *band = static_cast<BandRecord *>(data);
  band->thread = std::this_thread::get_id();
  ++band->runs;
}

// On Linux, /proc/self/task has one entry per thread of the process.
size_t threadsOfProcess() {
  return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

TEST_F(WorkerThreadsTest, ProcessorCountComesFromTheConfigurationAndIsCapped) {
  // hardware_concurrency may report 0; clamping then gives 1.
  const int32_t reported = static_cast<int32_t>(std::thread::hardware_concurrency());
  struct Case {
    const char *numCpus;
    intptr_t count;
  };
  const Case cases[] = {
      {"1", 1},
      {"40", 16},
      {"16", 16},
      {"3", 3},
      {"0", 1},  // the caller's own processor remains
      {"-1", std::clamp(reported, 1, 16)},
      {"", std::clamp(reported, 1, 16)},  // key missing
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("NumCPUs=") + c.numCpus);
    startPool(c.numCpus);
    EXPECT_EQ(GetAGlobal(kSlotWorkerCount), c.count);
    // The worker table is set only when there are processors beyond the caller's.
    EXPECT_EQ(GetAGlobal(kSlotWorkerTable) != 0, c.count > 1);
    // Workers are numbered up to count - 2, since the caller is counted as one processor; index
    // count - 1, and -1 when count is 1, has no thread.
    EXPECT_EQ(workerThreadId(static_cast<int32_t>(c.count) - 2) != std::thread::id(), c.count > 1);
    EXPECT_EQ(workerThreadId(static_cast<int32_t>(c.count) - 1), std::thread::id());
  }
}

TEST_F(WorkerThreadsTest, OneProcessorRunsEverythingOnTheCaller) {
  startPool("1");
  EXPECT_EQ(ScLockMP(8), 1);
  EXPECT_EQ(GetAGlobal(kSlotWorkerBusy), 0);
  BandRecord band;
  ScExecuteMP(1, recordBand, &band, sizeof band);
  EXPECT_EQ(band.runs, 1);
  EXPECT_EQ(band.thread, std::this_thread::get_id());
}

TEST_F(WorkerThreadsTest, LockGrantsTheSmallerCountOnceUntilTheJobEnds) {
  startPool("4");
  // Grants of one processor, and requests of 0, do not mark the pool busy.
  EXPECT_EQ(ScLockMP(1), 1);
  EXPECT_EQ(ScLockMP(0), 1);
  EXPECT_EQ(GetAGlobal(kSlotWorkerBusy), 0);

  EXPECT_EQ(ScLockMP(3), 3);
  EXPECT_EQ(GetAGlobal(kSlotWorkerBusy), 1);
  // While a job holds the pool, any further lock is granted only the caller.
  EXPECT_EQ(ScLockMP(3), 1);  // busy
  // Cancelling frees the pool without running anything.
  ScCancelMP();
  EXPECT_EQ(ScLockMP(100), 4);
  std::array<BandRecord, 4> bands{};
  // Running the job ends it and clears the busy flag.
  ScExecuteMP(4, recordBand, bands.data(), sizeof(BandRecord));
  EXPECT_EQ(GetAGlobal(kSlotWorkerBusy), 0);
  EXPECT_EQ(ScLockMP(2), 2);
}

TEST_F(WorkerThreadsTest, ThreeBandsOnFourProcessorsUseWorkersZeroAndOneAndTheCaller) {
  startPool("4");
  ASSERT_EQ(ScLockMP(3), 3);
  std::array<BandRecord, 3> bands{};
  // Band k's data starts at the given pointer plus k times the given size.
  ScExecuteMP(3, recordBand, bands.data(), sizeof(BandRecord));
  for (const BandRecord &band : bands) EXPECT_EQ(band.runs, 1);
  EXPECT_EQ(bands[0].thread, workerThreadId(0));
  EXPECT_EQ(bands[1].thread, workerThreadId(1));
  EXPECT_EQ(bands[2].thread, std::this_thread::get_id());
  EXPECT_NE(workerThreadId(0), workerThreadId(1));
  // With three bands, worker 2 stays idle.
  for (const BandRecord &band : bands) EXPECT_NE(band.thread, workerThreadId(2));
}

TEST_F(WorkerThreadsTest, BandsBeyondThePoolRunOnTheCaller) {
  startPool("4");
  std::array<BandRecord, 7> bands{};
  // No lock is taken first; the seven bands still run, and the pool is left free.
  ScExecuteMP(7, recordBand, bands.data(), sizeof(BandRecord));
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(bands[k].runs, 1);
    EXPECT_EQ(bands[k].thread, k < 3 ? workerThreadId(k) : std::this_thread::get_id());
  }
  EXPECT_EQ(GetAGlobal(kSlotWorkerBusy), 0);
}

TEST_F(WorkerThreadsTest, NoBandsOrNoFunctionRunNothingAndKeepThePool) {
  startPool("4");
  BandRecord band;
  ScExecuteMP(0, recordBand, &band, sizeof band);
  ScExecuteMP(-3, recordBand, &band, sizeof band);
  EXPECT_EQ(band.runs, 0);
  ASSERT_EQ(ScLockMP(4), 4);
  ScExecuteMP(4, nullptr, &band, sizeof band);  // a null job must not end the workers
  EXPECT_EQ(GetAGlobal(kSlotWorkerBusy), 0);
  std::array<BandRecord, 4> bands{};
  ScExecuteMP(4, recordBand, bands.data(), sizeof(BandRecord));
  EXPECT_EQ(bands[0].thread, workerThreadId(0));
  EXPECT_EQ(bands[2].thread, workerThreadId(2));
}

// A band that splits work of its own: its inner bands run where it runs.
struct NestedBand {
  std::array<BandRecord, 3> inner{};
  std::thread::id thread;
};

// Runs while the outer job holds the pool, so all three inner bands run on this band's thread.
void splitAgain(void *data) {
  auto *band = static_cast<NestedBand *>(data);
  band->thread = std::this_thread::get_id();
  ScExecuteMP(3, recordBand, band->inner.data(), sizeof(BandRecord));
}

TEST_F(WorkerThreadsTest, ASplitInsideABandRunsOnThatBandsThread) {
  startPool("4");
  ASSERT_EQ(ScLockMP(2), 2);
  std::array<NestedBand, 2> bands{};
  ScExecuteMP(2, splitAgain, bands.data(), sizeof(NestedBand));
  for (const NestedBand &band : bands) {
    for (const BandRecord &inner : band.inner) {
      EXPECT_EQ(inner.runs, 1);
      EXPECT_EQ(inner.thread, band.thread);
    }
  }
  EXPECT_EQ(bands[0].thread, workerThreadId(0));
  // The second of two bands is the last one, so it runs on the caller.
  EXPECT_EQ(bands[1].thread, std::this_thread::get_id());
  EXPECT_EQ(GetAGlobal(kSlotWorkerBusy), 0);
}

// Each band sums its own slice; many jobs in a row reuse the same workers.
struct SumBand {
  const int *first;
  int count;
  long long sum;
};

void sumBand(void *data) {
  auto *band = static_cast<SumBand *>(data);
  band->sum = std::accumulate(band->first, band->first + band->count, 0LL);
}

TEST_F(WorkerThreadsTest, RepeatedJobsGiveEveryBandItsOwnResult) {
  startPool("4");
  std::vector<int> values(10007);
  std::iota(values.begin(), values.end(), 1);
  // 10007 × 10008 / 2 = 50075028.
  const long long expected = 10007LL * 10008 / 2;
  for (int job = 0; job < 200; ++job) {
    // Asking for 10007 processors is capped at the pool's 4.
    const int32_t n = ScLockMP(static_cast<int32_t>(values.size()));
    ASSERT_EQ(n, 4);
    std::vector<SumBand> bands(n);
    // per is 10007 / 4 = 2501, so the last band also takes the remainder: 10007 - 3 × 2501 = 2504
    // values.
    const int per = static_cast<int>(values.size()) / n;
    for (int k = 0; k < n; ++k)
      bands[k] = {values.data() + k * per, k == n - 1 ? static_cast<int>(values.size()) - k * per : per, -1};
    ScExecuteMP(n, sumBand, bands.data(), sizeof(SumBand));
    long long total = 0;
    for (const SumBand &band : bands) total += band.sum;
    ASSERT_EQ(total, expected) << "job " << job;
  }
}

TEST_F(WorkerThreadsTest, AWorkerThatCannotStartShrinksThePool) {
  struct Case {
    bool (*gate)(int32_t);
    intptr_t count;
  };
  const Case cases[] = {
      {[](int32_t k) { return k != 1; }, 2},  // worker 0 started, 1 refused
      {[](int32_t) { return false; }, 1},     // none: no pool at all
  };
  for (const Case &c : cases) {
    setWorkerStartGate(c.gate);
    startPool("4");
    EXPECT_EQ(GetAGlobal(kSlotWorkerCount), c.count);
    EXPECT_EQ(GetAGlobal(kSlotWorkerTable) != 0, c.count > 1);
    const int32_t n = ScLockMP(4);
    EXPECT_EQ(n, c.count);
    std::array<BandRecord, 4> bands{};
    ScExecuteMP(4, recordBand, bands.data(), sizeof(BandRecord));  // returns: no band waits on a missing worker
    for (const BandRecord &band : bands) EXPECT_EQ(band.runs, 1);
    // Band 3 is past the smaller pool in both cases and runs on the caller.
    EXPECT_EQ(bands[3].thread, std::this_thread::get_id());
    EXPECT_EQ(GetAGlobal(kSlotWorkerBusy), 0);
  }
}

TEST_F(WorkerThreadsTest, TerminateJoinsEveryWorkerAndResetsTheSlots) {
  const size_t before = threadsOfProcess();
  startPool("4");
  // Four processors mean three worker threads besides the caller.
  EXPECT_EQ(threadsOfProcess(), before + 3);
  ASSERT_EQ(ScLockMP(4), 4);  // a pool still locked when it ends
  TerminateMP();
  EXPECT_EQ(threadsOfProcess(), before);
  EXPECT_EQ(GetAGlobal(kSlotWorkerCount), 1);
  EXPECT_EQ(GetAGlobal(kSlotWorkerTable), 0);
  EXPECT_EQ(GetAGlobal(kSlotWorkerBusy), 0);
  // After TerminateMP the pool falls back to a single processor, and jobs run on the caller.
  EXPECT_EQ(ScLockMP(4), 1);
  BandRecord band;
  ScExecuteMP(1, recordBand, &band, sizeof band);
  EXPECT_EQ(band.runs, 1);
  TerminateMP();  // a second call has nothing to end

  startPool("3");  // and the pool can start again
  EXPECT_EQ(threadsOfProcess(), before + 2);
  startPool("2");  // starting again ends the previous pool first
  EXPECT_EQ(threadsOfProcess(), before + 1);
}

}  // namespace
