// The yardstick of the frame benchmarks: memcpy of a frame's bytes from
// one buffer to another, once an iteration; and the frames-per-second
// counter the frame benchmarks report.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace bench_support {

inline void copyFrameBytes(benchmark::State &state, size_t bytes) {
  std::vector<uint8_t> src(bytes, 1), dst(bytes);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}

// The iterations as frames per second, and the worker count of range(0).
inline void countFrames(benchmark::State &state) {
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["threads"] = static_cast<double>(state.range(0));
}

}  // namespace bench_support
