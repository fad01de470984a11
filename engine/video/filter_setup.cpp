// A filter's settings dialog through its module (VidFilterSetup).
#include <cstring>

#include "engine/video/filter_list.hpp"
#include "engine/video/filter_seams.hpp"
#include "engine/video/filter_instances.hpp"
#include "engine/video/pix_owner.hpp"
#include "engine/video/setup_context.hpp"
#include "engine/video/video_context.hpp"
#include "lumacore/clips.h"
#include "lumacore/handlers.h"
#include "lumacore/memory.h"
#include "lumacore/video_filters.h"

namespace {

constexpr int32_t kSetupWidth = 240;
constexpr int32_t kSetupHeight = 180;
// The still-export bit is the sign bit of the 16-bit flags field.
constexpr int16_t kSetupRenderFlags = static_cast<int16_t>(kRenderStillExport | kRenderDepth32);
constexpr int16_t kNoPictures = 1;
constexpr uint32_t kBlack = 0;
constexpr int16_t kPosterMarker = 2;
// Asks the composition window for the timeline it shows: result 0 with the
// timeline in p1.
constexpr int32_t kMsgCompositionTimeline = 10010;
// Tells the composition window the clip (p1) being set up.
constexpr int32_t kMsgCompositionClip = 10034;

// The timeline of the first composition window, which it is told the clip
// of; null without one.
Handle compositionTimeline(int32_t clip) {
  HandlerMessage question{kMsgCompositionTimeline, 0, {}};
  if (GetFirstWind(kCompositionKind) == 0 || HDLRSendMessageToFirst(kCompositionKind, &question) != 0) return nullptr;
  HandlerMessage told{kMsgCompositionClip, 0, {clip}};
  HDLRSendMessageToFirst(kCompositionKind, &told);
  return reinterpret_cast<Handle>(question.param[0]);
}

Handle newVideoContext(int32_t clip, const TDB *timeBase, Handle filters, Handle timeline, int32_t itemStart) {
  GetVideoContext fields{};
  fields.timeBase = timeBase;
  fields.clip = clip;
  fields.renderFlags = kSetupRenderFlags;
  fields.filters = filters;
  fields.timeline = timeline;
  fields.itemStart = itemStart;
  return luma::video::newVideoContext(fields);
}

// Everything the record points at besides the pictures, disposed together.
struct SetupHandles {
  Handle record = nullptr;
  Handle video = nullptr;
  Handle setup = nullptr;
  ~SetupHandles() {
    DisposeHandle(record);
    DisposeHandle(video);
    DisposeHandle(setup);
  }
};

// The setup rule: the first setup asks for a silent one, whose answer of
// kFilterSetupDone with parameters set completes it; otherwise the dialog.
int16_t runSetup(int16_t module, Handle record, FilterEntry *entry, int16_t setupMode) {
  if (setupMode == kSetupModeFirst) {
    const int16_t silent = Filter(module, kFilterSilentSetup, record, entry);
    if (silent == kFilterSetupDone && reinterpret_cast<const VideoFilterRecord *>(*record)->parameters.get() != nullptr)
      return 0;
  }
  return Filter(module, kFilterSetup, record, entry);
}

}  // namespace

extern "C" int16_t VidFilterSetup(int32_t clip, const TDB *timeBase, int32_t time, FilterEntry *entry,
                                  Handle filterList, intptr_t pointerParameter, int16_t setupMode, int32_t itemStart) {
  using namespace luma::filters;
  if (entry == nullptr) return kNoPictures;
  const FilterFields fields = fieldsOf(entry);
  const LRect bounds{0, 0, kSetupWidth, kSetupHeight};
  const luma::video::PixOwner source(ppixNew(&bounds));
  const luma::video::PixOwner destination(ppixNew(&bounds));
  if (source == nullptr || destination == nullptr) return kNoPictures;

  const int32_t clipStart = ClipStart(clip, timeBase);
  if (time <= 0) {
    const int32_t poster = ScGetClipMarker(clip, kPosterMarker, timeBase);
    time = poster >= 0 ? poster : clipStart;
  }
  const Handle timeline = compositionTimeline(clip);
  SetupHandles handles;
  handles.video = newVideoContext(clip, timeBase, filterList, timeline, itemStart);
  handles.setup = luma::video::newSetupContext(timeline, clip, itemStart, pointerParameter,
                                               setupMode == kSetupModeFirst ? entry : nullptr, setupMode);
  handles.record = NewHandleClear(sizeof(VideoFilterRecord));
  if (handles.video == nullptr || handles.setup == nullptr || handles.record == nullptr) return memFullErr;
  if (!drawClipPicture(*reinterpret_cast<const GetVideoContext *>(*handles.video), time - clipStart, source.get()))
    ppixFillRect(source.get(), nullptr, kBlack);
  ppixFillRect(destination.get(), nullptr, kBlack);
  {
    VideoFilterRecord &r = *reinterpret_cast<VideoFilterRecord *>(*handles.record);
    r.parameters = fields.compSpec;
    r.source = source.get();
    r.destination = destination.get();
    r.part = time - clipStart;
    r.total = ClipWidth(clip, timeBase);
    r.setupOrField = 1;
    r.videoContext = handles.video;
    r.getVideo = FilterGetVideo;
    r.requestCode = kFilterRequest;
    r.renderFlags = kRenderDepth32;
    r.timeBase = timeBase;
    r.setupContext = handles.setup;
    std::memcpy(r.name, fields.name, sizeof r.name);
  }

  const int16_t result = runSetup(fields.module, handles.record, entry, setupMode);
  const VideoFilterRecord &r = *reinterpret_cast<const VideoFilterRecord *>(*handles.record);
  setCompSpec(entry, r.parameters);
  if (result == 0) setName(entry, r.name, sizeof r.name);
  // A setup's sequence data serves no frame.
  releaseSequenceData(fields.module, r.sequenceData);
  return result;
}
