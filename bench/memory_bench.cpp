// Memory handles against the C library: making and disposing a block, and
// growing one step by step, for small (heap-zone) and large (global) sizes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "lumacore/memory.h"

namespace {

// A handle kept alive beside the measured ones, so that the measured block's
// heap zone is not destroyed and made again on every iteration.
struct Anchor {
  Anchor() : h(ScNewHandle(64)) {}
  ~Anchor() { ScDisposeHandle(h); }
  Handle h;
};

void BM_NewDisposeHandle(benchmark::State &state) {
  const auto size = static_cast<int32_t>(state.range(0));
  Anchor anchor;
  for (auto _ : state) {
    Handle h = ScNewHandle(size);
    benchmark::DoNotOptimize(*h);
    ScDisposeHandle(h);
  }
  state.SetItemsProcessed(state.iterations());
}

// Without an anchor: the heap zone comes and goes with its only block.
void BM_NewDisposeHandleLoneZone(benchmark::State &state) {
  const auto size = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    Handle h = ScNewHandle(size);
    benchmark::DoNotOptimize(*h);
    ScDisposeHandle(h);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_MallocFree(benchmark::State &state) {
  const auto size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void *p = std::malloc(size);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
  state.SetItemsProcessed(state.iterations());
}

// Heap-zone blocks are zero-filled; calloc is the fair comparison for them.
void BM_CallocFree(benchmark::State &state) {
  const auto size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void *p = std::calloc(1, size);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
  state.SetItemsProcessed(state.iterations());
}

// Many live blocks: 1,000 handles made, then disposed in a shuffled order.
void BM_NewDisposeHandleBatch(benchmark::State &state) {
  const auto size = static_cast<int32_t>(state.range(0));
  std::vector<Handle> handles(1000);
  for (auto _ : state) {
    for (Handle &h : handles) h = ScNewHandle(size);
    for (size_t i = 0; i < handles.size(); ++i) ScDisposeHandle(handles[(i * 7919) % handles.size()]);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(handles.size()));
}

void BM_MallocFreeBatch(benchmark::State &state) {
  const auto size = static_cast<size_t>(state.range(0));
  std::vector<void *> blocks(1000);
  for (auto _ : state) {
    for (void *&p : blocks) {
      p = std::malloc(size);
      benchmark::DoNotOptimize(p);
    }
    for (size_t i = 0; i < blocks.size(); ++i) std::free(blocks[(i * 7919) % blocks.size()]);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(blocks.size()));
}

// Grows a block from nothing to the final size in 16 equal steps, writing
// the new bytes each time, then frees it.
void BM_SetHandleSizeGrowth(benchmark::State &state) {
  const auto finalSize = static_cast<int32_t>(state.range(0));
  const int32_t step = finalSize / 16;
  Anchor anchor;
  for (auto _ : state) {
    Handle h = ScNewHandle(0);
    for (int32_t size = step; size <= finalSize; size += step) {
      ScSetHandleSize(h, size);
      std::memset(*h + size - step, 1, static_cast<size_t>(step));
    }
    benchmark::DoNotOptimize(*h);
    ScDisposeHandle(h);
  }
  state.SetBytesProcessed(state.iterations() * finalSize);
}

void BM_ReallocGrowth(benchmark::State &state) {
  const auto finalSize = static_cast<size_t>(state.range(0));
  const size_t step = finalSize / 16;
  for (auto _ : state) {
    char *p = nullptr;
    for (size_t size = step; size <= finalSize; size += step) {
      p = static_cast<char *>(std::realloc(p, size));
      std::memset(p + size - step, 1, step);
    }
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(finalSize));
}

void BM_NewDisposePtr(benchmark::State &state) {
  const auto size = static_cast<int32_t>(state.range(0));
  Anchor anchor;
  for (auto _ : state) {
    Ptr p = ScNewPtr(size);
    benchmark::DoNotOptimize(p);
    ScDisposePtr(p);
  }
  state.SetItemsProcessed(state.iterations());
}

void smallAndLarge(benchmark::internal::Benchmark *b) {
  for (int64_t size : {16, 256, 4096, 8192, 65536, 1 << 20}) b->Arg(size);
}

}  // namespace

BENCHMARK(BM_NewDisposeHandle)->Apply(smallAndLarge);
BENCHMARK(BM_NewDisposeHandleLoneZone)->Arg(256);
BENCHMARK(BM_MallocFree)->Apply(smallAndLarge);
BENCHMARK(BM_CallocFree)->Apply(smallAndLarge);
BENCHMARK(BM_NewDisposeHandleBatch)->Arg(64)->Arg(1024);
BENCHMARK(BM_MallocFreeBatch)->Arg(64)->Arg(1024);
BENCHMARK(BM_SetHandleSizeGrowth)->Apply(smallAndLarge);
BENCHMARK(BM_ReallocGrowth)->Apply(smallAndLarge);
BENCHMARK(BM_NewDisposePtr)->Apply(smallAndLarge);
