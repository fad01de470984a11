// Pixel copies and conversions of 1920 x 1080 frames, with one and two
// processors, in megapixels per second beside memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/support/frame_copy.hpp"
#include "engine/video/pixel_copy_bands.hpp"
#include "engine/video/pixel_scale.hpp"
#include "engine/video/ppix_header.hpp"
#include "lumacore/pixel_copy.h"
#include "lumacore/worker_threads.h"
#include "pixel_bench_support.hpp"

namespace {

using bench::usePool;

constexpr int32_t kWidth = 1920, kHeight = 1080;
constexpr int64_t kFramePixels = int64_t{kWidth} * kHeight;


// Megapixels of source frames handled per second of wall time (the workers'
// time does not show in the calling thread's processor time).
void countPixels(benchmark::State &state, int64_t pixelsPerIteration) {
  state.counters["Mpix/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * pixelsPerIteration) / 1e6, benchmark::Counter::kIsRate);
  state.counters["threads"] = static_cast<double>(state.range(0));
}

void BM_Memcpy(benchmark::State &state) {
  bench_support::copyFrameBytes(state, kFramePixels * 4);
  countPixels(state, kFramePixels);
}

void copyBench(benchmark::State &state, int32_t dstWidth, int32_t dstHeight, int32_t flags) {
  usePool(static_cast<int>(state.range(0)));
  PPix src = bench::noiseFrame(kWidth, kHeight), dst = bench::noiseFrame(dstWidth, dstHeight);
  for (auto _ : state) {
    ppixCopy(src, dst, nullptr, nullptr, flags, nullptr);
    benchmark::ClobberMemory();
  }
  countPixels(state, kFramePixels);
  ppixDispose(src);
  ppixDispose(dst);
  TerminateMP();
}

void BM_PlainCopy(benchmark::State &state) { copyBench(state, kWidth, kHeight, 0); }
void BM_BlendCopy(benchmark::State &state) { copyBench(state, kWidth, kHeight, kCopyBlend | 128); }
void BM_FastScaleHalf(benchmark::State &state) { copyBench(state, kWidth / 2, kHeight / 2, 0); }
// Enlarging through ppixCopy takes the interpolating scaler.
void BM_InterpolatedScaleDouble(benchmark::State &state) { copyBench(state, 2 * kWidth, 2 * kHeight, 0); }

// A plain copy that cannot be one block: the frame into the middle of a
// larger buffer, row by row.
void BM_PlainCopyRows(benchmark::State &state) {
  usePool(static_cast<int>(state.range(0)));
  PPix src = bench::noiseFrame(kWidth, kHeight), dst = bench::noiseFrame(kWidth + 64, kHeight + 64);
  const LRect to{32, 32, 32 + kWidth, 32 + kHeight};
  for (auto _ : state) {
    ppixCopy(src, dst, nullptr, &to, 0, nullptr);
    benchmark::ClobberMemory();
  }
  countPixels(state, kFramePixels);
  ppixDispose(src);
  ppixDispose(dst);
  TerminateMP();
}

// The nearest-pixel scaler doubling a frame. ppixCopy interpolates when it
// enlarges, so the fast scaler's rows are run here directly, in bands over
// the worker threads as the copy runs them.
void BM_FastScaleDouble(benchmark::State &state) {
  usePool(static_cast<int>(state.range(0)));
  PPix src = bench::noiseFrame(kWidth, kHeight), dst = bench::noiseFrame(2 * kWidth, 2 * kHeight);
  const luma::video::PixView s = luma::video::pixView(src), d = luma::video::pixView(dst);
  const uint32_t xStep = luma::video::scale::fastStep(kWidth, 2 * kWidth);
  const uint32_t yStep = luma::video::scale::fastStep(kHeight, 2 * kHeight);
  for (auto _ : state) {
    luma::video::runInBands(d.height, d.width, 0, [&](int32_t first, int32_t end, std::span<uint32_t>) {
      for (int32_t y = first; y < end; ++y) {
        luma::video::scale::fastRow(s.line32(luma::video::scale::fastIndex(yStep, y)),
                                    {d.line32(y), static_cast<size_t>(d.width)}, xStep, 0);
      }
    });
    benchmark::ClobberMemory();
  }
  countPixels(state, kFramePixels);
  ppixDispose(src);
  ppixDispose(dst);
  TerminateMP();
}

void BM_Convert32To16(benchmark::State &state) {
  usePool(static_cast<int>(state.range(0)));
  PPix src = bench::noiseFrame(kWidth, kHeight);
  std::vector<uint16_t> out(kFramePixels);
  for (auto _ : state) {
    DepthCon32To16(ppixGetPixels(src), out.data(), kWidth, kHeight, kWidth * 4, kWidth * 2);
    benchmark::ClobberMemory();
  }
  countPixels(state, kFramePixels);
  ppixDispose(src);
  TerminateMP();
}

void BM_Convert16To32(benchmark::State &state) {
  usePool(static_cast<int>(state.range(0)));
  std::vector<uint16_t> src(kFramePixels, 0x1234);
  std::vector<uint32_t> out(kFramePixels);
  for (auto _ : state) {
    DepthCon16To32(src.data(), out.data(), kWidth, kHeight, kWidth * 2, kWidth * 4);
    benchmark::ClobberMemory();
  }
  countPixels(state, kFramePixels);
  TerminateMP();
}

}  // namespace

BENCHMARK(BM_Memcpy)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainCopy)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainCopyRows)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BlendCopy)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FastScaleHalf)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InterpolatedScaleDouble)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FastScaleDouble)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Convert32To16)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Convert16To32)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
