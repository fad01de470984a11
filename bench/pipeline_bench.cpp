// EffectFrame of a 1920 x 1080 timeline from cached sources (uncompressed
// movies whose frames are in the frame cache after the first frame): one
// item (a cut), a cross dissolve between A and B, and that dissolve under a
// superimpose track at 50 %, with one and two worker threads, beside
// memcpy of a frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "bench/support/frame_copy.hpp"
#include "bench/support/plugin_engine.hpp"
#include "lumacore/clips.h"
#include "lumacore/file_types.h"
#include "lumacore/globals.h"
#include "lumacore/importer_host.h"
#include "lumacore/media_files.h"
#include "lumacore/plugin_discovery.h"
#include "lumacore/render_pipeline.h"
#include "lumacore/transitions.h"
#include "lumacore/worker_threads.h"
#include "media_writer.hpp"

namespace {

// The frame size is used for the render bounds, each source movie and the memcpy baseline.
constexpr int32_t kWidth = 1920, kHeight = 1080;
constexpr int64_t kFramePixels = int64_t{kWidth} * kHeight;
// 25 units a second; items span units 0 to 100 and frames are rendered at unit 10.
constexpr TDB kBase{0, 25, 1};

// Values index timelines[] and are passed as the first benchmark argument.
enum Scene { kCut = 0, kDissolve = 1, kDissolveUnderSuperimpose = 2 };

struct Timeline {
  // The order matters: the clips and the dissolve's clip must exist before build uses them, and
  // the context before EffectFrame.
  Timeline() : engine({UNCOMPRESSED_MODULE}, 512u << 20) {
    InitRenderPipeline();
    SetAGlobal(kSlotOutputPixelAspect, 0x00010001);
    const int16_t dissolve = AddFile(CROSS_DISSOLVE_MODULE, 0, 0, kTransitionKind);
    // A zero version check means the dissolve module is unusable, so setup stops.
    if (PlugVersionCheck(dissolve, kTransitionKind) == 0) throw std::runtime_error("no dissolve");
    for (int k = 0; k < 3; ++k) clips[k] = movieClip(k);
    transitionClip = NewClip(dissolve, &kBase, 0);
    context = NewRenderContext();
    const LRect bounds{0, 0, kWidth, kHeight};
    // Sets up the context and mask for a full 1920 x 1080 frame; a failure stops setup.
    if (SequenceSetup(context, &mask, &bounds) != 0) throw std::runtime_error("no buffers");
    for (int scene = 0; scene < 3; ++scene) timelines[scene] = build(static_cast<Scene>(scene));
  }

  int32_t movieClip(int k) {
    media_test::AviSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.scale = 1;
    spec.rate = 25;
    // A single 24-bit frame whose pattern is seeded by k, so the three sources differ.
    spec.frames.push_back(media_test::dibRows(media_test::pattern(kWidth, kHeight, static_cast<uint32_t>(k), true),
                                              24, false));
    const std::filesystem::path path = engine.mediaFolder() / ("movie" + std::to_string(k) + ".avi");
    const media_test::Bytes bytes = media_test::aviFile(spec);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    const int16_t file = AddFile(path.c_str(), 0, 0, ExtensionToType(path.c_str()));
    if (file == 0 || GetInfo(file, nullptr, 1) != 0) throw std::runtime_error("the movie is not described");
    // The clip is made as a video clip on the shared time base.
    return NewClip(file, &kBase, kMediaHasVideo);
  }

  // One item holding its first frame over the whole span.
  Handle track(Handle timeline, int32_t type, int32_t clip) {
    // The list is built here, handed to AddTrackItem and returned, though build ignores it.
    Handle list = NewHandle(0);
    auto *item = reinterpret_cast<TrackItem *>(NewPtrClear(sizeof(TrackItem)));
    item->clipID = clip;
    item->start = 0;
    item->end = 100;
    item->transEndPercent = 10000;
    // The item holds a frame rather than playing through.
    item->fieldOptions = static_cast<int16_t>(int{kItemFrameHold} | int{kHoldIn});
    const ItemPoint whole[4] = {{0, 0}, {117, 0}, {117, 87}, {0, 87}};
    // The matte is copied raw at its field offset.
    std::memcpy(reinterpret_cast<uint8_t *>(item) + offsetof(TrackItem, garbageMatte), whole, sizeof whole);
    // The clip's Handle is stored as a 32-bit field.
    luma::storeField32<Handle>(item, offsetof(TrackItem, clipH), FindClip(clip));
    // Only superimpose items get 50 % opacity; others keep the zero from NewPtrClear.
    if (type == kTrackSuperimpose) item->opacityPercent = 50;
    // Item lists hold 4-byte addresses; items live in the low region.
    const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item));
    // Appends the item's 4-byte address to the list.
    PtrAndHand(&address, list, sizeof address);
    AddTrackItem(list, type, timeline);
    return list;
  }

  // The cut has one A/B track with clip 0; the dissolve adds clip 1 and a transition track (three
  // tracks); the superimpose scene adds clip 2 as a fourth.
  Handle build(Scene scene) {
    Handle timeline = NewHandle(0);
    track(timeline, kTrackVideoAB, clips[0]);
    if (scene == kCut) return timeline;
    track(timeline, kTrackVideoAB, clips[1]);
    track(timeline, kTrackTransition, transitionClip);
    if (scene == kDissolveUnderSuperimpose) track(timeline, kTrackSuperimpose, clips[2]);
    return timeline;
  }

  bench_support::PluginEngine engine;
  int32_t clips[3] = {};
  int32_t transitionClip = 0;
  Handle context = nullptr;
  uint8_t *mask = nullptr;
  Handle timelines[3] = {};
};

Timeline &shared() {
  static Timeline timeline;
  return timeline;
}

void usePool(int processors) {
  // The existing pool is torn down first so that InitMP reads the new processor count.
  TerminateMP();
  // Static, so the name is built once per process and its c_str() stays valid while the global
  // points at it.
  static const std::string config = "/tmp/scendra-pipeline-bench-" + std::to_string(getpid()) + ".ini";
  std::ofstream(config) << "[override]\nNumCPUs=" << processors << "\n";
  // The path global is set only for InitMP's read and is cleared straight after.
  SetAGlobal(kSlotConfigPath, reinterpret_cast<intptr_t>(config.c_str()));
  InitMP();
  SetAGlobal(kSlotConfigPath, 0);
}

void count(benchmark::State &state) {
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A plain copy of one 32-bit frame, as a floor for the render times.
void BM_Memcpy(benchmark::State &state) {
  bench_support::copyFrameBytes(state, kFramePixels * 4);
  count(state);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// state.range(0): the scene; state.range(1): worker threads.
void BM_EffectFrame(benchmark::State &state) {
  Timeline &t = shared();
  // The pool is rebuilt for each argument pair before any frame is rendered.
  usePool(static_cast<int>(state.range(1)));
  EffectFrameParams p{};
  p.context = t.context;
  p.mask = t.mask;
  p.time = 10;  // half way through the dissolve
  p.timeBase = &kBase;
  p.rect = {0, 0, kWidth, kHeight};
  // The frame is rendered at 32 bits with filters applied.
  p.renderFlags = kRenderDepth32 | kRenderCompile;
  p.options = kRenderApplyFilters;
  p.timeline = t.timelines[state.range(0)];
  EffectFrame(&p);  // the sources into the frame cache
  for (auto _ : state) {
    EffectFrame(&p);
    benchmark::ClobberMemory();
  }
  count(state);
}
BENCHMARK(BM_EffectFrame)
    ->ArgNames({"scene", "threads"})
    ->ArgsProduct({{kCut, kDissolve, kDissolveUnderSuperimpose}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
