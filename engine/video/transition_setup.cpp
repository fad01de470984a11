// A transition's settings dialog, through its module (FXSetup), and the
// wipe codes kept by the window kind 'WIPS'.
#include <algorithm>
#include <cstring>

#include "engine/video/pix_owner.hpp"
#include "engine/video/setup_context.hpp"
#include "engine/video/transition_record.hpp"
#include "engine/video/transition_video.hpp"
#include "lumacore/clips.h"
#include "lumacore/handlers.h"
#include "lumacore/memory.h"
#include "lumacore/transitions.h"

namespace {

using namespace luma::transitions;

// The dialog's pictures have this fixed size, whatever the output size is.
constexpr int32_t kSetupWidth = 240;
constexpr int32_t kSetupHeight = 180;
// The still-export bit is the sign bit of the 16-bit flags field.
constexpr int16_t kSetupRenderFlags = static_cast<int16_t>(kRenderStillExport | kRenderDepth32);
// Returned when there is no item or a picture cannot be made.
constexpr int16_t kNoPictures = 1;

// Copies the field out by byte offset, so no aligned access to the item is needed.
ItemPoint pointAt(const TrackItem *item, size_t offset) {
  ItemPoint point;
  std::memcpy(&point, reinterpret_cast<const uint8_t *>(item) + offset, sizeof point);
  return point;
}

// Converts the point into the item's stored form before copying it in.
void setPointAt(TrackItem *item, size_t offset, const LPoint &point) {
  const ItemPoint stored{point.x, point.y};
  std::memcpy(reinterpret_cast<uint8_t *>(item) + offset, &stored, sizeof stored);
}

LPoint asPoint(const ItemPoint &point) { return {point.x, point.y}; }

// The get-video context of a setup: the timeline's tracks from the item's
// start.
Handle newVideoContext(const TrackItem *item, const TDB *timeBase, Handle timeline) {
  // The cleared handle leaves the fields not set here at zero. startTime is the item's start, so
  // the offsets TransitionGetVideo receives count from there.
  Handle context = NewHandleClear(sizeof(GetVideoContext));
  if (context == nullptr) return nullptr;
  GetVideoContext &fields = *reinterpret_cast<GetVideoContext *>(*context);
  fields.startTime = item->start;
  fields.timeBase = timeBase;
  fields.clip = item->clipID;
  fields.renderFlags = kSetupRenderFlags;
  fields.timeline = timeline;
  fields.itemStart = item->start;
  return context;
}

// Everything the record points at besides the pictures, disposed together.
struct SetupHandles {
  // The destructor frees both handles on every return once they are set, including the
  // memory-failure path.
  Handle video = nullptr;
  Handle setup = nullptr;
  ~SetupHandles() {
    DisposeHandle(video);
    DisposeHandle(setup);
  }
};

}  // namespace

extern "C" {

// The clip's file gives the module. The three pictures are owned by PixOwner and released on
// return.
int16_t FXSetup(TrackItem *item, int32_t time, int32_t total, const TDB *timeBase, Handle timeline) {
  if (item == nullptr) return kNoPictures;
  const int16_t module = ClipFile(item->clipID);
  const LRect bounds{0, 0, kSetupWidth, kSetupHeight};
  const luma::video::PixOwner trackA(ppixNew(&bounds));
  const luma::video::PixOwner trackB(ppixNew(&bounds));
  const luma::video::PixOwner destination(ppixNew(&bounds));
  if (trackA == nullptr || trackB == nullptr || destination == nullptr) return kNoPictures;
  // Track A and track B are drawn at the caller's time, without compositing on black.
  drawTrack(timeline, 0, time, timeBase, kSetupRenderFlags, false, trackA.get());
  drawTrack(timeline, 1, time, timeBase, kSetupRenderFlags, false, trackB.get());

  SetupHandles handles;
  handles.video = newVideoContext(item, timeBase, timeline);
  handles.setup = luma::video::newSetupContext(timeline, item->clipID, item->start, 0, nullptr, kSetupModeFirst);
  // Progress is part 0, so the dialog opens at the transition's start. The item's selected edges
  // serve as the record's edges.
  Handle record = newSetupRecord({trackA.get(), trackB.get(), destination.get(), {0, total}, 0, item->transSelected,
                                  item->transReverse, item->transTrackOrder, timeBase,
                                  luma::loadField32<Handle>(item, offsetof(TrackItem, transSettings))});
  // The record is freed directly on this path, because the module has not been called and so
  // cannot have left sequence data.
  if (record == nullptr || handles.video == nullptr || handles.setup == nullptr) {
    DisposeHandle(record);
    return memFullErr;
  }
  {
    // The reference lives only in this block; it is taken again after the module call, because the
    // handle may move during that call.
    TransitionRecord &fields = *reinterpret_cast<TransitionRecord *>(*record);
    fields.startPoint = asPoint(pointAt(item, offsetof(TrackItem, transStart)));
    fields.endPoint = asPoint(pointAt(item, offsetof(TrackItem, transEnd)));
    fields.centrePoint = asPoint(pointAt(item, offsetof(TrackItem, transCentre)));
    fields.videoContext = handles.video;
    fields.getVideo = TransitionGetVideo;
    fields.setupContext = handles.setup;
    // At most the record's size minus one bytes are copied, and the record was cleared, so the
    // title stays terminated.
    char title[kClipTitleTextSize] = {};
    Boolean own = 0;
    GetClipTitle(item->clipID, title, &own);
    std::memcpy(fields.title, title, std::min(std::strlen(title), sizeof fields.title - 1));
  }

  // The setup request opens the module's dialog.
  const int16_t result = Effect(module, kTransitionSetup, record);
  TransitionRecord &fields = *reinterpret_cast<TransitionRecord *>(*record);
  // The settings handle is stored back whatever the result, since the module may have replaced it.
  luma::storeField32<Handle>(item, offsetof(TrackItem, transSettings), fields.settings.get());
  // Only a zero result writes the dialog's choices back to the item.
  if (result == 0) {
    item->transSelected = fields.edges;
    item->transReverse = fields.reverse;
    item->transTrackOrder = fields.trackOrder;
    setPointAt(item, offsetof(TrackItem, transStart), fields.startPoint);
    setPointAt(item, offsetof(TrackItem, transEnd), fields.endPoint);
    setPointAt(item, offsetof(TrackItem, transCentre), fields.centrePoint);
    // Terminates the title in case the module filled every byte.
    fields.title[sizeof fields.title - 1] = '\0';
    SetClipTitle(item->clipID, fields.title);
    // The icon shows the old settings.
    ppixDispose(luma::loadField32<PPix>(item, offsetof(TrackItem, transIcon)));
    luma::storeField32<PPix>(item, offsetof(TrackItem, transIcon), nullptr);
  }
  // Goes through the module so any sequence data it made is cleaned up.
  disposeRecord(module, record);
  return result;
}

// Asks the handler of that window kind for the item's wipe codes, passing the item as the first
// parameter, and returns its reply.
int16_t GetWipeCodes(TrackItem *item) {
  HandlerMessage message{};
  message.code = kWipeCodesMessage;
  message.param[0] = reinterpret_cast<intptr_t>(item);
  return HDLRSendMessage(kWipeCodesKind, &message);
}

// Opens a window of the wipe-codes kind for the item.
int16_t EditWipeCodes(TrackItem *item) { return New(kWipeCodesKind, reinterpret_cast<intptr_t>(item), 0, 0, 1); }

}  // extern "C"
