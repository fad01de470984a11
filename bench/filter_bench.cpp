// Our four filters on a 1920 x 1080 frame through the filter host (Filter:
// the block for the frame built from two keyframes, the plug-in's entry,
// its bands over the workers), with one and two processors, in frames per
// second; beside memcpy of a frame, and the blur's passes without the host.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/support/frame_copy.hpp"
#include "bench/support/worker_pool.hpp"
#include "brightness_contrast/tone_curve.hpp"
#include "colour_balance/channel_gains.hpp"
#include "colour_key/colour_matte.hpp"
#include "gaussian_blur/box_blur.hpp"
#include "lumacore/media_files.h"
#include "lumacore/parameter_specs.h"
#include "lumacore/plugin_discovery.h"
#include "lumacore/resources.h"
#include "lumacore/video_filters.h"

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * 4;
constexpr FourCC kSystemModule = LUMA_FOURCC('S', 'P', 'F', 'X');

// The engine's resources and file table with the four filters, made once
// (after the first pool, which sets up memory and slots).
struct Engine {
  Engine() {
    SetAGlobal(kSlotOpenFileBudget, 100);
    SetAGlobal(kSlotEngineResFile, InitResMgr(LUMACORE_LIBRARY));
    InitFileQueue();
    tone = AddFile(BRIGHTNESS_CONTRAST_MODULE, 0, 0, kSystemModule);
    balance = AddFile(COLOUR_BALANCE_MODULE, 0, 0, kSystemModule);
    blur = AddFile(GAUSSIAN_BLUR_MODULE, 0, 0, kSystemModule);
    key = AddFile(COLOUR_KEY_MODULE, 0, 0, kSystemModule);
    for (const int16_t module : {tone, balance, blur, key}) PlugVersionCheck(module, kVideoFilterKind);
  }
  int16_t tone = 0, balance = 0, blur = 0, key = 0;
};

Engine &engine() {
  static Engine shared;
  return shared;
}

PPix frame(uint32_t seed, int32_t width = kWidth, int32_t height = kHeight) {
  const LRect bounds{0, 0, width, height};
  PPix pix = ppixNew(&bounds);
  std::mt19937 rng(seed);
  auto *p = static_cast<uint32_t *>(ppixGetPixels(pix));
  for (int64_t i = 0; i < int64_t{width} * height; ++i) p[i] = rng() | 0xFF000000u;
  return pix;
}

template <class Settings>
Handle blockOf(const Settings &settings) {
  Handle h = NewHandle(sizeof settings);
  std::memcpy(*h, &settings, sizeof settings);
  return h;
}

void BM_MemcpyOfAFrame(benchmark::State &state) {
  bench_support::copyFrameBytes(state, kFrameBytes);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// One filter between two keyframes, frame after frame of a clip's 100 as a
// sequence renders them: the sequence data a filter keeps stays with it.
template <class Settings>
void filterBench(benchmark::State &state, int16_t Engine::*which, const Settings &first, const Settings &last,
                 int32_t side = 0) {
  bench::usePool(static_cast<int>(state.range(0)));
  const int16_t module = engine().*which;
  PPix source = side > 0 ? frame(1, side, side) : frame(1), destination = side > 0 ? frame(2, side, side) : frame(2);
  Handle a = blockOf(first), b = blockOf(last);
  const CompSpec spec = NewCompSpec(a, module, 0);
  InsertSingleSpec(spec, b, 1, 100);
  Handle record = NewHandleClear(sizeof(VideoFilterRecord));
  int32_t part = 0;
  for (auto _ : state) {
    auto &r = *reinterpret_cast<VideoFilterRecord *>(*record);
    r.parameters = spec;
    r.source = source;
    r.destination = destination;
    r.part = part = (part + 7) % 100;
    r.total = 100;
    r.requestCode = kFilterRequest;
    if (Filter(module, kFilterRender, record, nullptr) != 0) state.SkipWithError("the filter failed");
    benchmark::ClobberMemory();
  }
  bench_support::countFrames(state);
  Filter(module, kFilterCleanup, record, nullptr);
  DisposeHandle(record);
  DisposeCompSpec(spec);
  DisposeHandle(a);
  DisposeHandle(b);
  ppixDispose(source);
  ppixDispose(destination);
  TerminateMP();
}

void BM_BrightnessContrast(benchmark::State &state) {
  filterBench(state, &Engine::tone, brightness::Settings{1, -20, 10}, brightness::Settings{1, 30, 40});
}
void BM_ColourBalance(benchmark::State &state) {
  filterBench(state, &Engine::balance, balance::Settings{1, 80, 100, 120}, balance::Settings{1, 120, 90, 70});
}
void BM_GaussianBlurRadius2(benchmark::State &state) {
  filterBench(state, &Engine::blur, blur::Settings{1, 2u << 16}, blur::Settings{1, 2u << 16});
}
void BM_GaussianBlurRadius20(benchmark::State &state) {
  filterBench(state, &Engine::blur, blur::Settings{1, 20u << 16}, blur::Settings{1, 20u << 16});
}
void BM_ColourKey(benchmark::State &state) {
  filterBench(state, &Engine::key, colourkey::Settings{1, 0x0000FF00, 40, 30},
              colourkey::Settings{1, 0x0010F010, 60, 30});
}

// What the host costs a call: the tone curve on 16 x 16 pixels.
void BM_FilterCallOnATinyPicture(benchmark::State &state) {
  filterBench(state, &Engine::tone, brightness::Settings{1, -20, 10}, brightness::Settings{1, 30, 40}, 16);
}

// The blur's passes alone, in the same bands, without the host.
void BM_GaussianBlurPassesAlone(benchmark::State &state) {
  bench::usePool(static_cast<int>(state.range(0)));
  PPix source = frame(1), destination = frame(2);
  std::vector<uint32_t> scratch(blur::scratchWords(kWidth, kHeight));
  const auto plane = [](PPix pix) {
    return blur::Plane{static_cast<uint32_t *>(ppixGetPixels(pix)), ppixGetRowbytes(pix) / 4, kWidth, kHeight};
  };
  for (auto _ : state) {
    blur::blurPicture(plane(source), plane(destination), blur::boxRadii(2), scratch.data());
    benchmark::ClobberMemory();
  }
  bench_support::countFrames(state);
  ppixDispose(source);
  ppixDispose(destination);
  TerminateMP();
}

BENCHMARK(BM_MemcpyOfAFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrightnessContrast)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourBalance)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaussianBlurRadius2)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaussianBlurRadius20)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaussianBlurPassesAlone)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourKey)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterCallOnATinyPicture)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
