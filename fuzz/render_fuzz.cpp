// Timelines as a damaged project may hold them, rendered frame by frame:
// any item fields (times, keys, garbage mattes, transition fields, field
// options, opacity, frame rate, hold ranges), opacity bands and motion
// settings of any bytes, clips at any speed and direction, and any render
// flags. The clips' files have no importer, so every fetch draws black and
// every transition module is missing; what is exercised is the renderer's
// own arithmetic: the lookup, the frame class, the fetch modes, fields,
// half size and the keys.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "lumacore/clips.h"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/ppix.h"
#include "lumacore/render_pipeline.h"

namespace {

constexpr int32_t kWidth = 16, kHeight = 12;
constexpr TDB kBase{0, 30, 1};

struct Engine {
  Engine() {
    InitMemoryMgr();
    SetupGlobals();
    InitFileQueue();
    InitClipQueue();
    pwInit();
    SetAGlobal(kSlotOutputPixelAspect, 0x00010001);
    for (int k = 0; k < 3; ++k) {
      const int16_t file = AddFile(k == 0 ? "a" : k == 1 ? "b" : "c", 0, 0, LUMA_FOURCC('C', 'O', 'L', 'R'));
      clips[k] = NewClip(file, &kBase, kMediaHasVideo);
    }
    context = NewRenderContext();
    const LRect bounds{0, 0, kWidth, kHeight};
    SequenceSetup(context, &mask, &bounds);
  }
  // The sequence's buffers are held through 32-bit handles that the leak
  // checker cannot follow: the engine gives them back before the end.
  ~Engine() {
    SequenceCleanup(context, mask);
    DisposeRenderContext(context);
  }
  Engine(const Engine &) = delete;
  Engine &operator=(const Engine &) = delete;
  int32_t clips[3] = {};
  Handle context = nullptr;
  uint8_t *mask = nullptr;
};

Handle bytesHandle(FuzzedDataProvider &in) {
  if (!in.ConsumeBool()) return nullptr;
  const std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 200));
  Handle h = NewHandle(static_cast<int32_t>(bytes.size()));
  if (h != nullptr && !bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Engine engine;
  FuzzedDataProvider in(data, size);
  for (int32_t clip : engine.clips) {
    float rate = in.ConsumeFloatingPoint<float>();
    if (in.ConsumeBool()) rate = static_cast<float>(in.ConsumeIntegralInRange<int>(1, 400));
    SetClipRate(clip, rate);
    SetClipBackwards(clip, in.ConsumeBool());
  }
  Handle timeline = NewHandle(0);
  std::vector<Handle> lists, owned;
  std::vector<Ptr> items;
  const int32_t types[] = {kTrackVideoAB, kTrackVideoAB, kTrackTransition, kTrackSuperimpose, kTrackSuperimpose};
  for (const int32_t type : types) {
    Handle list = NewHandle(0);
    lists.push_back(list);
    int32_t at = in.ConsumeIntegralInRange<int32_t>(-5, 5);
    for (int n = in.ConsumeIntegralInRange<int>(0, 3); n > 0; --n) {
      Ptr p = NewPtrClear(sizeof(TrackItem));
      items.push_back(p);
      std::vector<uint8_t> fields = in.ConsumeBytes<uint8_t>(sizeof(TrackItem));
      if (!fields.empty()) std::memcpy(p, fields.data(), fields.size());
      auto *item = reinterpret_cast<TrackItem *>(p);
      // The handle fields hold what a project's loader makes: null, or
      // blocks of any bytes.
      for (const size_t offset : {offsetof(TrackItem, panBand), offsetof(TrackItem, transSettings),
                                  offsetof(TrackItem, transIcon), offsetof(TrackItem, filters), offsetof(TrackItem, clipH)})
        luma::storeField32<Handle>(item, offset, nullptr);
      const Handle band = bytesHandle(in), motion = bytesHandle(in);
      owned.push_back(band);
      owned.push_back(motion);
      luma::storeField32<Handle>(item, offsetof(TrackItem, gainBand), band);
      luma::storeField32<Handle>(item, offsetof(TrackItem, motion), motion);
      item->clipID = engine.clips[in.ConsumeIntegralInRange<int>(0, 2)];
      luma::storeField32<Handle>(item, offsetof(TrackItem, clipH), FindClip(item->clipID));
      item->start = at;
      item->end = at + in.ConsumeIntegralInRange<int32_t>(1, 12);
      at = item->end + in.ConsumeIntegralInRange<int32_t>(0, 3);
      const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
      PtrAndHand(&address, list, sizeof address);
    }
    AddTrackItem(list, type, timeline);
  }
  EffectFrameParams p{};
  p.context = engine.context;
  p.mask = in.ConsumeBool() ? engine.mask : nullptr;
  p.timeBase = &kBase;
  p.rect = {0, 0, kWidth, kHeight};
  p.options = kRenderApplyFilters;
  p.timeline = timeline;
  for (int frame = 0; frame < 4 && in.remaining_bytes() > 0; ++frame) {
    p.time = in.ConsumeIntegralInRange<int32_t>(-3, 40);
    p.renderFlags = (in.ConsumeBool() ? kRenderDepth32 : kRenderDepth24) | (in.ConsumeIntegral<uint8_t>() & 0x0F) << 8;
    EffectFrame(&p);
  }
  for (Ptr item : items) DisposePtr(item);
  for (Handle h : owned) DisposeHandle(h);
  for (Handle list : lists) DisposeHandle(list);  // the timeline does not own them here
  DisposeHandle(timeline);
  return 0;
}
