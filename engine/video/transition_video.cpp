#include "engine/video/transition_video.hpp"

#include <cstdint>

#include "engine/video/ppix_header.hpp"
#include "lumacore/memory.h"
#include "lumacore/pixel_copy.h"
#include "lumacore/transitions.h"

namespace luma::transitions {
namespace {

constexpr uint32_t kBlack = 0;

ItemPictureProc &installed() {
  static ItemPictureProc proc = nullptr;
  return proc;
}

bool sameSize(PPix a, PPix b) {
  LRect ra{}, rb{};
  ppixGetBounds(a, &ra);
  ppixGetBounds(b, &rb);
  return video::width(ra) == video::width(rb) && video::height(ra) == video::height(rb);
}

const GetVideoContext *contextOf(Handle context) {
  if (context == nullptr || *context == nullptr || GetHandleSize(context) < static_cast<int32_t>(sizeof(GetVideoContext)))
    return nullptr;
  return reinterpret_cast<const GetVideoContext *>(*context);
}

}  // namespace

ItemPictureProc setItemPicture(ItemPictureProc proc) {
  const ItemPictureProc previous = installed();
  installed() = proc;
  return previous;
}

bool drawTrack(Handle timeline, int32_t track, int32_t time, const TDB *timeBase, int16_t renderFlags,
               bool compOnBlack, PPix buffer) {
  TrackSegQuery query{kTrackMainVideo, track, time, nullptr, timeline};
  if (timeline != nullptr) GetTrackSegPtr(&query);
  if (query.item != nullptr && installed() != nullptr &&
      installed()(*query.item, time, timeBase, renderFlags, compOnBlack, buffer))
    return true;
  ppixFillRect(buffer, nullptr, kBlack);
  return false;
}

}  // namespace luma::transitions

extern "C" uint8_t TransitionGetVideo(int32_t timeOffset, int32_t track, PPix destination, const LRect *rect,
                                      Handle context) {
  using namespace luma::transitions;
  if (destination == nullptr) return 0;
  const GetVideoContext *found = contextOf(context);
  if (found == nullptr || found->timeline.get() == nullptr) {
    ppixFillRect(destination, rect, kBlack);
    return 0;
  }
  const GetVideoContext ctx = *found;  // the context handle may move while the item is drawn
  PPix scratch = ctx.scratch;
  PPix temporary = nullptr;
  if (scratch == nullptr || !sameSize(scratch, destination)) {
    LRect bounds{};
    ppixGetBounds(destination, &bounds);
    temporary = ppixNew(&bounds);
    if (temporary == nullptr) {
      ppixFillRect(destination, rect, kBlack);
      return 0;
    }
    scratch = temporary;
  }
  const int64_t time = int64_t{ctx.startTime} + timeOffset;
  const bool drawn = time >= INT32_MIN && time <= INT32_MAX &&
                     drawTrack(ctx.timeline, track, static_cast<int32_t>(time), ctx.timeBase, ctx.renderFlags,
                               ctx.compOnBlack != 0, scratch);
  if (!drawn) ppixFillRect(scratch, nullptr, kBlack);
  ppixCopy(scratch, destination, nullptr, rect, 0, nullptr);
  ppixDispose(temporary);
  return drawn ? 1 : 0;
}
