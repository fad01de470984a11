/*
 * Keeps the single installed item-drawing call and uses it to fill a buffer with track A or B at a
 * timeline time, falling back to black. TransitionGetVideo is the call a record carries: it reads
 * its context handle, turns the offset into timeline time, and draws through drawTrack.
 */
#include "engine/video/transition_video.hpp"

#include <cstdint>

#include "engine/video/picture_into_rect.hpp"
#include "engine/video/video_context.hpp"
#include "lumacore/memory.h"
#include "lumacore/pixel_copy.h"
#include "lumacore/transitions.h"

namespace luma::transitions {
namespace {

constexpr uint32_t kBlack = 0;

// A function-local static gives one process-wide slot, null until setItemPicture is called.
ItemPictureProc &installed() {
  static ItemPictureProc proc = nullptr;
  return proc;
}

}  // namespace

// Returns the call it replaces, so a caller can put it back.
ItemPictureProc setItemPicture(ItemPictureProc proc) {
  const ItemPictureProc previous = installed();
  installed() = proc;
  return previous;
}

bool drawTrack(Handle timeline, int32_t track, int32_t time, const TDB *timeBase, int16_t renderFlags,
               bool compOnBlack, PPix buffer) {
  TrackSegQuery query{kTrackMainVideo, track, time, nullptr, timeline};
  // With no timeline the query is not run and its item stays null, so the buffer is filled with
  // black.
  if (timeline != nullptr) GetTrackSegPtr(&query);
  if (query.item != nullptr && installed() != nullptr &&
      installed()(*query.item, time, timeBase, renderFlags, compOnBlack, buffer))
    return true;
  // Reached when there is no item, no installed call, or the call draws nothing; the whole buffer
  // is filled.
  ppixFillRect(buffer, nullptr, kBlack);
  return false;
}

}  // namespace luma::transitions

extern "C" uint8_t TransitionGetVideo(int32_t timeOffset, int32_t track, PPix destination, const LRect *rect,
                                      Handle context) {
  using namespace luma::transitions;
  if (destination == nullptr) return 0;
  const GetVideoContext *found = luma::video::videoContextOf(context);
  // A missing context or timeline gives black in the rectangle and 0.
  if (found == nullptr || found->timeline.get() == nullptr) {
    ppixFillRect(destination, rect, kBlack);
    return 0;
  }
  const GetVideoContext ctx = *found;  // the context handle may move while the item is drawn
  return luma::video::drawPictureInto(destination, rect, ctx.scratch, [&](PPix buffer) {
    // The sum is taken in 64 bits: with startTime 100 and offset 30 the time is 130, and a time
    // outside the int32 range draws nothing.
    const int64_t time = int64_t{ctx.startTime} + timeOffset;
    return time >= INT32_MIN && time <= INT32_MAX &&
           drawTrack(ctx.timeline, track, static_cast<int32_t>(time), ctx.timeBase, ctx.renderFlags,
                     ctx.compOnBlack != 0, buffer);
  });
}
