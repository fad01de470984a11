// The get-video call of filter records: the clip's picture through the
// filters of the context's list, drawn by the frame renderer (filter seams).
#include "engine/video/filter_seams.hpp"
#include "engine/video/picture_into_rect.hpp"
#include "engine/video/video_context.hpp"
#include "lumacore/video_filters.h"

extern "C" uint8_t FilterGetVideo(int32_t time, PPix destination, const LRect *rect, Handle context) {
  constexpr uint32_t kBlack = 0;
  if (destination == nullptr) return 0;
  const GetVideoContext *found = luma::video::videoContextOf(context);
  if (found == nullptr) {
    ppixFillRect(destination, rect, kBlack);
    return 0;
  }
  const GetVideoContext copy = *found;  // the context handle may move while the picture is drawn
  return luma::video::drawPictureInto(destination, rect, copy.scratch,
                                      [&](PPix buffer) { return luma::filters::drawClipPicture(copy, time, buffer); });
}
