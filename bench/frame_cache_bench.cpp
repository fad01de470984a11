// 1920 x 1080 frames put into the frame cache and got back from it, at
// depths 32 and 24 (packed), beside memcpy of the 32-bit frame's bytes.
// The puts run in a full cache of 256 MB, as in playback: each new frame
// takes the place of the oldest one of the same size; the gets copy one
// cached frame out again and again.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/support/frame_copy.hpp"
#include "lumacore/frame_cache.h"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/ppix.h"

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;
constexpr int64_t kFramePixels = int64_t{kWidth} * kHeight;
constexpr LRect kFrame{0, 0, kWidth, kHeight};

void setUp() {
  static const bool ready = [] {
    InitMemoryMgr();
    SetupGlobals();
    InitFMem(256 << 20);
    InitFrameQueue();
    return true;
  }();
  (void)ready;
}

PPix frame() {
  PPix pix = ppixNew(&kFrame);
  std::mt19937 rng(7);
  auto *p = static_cast<uint32_t *>(ppixGetPixels(pix));
  for (int64_t i = 0; i < kFramePixels; ++i) p[i] = rng();
  return pix;
}

// Frames per second and the bytes of the 32-bit frame moved per second.
void count(benchmark::State &state) {
  state.SetBytesProcessed(state.iterations() * kFramePixels * 4);
  state.counters["Mpix/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kFramePixels) / 1e6, benchmark::Counter::kIsRate);
}

void BM_Memcpy(benchmark::State &state) {
  bench_support::copyFrameBytes(state, kFramePixels * 4);
  count(state);
}

// The same bytes into one of 32 destinations in turn, as many frames as the
// puts' cache holds: the destination is not in the processor's caches.
void BM_MemcpyRotating(benchmark::State &state) {
  std::vector<uint32_t> src(kFramePixels, 1);
  std::vector<std::vector<uint32_t>> destinations(32, std::vector<uint32_t>(kFramePixels));
  size_t next = 0;
  for (auto _ : state) {
    std::memcpy(destinations[next].data(), src.data(), kFramePixels * 4);
    next = (next + 1) % destinations.size();
    benchmark::ClobberMemory();
  }
  count(state);
}

void BM_PutFrame(benchmark::State &state) {
  setUp();
  PurgeAll();
  const auto depth = static_cast<int16_t>(state.range(0));
  PPix pix = frame();
  int32_t key = 0;
  for (int i = 0; i < 64; ++i) AddFrame(1, key++, &kFrame, depth, pix);  // fill the cache
  for (auto _ : state) {
    if (!AddFrame(1, key++, &kFrame, depth, pix)) state.SkipWithError("AddFrame failed");
    benchmark::ClobberMemory();
  }
  count(state);
  ppixDispose(pix);
}

void BM_GetFrame(benchmark::State &state) {
  setUp();
  PurgeAll();
  const auto depth = static_cast<int16_t>(state.range(0));
  PPix source = frame();
  PPix out = ppixNew(&kFrame);
  AddFrame(1, 1, &kFrame, depth, source);
  for (auto _ : state) {
    const FrameRef entry = FindFrame(1, 1, &kFrame, depth);
    if (entry == 0) state.SkipWithError("FindFrame missed");
    GetFrame(entry, 0, 0, out);
    benchmark::ClobberMemory();
  }
  count(state);
  ppixDispose(source);
  ppixDispose(out);
}

}  // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyRotating)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PutFrame)->Arg(32)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetFrame)->Arg(32)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime();
