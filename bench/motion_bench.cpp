// Motion frames of 1920 x 1080 pictures with one and two processors, in
// frames per second: a turned and slightly reduced picture (the two-pixel
// blend along both axes), the same without the turn (the source read line
// by line), and one reduced to 40 % (box averages).
#include <benchmark/benchmark.h>

#include <cstring>

#include "lumacore/motion.h"
#include "pixel_bench_support.hpp"

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;

// Settings of one point at the frame's centre (80 x 45 units for 16 : 9).
Handle onePoint(int16_t zoom, int16_t rotation) {
  Handle h = NewHandleClear(kMotionHeaderBytes + kMotionPointBytes);
  MotionHeader header{};
  header.count = 1;
  MotionPoint point{};
  point.spot[0] = 40;
  point.spot[1] = 22;
  point.hasfrac = 1;
  point.fracV = 50;
  point.zoom = zoom;
  point.rot = rotation;
  point.ratio = 0x9000;
  point.code = kMotionRatioCode;
  std::memcpy(*h, &header, sizeof header);
  std::memcpy(*h + sizeof header, &point, sizeof point);
  return h;
}

void motionBench(benchmark::State &state, int16_t zoom, int16_t rotation) {
  bench::usePool(static_cast<int>(state.range(0)));
  PPix src = bench::noiseFrame(kWidth, kHeight), dst = bench::noiseFrame(kWidth, kHeight);
  Handle settings = onePoint(zoom, rotation);
  for (auto _ : state) {
    MotionFrame(src, dst, 0, 100, settings, 0);
    benchmark::ClobberMemory();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["threads"] = static_cast<double>(state.range(0));
  DisposeHandle(settings);
  ppixDispose(src);
  ppixDispose(dst);
  TerminateMP();
}

// Turned 10 degrees at 90 %: every pixel blends its four neighbours.
void BM_MotionBilinear(benchmark::State &state) { motionBench(state, 90, 10); }
// Turned 10 degrees at 40 %: two source pixels or more per destination pixel
// along both axes, averaged in boxes.
void BM_MotionBox(benchmark::State &state) { motionBench(state, 40, 10); }
// At 90 % without a turn: the blend again, each destination line reading
// two source lines from left to right.
void BM_MotionScaled(benchmark::State &state) { motionBench(state, 90, 0); }

}  // namespace

BENCHMARK(BM_MotionBilinear)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MotionScaled)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MotionBox)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
