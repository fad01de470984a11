// The track lookup of a frame (GetLocInfo), its class for the compile
// driver (TimeInfo), and the garbage matte test.
#include "engine/video/render_locate.hpp"

#include <algorithm>
#include <cstring>

#include "engine/timeline/clip_table.hpp"
#include "lumacore/clips.h"
#include "lumacore/globals.h"
#include "lumacore/keys.h"
#include "lumacore/media_files.h"
#include "lumacore/project_settings.h"
#include "lumacore/render_pipeline.h"
#include "lumacore/rubber_bands.h"

namespace luma::render {
namespace {

// Full opacity on superimposeOpacity's scale: a level of 255 times 257 gives 65535.
constexpr int32_t kOpaque = 255 * 257;
constexpr float kNormalSpeed = 100.0f;

// The fully opaque top item with no key (or its key bypassed) and a
// garbage matte of the whole frame hides everything below it.
bool standsAlone(const TrackItem &item, int32_t time) {
  return superimposeOpacity(item, time) == kOpaque && (item.keyType == kKeyNone || item.keyOption != 0) &&
         FullGarbage(item.garbageMatte);
}

// The in, poster and out modes hold every time of the item. The range mode holds only times
// outside its bounds, after converting the time to the clip's base, and a zero bound leaves that
// side open. Without the frame-hold bit, or with any other mode, nothing is held.
bool isHeldFrame(const TrackItem &a, int32_t time, const TDB &base) {
  const auto options = static_cast<uint16_t>(a.fieldOptions);
  if ((options & kItemFrameHold) == 0) return false;
  const int32_t mode = options & kItemHoldModeMask;
  if (mode == kHoldIn || mode == kHoldPoster || mode == kHoldOut) return true;
  if (mode != kHoldRange) return false;
  TDB clipBase{};
  GetClipTimeBase(a.clipID, &clipBase);
  const int32_t t = TDB_TimePosConvert(time, &base, &clipBase);
  return (a.holdStart != 0 && t < a.holdStart) || (a.holdEnd != 0 && t > a.holdEnd);
}

// The file gives the output's pictures as they are: its frame size and
// rate are the project's.
bool matchesOutput(int16_t fileID, const TDB &base) {
  Handle settings = psetGetGlobalSetting();
  FileInfoRec info{};
  // With no settings, or file information that can't be read, the file does not match.
  if (settings == nullptr || !GetFileInfo(fileID, &info)) return false;
  const bool size = info.frame[2] - info.frame[0] == psetGetOutWidth(settings) &&
                    info.frame[3] - info.frame[1] == psetGetOutHeight(settings);
  // The rates compare by cross-multiplying in 64 bits, so equal ratios such as 30 over 1 and 60
  // over 2 match without division or overflow.
  const bool rate = int64_t{info.video.scale} * base.samp == int64_t{base.scale} * info.video.samp;
  return size && rate;
}

int16_t sourceClass(const TrackItem &a, int32_t time, const TDB &base, int32_t renderFlags) {
  // With mode -1, the speed, then stillness, then the recompress-always setting decide the class.
  // For any other mode, 5 in the low 24 bits means backwards and everything else is recompressed.
  const int32_t mode = CalcInterp(&a, time, &base, renderFlags);
  if (mode == -1) {
    const int16_t fileID = ClipFile(a.clipID);
    // Any speed other than normal is recompressed before the still and pass-through tests are
    // reached.
    if (ClipRate(a.clipID) != kNormalSpeed) return kFrameRecompress;
    if (GetFileIsStill(fileID)) return kFrameBlankOrStill;
    Handle settings = psetGetGlobalSetting();
    const bool recompressAlways = settings != nullptr && psetRecompressAlways(settings);
    // Our file information carries no pass-through mark: such frames are
    // passed through unconverted (5), never drawn straight (2).
    if (!recompressAlways || matchesOutput(fileID, base)) return kFramePassThrough;
    return kFrameRecompress;
  }
  return (mode & 0x00FFFFFF) == 5 ? kFrameBackwards : kFrameRecompress;
}

}  // namespace

TrackItem *itemAt(int32_t kind, int32_t index, int32_t time, Handle timeline) {
  TrackSegQuery query{kind, index, time, nullptr, timeline};
  // The query's item starts null, and without a timeline GetTrackSegPtr is never called.
  if (timeline == nullptr) return nullptr;
  GetTrackSegPtr(&query);
  return query.item;
}

int32_t superimposeOpacity(const TrackItem &item, int32_t time) {
  const Handle band = luma::loadField32<Handle>(&item, offsetof(TrackItem, gainBand));
  // The band is read at item-local time (time minus item.start) and clamped to 0 … 255. With no
  // band the level is 255.
  const int32_t level = band != nullptr ? std::clamp(ValueAtPoint(time - item.start, 255, band), 0, 255) : 255;
  int64_t opacity = int64_t{level} * 257;
  // Example: level 128 at 50 percent gives 128 × 257 = 32896, then 32896 × 50 / 100 = 16448. A
  // zero percentage leaves the band's value alone, and anything above 100 acts as 100.
  if (item.opacityPercent != 0) opacity = opacity * std::clamp<int32_t>(int32_t{item.opacityPercent}, 0, 100) / 100;
  return static_cast<int32_t>(opacity);
}

}  // namespace luma::render

using namespace luma::render;

extern "C" {

Boolean FullGarbage(const ItemPoint garbage[4]) {
  if (garbage == nullptr) return 0;
  ItemPoint p[4];
  // The matte is full only when its four points equal these fixed corners in this order. A null
  // matte, or any other point, counts as not full.
  std::memcpy(p, garbage, sizeof p);  // the item's points lie at odd offsets
  return p[0].x == 0 && p[0].y == 0 && p[1].x == 117 && p[1].y == 0 && p[2].x == 117 && p[2].y == 87 &&
                 p[3].x == 0 && p[3].y == 87
             ? 1
             : 0;
}

void GetLocInfo(int32_t time, FrameItems *out, Handle timeline) {
  if (out == nullptr) return;
  FrameItems found{itemAt(kTrackVideoAB, 0, time, timeline), itemAt(kTrackVideoAB, 1, time, timeline),
                   itemAt(kTrackTransition, 0, time, timeline), 0};
  const TrackItem *last = nullptr;
  const int32_t tracks = timeline != nullptr ? CountTypeTracks(kTrackSuperimpose, timeline) : 0;
  // Only items with nonzero opacity are counted and remembered, so last is the highest-index
  // visible one.
  for (int32_t i = 0; i < tracks; ++i) {
    const TrackItem *item = itemAt(kTrackSuperimpose, i, time, timeline);
    if (item == nullptr || superimposeOpacity(*item, time) == 0) continue;
    ++found.superimposeCount;
    last = item;
    if (item->keyType == kKeyTrackMatte) ++i;  // the next track is its matte
  }
  // A standing-alone top item replaces the whole answer: B, the transition and the count are all
  // cleared.
  if (last != nullptr && standsAlone(*last, time)) {
    *out = {const_cast<TrackItem *>(last), nullptr, nullptr, 0};
    return;
  }
  const intptr_t droppedFile = GetAGlobal(kSlotDroppedTransitionFile);
  // A transition whose clip's file matches the recorded dropped file is removed. With track order
  // 0, B also takes A's place.
  if (found.transition != nullptr && droppedFile != 0 && ClipFile(found.transition->clipID) == droppedFile) {
    if (found.transition->transTrackOrder == 0) found.a = found.b;
    found.transition = nullptr;
  }
  // With no transition and no A, B moves up into A, so a lone item is reported as A.
  if (found.transition == nullptr && found.a == nullptr) {
    found.a = found.b;
    found.b = nullptr;
  }
  *out = found;
}

int16_t TimeInfo(int32_t *time, int32_t renderFlags, const TDB *timeBase, FrameItems *out, Handle timeline) {
  FrameItems items{};
  TDB base{};
  GetIndTrackTDB(kTrackMainVideo, 0, timeline, &base);
  // The caller's time is converted in place only when both bases have a positive scale. Otherwise
  // it is used unchanged, and the caller's base stands in when the track has none.
  if (time != nullptr && timeBase != nullptr && base.scale > 0 && timeBase->scale > 0)
    *time = TDB_TimePosConvert(*time, timeBase, &base);
  if (base.scale <= 0 && timeBase != nullptr) base = *timeBase;
  const int32_t t = time != nullptr ? *time : 0;
  GetLocInfo(t, &items, timeline);
  if (out != nullptr) *out = items;
  const TrackItem *a = items.a;
  // With no A item the frame is blank only when there is no transition and no superimposed item
  // either.
  if (a == nullptr) return items.transition == nullptr && items.superimposeCount == 0 ? kFrameBlankOrStill : kFrameRecompress;
  if (items.transition != nullptr || items.superimposeCount != 0) return kFrameRecompress;
  if (luma::loadField32<Handle>(a, offsetof(TrackItem, motion)) != nullptr && a->motionDisabled == 0)
    return kFrameRecompress;
  const Handle filters = luma::loadField32<Handle>(a, offsetof(TrackItem, filters));
  if (filters != nullptr && GetHandleSize(filters) > 0)
    return (a->itemOptions & 0x80) != 0 && (a->itemOptions & 7) != 0 ? kFrameBlankOrStill : kFrameRecompress;
  if (isHeldFrame(*a, t, base)) return kFrameBlankOrStill;
  return sourceClass(*a, t, base, renderFlags);
}

}  // extern "C"
