// One 1920 x 1080 transition picture through the transition host
// (EffectCore and the plug-in's entry), with one and two processors, in
// frames per second beside memcpy of a frame: the cross dissolve, and the
// wipe with a 2-pixel border and two smoothing passes; and the dissolve's
// rows without the host.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/support/frame_copy.hpp"
#include "cross_dissolve/dissolve.hpp"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/plugin_discovery.h"
#include "lumacore/resources.h"
#include "lumacore/transitions.h"
#include "lumacore/worker_bands.hpp"
#include "lumacore/worker_threads.h"

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * 4;
// The file type under which both transition modules are added and version-checked.
constexpr FourCC kTransitionType = LUMA_FOURCC('S', 'P', 'F', 'X');

// The engine with the two transitions registered, set up once.
struct Engine {
  // Starts only what EffectCore needs for the two modules: memory, slots, the engine's resources
  // and the file queue. AddFile returns each module's file id, which the benchmarks pass to
  // EffectCore.
  Engine() {
    InitMemoryMgr();
    SetupGlobals();
    SetAGlobal(kSlotOpenFileBudget, 100);
    SetAGlobal(kSlotEngineResFile, InitResMgr(LUMACORE_LIBRARY));
    InitFileQueue();
    dissolve = AddFile(CROSS_DISSOLVE_MODULE, 0, 0, kTransitionType);
    wipe = AddFile(WIPE_MODULE, 0, 0, kTransitionType);
    // PlugVersionCheck's result is ignored here.
    PlugVersionCheck(dissolve, kTransitionType);
    PlugVersionCheck(wipe, kTransitionType);
  }
  int16_t dissolve = 0;
  int16_t wipe = 0;
};

// Built on the first call and shared by every benchmark that follows.
Engine &engine() {
  static Engine shared;
  return shared;
}

// Writes a configuration file naming the processor count, points the config slot at it, and starts
// the workers. The path is a static string, so the c_str pointer held in the slot stays valid
// after this call returns.
void usePool(int processors) {
  static const std::string config = "/tmp/scendra-transition-bench-" + std::to_string(getpid()) + ".ini";
  std::ofstream(config) << "[override]\nNumCPUs=" << processors << "\n";
  SetAGlobal(kSlotConfigPath, reinterpret_cast<intptr_t>(config.c_str()));
  InitMP();
}

// Each seed always gives the same noise, so frames 1, 2 and 3 differ from one another and are the
// same on every run. OR-ing in 0xFF000000 sets the top byte of every pixel.
PPix frame(uint32_t seed) {
  const LRect bounds{0, 0, kWidth, kHeight};
  PPix pix = ppixNew(&bounds);
  std::mt19937 rng(seed);
  auto *p = static_cast<uint32_t *>(ppixGetPixels(pix));
  for (int64_t i = 0; i < int64_t{kWidth} * kHeight; ++i) p[i] = rng() | 0xFF000000u;
  return pix;
}

using bench_support::countFrames;

void BM_MemcpyOfAFrame(benchmark::State &state) {
  bench_support::copyFrameBytes(state, kFrameBytes);
  // Sets only the fps counter: this benchmark has no argument, so countFrames' state.range(0) has
  // nothing to read.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The item's bytes from offset 80 on, with a border and smoothing when asked.
struct ItemFields {
  // alignas(8) makes the cast to TransitionItemSettings start on an 8-byte boundary, and the zero
  // initialiser leaves every field that is not set below at zero.
  alignas(8) uint8_t bytes[sizeof(TransitionItemSettings)] = {};
  ItemFields(int16_t border, uint8_t smoothing) {
    auto *fields = reinterpret_cast<TransitionItemSettings *>(bytes);
    fields->endPercent = 10000;
    fields->borderWidth = border;
    fields->borderColor = 0x0000FF;
    fields->antiAlias = smoothing;
  }
  const TransitionItemSettings *get() const { return reinterpret_cast<const TransitionItemSettings *>(bytes); }
};

// Each iteration fills the shared record with the three frames and a new part out of 100, then
// runs the module through EffectCore.
void transitionBench(benchmark::State &state, int16_t module, const ItemFields &fields, uint8_t edges) {
  usePool(static_cast<int>(state.range(0)));
  PPix a = frame(1), b = frame(2), d = frame(3);
  Handle record = NewHandleClear(sizeof(TransitionRecord));
  int32_t part = 0;
  for (auto _ : state) {
    // The reference is taken from the handle anew on every iteration, not once before the loop.
    auto &r = *reinterpret_cast<TransitionRecord *>(*record);
    r.source1 = a;
    r.source2 = b;
    r.destination = d;
    // The part steps by 7 modulo 100: 7, 14, …, 98, 5, 12, and so on. Because 7 and 100 share no
    // factor, all 100 parts come up once in every 100 iterations.
    r.part = part = (part + 7) % 100;
    r.total = 100;
    r.edges = edges;
    // A failure marks the run as an error, but the loop still finishes its iterations.
    if (EffectCore(module, record, nullptr, fields.get()) != 0) state.SkipWithError("the transition failed");
    benchmark::ClobberMemory();
  }
  countFrames(state);
  DisposeHandle(record);
  for (PPix pix : {a, b, d}) ppixDispose(pix);
  // Ends the pool that usePool started, so the next run starts one for its own processor count.
  TerminateMP();
}

// The dissolve's rows alone, in the same bands, without the host and the
// plug-in's entry: what the host adds is the difference.
void BM_DissolveRowsAlone(benchmark::State &state) {
  usePool(static_cast<int>(state.range(0)));
  PPix a = frame(1), b = frame(2), d = frame(3);
  const auto *first = static_cast<const uint8_t *>(ppixGetPixels(a));
  const auto *second = static_cast<const uint8_t *>(ppixGetPixels(b));
  auto *out = static_cast<uint8_t *>(ppixGetPixels(d));
  const size_t rowBytes = size_t{kWidth} * 4;
  for (auto _ : state) {
    // forEachBand splits the 1080 rows into bands over the workers. Each band mixes rows top
    // through end - 1, and the band's first argument is not used.
    lumacore::forEachBand(kHeight, kWidth, [&](int32_t, int32_t top, int32_t end) {
      for (int32_t y = top; y < end; ++y) {
        // Each row starts y * rowBytes bytes into its frame. For example, row 1079 starts at 1079
        // × 7680 = 8,286,720 bytes. The mix value is the same fixed 77 on every iteration.
        dissolve::mixRow(first + y * rowBytes, second + y * rowBytes, out + y * rowBytes, rowBytes, 77);
      }
    });
    benchmark::ClobberMemory();
  }
  countFrames(state);
  for (PPix pix : {a, b, d}) ppixDispose(pix);
  TerminateMP();
}

void BM_CrossDissolve(benchmark::State &state) { transitionBench(state, engine().dissolve, ItemFields(0, 0), 0); }
// The same zeroed settings as the dissolve, but the wipe starts from kEdgeTopLeft.
void BM_Wipe(benchmark::State &state) { transitionBench(state, engine().wipe, ItemFields(0, 0), kEdgeTopLeft); }
void BM_WipeWithBorderAndSmoothing(benchmark::State &state) {
  // A border of 2 and a smoothing value of 2, starting from the same edge.
  transitionBench(state, engine().wipe, ItemFields(2, 2), kEdgeTopLeft);
}

// No argument, so it runs once, with no threads counter.
BENCHMARK(BM_MemcpyOfAFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DissolveRowsAlone)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossDissolve)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wipe)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WipeWithBorderAndSmoothing)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
